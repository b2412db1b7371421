// Boxes drawn from kept slices of their corners and edges show what painting them afresh shows,
// over any backdrop, at any size and pixel ratio, and follow a change of look.

#include "desktop/kit/base/kept_box.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTest>

#include <cstdlib>

// Lets a look travel through the QVariant columns of a data-driven test. The macro has to stand
// outside every namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(kit::BoxLook)

namespace {

// Failure messages print the backdrop as its number, so plain is 0, gradient 1, noise 2 and clear
// 3.
enum class Backdrop { plain, gradient, noise, clear };

// `size` logical px at `dpr`, in `format`, covered by `backdrop`.
QImage backdrop(QSize size, qreal dpr, QImage::Format format, Backdrop kind)
{
    // Rounded up so that no part of a logical pixel is lost: 600x645 at 1.5 gives 900x968, not
    // 967. With the ratio set on the image, painters on it work in logical pixels.
    QImage image(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))), format);
    image.setDevicePixelRatio(dpr);
    switch (kind) {
    case Backdrop::plain:
        image.fill(QColor(0x18, 0x18, 0x1b));
        break;
    case Backdrop::clear:
        image.fill(Qt::transparent);
        break;
    case Backdrop::gradient: {
        // The first gradient stop is translucent and a new QImage holds undefined pixels, so an
        // opaque ground has to lie under it.
        image.fill(Qt::black);
        QPainter p(&image);
        QLinearGradient g(0, 0, size.width(), size.height());
        g.setColorAt(0, QColor(0x10, 0xb9, 0x81, 0x40));
        g.setColorAt(1, QColor(0x60, 0x30, 0xf0));
        p.fillRect(QRect(QPoint(), size), g);
        break;
    }
    case Backdrop::noise: {
        // The seed is fixed: equal sizes and formats get equal noise on each run, and a failure
        // can be repeated.
        QRandomGenerator random(7);
        for (int y = 0; y < image.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const QRgb v = random.generate();
                // RGB32 expects 0xff in its top byte, and the premultiplied format expects no
                // colour channel above its alpha. Raw random bits break both, and blending over
                // such pixels gives meaningless results.
                line[x] = format == QImage::Format_RGB32 ? (v | 0xff000000u) : qPremultiply(v);
            }
        }
        break;
    }
    }
    return image;
}

// The largest difference in any channel of any pixel.
int largestDifference(const QImage &a, const QImage &b)
{
    // One more than two channels can ever differ, so a mismatch of size or format fails each limit
    // used below.
    if (a.size() != b.size() || a.format() != b.format())
        return 256;
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        // The shifts take blue, green, red and alpha in turn: 0xff102030 against 0xff102230
        // differs by 2, in green. The stored values are compared, so alpha counts like a colour.
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(int((la[x] >> shift) & 0xff) - int((lb[x] >> shift) & 0xff)));
    }
    return most;
}

