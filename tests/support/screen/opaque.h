#pragma once
// Whether a dialog or sheet paints an opaque box: the box drawn on a clear
// picture, every pixel inside its rounded outline (the corners' squares of
// `radius` left out) at alpha 255. `QWidget::grab` is no check of it: it fills a
// widget's picture with its palette's window colour first, as for a window.

#include <QImage>
#include <QRegion>
#include <QPoint>
#include <QString>
#include <QTest>
#include <QWidget>

#include <optional>

namespace mewstead::test {

// The box and its children drawn on a transparent picture, without the window background.
inline QImage drawnAlone(QWidget *box)
{
    const qreal dpr = box->devicePixelRatioF();
    QImage img(box->size() * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    box->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
    return img.convertToFormat(QImage::Format_ARGB32);
}

// The colour the box draws at `at` (logical coordinates), drawn alone on a clear picture.
inline QColor drawnColourAt(QWidget *box, QPoint at)
{
    const QImage img = drawnAlone(box);
    return img.pixelColor(at * img.devicePixelRatio());
}

// Where the box, drawn alone, does not show `fill` at full precision just inside its outline (`inset`
// logical pixels in from the middle of its left side and of its bottom, where a dialog's padding
// is and a scroll bar is not): empty when it
// does everywhere. A child that fills itself with the window colour (as `QScrollArea::setWidget`
// makes it) shows here though the box stays opaque.
inline QString fillDiffers(QWidget *box, const QColor &fill, int inset = 4)
{
    const QImage img = drawnAlone(box);
    const qreal dpr = img.devicePixelRatio();
    const int w = box->width(), h = box->height();
    for (const QPoint at : {QPoint(inset, h / 2), QPoint(w / 2, h - 1 - inset)}) {
        const QColor seen = img.pixelColor(at * dpr);
        if (seen.rgba() != fill.rgba())
            return QStringLiteral("%1 \"%2\" shows %3 at (%4, %5), not its fill %6")
                .arg(QString::fromLatin1(box->metaObject()->className()), box->objectName(),
                     seen.name(QColor::HexArgb))
                .arg(at.x())
                .arg(at.y())
                .arg(fill.name(QColor::HexArgb));
    }
    return {};
}

// Whether a colour drawn with alpha on a clear picture came back as `written`: through
// premultiplication the alpha comes back exactly and each channel within what that rounding
// loses. Empty when it did.
inline QString tintDiffers(const QColor &seen, const QColor &written)
{
    const int slack = written.alpha() > 0 ? qCeil(255.0 / written.alpha()) : 255;
    const bool same = seen.alpha() == written.alpha() && qAbs(seen.red() - written.red()) <= slack
        && qAbs(seen.green() - written.green()) <= slack && qAbs(seen.blue() - written.blue()) <= slack;
    return same ? QString()
                : QStringLiteral("%1 drawn where %2 is written").arg(seen.name(QColor::HexArgb), written.name(QColor::HexArgb));
}

// The first pixel inside the outline that is not opaque, in logical coordinates.
inline std::optional<QPoint> firstSeeThrough(QWidget *box, int radius = 16)
{
    const QImage img = drawnAlone(box);
    const qreal dpr = img.devicePixelRatio();
    const int w = img.width(), h = img.height(), r = qCeil(radius * dpr), edge = qCeil(2 * dpr);
    for (int y = edge; y < h - edge; ++y) {
        const bool cornerRow = y < r || y >= h - r;
        const QRgb *line = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        for (int x = cornerRow ? r : edge; x < (cornerRow ? w - r : w - edge); ++x)
            if (qAlpha(line[x]) != 255)
                return QPoint(qFloor(x / dpr), qFloor(y / dpr));
    }
    return std::nullopt;
}

// The rows of a check made in the light and in the dark look: one column, "mode", for `AT::applyMode`.
inline void addBothLooks()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("light") << QStringLiteral("light");
    QTest::newRow("dark") << QStringLiteral("dark");
}

inline QString seeThroughText(QWidget *box, int radius = 16)
{
    const auto at = firstSeeThrough(box, radius);
    if (!at)
        return {};
    const QColor c = drawnAlone(box).pixelColor(*at * box->devicePixelRatioF());
    return QStringLiteral("%1 \"%2\" (%3×%4) lets the page through at (%5, %6): %7 alpha %8")
        .arg(QString::fromLatin1(box->metaObject()->className()), box->objectName())
        .arg(box->width())
        .arg(box->height())
        .arg(at->x())
        .arg(at->y())
        .arg(c.name())
        .arg(c.alpha());
}

} // namespace mewstead::test
