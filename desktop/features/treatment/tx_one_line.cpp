/*
 * Builds an eliding label, falling back to the dim text colour.
 */
#include "desktop/features/treatment/tx_one_line.h"

#include "desktop/theme/at.h"

ElidedText *txOneLine(const QString &text, std::optional<QColor> color, qreal size, int weight)
{
    return new ElidedText(text, size, weight, color.value_or(AT::textDim));
}
