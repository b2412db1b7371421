#pragma once
// What a row lifted by a drag shows wrong in a picture: the card it is lifted onto (its fill, its
// rounded corners) and the soft shadow the card casts below it, read down the middle of the card
// from its bottom edge:
//
//   const Drawn shot(&win.w);
//   MEWSTEAD_VERIFY_NO_FAULTS(liftedCardFaults(shot, card, {.fill = PT::surface(), .ground = PT::surface()}));

#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"

#include <QColor>
#include <QRect>
#include <QSet>
#include <QString>
#include <QStringList>

namespace mewstead::test {

struct LiftedLook {
    QColor fill;   // the card's own colour, the most common one inside it
    QColor ground; // what shows where the shadow has faded out; none: what the picture shows there
    int reach = 16; // how far below the card's bottom edge the shadow is read
};

// `card` in the picture's root coordinates. A shadow is soft when it fades: at least three
// different shades, each darker than the ground, stand between the card and the ground.
inline QString liftedCardFaults(const Drawn &shot, QRect card, const LiftedLook &look)
{
    QStringList faults;
    const int x = card.center().x();
    const QColor ground = look.ground.isValid() ? look.ground : shot.at(QPoint(x, card.bottom() + look.reach + 4));
    if (const QColor inner = shot.fillIn(card.adjusted(12, 3, -12, -3)); inner != look.fill)
        faults << QStringLiteral("the lifted card is filled with %1, not %2").arg(colourText(inner), colourText(look.fill));
    // A rounded corner shows the shadow (below) or the ground (above, when it differs from the fill).
    QList<QPoint> corners{card.bottomLeft() + QPoint(1, -1), card.bottomRight() + QPoint(-1, -1)};
    if (ground != look.fill)
        corners << card.topLeft() + QPoint(1, 1) << card.topRight() + QPoint(-1, 1);
    for (const QPoint &c : corners)
        if (shot.at(c) == look.fill)
            faults << QStringLiteral("the lifted card's corner at (%1, %2) is square").arg(c.x()).arg(c.y());
    QSet<QRgb> shades;
    bool lighter = false;
    for (int y = card.bottom() + 2; y <= card.bottom() + look.reach; ++y) {
        const QColor c = shot.at(QPoint(x, y));
        if (!c.isValid() || c == ground)
            continue;
        shades.insert(c.rgb());
        lighter = lighter || c.lightness() > ground.lightness();
    }
    if (shades.isEmpty())
        faults << QStringLiteral("the lifted card casts no shadow below it");
    else if (shades.size() < 3)
        faults << QStringLiteral("the lifted card's shadow has a hard edge (%1 shade(s) between it and the ground)").arg(shades.size());
    if (lighter)
        faults << QStringLiteral("the lifted card's shadow is lighter than the ground %1").arg(colourText(ground));
    return faults.join(u'\n');
}

} // namespace mewstead::test
