// The desk's frame view, focal point and pack tiles: which segment a frame
// shows and with what, the placeholder without segments, the tiles' short
// texts, numbers and date stamps, their looks and taps, and a picture of the
// eight tiles and a few frames for a person to look at.
#include "desktop/features/growth_video/desk/gv_frame.h"
#include "desktop/theme/at.h"
#include "shared/domain/growth/growth_editor.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QTest>

// Builds frames and tiles from small made-up inputs and reads back what they resolved: the input a
// frame settled on, its size, a tile's text, border and fill. Most frame cases start from
// editorOf, which turns JSON into a draft and has an editor adopt it, so they also pass through
// the draft's parsing. Widgets are built directly and mostly never shown; the picture case alone
// lays them out in a window and samples pixels. The theme mode is shared by the whole process, so
// that case switches it and ends on dark.
Q_DECLARE_METATYPE(GrowthSegCfg)
Q_DECLARE_METATYPE(gvdesk::GvStyleSample)

using namespace mewstead::test;
using gvdesk::GvFrame;
using gvdesk::GvStyleSample;
using gvdesk::GvStyleTile;

namespace {

// An editor over a draft of `n` photos m1..mn; m2 carries a focus and a caption.
GrowthEditor editorOf(int n, const QString &ratio = QStringLiteral("9:16"))
{
    // Both arrays grow in step under the same key: infos holds the photo's facts, segs the chosen
    // segments. With n = 0 both stay empty, which is how the placeholder cases get an editor
    // without segments.
    QJsonArray infos, segs;
    // Numbers scale with i so that a value tells which segment it came from: m3 is 400 * 3 = 1200
    // g on day 30.
    for (int i = 1; i <= n; ++i) {
        const QString key = QStringLiteral("m%1").arg(i);
        infos.append(QJsonObject{{"key", key},
                                 {"url", QString(QStringLiteral("https://img.example/") + key + QStringLiteral(".jpg"))},
                                 {"weight_g", 400 * i},
                                 {"slots", QJsonObject{{"day", 10 * i}, {"day_text", QStringLiteral("第%1天").arg(10 * i)}}}});
        // Caption and position belong to the configured segment, while picture, weight and day sit
        // in the info; a frame has to join the two by key.
        QJsonObject seg{{"key", key}, {"caption", QJsonObject{{"text", QStringLiteral("第 %1 段").arg(i)}, {"position", "top"}}}};
        if (i == 2)
            seg.insert("focus", QJsonObject{{"x", 0.2}, {"y", 0.8}});
        segs.append(seg);
    }
    const QJsonObject draft{
        {"cat", QJsonObject{{"name", "小橘"}}},
        {"segments", infos},
        {"config", QJsonObject{{"segments", segs},
                               {"ratio", ratio},
                               {"pack", "film"},
                               {"hook", QJsonObject{{"type", "data"}, {"lines", QJsonArray{"45 天", "长到 1300 g"}}}}}}};
    GrowthEditor e;
    e.adopt(GrowthDraft::fromJson(draft));
    return e;
}

// Sets the focus alone; the segment has no key or caption, as gvFocal is asked only about the
// focal point.
GrowthSegCfg focused(const QJsonObject &focus)
{
    GrowthSegCfg s;
    s.focus = focus;
    return s;
}

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once for each
// row, with QFETCH picking columns by name and type. A column renamed or retyped in one has to
// change in the other.
class TestGvFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void focal_data()
    {
        QTest::addColumn<GrowthSegCfg>("segment");
        QTest::addColumn<QPointF>("focal");
        // Without a focus the point is the default, centred across and slightly below the middle.
        QTest::newRow("none") << GrowthSegCfg() << QPointF(0.5, 0.55);
        // A y given as text spoils the whole pair: x is not kept and clamped to 1.0, both fall
        // back to the default.
        QTest::newRow("y as text") << focused({{"x", 1.4}, {"y", "0.3"}}) << QPointF(0.5, 0.55);
        QTest::newRow("x only") << focused({{"x", 0.3}}) << QPointF(0.5, 0.55);
        // Two numbers are kept and each is limited to 0..1, so x 1.4 becomes 1.0 and y 0.3 stays.
        QTest::newRow("clamped") << focused({{"x", 1.4}, {"y", 0.3}}) << QPointF(1.0, 0.3);
        // A zero is a real coordinate, not a missing one: y stays 0 rather than turning into 0.55.
        QTest::newRow("below 0") << focused({{"x", -2}, {"y", 0}}) << QPointF(0, 0);
    }
    void focal()
    {
        QFETCH(GrowthSegCfg, segment);
        QFETCH(QPointF, focal);
        QCOMPARE(gvdesk::gvFocal(segment), focal);
    }

