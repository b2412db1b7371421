#pragma once
// The cats area at start: registers its views ("cats" and the "cats" peek
// panel) and installs what the quick-drop panel borrows from it (the cat
// picker and the new-cat form).

void registerCatsArea();
