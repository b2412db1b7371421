#pragma once
// One picture of a window as a test saves it, and what it shows: the colour at a place, the
// fill a widget paints (its most common colour), where a widget lands, the words painted.
// Read from the same grab that is saved, so a check and the picture a person looks at agree.
//
//   const Drawn shot(&win.w);
//   QVERIFY(shot.save(screenshotDir(u"care"_qs) + u"/form.png"_qs));
//   QCOMPARE(shot.fillOf(card), QColor(0x1C1C1F));
//   QVERIFY2(shot.shows(u"保存"), qPrintable(shot.wordsText()));

#include "tests/support/screen/screen_texts.h"

#include <QColor>
#include <QCoreApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtNumeric>

namespace mewstead::test {

class Drawn {
public:
    explicit Drawn(QWidget *root)
        : root_(root), image_(grabLaidOut(root)),
          dpr_(image_.devicePixelRatio())
    {
    }

    bool save(const QString &path) const { return image_.save(path); }
    const QImage &image() const { return image_; }

    // `w`'s rectangle in the picture, in the root's logical coordinates.
    QRect rectOf(const QWidget *w) const { return QRect(w->mapTo(root_, QPoint(0, 0)), w->size()); }

    // The colour drawn at `p` of `w` (in its logical coordinates); invalid outside the picture.
    QColor at(const QWidget *w, QPoint p) const { return at(w->mapTo(root_, p)); }
    QColor at(QPoint p) const
    {
        const QPoint px(qFloor(p.x() * dpr_), qFloor(p.y() * dpr_));
        return image_.rect().contains(px) ? image_.pixelColor(px) : QColor();
    }

    // The colour most pixels of `r` (root coordinates) show: a box's fill, whatever it carries.
    QColor fillIn(QRect r) const
    {
        QHash<QRgb, int> seen;
        const QRect px = QRect(QPoint(qFloor(r.x() * dpr_), qFloor(r.y() * dpr_)), r.size() * dpr_) & image_.rect();
        for (int y = px.top(); y <= px.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
            for (int x = px.left(); x <= px.right(); ++x)
                ++seen[line[x]];
        }
        QRgb best = 0;
        int most = -1;
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            if (it.value() > most)
                best = it.key(), most = it.value();
        return most < 0 ? QColor() : QColor::fromRgba(best);
    }
    // The fill of `w` inside its rounded corners and border (`inset` px in from every edge).
    QColor fillOf(const QWidget *w, int inset = 3) const
    {
        return fillIn(rectOf(w).adjusted(inset, inset, -inset, -inset));
    }

    // How many pixels of `r` (root coordinates) are drawn in exactly `c`.
    int countIn(QRect r, const QColor &c) const
    {
        int n = 0;
        const QRect px = QRect(QPoint(qFloor(r.x() * dpr_), qFloor(r.y() * dpr_)), r.size() * dpr_) & image_.rect();
        for (int y = px.top(); y <= px.bottom(); ++y) {
            const QRgb *line = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
            for (int x = px.left(); x <= px.right(); ++x)
                n += line[x] == c.rgba();
        }
        return n;
    }

    // The words the window paints now (not from the picture: the same widgets painted once more
    // into a device that keeps the text runs), and whether one of them holds `text`.
    QList<ScreenText> words() const { return screenTexts(root_); }
    // (A line whose script or font changes comes in several runs: they are read joined too.)
    bool shows(QStringView text) const
    {
        QString joined;
        for (const ScreenText &t : words()) {
            if (t.text.contains(text))
                return true;
            joined += t.text;
        }
        return joined.contains(text);
    }
    // Where the first run that is `text` is painted (root coordinates), else the first run
    // holding it; null when none does.
    QRectF placeOf(QStringView text) const
    {
        const QList<ScreenText> all = words();
        for (const ScreenText &t : all)
            if (t.text.trimmed() == text)
                return t.rect;
        for (const ScreenText &t : all)
            if (t.text.contains(text))
                return t.rect;
        return {};
    }
    // The baseline (root y) of the run `placeOf(text)` finds; NaN when none holds it.
    qreal baselineOf(QStringView text) const
    {
        const QList<ScreenText> all = words();
        for (const ScreenText &t : all)
            if (t.text.trimmed() == text)
                return t.baseline;
        for (const ScreenText &t : all)
            if (t.text.contains(text))
                return t.baseline;
        return qQNaN();
    }
    // How many pixels of the run `placeOf(text)` finds are drawn in exactly `c` (its glyphs'
    // solid strokes, whatever the edges blend to); -1 when no run holds it.
    int inkOf(QStringView text, const QColor &c) const
    {
        const QRectF at = placeOf(text);
        return at.isNull() ? -1 : countIn(at.toAlignedRect(), c);
    }
    QString wordsText() const
    {
        QStringList all;
        for (const ScreenText &t : words())
            all << t.text;
        return all.join(u" | ");
    }

private:
    // As a window draws it: the layouts asked for are done before the paint.
    static QImage grabLaidOut(QWidget *root)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return root->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    }

    QWidget *root_;
    QImage image_;
    qreal dpr_;
};

// The tops (logical y) of the bands of rows of `image` that hold anything but the colour of its
// column `fromX` at the top: where each line of a text starts, so that their differences are the
// line pitch. Columns left of `fromX` (an icon beside the text) are not read.
inline QList<int> inkedBandTops(const QImage &image, int fromX = 0)
{
    const qreal dpr = image.devicePixelRatio();
    const int x0 = qRound(fromX * dpr);
    QList<int> tops;
    if (x0 >= image.width() || image.height() == 0)
        return tops;
    const QRgb ground = image.pixel(x0, 0);
    bool inked = false;
    for (int y = 0; y < image.height(); ++y) {
        bool any = false;
        for (int x = x0; x < image.width() && !any; ++x)
            any = image.pixel(x, y) != ground;
        if (any && !inked)
            tops << qRound(y / dpr);
        inked = any;
    }
    return tops;
}

} // namespace mewstead::test
