#pragma once
// The colours of the two looks as the program's palette gives them, written out here once so
// that a drawing test compares what a view paints with the palette's own value, not with what
// the theme code happens to hold; and the checks of the standard form dialog's frame that every
// test which pictures one makes:
//
//   const Drawn shot(&win.w);
//   QVERIFY2(dialogShellFaults(shot, shell, 720, mode).isEmpty(), qPrintable(dialogShellFaults(shot, shell, 720, mode)));

#include "desktop/kit/overlay/desktop_dialog.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/opaque.h"

#include <QColor>
#include <QString>
#include <QStringList>

namespace mewstead::test {

struct Look {
    QColor bg, panel, surface, zinc700, zinc800, accent, rose, amber, blue, primary, onPrimary, hairline, emerald, sunken;
    // A palette colour at `alpha` (0..1) drawn over `base`, as the raster engine blends it.
    static QColor over(const QColor &top, qreal alpha, const QColor &base)
    {
        const int a = qRound(top.alphaF() * alpha * 255);
        // Both sides scaled by a byte and rounded apart, as the premultiplied source-over does.
        const auto byteMul = [](int x, int k) { const int t = x * k; return (t + (t >> 8) + 0x80) >> 8; };
        const auto mix = [&](int t, int b) { return byteMul(t, a) + byteMul(b, 255 - a); };
        return QColor(mix(top.red(), base.red()), mix(top.green(), base.green()), mix(top.blue(), base.blue()));
    }
    // The alpha a painter's opacity (`QPainter::setOpacity`, `QGraphicsOpacityEffect`) reaches the
    // raster engine as, for `over`: kept in 256ths, then scaled to a byte (0.5 blends as 127).
    static qreal ofOpacity(qreal opacity) { return ((qRound(opacity * 256) * 255) >> 8) / 255.0; }
};

// "light", or anything else for the dark look (as `AT::applyMode` reads it).
inline const Look &lookOf(const QString &mode)
{
    static const Look light{QColor(0xFBFBFC), QColor(0xF7F7F8), QColor(0xFFFFFF), QColor(0xD6D6DA),
                            QColor(0xE4E4E7), QColor(0x0A7451), QColor(0xE11D48), QColor(0xB45309),
                            QColor(0x2563EB), QColor(0x1C1C1E), QColor(0xFFFFFF), QColor(0xE4E4E7),
                            QColor(0x0A7E55), QColor(0xF1F1F3)};
    static const Look dark{QColor(0x09090B), QColor(0x0F0F11), QColor(0x18181B), QColor(0x3F3F46),
                           QColor(0x27272A), QColor(0x10B981), QColor(0xFB7185), QColor(0xFBBF24),
                           QColor(0x60A5FA), QColor(0xEDE7D6), QColor(0x1A1610), QColor(0x2A2A2E),
                           QColor(0x34D399), QColor(0x141317)};
    return mode == QLatin1String("light") ? light : dark;
}

inline QString colourText(const QColor &c) { return c.isValid() ? c.name(QColor::HexArgb) : QStringLiteral("none"); }

// What the standard form dialog's frame shows wrong in `shot`, one fault a line; empty when
// all is as it should be: filled with the panel colour, `width` wide (or the window's width
// less its margins, when narrower), centred across the window, the primary button filled with
// the accent and the title painted.
// What a dialog box of a fixed `size` shows wrong (a height of 0: any height): its size, its place
// (centred across the window, and down it when `centredDown`), a fill through which the page shows.
inline QString boxFaults(const Drawn &shot, QWidget *box, QSize size, bool centredDown = true)
{
    QStringList faults;
    const QRect r = shot.rectOf(box);
    const QWidget *window = box->window();
    if (r.width() != size.width() || (size.height() > 0 && r.height() != size.height()))
        faults << QStringLiteral("the box is %1×%2, not %3×%4").arg(r.width()).arg(r.height()).arg(size.width()).arg(size.height());
    const int left = r.left(), right = window->width() - r.right() - 1;
    if (qAbs(left - right) > 1)
        faults << QStringLiteral("the box stands %1 px from the left and %2 px from the right").arg(left).arg(right);
    const int top = r.top(), bottom = window->height() - r.bottom() - 1;
    if (centredDown && qAbs(top - bottom) > 1)
        faults << QStringLiteral("the box stands %1 px from the top and %2 px from the bottom").arg(top).arg(bottom);
    if (const QString seen = seeThroughText(box); !seen.isEmpty())
        faults << seen;
    return faults.join(u'\n');
}

inline QString dialogShellFaults(const Drawn &shot, DialogShell *shell, int width, const QString &mode,
                                 const QString &title = {})
{
    QStringList faults;
    const Look &look = lookOf(mode);
    const QRect r = shot.rectOf(shell);
    const QWidget *window = shell->window();
    if (r.width() != width && r.width() > width)
        faults << QStringLiteral("the dialog is %1 px wide, at most %2").arg(r.width()).arg(width);
    if (r.width() < width && r.width() < window->width() - 80)
        faults << QStringLiteral("the dialog is %1 px wide in a %2 px window, not %3").arg(r.width()).arg(window->width()).arg(width);
    const int leftGap = r.left(), rightGap = window->width() - r.right() - 1;
    if (qAbs(leftGap - rightGap) > 1)
        faults << QStringLiteral("the dialog stands %1 px from the left and %2 px from the right").arg(leftGap).arg(rightGap);
    // The strip above the header's tile and title (its top margin is 20) shows the dialog's own fill.
    if (const QColor fill = shot.fillIn(QRect(r.left() + 16, r.top() + 4, r.width() - 32, 12)); fill != look.panel)
        faults << QStringLiteral("the dialog is filled with %1, not the panel colour %2").arg(colourText(fill), colourText(look.panel));
    if (QWidget *primary = shell->primaryButton(); primary && primary->isVisible() && !shell->busy())
        if (const QColor fill = shot.fillOf(primary, 4); fill != look.accent)
            faults << QStringLiteral("the primary button is filled with %1, not the accent %2").arg(colourText(fill), colourText(look.accent));
    if (!title.isEmpty() && !shot.shows(title))
        faults << QStringLiteral("the title \"%1\" is not painted; the words are: %2").arg(title, shot.wordsText());
    return faults.join(u'\n');
}

} // namespace mewstead::test

// A check that lists its faults: fails with all of them, one a line.
#define MEWSTEAD_VERIFY_NO_FAULTS(faults)                                                                              \
    do {                                                                                                               \
        const QString faults_ = (faults);                                                                              \
        QVERIFY2(faults_.isEmpty(), qPrintable(faults_));                                                              \
    } while (false)
