#pragma once
// The kit's one scroll bar look, for every scroll area of the program: a bar
// 6 px thick with a thumb of radius 3 in AT::whiteA10, in every state; no
// arrows, no groove. `kit::scrollArea` takes it on its own; a list view, a text
// edit or a bare QScrollArea made elsewhere calls `scrollLook` once:
//
//   auto *list = new QListView;
//   kit::scrollLook(list);

class QAbstractScrollArea;
class QStyle;

namespace kit {

inline constexpr int kScrollBarThickness = 6;

// Gives both scroll bars of `area` the kit's look; returns `area`.
QAbstractScrollArea *scrollLook(QAbstractScrollArea *area);
// True when both scroll bars of `area` carry the kit's look.
bool hasScrollLook(const QAbstractScrollArea *area);
// The style the kit's scroll bars use (one for the whole program).
QStyle *scrollBarStyle();

} // namespace kit
