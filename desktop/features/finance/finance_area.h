#pragma once
// The finance area: the bookkeeping record dialog (lent to the home
// dashboard through FinanceHooks) and the category pieces.
void registerFinanceArea();
