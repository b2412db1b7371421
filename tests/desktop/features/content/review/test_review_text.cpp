// The review stage's caption rules and clock, the stroke captions' reuse, and the
// pane's counter and scrub bar.
#include "desktop/features/content/review/caption_paint.h"
#include "desktop/features/content/review/review_pane.h"
#include "desktop/features/content/review/review_text.h"
#include "tests/desktop/features/content/review_fakes.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

namespace {

// The stroke captions of `line` on a stage at `stage` (the painter moved by `shift`), in a
// transparent image of `size`.
QImage strokeCaptions(const QString &line, QSize size, QRectF stage, QPointF shift = {})
{
    QImage img(size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.translate(shift);
    review::paintCaptions(p, stage, line, QStringLiteral("stroke"), 0, 3000);
    return img;
}

} // namespace

using namespace reviewfakes;

class TestReviewText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sayPrefix_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        QTest::newRow("full-width colon") << QStringLiteral("字幕:今天好") << QStringLiteral("今天好");
        QTest::newRow("ascii colon, blanks") << QStringLiteral("口播:  你好 ") << QStringLiteral("你好");
        QTest::newRow("label only") << QStringLiteral("旁白:") << QString();
        QTest::newRow("once only") << QStringLiteral("台词:台词:再来") << QStringLiteral("台词:再来");
        QTest::newRow("not at the start") << QStringLiteral("说字幕:x") << QStringLiteral("说字幕:x");
    }
    void sayPrefix()
    {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(review::stripSayPrefix(line), shown);
    }

    void chunks_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("chunks");
        QTest::newRow("words and pairs") << QStringLiteral("今天abc真的好")
                                         << QStringList{QStringLiteral("今天"), QStringLiteral("abc"), QStringLiteral("真的"), QStringLiteral("好")};
        QTest::newRow("ascii comma attaches") << QStringLiteral("哈,哈") << QStringList{QStringLiteral("哈,"), QStringLiteral("哈")};
        QTest::newRow("full-width comma stands alone")
            << QStringLiteral("哈，哈") << QStringList{QStringLiteral("哈"), QStringLiteral("，"), QStringLiteral("哈")};
        QTest::newRow("five ideographs") << QStringLiteral("一二三四五")
                                         << QStringList{QStringLiteral("一二"), QStringLiteral("三四"), QStringLiteral("五")};
        QTest::newRow("leading mark, blanks dropped") << QStringLiteral("!hi @cat #1")
                                                      << QStringList{QStringLiteral("!"), QStringLiteral("hi"), QStringLiteral("@cat"), QStringLiteral("#1")};
        QTest::newRow("astral character whole") << QStringLiteral("猫😺") << QStringList{QStringLiteral("猫"), QStringLiteral("😺")};
    }
    void chunks()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, chunks);
        QCOMPARE(review::previewChunkWords(line), chunks);
    }

    // A 3-s shot: lead 0.12 s, span 2.76 s; before and after the windows the ends are lit.
    void karaokeWindows()
    {
        const QStringList c{QStringLiteral("今天"), QStringLiteral("abc"), QStringLiteral("好")};
        QCOMPARE(review::karaokeActive(c, 3.0, 0.0), 0);
        QCOMPARE(review::karaokeActive(c, 3.0, 3.0), 2);
        // Weights 2, 1.35, 1: the first window ends at 0.12 + 2.76 * 2 / 4.35.
        const double firstEnd = 0.12 + 2.76 * 2.0 / 4.35;
        QCOMPARE(review::karaokeActive(c, 3.0, firstEnd - 0.01), 0);
        QCOMPARE(review::karaokeActive(c, 3.0, firstEnd + 0.01), 1);
        QCOMPARE(review::previewWordWeight(QStringLiteral("，")), 0.3);
        QCOMPARE(review::karaokeActive({}, 3.0, 1.0), -1);
    }

    // A stroked line is drawn once and reused: wherever the stage stands (moved whole
    // pixels by its box or by the painter), the same pixels come out shifted; another
    // text, or the same text on a stage of another width, is drawn anew.
    void strokeCaptionsFollowTheirStage()
    {
        const QString line = QStringLiteral("今天阳光正好,小橘在窗台上伸了一个大大的懒腰");
        const QImage first = strokeCaptions(line, QSize(340, 604), QRectF(0, 0, 340, 604));
        QImage blank(first.size(), first.format());
        blank.fill(Qt::transparent);
        QVERIFY(first != blank);
        QCOMPARE(strokeCaptions(line, QSize(340, 604), QRectF(0, 0, 340, 604)), first);
        QCOMPARE(strokeCaptions(line, QSize(400, 700), QRectF(37, 20, 340, 604)).copy(37, 20, 340, 604), first);
        QCOMPARE(strokeCaptions(line, QSize(400, 700), QRectF(0, 0, 340, 604), QPointF(11, 9)).copy(11, 9, 340, 604),
                 first);
        // Half a pixel over: not the whole-pixel picture moved.
        const QImage half = strokeCaptions(line, QSize(400, 700), QRectF(0.5, 0, 340, 604)).copy(0, 0, 340, 604);
        QVERIFY(half != first);
        QVERIFY(strokeCaptions(QStringLiteral("换了一句"), QSize(340, 604), QRectF(0, 0, 340, 604)) != first);
        const QImage narrow = strokeCaptions(line, QSize(340, 604), QRectF(0, 0, 300, 604));
        QVERIFY(narrow != first);
        // Scaled, the outlines are drawn as paths, still inside the stage.
        QImage scaled(680, 1208, QImage::Format_ARGB32_Premultiplied);
        scaled.fill(Qt::transparent);
        QPainter p(&scaled);
        p.scale(2, 2);
        review::paintCaptions(p, QRectF(0, 0, 340, 604), line, QStringLiteral("stroke"), 0, 3000);
        p.end();
        QImage scaledBlank(scaled.size(), scaled.format());
        scaledBlank.fill(Qt::transparent);
        QVERIFY(scaled != scaledBlank);
    }

    // The lit and the boxed captions stand their lines a given multiple of their size apart: read
    // off the painted lines of a long caption on a black stage (where the shadows and the box
    // vanish), 500 px wide, so of a base size of 20.37.
    void captionLinePitch_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<double>("pitch");
        QTest::newRow("karaoke: 20 px at 1.25") << QStringLiteral("karaoke") << 25.0;
        QTest::newRow("bar: 17 px at 1.3") << QStringLiteral("bar") << 22.1;
    }
    void captionLinePitch()
    {
        QFETCH(QString, style);
        QFETCH(double, pitch);
        QImage img(500, 889, QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        review::paintCaptions(p, QRectF(0, 0, 500, 889), QString(60, QChar(0x732B)), style, 0, 3000);
        p.end();
        const QList<int> tops = mewstead::test::inkedBandTops(img);
        QVERIFY2(tops.size() >= 3, qPrintable(QString::number(tops.size()) + QStringLiteral(" lines painted")));
        for (qsizetype i = 1; i < tops.size(); ++i)
            QVERIFY2(qAbs(tops[i] - tops[i - 1] - pitch) < 1.0,
                     qPrintable(QStringLiteral("line %1 starts %2 px below the one above, not %3")
                                    .arg(i + 1)
                                    .arg(tops[i] - tops[i - 1])
                                    .arg(pitch)));
    }

    // The plain caption's shadow has no offset: it spreads evenly above and below the text, so the
    // middle height of the shadow's ink (what the text above leaves bare) is the text's own.
    void plainCaptionShadowIsCentred()
    {
        QImage img(1080, 1920, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        review::paintCaptions(p, QRectF(0, 0, 1080, 1920), QStringLiteral("今天真的好开心啊哈哈哈"),
                              QStringLiteral("plain"), 0, 3000);
        p.end();
        double textSum = 0, textY = 0, shadeSum = 0, shadeY = 0;
        for (int y = 0; y < img.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(img.constScanLine(y));
            for (int x = 0; x < img.width(); ++x) {
                const double text = qRed(row[x]);
                const double shade = qAlpha(row[x]) - qRed(row[x]);
                textSum += text;
                textY += text * y;
                shadeSum += shade;
                shadeY += shade * y;
            }
        }
        QVERIFY(textSum > 0 && shadeSum > 0);
        const double dy = shadeY / shadeSum - textY / textSum;
        QVERIFY2(qAbs(dy) < 0.4, qPrintable(QStringLiteral("the shadow stands %1 px below its text").arg(dy)));
    }

    // The backdrop's blur spreads an edge as a Gaussian of sigma 26 px does: 16 % to 84 % of the
    // way across in 2 sigma.
    void backdropBlurSigma()
    {
        QImage edge(400, 40, QImage::Format_ARGB32);
        edge.fill(Qt::black);
        QPainter(&edge).fillRect(200, 0, 200, 40, Qt::white);
        const QImage b = review::blurred(edge, edge.size(), 26).convertToFormat(QImage::Format_ARGB32);
        const auto *row = reinterpret_cast<const QRgb *>(b.constScanLine(20));
        auto crossing = [row](int level) {
            for (int x = 0; x < 400; ++x)
                if (qRed(row[x]) >= level)
                    return x;
            return 400;
        };
        const int spread = crossing(int(0.84 * 255)) - crossing(int(0.16 * 255));
        QVERIFY2(qAbs(spread - 52) <= 8, qPrintable(QStringLiteral("16-84 % spread %1 px").arg(spread)));
    }

    void baseSize()
    {
        QCOMPARE(review::captionBaseSize(540), 22.0);
        QCOMPARE(review::captionBaseSize(200), 13.0);
        QCOMPARE(review::captionBaseSize(2000), 30.0);
    }

    void clock_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << QStringLiteral("0:00.0");
        QTest::newRow("5000") << qint64(5000) << QStringLiteral("0:05.0");
        QTest::newRow("65300") << qint64(65300) << QStringLiteral("1:05.3");
        QTest::newRow("600000") << qint64(600000) << QStringLiteral("10:00.0");
        QTest::newRow("59960 rounds into the minute") << qint64(59960) << QStringLiteral("1:00.0");
        QTest::newRow("negative") << qint64(-5) << QStringLiteral("0:00.0");
    }
    void clock()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(review::fmtClock(ms), text);
    }

    // The stage label names the shot's length on the film, the timeline's figure, also when its
    // clip is shorter (2 s of clip in a 3 s shot plays faster, the film holds it to 3 s).
    void stageLabelIsTheShotsLength()
    {
        FakeMedia media;
        media.add(clipUrl(1), 2000);
        Clips clips;
        clips.with->insert(1);
        ReviewPlayerSeams seams;
        seams.open = media.opener();
        seams.driver = [] { return std::make_unique<IdleDriver>(); };
        ReviewPlayerController player(clips.lookup(), std::make_unique<StaticDocSource>(docOf({{1, 3000, true}})), seams);
        QCoro::waitFor(player.ensureBooted());
        QCOMPARE(player.effectiveMs(), 2000);
        ReviewPlayerPane pane(&player, {});
        pane.resize(340, 700);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // The painted runs in order, joined (a font's fallback may split "镜 1 · 3.0s" into runs).
        const auto painted = [&pane] {
            QString all;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(&pane))
                all += t.text;
            return all;
        };
        QTRY_VERIFY_WITH_TIMEOUT(painted().contains(QStringLiteral("镜 1 · ")), 10000);
        QVERIFY2(painted().contains(QStringLiteral("镜 1 · 3.0s")), qPrintable(painted()));
    }

    // An empty axis: the stage message and 0/0; the scrub bar seeks only once the drag ends.
    void paneCounterAndScrub()
    {
        {
            auto none = std::make_unique<ReviewPlayerController>(
                [](qint64) { return std::optional<QJsonObject>(); }, std::make_unique<StaticDocSource>(docOf({{1, 3000, false}})),
                ReviewPlayerSeams{.driver = [] { return std::make_unique<IdleDriver>(); }});
            QCoro::waitFor(none->ensureBooted());
            ReviewPlayerPane pane(none.get(), {});
            QCOMPARE(pane.counterText(), QStringLiteral("0/0 镜"));
            QCOMPARE(none->stageMessage(), std::optional<QString>(QStringLiteral("还没有可预览的素材")));
        }
        FakeMedia media;
        media.add(clipUrl(1), 4000);
        Clips clips;
        clips.with->insert(1);
        ReviewPlayerSeams seams;
        seams.open = media.opener();
        seams.driver = [] { return std::make_unique<IdleDriver>(); };
        ReviewPlayerController player(clips.lookup(), std::make_unique<StaticDocSource>(docOf({{1, 4000, true}})), seams);
        QCoro::waitFor(player.ensureBooted());
        ReviewPlayerPane pane(&player, {});
        pane.resize(340, 700);
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        QTRY_COMPARE(pane.counterText(), QStringLiteral("1/1 镜"));
        // Unbounded, the pane asks for 560 px; its round button draws the font's 18-px play icon
        // in its middle.
        QCOMPARE(pane.sizeHint().height(), 560);
        QWidget *play = pane.findChild<QWidget *>(QStringLiteral("reviewPlay"));
        QVERIFY(play && play->size() == QSize(34, 34));
        const QList<mewstead::test::ScreenText> icon = mewstead::test::screenTexts(play);
        QVERIFY(icon.size() == 1 && icon.front().text.size() == 1);
        QVERIFY(mewstead::test::drawsIcon(icon.front().text.front().unicode(), u"play_arrow"_qs));
        QVERIFY2(qAbs(icon.front().rect.height() - 18) <= 1 && (icon.front().rect.center() - QPointF(17, 17)).manhattanLength() <= 1,
                 qPrintable(QStringLiteral("the icon at %1,%2 %3×%4").arg(icon.front().rect.x()).arg(icon.front().rect.y())
                                .arg(icon.front().rect.width()).arg(icon.front().rect.height())));
        QCOMPARE(pane.clockText(), QStringLiteral("0:00.0 / 0:04.0"));
        review::ScrubBar *bar = pane.scrubBar();
        FakePtr h = media.handles[clipUrl(1)];
        const int before = int(h->seeks.size());
        const int y = bar->height() / 2;
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseMove(bar, QPoint(bar->width() / 4, y));
        QTest::mouseMove(bar, QPoint(bar->width() / 2, y));
        QVERIFY(bar->preview().has_value());
        // The time floats 4 px above the segments, over the stage's edge, not cut by the bar.
        QCOMPARE(bar->bubbleText(), review::fmtClock(std::llround(*bar->preview() * 4000)));
        auto *bubble = pane.findChild<QWidget *>(QStringLiteral("reviewScrubBubble"));
        QVERIFY(bubble && bubble->isVisible());
        QCOMPARE(bubble->parentWidget(), &pane);
        QVERIFY(bubble->geometry().bottom() < bar->mapTo(&pane, QPoint(0, (bar->height() - 5) / 2 - 3)).y());
        QTest::qWait(30);
        QCOMPARE(h->seeks.size(), before);
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, y));
        QTRY_COMPARE(h->seeks.size(), before + 1);
        QVERIFY(qAbs(player.position() - 2000) <= 20);
        QVERIFY(!bar->preview());
        QVERIFY(!bubble->isVisible());
        // A cancelled drag does not seek.
        QTest::mousePress(bar, Qt::LeftButton, {}, QPoint(10, y));
        QTest::mouseMove(bar, QPoint(bar->width() - 5, y));
        bar->cancelDrag();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 5, y));
        QTest::qWait(30);
        QCOMPARE(h->seeks.size(), before + 1);
    }
};
MEWSTEAD_TEST(TestReviewText)

#include "test_review_text.moc"
