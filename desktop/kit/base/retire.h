#pragma once
// Taking out a part of a view that is being rebuilt.

class QWidget;

namespace kit {
// Takes `widget` out of the tree at once — lookups (`findChild`) see only what is built next,
// and a hidden leftover no longer counts in its old layout — and deletes it once its events are
// done (its own click may have caused the rebuild). Null is allowed.
void retire(QWidget *widget);

// A plain widget that shows one part at a time, without margins (see `setContent`).
QWidget *holder();
// Puts `content` in `holder` (made by `holder()`), retiring what it showed; a null content
// hides the holder.
void setContent(QWidget *holder, QWidget *content);
} // namespace kit
