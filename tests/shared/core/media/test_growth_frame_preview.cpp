// The frame preview's layout step per style pack, and the painters drawing it.
#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/media/gv_cover_frame_painter.h"
#include "shared/core/media/growth_frame_preview.h"
#include "tests/shared/core/media/growth_frame_sample.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

class TestGrowthFramePreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void safeAreas_data()
    {
        QTest::addColumn<QString>("platform");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("bottom");
        QTest::addColumn<double>("side");
        QTest::newRow("douyin 9:16") << "douyin" << 1920.0 << 120.0 << 420.0 << 160.0;
        QTest::newRow("douyin 1:1") << "douyin" << 1080.0 << 60.0 << 120.0 << 96.0;
        QTest::newRow("douyin 3:4 same as 1:1") << "douyin" << 1440.0 << 60.0 << 120.0 << 96.0;
        QTest::newRow("unknown is douyin") << "weibo" << 1920.0 << 120.0 << 420.0 << 160.0;
        QTest::newRow("xhs 3:4") << "xhs" << 1440.0 << 20.0 << 120.0 << 84.0;
        QTest::newRow("none") << "none" << 1080.0 << 40.0 << 48.0 << 0.0;
    }
    void safeAreas()
    {
        QFETCH(QString, platform);
        QFETCH(double, height);
        QFETCH(double, top);
        QFETCH(double, bottom);
        QFETCH(double, side);
        const GvFrameSafe s = gvFrameSafeOf(platform, height);
        QCOMPARE(s.top, top);
        QCOMPARE(s.bottom, bottom);
        QCOMPARE(s.side, side);
    }

    void unknownKeysAndHookLines()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("glitter"));
        in.accent = QStringLiteral("teal");
        GvFrameLayout l = layoutGrowthFrame(in);
        QCOMPARE(l.pack, QStringLiteral("hud"));
        QCOMPARE(l.accent.rgba(), 0xFFE5C07Bu);
        QVERIFY(l.find(QStringLiteral("narration")));

        in.pack = QStringLiteral("film");
        in.hookLines = QStringList{QStringLiteral("  "), QString()};
        l = layoutGrowthFrame(in);
        QVERIFY(!l.poster);
        QCOMPARE(l.scrim, QStringLiteral("film"));
        in.hookLines = QStringList{QStringLiteral(" "), QStringLiteral("45 天长到 1300 g")};
        l = layoutGrowthFrame(in);
        QVERIFY(l.poster);
        QCOMPARE(l.scrim, QStringLiteral("standard"));
        QCOMPARE(l.elements.size(), 1);
        QCOMPARE(l.elements.first().lines, QStringList{QStringLiteral("45 天长到 1300 g")});
        QCOMPARE(l.elements.first().rect.top(), 1920 * 0.26);
        in.ratio = QStringLiteral("1:1");
        QCOMPARE(layoutGrowthFrame(in).elements.first().rect.top(), 1080 * 0.3);
    }

    // With the progress bar the caption block stands 94 higher; with one node there is no bar.
    void hudProgressLift()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("hud"));
        GvFrameLayout l = layoutGrowthFrame(in);
        const double bottomLine = 1920 - 420;
        QVERIFY(l.find(QStringLiteral("progress")));
        QCOMPARE(l.find(QStringLiteral("narration"))->rect.bottom(), bottomLine - 94);
        QCOMPARE(l.find(QStringLiteral("progress"))->rect, QRectF(60, bottomLine - 70, 1020 - 160, 70));
        in.nodes.removeLast();
        in.nodes.removeLast();
        l = layoutGrowthFrame(in);
        QVERIFY(!l.find(QStringLiteral("progress")));
        QCOMPARE(l.find(QStringLiteral("narration"))->rect.bottom(), bottomLine);
        in.curve->points.removeLast();
        in.curve->points.removeLast();
        QVERIFY(!layoutGrowthFrame(in).find(QStringLiteral("curve")));
        // A day of 0 or below shows 000.
        in.slots.day = -4;
        QCOMPARE(layoutGrowthFrame(in).find(QStringLiteral("day"))->text.plain(), QStringLiteral("000"));
        in.pack = QStringLiteral("editorial");
        QCOMPARE(layoutGrowthFrame(in).find(QStringLiteral("masthead"))->text.plain(), QStringLiteral("VOL. 000"));
    }

    void bubbleClamps_data()
    {
        QTest::addColumn<double>("focalY");
        QTest::addColumn<double>("top");
        QTest::newRow("very top") << 0.0 << 120.0 + 150;
        QTest::newRow("very bottom") << 1.0 << 1920 - 420 - 275.615;
    }
    void bubbleClamps()
    {
        QFETCH(double, focalY);
        QFETCH(double, top);
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("bubble"));
        in.focal = QPointF(1, focalY);
        const GvFrameLayout l = layoutGrowthFrame(in);
        const GvFramePlaced *b = l.find(QStringLiteral("bubble"));
        QVERIFY(b);
        QCOMPARE(b->rect.top(), top);
        QCOMPARE(b->rect.left(), 1080 - 160 - 608.0); // clamped from the right
        QCOMPARE(l.find(QStringLiteral("tail"))->rect.left(), b->rect.left() + 116.64);
        QCOMPARE(l.find(QStringLiteral("pill"))->text.plain(), QStringLiteral("第30天 · 我 1.2kg啦"));
    }

    void sealStampAndLanguage()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("seal"));
        in.platform = QStringLiteral("none"); // side 0, raised to 60
        GvFrameLayout l = layoutGrowthFrame(in);
        const GvFramePlaced *stamp = l.find(QStringLiteral("stamp"));
        QCOMPARE(stamp->text.size, 127.42);
        QCOMPARE(stamp->rect.left(), 1080 - 60 - 288.08);
        QCOMPARE(stamp->rotation, 7.0);
        QCOMPARE(l.find(QStringLiteral("column0"))->text.plain(), QStringLiteral("五月十八日"));
        QCOMPARE(l.find(QStringLiteral("column1"))->text.plain(), QStringLiteral("一点二五公斤"));
        QVERIFY(l.find(QStringLiteral("column1"))->rect.left() < l.find(QStringLiteral("column0"))->rect.left());
        in.slots.chapter = QStringLiteral("第一次洗澡");
        in.language = QStringLiteral("en");
        l = layoutGrowthFrame(in);
        QCOMPARE(l.find(QStringLiteral("stamp"))->text.size, 83.1);
        QVERIFY(!l.find(QStringLiteral("column0")));
        QCOMPARE(l.scrim, QStringLiteral("seal"));
    }

    void emphasisSpans()
    {
        QCOMPARE(GvDefaults::defaultEmphasis(QStringLiteral("3.2kg了,第12天"), QString()),
                 (QStringList{QStringLiteral("3.2kg"), QStringLiteral("12天")}));
        const auto highlighted = [](const QList<GvFrameRun> &runs) {
            QStringList out;
            for (const GvFrameRun &r : runs)
                if (r.highlight)
                    out.append(r.text);
            return out;
        };
        const QString c = QStringLiteral("满月了,又满月了");
        // Overlapping words keep the one that starts first; a word found twice is marked twice.
        QCOMPARE(highlighted(gvFrameSpans(c, {QStringLiteral("月了"), QStringLiteral("满月")})),
                 (QStringList{QStringLiteral("满月"), QStringLiteral("满月")}));
        QVERIFY(highlighted(gvFrameSpans(c, {})).isEmpty());
        QString joined;
        for (const GvFrameRun &r : gvFrameSpans(c, {QStringLiteral("满月")}))
            joined += r.text;
        QCOMPARE(joined, c);
        // An explicitly empty list highlights nothing in the frame either.
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("hud"));
        in.emphasis = QStringList{};
        QVERIFY(highlighted(layoutGrowthFrame(in).find(QStringLiteral("narration"))->text.runs).isEmpty());
    }

    void numerals_data()
    {
        QTest::addColumn<qint64>("grams");
        QTest::addColumn<QString>("weight");
        QTest::newRow("999") << qint64(999) << QStringLiteral("九百九十九克");
        QTest::newRow("1000") << qint64(1000) << QStringLiteral("一公斤");
        QTest::newRow("1250") << qint64(1250) << QStringLiteral("一点二五公斤");
        QTest::newRow("2050") << qint64(2050) << QStringLiteral("二点零五公斤");
        QTest::newRow("10000 g") << qint64(10000) << QStringLiteral("十公斤");
        QTest::newRow("negative") << qint64(-5) << QStringLiteral("零克");
        // Broken records past 9999 kg keep only the four lower places of the kilograms.
        QTest::newRow("12,000,000 g") << qint64(12'000'000) << QStringLiteral("二千公斤");
        QTest::newRow("exactly 10,000 kg") << qint64(10'000'000) << QStringLiteral("公斤");
        QTest::newRow("10,001.5 kg") << qint64(10'001'500) << QStringLiteral("一点五公斤");
    }
    void numerals()
    {
        QFETCH(qint64, grams);
        QFETCH(QString, weight);
        QCOMPARE(gvCnWeight(grams), weight);
        QCOMPARE(gvCnNum(-5), QStringLiteral("零"));
        QCOMPARE(gvCnNum(1005), QStringLiteral("一千零五"));
        QCOMPARE(gvCnNum(110), QStringLiteral("一百一十"));
        QCOMPARE(gvCnNum(12'345), QStringLiteral("二千三百四十五"));
    }

    void coverCrop_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRectF>("source");
        QTest::newRow("centred") << 0.5 << 1.0 << QRectF(QPointF(718.75, 0), QPointF(1281.25, 1000));
        QTest::newRow("left edge") << 0.0 << 1.0 << QRectF(0, 0, 562.5, 1000);
        QTest::newRow("zoom 2") << 0.5 << 2.0 << QRectF(QPointF(859.375, 250), QSizeF(281.25, 500));
        QTest::newRow("zoom 0.5 counts as 1") << 0.5 << 0.5 << QRectF(QPointF(718.75, 0), QPointF(1281.25, 1000));
    }
    void coverCrop()
    {
        QFETCH(double, x);
        QFETCH(double, zoom);
        QFETCH(QRectF, source);
        GvFrame f;
        f.x = x;
        f.y = 0.5;
        f.zoom = zoom;
        QCOMPARE(GvCoverFramePainter::sourceRect(QSizeF(2000, 1000), QSizeF(1080, 1920), f), source);
    }

    // A frame painted on black at full size, to read its pixels.
    static QImage paintedOnBlack(const GvFrameInput &in)
    {
        const GvFrameLayout l = layoutGrowthFrame(in);
        QImage img(QSize(int(in.width), int(std::ceil(l.height * l.s))), QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        paintGrowthFrame(p, l, QImage(), in);
        return img;
    }

    // The journal's paper cards carry their tape strips over the top edge: the date card's on the left
    // in 0xC7ECBEA0, the caption card's on the right in 0xCCA6CBBE.
    void journalTapes()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("journal"));
        const GvFrameLayout l = layoutGrowthFrame(in);
        const QImage img = paintedOnBlack(in);
        const GvFramePlaced *date = l.find(QStringLiteral("dateCard"));
        const GvFramePlaced *caption = l.find(QStringLiteral("captionCard"));
        QVERIFY(date && caption);
        // Just above each card, where only its tape lies: the strip's middle, 15 units over the card.
        const auto above = [&](const GvFramePlaced *card, double x) {
            QTransform t;
            t.translate(card->rect.center().x(), card->rect.center().y());
            t.rotate(card->rotation);
            t.translate(-card->rect.center().x(), -card->rect.center().y());
            const QPoint at = t.map(QPointF(x, card->rect.top() - 15)).toPoint();
            return img.pixelColor(at);
        };
        const QColor left = above(date, date->rect.left() + 88.64 + 96);
        QVERIFY2(left.red() > 150 && left.green() > 110 && left.blue() > 90, qPrintable(left.name()));
        QVERIFY(left.red() > left.blue());
        const QColor right = above(caption, caption->rect.right() - 77.56 - 96);
        QVERIFY2(right.green() > 120 && right.blue() > 110 && right.green() > right.red(), qPrintable(right.name()));
    }

    // The editorial's masthead and name share one row, as high as the taller, each centred in it;
    // the rule stands 14 under that row (it stood under the masthead's line, inside the name).
    void editorialRuleUnderItsRow()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("editorial"), 1080);
        in.catName = QStringLiteral("年糕");
        GvFrameLayout l = layoutGrowthFrame(in);
        const QRectF mast = l.find(QStringLiteral("masthead"))->rect;
        const QRectF name = l.find(QStringLiteral("catName"))->rect;
        const QRectF rule = l.find(QStringLiteral("rule"))->rect;
        QCOMPARE(name.height(), 28 * 1.2);
        QCOMPARE(mast.center().y(), name.center().y());
        QCOMPARE(rule.top(), name.bottom() + 14);
        in.catName.clear();
        l = layoutGrowthFrame(in);
        QCOMPARE(l.find(QStringLiteral("rule"))->rect.top(), l.find(QStringLiteral("masthead"))->rect.bottom() + 14);
    }

    // Texts cut to their lines end in an ellipsis where the pack asks for one; a hairline stays at
    // least one pixel high on a small frame.
    void ellipsisAndHairlines()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("editorial"), 108);
        GvFrameLayout l = layoutGrowthFrame(in);
        QVERIFY(l.find(QStringLiteral("headline"))->text.ellipsis);
        QVERIFY(l.find(QStringLiteral("info"))->text.ellipsis);
        QCOMPARE(l.find(QStringLiteral("rule"))->rect.height(), 10.0); // 1 px at s = 0.1
        in.width = 1080;
        QCOMPARE(layoutGrowthFrame(in).find(QStringLiteral("rule"))->rect.height(), 2.0);
        in.pack = QStringLiteral("minimal");
        in.width = 108;
        QCOMPARE(layoutGrowthFrame(in).find(QStringLiteral("line"))->rect.height(), 10.0);
        in.pack = QStringLiteral("seal");
        QCOMPARE(layoutGrowthFrame(in).find(QStringLiteral("stamp"))->borderWidth, 10.0);

        // The minimal pack's line keeps its gap of 18 without a title: the caption stands 18 + 10 under it.
        in = gvtest::fullFrame(QStringLiteral("minimal"));
        in.slots.day.reset();
        in.slots.chapter.reset();
        in.position = QStringLiteral("top");
        const GvFrameLayout minimal = layoutGrowthFrame(in);
        QVERIFY(!minimal.find(QStringLiteral("title")));
        QCOMPARE(minimal.find(QStringLiteral("caption"))->rect.top(), minimal.find(QStringLiteral("line"))->rect.bottom() + 28);

        // A headline far longer than the frame: its one line ends in "…", drawn inside the frame.
        in = gvtest::fullFrame(QStringLiteral("editorial"), 540);
        in.slots.chapter = QStringLiteral("满月以后的第一次长途旅行与第一次洗澡");
        const QImage img = paintedOnBlack(in);
        const GvFrameLayout editorial = layoutGrowthFrame(in); // kept: `find` points into it
        const GvFramePlaced *head = editorial.find(QStringLiteral("headline"));
        QVERIFY(head);
        const double s = 0.5;
        // The last tenth of the headline's row holds the ellipsis' dots and nothing past the right margin.
        int lit = 0;
        for (int x = int((60 + 960) * s) + 4; x < img.width(); ++x) {
            for (int y = int(head->rect.top() * s); y < int(head->rect.bottom() * s); ++y)
                lit += qGray(img.pixel(x, y)) > 200;
        }
        QCOMPARE(lit, 0);
    }

    // The packs' shadows are blurred once: the same frame painted again copies them, and so does one
    // at a size next to it.
    void shadowsKeptAcrossPaints()
    {
        GvFrameInput in = gvtest::fullFrame(QStringLiteral("seal"), 333);
        const int before = gvFrameShadowRenders();
        const QImage first = paintedOnBlack(in);
        QVERIFY(gvFrameShadowRenders() > before);
        const int once = gvFrameShadowRenders();
        const QImage again = paintedOnBlack(in);
        QCOMPARE(gvFrameShadowRenders(), once);
        QCOMPARE(again, first);
        // A size a hair from one met (a window being resized) finds them blurred already, the
        // narrow text shadows of a full-size frame too.
        GvFrameInput big = gvtest::fullFrame(QStringLiteral("hud"), 1100);
        (void)paintedOnBlack(big);
        const int full = gvFrameShadowRenders();
        big.width = 1101;
        (void)paintedOnBlack(big);
        QCOMPARE(gvFrameShadowRenders(), full);
    }

    // Every pack in every ratio at 200 px, and a hook poster, for a person to look at.
    void pictures()
    {
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("growth_video"));
        QImage thumb(400, 600, QImage::Format_RGB32);
        thumb.fill(QColor(0xC9, 0xB2, 0x8F));
        for (const char *pack : {"hud", "minimal", "seal", "bubble", "film", "journal", "poster", "editorial"}) {
            for (const char *ratio : {"9:16", "3:4", "1:1"}) {
                GvFrameInput in = gvtest::fullFrame(QString::fromLatin1(pack), 1080, QString::fromLatin1(ratio));
                in.width = 200;
                in.radius = 8;
                const GvFrameLayout l = layoutGrowthFrame(in);
                QImage img(QSize(200, int(std::ceil(l.height * l.s))), QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter p(&img);
                paintGrowthFrame(p, l, thumb, in);
                p.end();
                QVERIFY(img.save(dir + QStringLiteral("/frame_%1_%2.png").arg(QString::fromLatin1(pack),
                                                                              QString(QString::fromLatin1(ratio)).replace(u':', u'x'))));
            }
        }
        GvFrameInput hook = gvtest::fullFrame(QStringLiteral("hud"));
        hook.width = 200;
        hook.hookLines = QStringList{QStringLiteral("45 天"), QStringLiteral("长到 1300 g")};
        const GvFrameLayout l = layoutGrowthFrame(hook);
        QImage img(QSize(200, int(std::ceil(l.height * l.s))), QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        paintGrowthFrame(p, l, QImage(), hook);
        p.end();
        QVERIFY(img.save(dir + QStringLiteral("/frame_poster.png")));
    }
};

MEWSTEAD_TEST(TestGrowthFramePreview)
#include "test_growth_frame_preview.moc"