    void frameShowsItsSegment()
    {
        const GrowthEditor e = editorOf(3);
        // Past the end: the last segment, with its own data and focus, no hook.
        GvFrame past(e, 7, 200, 14);
        // Index 7 of three segments lands on the third, so the values below are those of m3.
        QVERIFY(!past.placeholder());
        QCOMPARE(past.input()->caption, std::optional<QString>(QStringLiteral("第 3 段")));
        QCOMPARE(past.input()->imageUrl, QStringLiteral("https://img.example/m3.jpg"));
        QCOMPARE(past.input()->weightG, std::optional<qint64>(1200));
        QCOMPARE(past.input()->position, QStringLiteral("top"));
        QCOMPARE(past.input()->pack, QStringLiteral("film"));
        QCOMPARE(past.input()->catName, QStringLiteral("小橘"));
        QVERIFY(!past.input()->hookLines);
        // Height follows from the width at 9:16: 200 * 16 / 9 = 355.6, rounded to 356.
        QCOMPARE(past.size(), QSize(200, 356));
        // The opening: the first segment under the hook's lines.
        GvFrame opening(e, -1, 200, 14);
        QCOMPARE(opening.input()->caption, std::optional<QString>(QStringLiteral("第 1 段")));
        QCOMPARE(opening.input()->hookLines, std::optional<QStringList>({QStringLiteral("45 天"), QStringLiteral("长到 1300 g")}));
        // m2 is the one segment with a focus of its own; index 1 reaches it because segments count
        // from 0, with -1 kept for the opening.
        QCOMPARE(GvFrame(e, 1, 200, 0).input()->focal, QPointF(0.2, 0.8));
        // A hook-less opening still names no lines rather than none.
        GrowthEditor noHook = editorOf(2);
        noHook.config.hook.reset();
        // An empty list still marks the frame as an opening, whereas a segment's frame has no list
        // at all, as with the frame past the end above.
        QCOMPARE(GvFrame(noHook, -1, 100, 0).input()->hookLines, std::optional<QStringList>(QStringList()));
    }

