#pragma once
// The small "新" mark of new options: the shop kinds of the link picker's rail,
// new options of the page panels and of the shop editor's module list.

class QWidget;

namespace storefront {
QWidget *newTag();
} // namespace storefront
