#pragma once
// Text with tabular figures: every ASCII digit takes the advance of the widest digit, so
// columns of figures line up. Qt 6.4 has no API for the font feature "tnum", so the node lays
// the digits out itself; other characters keep their own advances. One line, no wrapping.

#include "desktop/features/storefront/pc_node.h"

namespace pc {

// The width of `text` in `style` with tabular figures.
qreal pcTabularWidth(const QString &text, const TextStyle &style);
// `text` as a one-line tabular text shows at `width`: whole when it fits, else cut with "…".
QString pcTabularShown(const QString &text, const TextStyle &style, qreal width);
// A one-line text node of that width, or of the width it is given when that is less: there
// the text ends in "…" (`pcTabularShown`).
NodeP pcTabularText(const QString &text, const TextStyle &style);

} // namespace pc
