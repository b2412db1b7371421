#pragma once
// The customer area: the customer list, the customer's file (full view and
// peek), the actions on a customer and the loyalty levels.
void registerCustomersArea();
