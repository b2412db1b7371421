#pragma once
// One-line labels cut with an ellipsis when the column is too narrow for them (the kit's
// `ElidedText`): the titles and subtitles of the treatment list tiles and the days of a
// drug's usage. `text()` stays the whole text.

#include "desktop/kit/text/elided_text.h"

#include <QColor>
#include <optional>

// Like `txLab`: plain text in the kit's face, dim unless a colour is given.
ElidedText *txOneLine(const QString &text, std::optional<QColor> color = std::nullopt, qreal size = 11.5,
                     int weight = 400);
