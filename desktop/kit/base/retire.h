#pragma once
// Taking out a part of a view that is being rebuilt.

class QWidget;

namespace kit {
// Takes `widget` out of the tree at once — lookups (`findChild`) see only what is built next,
// and a hidden leftover no longer counts in its old layout — and deletes it once its events are
// done (its own click may have caused the rebuild). Null is allowed.
void retire(QWidget *widget);
} // namespace kit