// The section card as it painted itself before it kept its slices.
void paintSectionAfresh(QPainter &p, const QRect &rect)
{
    p.setRenderHint(QPainter::Antialiasing);
    // A pen of one pixel lies centred on its path. Moved in by half a pixel, the left outline of a
    // rect at x = 3 runs along 3.5 and covers exactly the pixel from 3 to 4.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 16, 16);
    p.fillPath(shape, AT::card());
    p.save();
    // The clip makes the straight bar follow the round corners. It has to be lifted before the
    // outline is drawn, or the outer half of that stroke would be cut away.
    p.setClipPath(shape);
    p.fillRect(QRectF(rect.x(), rect.y(), 3, rect.height()), AT::whiteA10);
    p.restore();
    p.setPen(QPen(AT::whiteA10, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

} // namespace

// The tests share one method: the same shape is painted once afresh and once from kept slices,
// onto equal copies of a backdrop, and the two images are compared channel by channel.
// keptBoxPictures() tells whether a new picture was stored on the way; it goes on counting from
// one test to the next, so it is read before and after and only the growth is checked.
class TestKeptBox : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The looks of the program's boxes and a few more: translucent and opaque fills, outlines of
    // one, one and a half and two pixels, square and round corners, boxes of one layer.
    void keptSlicesShowWhatPaintingAfreshShows_data()
    {
        QTest::addColumn<kit::BoxLook>("look");
        // fromRgba() reads alpha first: 0x99 is 153 of 255, a fill of 60 percent, and 0x1a is 26
        // of 255, a line of about 10 percent.
        const QColor surface = QColor::fromRgba(0x9927272a);
        const QColor line = QColor::fromRgba(0x1affffff);
        QTest::newRow("input field") << kit::BoxLook{surface, line, 10, 1};
        QTest::newRow("rose outline") << kit::BoxLook{surface, QColor::fromRgba(0x99f43f5e), 10, 1};
        QTest::newRow("card") << kit::BoxLook{QColor(0x1c, 0x1c, 0x20), line, 16, 1};
        // A default QColor is invalid and stands for a missing layer: no outline here, no fill in
        // the row below.
        QTest::newRow("segment") << kit::BoxLook{QColor::fromRgba(0x14ffffff), QColor(), 6, 1};
        QTest::newRow("outline only") << kit::BoxLook{QColor(), line, 3, 1};
        QTest::newRow("thick outline") << kit::BoxLook{QColor::fromRgba(0x4010b981), QColor(0x10, 0xb9, 0x81), 8, 2};
        QTest::newRow("half pixels") << kit::BoxLook{surface, line, 7.5, 1.5};
        QTest::newRow("square") << kit::BoxLook{surface, line, 0, 1};
    }
    void keptSlicesShowWhatPaintingAfreshShows()
    {
        QFETCH(kit::BoxLook, look);
        const QSize canvas(540, 170);
        // Large boxes stretch the edges, small ones bring the corners together: 23 px with a
        // radius of 10 leaves 3 px between them, and a height of 28 is less than two radii of 16.
        // The box of 540x170 fills the canvas to its border.
        const QList<QRect> boxes = {QRect(3, 5, 489, 49), QRect(20, 11, 489, 137), QRect(1, 2, 60, 28),
                                    QRect(0, 0, 540, 170), QRect(7, 9, 23, 23)};
        // A ratio of 1.5 is the hard case: an odd coordinate such as x = 3 lands at 4.5, between
        // two device pixels.
        for (const qreal dpr : {1.0, 2.0, 1.5})
            for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
                for (const Backdrop kind : {Backdrop::plain, Backdrop::gradient, Backdrop::noise, Backdrop::clear}) {
                    // RGB32 has no alpha channel, so a transparent ground cannot exist in it.
                    if (kind == Backdrop::clear && format == QImage::Format_RGB32)
                        continue;
                    const QImage under = backdrop(canvas, dpr, format, kind);
                    for (const QRect &box : boxes) {
                        QImage fresh = under;
                        QImage kept = under;
                        {
                            // The inner blocks end each painter before its image is read.
                            QPainter p(&fresh);
                            kit::paintBox(p, box, look);
                        }
                        {
                            QPainter p(&kept);
                            kit::paintKeptBox(p, box, look);
                        }
                        // One level is allowed for: blending a stored slice rounds at other points
                        // than painting the layers straight onto the backdrop.
                        const int most = largestDifference(fresh, kept);
                        QVERIFY2(most <= 1, qPrintable(QStringLiteral("ratio %1, format %2, backdrop %3, box %4x%5: %6")
                                                           .arg(dpr)
                                                           .arg(int(format))
                                                           .arg(int(kind))
                                                           .arg(box.width())
                                                           .arg(box.height())
                                                           .arg(most)));
                    }
                }
    }

    // A painter that does not land pixel on pixel paints the box afresh: the same pixels exactly.
    void aPainterBetweenPixelsPaintsAfresh()
    {
        const kit::BoxLook look{QColor::fromRgba(0x9927272a), QColor::fromRgba(0x1affffff), 10, 1};
        const QImage under = backdrop(QSize(300, 120), 1, QImage::Format_ARGB32_Premultiplied, Backdrop::gradient);
        // Each call starts from its own copy of the backdrop and changes the painter before the
        // box is drawn, so the two ways of painting differ in nothing else.
        const auto paint = [&](auto how, auto setUp) {
            QImage image = under;
            QPainter p(&image);
            setUp(p);
            how(p, QRect(4, 4, 200, 80), look);
            return image;
        };
        const auto afresh = [](QPainter &p, const QRect &r, const kit::BoxLook &l) { kit::paintBox(p, r, l); };
        const auto kept = [](QPainter &p, const QRect &r, const kit::BoxLook &l) { kit::paintKeptBox(p, r, l); };
        // Whole edges are not enough to use the slices: scaled by 1.25 the rect 4,4 200x80 lands
        // on 5,5 250x100, yet it has to be painted afresh. Half opacity moves nothing and is held
        // to the same rule.
        const std::function<void(QPainter &)> setUps[] = {
            [](QPainter &p) { p.translate(0.5, 0.25); },
            [](QPainter &p) { p.scale(1.25, 1.25); },
            [](QPainter &p) { p.rotate(3); },
            [](QPainter &p) { p.setOpacity(0.5); },
        };
        const int before = kit::keptBoxPictures();
        // Compared for equality, without the one level granted elsewhere, because both sides
        // should run the same painting.
        for (const auto &setUp : setUps)
            QCOMPARE(paint(kept, setUp), paint(afresh, setUp));
        QCOMPARE(kit::keptBoxPictures(), before);
    }

    // A box keeps one picture a look: a new size is drawn from it, a new look draws its own,
    // and what the box shows follows both.
    void aKeptBoxFollowsItsLookAndSize()
    {
        // The colours are one step off those of the tests above (0x9a for 0x99, 0x1b for 0x1a).
        // Pictures outlive a test, so a look already drawn there would add nothing to the count
        // and the first check of it would fail.
        const kit::BoxLook first{QColor::fromRgba(0x9a27272a), QColor::fromRgba(0x1bffffff), 10, 1};
        const kit::BoxLook second{QColor::fromRgba(0x9a27272a), QColor::fromRgba(0x9af43f5e), 12, 1};
        kit::Box box(nullptr, first);
        box.resize(320, 49);
        const auto shown = [&box](qreal dpr) {
            QImage image = backdrop(QSize(330, 150), dpr, QImage::Format_ARGB32_Premultiplied, Backdrop::gradient);
            // DrawChildren alone leaves out the window background, which the default flags would
            // paint over the backdrop.
            box.render(&image, QPoint(5, 5), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const auto expected = [&box](qreal dpr) {
            QImage image = backdrop(QSize(330, 150), dpr, QImage::Format_ARGB32_Premultiplied, Backdrop::gradient);
            QPainter p(&image);
            // Size and look are asked of the box at each call, so the expected image follows
            // resize() and setLook() below.
            kit::paintBox(p, QRect(QPoint(5, 5), box.size()), box.look());
            return image;
        };
        const int before = kit::keptBoxPictures();
        QVERIFY(largestDifference(shown(1), expected(1)) <= 1);
        QCOMPARE(kit::keptBoxPictures(), before + 1);

        // Both sides change and the count stays: the size is no part of what a picture is kept by.
        box.resize(300, 137);
        QVERIFY(largestDifference(shown(1), expected(1)) <= 1);
        QCOMPARE(kit::keptBoxPictures(), before + 1); // drawn from the same picture

        box.setLook(second);
        QVERIFY(largestDifference(shown(1), expected(1)) <= 1);
        QCOMPARE(kit::keptBoxPictures(), before + 2);

        // The pixel ratio is part of it, so the same look needs a third picture here.
        QVERIFY(largestDifference(shown(2), expected(2)) <= 1); // its own picture at ratio 2
        QCOMPARE(kit::keptBoxPictures(), before + 3);

        // Going back to the first look at ratio 1 adds nothing, so its picture has outlived both
        // the other look and the other ratio.
        box.setLook(first); // still kept
        QVERIFY(largestDifference(shown(1), expected(1)) <= 1);
        QCOMPARE(kit::keptBoxPictures(), before + 3);
    }

    // A scroll bar's thumb, up and down or across, long or short, as a rounded rect filled afresh.
    void aRoundedBarShowsWhatPaintingAfreshShows()
    {
        const QColor colour = QColor::fromRgba(0x1affffff);
        // A radius of half the thickness gives round ends, as 3 for 6 px or 4 for 8. The last bar
        // has 2.5 for 6 px, which leaves a flat piece of 1 px between the arcs.
        const struct {
            QRect bar;
            qreal radius;
        } bars[] = {{QRect(3, 2, 6, 600), 3}, {QRect(1, 5, 590, 6), 3}, {QRect(4, 4, 6, 30), 3},
                    {QRect(10, 7, 8, 301), 4}, {QRect(0, 0, 6, 640), 2.5}};
        for (const qreal dpr : {1.0, 2.0, 1.5})
            for (const QImage::Format format : {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32})
                for (const Backdrop kind : {Backdrop::plain, Backdrop::gradient, Backdrop::noise})
                    for (const auto &[bar, radius] : bars) {
                        // Large enough for each bar: the longest one down ends at 640, the longest
                        // across at 591.
                        const QImage under = backdrop(QSize(600, 645), dpr, format, kind);
                        QImage fresh = under;
                        QImage kept = under;
                        {
                            QPainter p(&fresh);
                            p.setRenderHint(QPainter::Antialiasing);
                            // A pen would add an outline around the fill and make the bar wider
                            // than its rect.
                            p.setPen(Qt::NoPen);
                            p.setBrush(colour);
                            p.drawRoundedRect(QRectF(bar), radius, radius);
                        }
                        {
                            QPainter p(&kept);
                            kit::paintRoundedBar(p, bar, colour, radius);
                        }
                        const int most = largestDifference(fresh, kept);
                        QVERIFY2(most <= 1, qPrintable(QStringLiteral("ratio %1, format %2, backdrop %3, bar %4x%5: %6")
                                                           .arg(dpr)
                                                           .arg(int(format))
                                                           .arg(int(kind))
                                                           .arg(bar.width())
                                                           .arg(bar.height())
                                                           .arg(most)));
                    }
    }

    // A form's section card: its fill, the bar down its left edge and its outline, as it
    // painted them afresh, at the sizes a form gives it, over a few backdrops (its corners are
    // copied: a level of rounding in a partly covered pixel).
    void aSectionCardShowsWhatItPaintedAfresh()
    {
        // The function returns an outer widget; the card that paints itself is the child with this
        // object name.
        QWidget *outer = accentSection(new QLabel(QStringLiteral("内容")), QStringLiteral("样式"));
        auto *card = outer->findChild<QWidget *>(QStringLiteral("accentSection"));
        QVERIFY(card);
        outer->layout()->removeWidget(card); // sized here, not by the section's layout
        // A widget deletes its children, so the card has to leave its parent before the outer
        // widget goes. From here on the test owns it.
        card->setParent(nullptr);
        delete outer;
        // DrawChildren would draw the label over the card, which the expected image does not have.
        // Hidden children also take no room in a layout, so they do not hold the card above the
        // small sizes.
        for (QWidget *child : card->findChildren<QWidget *>())
            child->hide();
        // The smallest card, 36 px wide with two corners of 16, keeps only 4 px of straight edge
        // at top and bottom.
        for (const QSize size : {QSize(525, 497), QSize(489, 137), QSize(300, 60), QSize(36, 44)})
            for (const qreal dpr : {1.0, 2.0}) // (a widget rendered at 1.5 is clipped to rounded pixels)
                for (const Backdrop kind : {Backdrop::plain, Backdrop::gradient, Backdrop::noise}) {
                    card->resize(size);
                    // resize() silently stops at a widget's minimum size; without this check a
                    // card of another size would be compared.
                    QCOMPARE(card->size(), size);
                    // The card sits at 3,4, so a rim of backdrop stays free on all sides and paint
                    // spilling past the card shows up as a difference.
                    const QSize canvas = size + QSize(8, 8);
                    QImage shown = backdrop(canvas, dpr, QImage::Format_ARGB32_Premultiplied, kind);
                    QImage expected = shown;
                    card->render(&shown, QPoint(3, 4), QRegion(), QWidget::DrawChildren);
                    QPainter p(&expected);
                    paintSectionAfresh(p, QRect(QPoint(3, 4), size));
                    // The painter has no block of its own here, so it is ended by hand before the
                    // image is read.
                    p.end();
                    const int most = largestDifference(shown, expected);
                    QVERIFY2(most <= 1, qPrintable(QStringLiteral("%1x%2 at %3 over %4: %5")
                                                       .arg(size.width())
                                                       .arg(size.height())
                                                       .arg(dpr)
                                                       .arg(int(kind))
                                                       .arg(most)));
                }
        // It has had no parent since it was taken out of the section, so nothing else deletes it.
        delete card;
    }
};

MEWSTEAD_TEST(TestKeptBox)

#include "test_kept_box.moc"