    void placeholderWithoutSegments_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::newRow("9:16") << QStringLiteral("9:16") << QSize(180, 320);
        QTest::newRow("1:1") << QStringLiteral("1:1") << QSize(180, 180);
        // The placeholder knows just two shapes, square or 9:16, so 3:4 gives 180 * 16 / 9 = 320
        // and not the 240 of a real frame.
        QTest::newRow("3:4 is tall too") << QStringLiteral("3:4") << QSize(180, 320);
    }
    void placeholderWithoutSegments()
    {
        QFETCH(QString, ratio);
        QFETCH(QSize, size);
        GrowthEditor e = editorOf(0, ratio);
        GvFrame frame(e, 0, 180, 14);
        QVERIFY(frame.placeholder());
        QCOMPARE(frame.size(), size);
        const QImage shot = frame.grab().toImage();
        QCOMPARE(shot.pixelColor(size.width() / 2, 20), AT::sunken); // the sunken box, not a frame
    }

    // A frame shown is as high as its ratio makes it; only the placeholder is tall for 3:4.
    void frameBoxFollowsItsRatio_data()
    {
        QTest::addColumn<QString>("ratio");
        QTest::addColumn<QSize>("size");
        QTest::newRow("9:16") << QStringLiteral("9:16") << QSize(180, 320);
        QTest::newRow("1:1") << QStringLiteral("1:1") << QSize(180, 180);
        // With segments present the true ratio counts: 180 * 4 / 3 = 240.
        QTest::newRow("3:4") << QStringLiteral("3:4") << QSize(180, 240);
    }
    void frameBoxFollowsItsRatio()
    {
        QFETCH(QString, ratio);
        QFETCH(QSize, size);
        GrowthEditor e = editorOf(2, ratio);
        QCOMPARE(GvFrame(e, 0, 180, 14).size(), size);
    }
    // The style drawer's two cover previews (9:16 at 90, 3:4 at 120 wide) stand 160 high alike.
    void coverPreviewsStandAsHighAsTheirFrames()
    {
        // Both come to the same height: 90 * 16 / 9 = 160 and 120 * 4 / 3 = 160.
        for (const auto &[ratio, width] : {std::pair{"9:16", 90}, std::pair{"3:4", 120}}) {
            GvFrameInput cover;
            cover.ratio = QString::fromLatin1(ratio);
            cover.width = width;
            cover.hookLines = QStringList{QStringLiteral("封面")};
            QCOMPARE(GvFrame(cover).size(), QSize(width, 160));
        }
    }

    void tileTexts_data()
    {
        QTest::addColumn<QString>("pack");
        QTest::addColumn<GvStyleSample>("sample");
        QTest::addColumn<QString>("text");
        QTest::newRow("hud default") << QStringLiteral("hud") << GvStyleSample{} << QStringLiteral("DAY 030 486 g");
        // The day is limited to 0..999 before it is padded to three digits, so 1234 reads 999, 5
        // reads 005 and -3 reads 000.
        QTest::newRow("hud 1234") << QStringLiteral("hud") << GvStyleSample{.day = 1234, .weight = QStringLiteral("1.2kg")} << QStringLiteral("DAY 999 1.2kg");
        QTest::newRow("hud 5") << QStringLiteral("hud") << GvStyleSample{.day = 5} << QStringLiteral("DAY 005 486 g");
        QTest::newRow("hud negative") << QStringLiteral("hud") << GvStyleSample{.day = -3} << QStringLiteral("DAY 000 486 g");
        // Nine characters exceed the limit of seven: the first seven stay and an ellipsis follows.
        QTest::newRow("journal nine points") << QStringLiteral("journal") << GvStyleSample{.caption = QStringLiteral("今天第一次自己吃饭")}
                                             << QStringLiteral("今天第一次自己…");
        // Spaces and line breaks around the caption go first; the six characters left fit, so no
        // ellipsis is added.
        QTest::newRow("journal seven points") << QStringLiteral("journal") << GvStyleSample{.caption = QStringLiteral("  第一次洗澡啦\n")}
                                              << QStringLiteral("第一次洗澡啦");
        // Nothing is left once the breaks are gone, so the tile shows its stock caption instead of
        // a blank.
        QTest::newRow("journal breaks only") << QStringLiteral("journal") << GvStyleSample{.caption = QStringLiteral("\n\r\n")} << QStringLiteral("今天睁眼了");
        // Each of these takes two UTF-16 units, so the limit must count code points: seven are
        // kept whole, 14 units, where a cut by QString length would stop in the middle of the
        // fourth.
        QTest::newRow("journal astral") << QStringLiteral("journal") << GvStyleSample{.caption = QStringLiteral("😺😺😺😺😺😺😺😺")}
                                        << QStringLiteral("😺😺😺😺😺😺😺…");
        // The year takes two padded digits, month and day none: 2009-03-05 reads '09 3 5.
        QTest::newRow("film 2009") << QStringLiteral("film") << GvStyleSample{.date = QDate(2009, 3, 5), .caption = QStringLiteral("晒太阳")}
                                   << QStringLiteral("晒太阳 '09 3 5");
        QTest::newRow("film default") << QStringLiteral("film") << GvStyleSample{} << QStringLiteral("午后,又睡着了 '26 9 26");
        QTest::newRow("editorial") << QStringLiteral("editorial") << GvStyleSample{.chapter = QStringLiteral("到家"), .english = QStringLiteral("home")}
                                   << QStringLiteral("到家 HOME");
        // The poster counts to the last day: 120 wins over day 3.
        QTest::newRow("poster last day") << QStringLiteral("poster") << GvStyleSample{.day = 3, .lastDay = 120} << QStringLiteral("120 天");
        QTest::newRow("minimal default") << QStringLiteral("minimal") << GvStyleSample{} << QStringLiteral("第 86 天");
        QTest::newRow("unknown pack") << QStringLiteral("vhs") << GvStyleSample{} << QStringLiteral("");
    }
    void tileTexts()
    {
        QFETCH(QString, pack);
        QFETCH(GvStyleSample, sample);
        QFETCH(QString, text);
        QCOMPARE(GvStyleTile(pack, false, sample, nullptr).sampleText(), text);
    }

    void tileLooksAndTaps()
    {
        int taps = 0;
        // Both tiles with a live pack and the unknown one share this counter, so a tap that
        // reaches the wrong handler shows up in the count.
        GvStyleTile journal(QStringLiteral("journal"), false, {}, [&] { ++taps; });
        QCOMPARE(journal.background(), QColor(0xFB, 0xF4, 0xE6));
        QCOMPARE(journal.borderColor(), QColor(0xEF, 0xE3, 0xCC));
        QCOMPARE(journal.borderWidth(), 1.0);
        GvStyleTile selected(QStringLiteral("hud"), true, {}, [&] { ++taps; });
        QCOMPARE(selected.borderColor(), AT::primary);
        QCOMPARE(selected.borderWidth(), 1.5);
        // The hud tile takes its fill from the theme, unlike the journal tile's fixed paper
        // colour.
        QCOMPARE(selected.background(), AT::surface);
        QCOMPARE(selected.height(), 52);
        QTest::mouseClick(&selected, Qt::LeftButton, {}, QPoint(20, 20));
        QCOMPARE(taps, 1);
        // Only a live pack takes a tap.
        GvStyleTile unknown(QStringLiteral("vhs"), false, {}, [&] { ++taps; });
        QVERIFY(!unknown.tappable());
        QTest::mouseClick(&unknown, Qt::LeftButton, {}, QPoint(20, 20));
        // Still 1, from the earlier click on the selected tile: the handler was given but did not
        // run.
        QCOMPARE(taps, 1);
        QCOMPARE(unknown.toolTip().contains(QStringLiteral("数据看板")), true);
    }

    void pictures()
    {
        for (const bool dark : {true, false}) {
            // The mode is set before the window and its tiles are built, so they take up the right
            // colours from the start.
            AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            OverlayWindow win(WindowSetup{.size = QSize(620, 520), .themed = true});
            auto *grid = new QGridLayout(&win.w);
            const QStringList packs{"hud", "editorial", "poster", "minimal", "journal", "film", "bubble", "seal"};
            const GvStyleSample sample{.day = 45, .weight = QStringLiteral("1.3kg"), .chapter = QStringLiteral("满月"),
                                       .lastDay = 86, .date = QDate(2026, 3, 5), .caption = QStringLiteral("第一次自己吃饭")};
            // Two tiles to a row: index 5 goes to row 2, column 1. The first, hud, is the selected
            // one.
            for (int i = 0; i < packs.size(); ++i)
                grid->addWidget(new GvStyleTile(packs[i], i == 0, sample, [] {}), i / 2, i % 2);
            const GrowthEditor e = editorOf(3);
            const GrowthEditor empty = editorOf(0);
            // Frames are added after the tiles and span their four rows; the pixel checks below
            // rely on grid items 0 to 7 being the tiles in pack order.
            grid->addWidget(new GvFrame(e, -1, 150, 14), 0, 2, 4, 1, Qt::AlignTop);
            grid->addWidget(new GvFrame(empty, 0, 150, 14), 0, 3, 4, 1, Qt::AlignTop);
            QTRY_VERIFY(grid->itemAt(0)->widget()->isVisible());
            const QImage shot = win.w.grab().toImage();
            QVERIFY(shot.save(screenshotDir(QStringLiteral("growth_video")) +
                              (dark ? QStringLiteral("/style_tiles_dark.png") : QStringLiteral("/style_tiles_light.png"))));
            // Each tile's fill beside its content (the journal and film tiles their own colours in
            // both looks), and the selected tile's 1.5-px primary border at its edge.
            const qreal dpr = shot.devicePixelRatio();
            for (int i = 0; i < packs.size(); ++i) {
                auto *tile = static_cast<GvStyleTile *>(grid->itemAt(i)->widget());
                const QRect r = tile->geometry();
                // Turns a point inside the tile into a pixel of the grab, which is larger on a
                // scaled screen: at a ratio of 2, x = 10 in a tile starting at 12 is pixel 44.
                const auto at = [&](int x, int y) { return shot.pixelColor(QPoint(qRound((r.x() + x) * dpr), qRound((r.y() + y) * dpr))); };
                const QColor fill = packs[i] == u"journal" ? QColor(0xFB, 0xF4, 0xE6)
                                    : packs[i] == u"film"  ? QColor(0x2B, 0x25, 0x22)
                                                           : AT::surface;
                // Five in from the right edge at half height is past the border and clear of the
                // text, so the plain fill shows.
                QCOMPARE(at(r.width() - 5, r.height() / 2), fill);
                // The outermost column lies within the border, so it carries the border's colour.
                if (i == 0)
                    QCOMPARE(at(r.width() - 1, r.height() / 2), AT::primary);
            }
        }
        // Tests run later in the same process would otherwise inherit the light mode of the last
        // round.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestGvFrame)
#include "test_gv_frame.moc"
