#pragma once
// The three looks of the article preview as typed style records: colours,
// radii, the tagline and the variant of each of the six page slots. A style
// map changes only the slots, and only to one of each slot's own variants.

#include "shared/core/json/ordered_value.h"

#include <QColor>
#include <QString>

struct ArticleTheme {
    QString id;
    bool dark = false;
    QString tagline;
    QColor bg, accent, accent2, strong, ink, inkSoft, muted, card, line, tint;
    qreal radius = 18;
    qreal imageRadius = 15;
    QString cover, head, intro, kitten, divider, tail;

    // "royale", "whiteview", anything else "zadarurivo".
    static const ArticleTheme &byId(const QString &id);
    // The theme with its slots overridden by `style` (allowed variants only).
    ArticleTheme styled(const ojson::Map &style) const;
    // Text and marks on an accent fill.
    QColor onAccent() const { return dark ? QColor(0xFF0A1F44) : QColor(Qt::white); }
};
