#pragma once
// The customer area: the customer list, the customer's file (full view and
// peek), the actions on a customer, the loyalty levels, the points
// and the staff.
void registerCustomersArea();
