#pragma once
// Every area of the program registers its views, peeks and lent pieces here,
// in the order the program's start needs: the cats area first (the others
// borrow its pickers), then the rest, then what one area lends another through
// the start itself (the cats area's pickers to the breeding form, the export
// dock to the stage). The program's start calls it before the first view is
// built; the test of the lending structs calls it the same way.

void registerAllAreas();
