#pragma once
// The badges of the re-posting views: the grade chip and the important-day chip,
// both in the gold accent of these views for grade S and important days, and the
// glyphs of today's main button.

#include "shared/domain/content/today/content_display.h"

#include <QColor>
#include <QString>

class QWidget;

namespace contentchips {

// The gold accent: its base colour and its text colour in the current theme.
QColor gold();
QColor goldText();

// A rounded grade badge, larger when `large` ("S 级"); see `contentday::tierChipSpec`.
QWidget *tierChip(const QString &tier, bool large = false, const QString &unknown = QStringLiteral("没爆过"));
// A gold badge with `text` on one line.
QWidget *eventChip(const QString &text);

// The icon font's code point for a main-button role.
char32_t todayGlyph(contentday::TodayIcon icon);

} // namespace contentchips
