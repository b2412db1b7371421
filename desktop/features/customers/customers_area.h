#pragma once
// The customer area: the customer list, the customer's file (full view and
// peek) and the actions on a customer.
void registerCustomersArea();
