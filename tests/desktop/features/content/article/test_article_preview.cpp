// The article preview: the theme in effect, the page's blocks (what they draw,
// read from the painted tree), and a picture of each theme for a person.
#include "desktop/features/content/article/article_preview.h"
#include "shared/core/json/ordered_json.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// The JSON has to parse, since what read gives back is dereferenced straight away. Cases about odd
// input therefore use valid JSON with unexpected shapes.
ojson::Map scriptOf(const QByteArray &json)
{
    return ojson::read(json)->toMap();
}

// Numbers the names from 1 and puts a comma before each entry but the first: n = 2 without avatars
// gives 崽1 and 崽2 with nothing but a name, and n = 0 gives an empty list. Avatars matter because a
// kitten without a picture is drawn as a compact row.
QByteArray kittensJson(int n, bool avatars)
{
    QByteArray k = "[";
    for (int i = 0; i < n; ++i) {
        if (i)
            k += ',';
        k += "{\"name\":\"崽" + QByteArray::number(i + 1) + "\"" + (avatars ? ",\"avatar\":\"https://x.test/a.jpg\"" : "") + "}";
    }
    return k + "]";
}

} // namespace

// The cases work at two depths. Those on an ArticlePage need no window: a script, a theme id and a
// LayoutCache go in, and texts(), pictures(), th() or height() tell what came out. Those on an
// ArticlePreview show the widget and poll with QTRY checks for what settles after showScript
// returns. A page is given the address of its cache, so the cache is declared before it and
// outlives it.
class TestArticlePreview : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void themeInEffect()
    {
        preview::LayoutCache cache;
        // The script's style can replace single parts of the theme. "linear" is a known cover and
        // is taken, while "soft-ish" names no tail, so the tail remains royale's goldborder;
        // accent and tagline are royale's too.
        ArticlePage page(scriptOf("{\"style\":{\"cover\":\"linear\",\"tail\":\"soft-ish\"}}"), QStringLiteral("royale"), &cache);
        QCOMPARE(page.th().cover, QStringLiteral("linear"));
        QCOMPARE(page.th().tail, QStringLiteral("goldborder"));
        QCOMPARE(page.th().accent, QColor::fromRgba(0xFFC5A059));
        QCOMPARE(page.th().tagline, QStringLiteral("荣 耀 传 承"));
        // An unknown id gives the zadarurivo theme rather than an empty one.
        QCOMPARE(ArticleTheme::byId(QStringLiteral("nope")).id, QStringLiteral("zadarurivo"));
        // The linear cover has no tagline; the goldborder tail has its own texts.
        QVERIFY(!page.texts().contains(QStringLiteral("荣 耀 传 承")));
        QVERIFY(page.texts().contains(QStringLiteral("关 注 荣 耀")));
        QVERIFY(page.texts().contains(QStringLiteral("本文由 AI 辅助创作")));
    }

    void scarcity_data()
    {
        QTest::addColumn<QByteArray>("kittens");
        QTest::addColumn<QString>("text");
        // Booked and vip kittens do not count as free, so of these three one is left.
        QTest::newRow("one open of three") << QByteArray("[{\"status\":\"open\"},{\"status\":\"booked\"},{\"status\":\"vip\"}]")
                                           << "仅剩 1 只开放预订 · 先聊先得";
        QTest::newRow("all sold") << QByteArray("[{\"status\":\"sold\"},{\"status\":\"sold\"}]") << "本窝已全部有主 · 可预约下一窝";
        // A kitten without a status counts as open. Three empty objects are three free out of
        // three, which picks the wording for a whole litter on offer instead of the one for the
        // last few.
        QTest::newRow("no status") << QByteArray("[{},{},{}]") << "3 只全员开放预订中";
    }
    void scarcity()
    {
        QFETCH(QByteArray, kittens);
        QFETCH(QString, text);
        QList<ojson::Map> list;
        for (const ojson::Value &v : ojson::read(kittens)->toList())
            list << v.toMap();
        QCOMPARE(articlepreview::scarcityText(list), text);
        // Label and count treat vip differently: by itself it reads as 可预订, though the first row
        // above leaves it out of the open ones.
        QCOMPARE(articlepreview::statusLabel(QStringLiteral("vip")), QStringLiteral("可预订"));
    }

    void kittenNumbersAndLooks()
    {
        preview::LayoutCache cache;
        // Ten kittens take the number to two digits, which shows the padding: the first is #01 and
        // the tenth #10. They have no status, and the label is 可预订 all the same.
        ArticlePage page(scriptOf("{\"sections\":[{\"no\":1,\"heading\":\"崽\",\"data_block\":\"kittens\"}],\"data\":{\"plane\":{\"kittens\":" +
                                  kittensJson(10, true) + "}}}"),
                         QStringLiteral("zadarurivo"), &cache);
        QVERIFY(page.texts().contains(QStringLiteral("#01 · 可预订")));
        QVERIFY(page.texts().contains(QStringLiteral("#10 · 可预订")));
        // A kitten without a picture is a compact row whatever the slot, with its price shown as stored.
        ArticlePage compact(scriptOf("{\"sections\":[{\"no\":1,\"data_block\":\"kittens\"}],\"data\":{\"plane\":{\"kittens\":"
                                     "[{\"name\":\"阿福\",\"price\":0,\"sex\":1}]}}}"),
                            QStringLiteral("royale"), &cache);
        const QStringList texts = compact.texts();
        // In the compact row the number and the status are separate texts, where a kitten with a
        // picture joins them as "#01 · 可预订". The stored price 0 has to appear as ¥0, so zero is
        // not taken for a missing price, and sex 1 gives ♂.
        QVERIFY(texts.contains(QStringLiteral("#01")));
        QVERIFY(texts.contains(QStringLiteral("¥0")));
        QVERIFY(texts.contains(QStringLiteral("♂")));
        QVERIFY(texts.contains(QStringLiteral("可预订")));
    }

    void weights_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<double>>("fractions");
        QTest::addColumn<QStringList>("figures");
        // Bars are measured against the heaviest: 200 of 400 is 0.5, and 400 itself is 1.0. A
        // weight of 0 counts as unknown, so its figure is a dash, and its bar keeps a minimum of
        // 0.04 instead of vanishing.
        QTest::newRow("0, 200, 400") << QByteArray("{\"plane\":{\"kittens\":[{\"weight_g\":0},{\"weight_g\":200},{\"weight_g\":400}]}}")
                                     << QList<double>{0.04, 0.5, 1.0} << QStringList{"—", "200g", "400g"};
        // The divisor does not drop below 1. Measured against itself, 0.5 would fill the whole
        // bar; measured against 1 it fills half.
        QTest::newRow("below one scaled against one") << QByteArray("{\"cat\":{\"weights\":[{\"d\":\"a\",\"g\":0.5}]}}")
                                                      << QList<double>{0.5} << QStringList{"0.5g"};
        // A kittens list with an entry decides the source even when it holds no weight: the cat's
        // 300 is ignored, and the one kitten gets the dash and the minimum bar.
        QTest::newRow("kittens without weights win over the cat")
            << QByteArray("{\"plane\":{\"kittens\":[{}]},\"cat\":{\"weights\":[{\"g\":300}]}}") << QList<double>{0.04} << QStringList{"—"};
    }
    void weights()
    {
        QFETCH(QByteArray, data);
        QFETCH(QList<double>, fractions);
        QFETCH(QStringList, figures);
        const QList<articlepreview::WeightRow> rows = articlepreview::weightRows(ojson::read(data)->toMap());
        // A failed QCOMPARE leaves the function, so this check keeps the loop from indexing past
        // the expected lists.
        QCOMPARE(rows.size(), fractions.size());
        for (int i = 0; i < rows.size(); ++i) {
            QVERIFY(qAbs(rows.at(i).fraction - fractions.at(i)) < 1e-9);
            QCOMPARE(rows.at(i).figure, figures.at(i));
        }
    }

    // The laid-out texts are shared by text, look and width: a new title lays out the title alone,
    // and the same words in another look or at another width are laid out apart.
    void aNewTitleLaysOutOnlyTheTitle()
    {
        QByteArray sections = "[";
        // Twenty different headings share one paragraph text. The headings and the title alone are
        // more than twenty distinct texts, which gives the bound on the misses below.
        for (int i = 1; i <= 20; ++i)
            sections += QByteArray(i > 1 ? "," : "") + "{\"no\":" + QByteArray::number(i) + ",\"heading\":\"第" +
                        QByteArray::number(i) + "节\",\"paragraphs\":[\"小猫今天学会了爬架子。\"]}";
        sections += "]";
        preview::LayoutCache cache;
        const auto pageOf = [&](const QByteArray &title) {
            return ArticlePage(scriptOf("{\"title\":\"" + title + "\",\"sections\":" + sections + "}"),
                               QStringLiteral("zadarurivo"), &cache);
        };
        ArticlePage first = pageOf("布偶一窝");
        const qreal height = first.height(360);
        // Read after height, which needs the page laid out; the count for the second page is
        // likewise compared after its height. Read any earlier, it could lack layouts still to be
        // made.
        const int misses = cache.misses();
        QVERIFY(misses > 20);
        ArticlePage second = pageOf("布偶一窝,开放预订");
        QCOMPARE(second.height(360), height);
        QCOMPARE(cache.misses(), misses + 1);
        preview::TextLook look;
        const auto a = cache.layout(QStringLiteral("同一句"), look, 200);
        QCOMPARE(cache.layout(QStringLiteral("同一句"), look, 200.2), a); // the same half pixel
        QVERIFY(cache.layout(QStringLiteral("同一句"), look, 120) != a);
        look.weight = 700;
        QVERIFY(cache.layout(QStringLiteral("同一句"), look, 200) != a);
        // The weight goes back to 400 first, so that the separate layout below is not owed to the
        // 700 of the check before.
        look.weight = 400;
        look.lineHeight = 1.8;
        QVERIFY(cache.layout(QStringLiteral("同一句"), look, 200) != a);
    }

    void galleryOfSeven()
    {
        QByteArray g = "[";
        // The third address is empty and is dropped before the pictures are counted off, so the
        // gallery shows 1, 2, 4, 5 and 6 and leaves out 7. If it used up a place, the list would
        // end at 5 with four pictures.
        for (int i = 1; i <= 7; ++i)
            g += QByteArray(i > 1 ? "," : "") + "{\"url\":\"" + (i == 3 ? QByteArray() : "https://x.test/" + QByteArray::number(i)) + "\"}";
        g += "]";
        preview::LayoutCache cache;
        ArticlePage page(scriptOf("{\"sections\":[{\"no\":0,\"paragraphs\":[\"引\"]}],\"data\":{\"gallery\":" + g + "}}"),
                         QStringLiteral("whiteview"), &cache);
        const QList<std::pair<QString, qreal>> pictures = page.pictures();
        QCOMPARE(pictures.size(), 5);
        // A pair is the address and the height it is drawn at: the leading picture gets 200, the
        // smaller ones checked after it 120.
        QCOMPARE(pictures.at(0), (std::pair<QString, qreal>{QStringLiteral("https://x.test/1"), 200}));
        QCOMPARE(pictures.at(1).second, 120.0);
        QCOMPARE(pictures.at(4), (std::pair<QString, qreal>{QStringLiteral("https://x.test/6"), 120}));
    }

    void flowOfSixShowsFour()
    {
        QByteArray steps = "[";
        for (int i = 1; i <= 6; ++i)
            steps += QByteArray(i > 1 ? "," : "") + "{\"title\":\"步" + QByteArray::number(i) + "\"}";
        steps += "]";
        preview::LayoutCache cache;
        ArticlePage page(scriptOf("{\"sections\":[{\"no\":2,\"data_block\":\"flow\"}],\"data\":{\"flow\":" + steps + "}}"),
                         QStringLiteral("zadarurivo"), &cache);
        // Both sides of the limit are checked: the fourth step is drawn and the fifth is not.
        QVERIFY(page.texts().contains(QStringLiteral("步4")));
        QVERIFY(!page.texts().contains(QStringLiteral("步5")));
    }

    void callToAction_data()
    {
        QTest::addColumn<QByteArray>("cta");
        QTest::addColumn<QStringList>("shown");
        // The wording depends on what the data offers. A site address is printed as it stands
        // under its own line, an app id without a code tells the reader to search for the mini
        // program, and with neither the text invites a private message.
        QTest::newRow("site only") << QByteArray("{\"site_url\":\"https://s.test\"}")
                                   << QStringList{"进入猫舍官网 · 查看完整档案", "https://s.test"};
        QTest::newRow("app id, no code") << QByteArray("{\"mini_appid\":\"wx1\"}")
                                         << QStringList{"在小程序查看实时视频与完整档案", "微信搜索小程序 · 预订与咨询"};
        QTest::newRow("nothing") << QByteArray("{}") << QStringList{"想了解更多这窝崽崽", "公众号后台私信我们 · 预订与咨询"};
    }
    void callToAction()
    {
        QFETCH(QByteArray, cta);
        QFETCH(QStringList, shown);
        preview::LayoutCache cache;
        ArticlePage page(scriptOf("{\"sections\":[{\"no\":99,\"data_block\":\"miniprogram\"}],\"data\":{\"cta\":" + cta + "}}"),
                         QStringLiteral("zadarurivo"), &cache);
        for (const QString &s : shown)
            QVERIFY2(page.texts().contains(s), qPrintable(s));
    }

    void oddShapesStillDraw()
    {
        preview::LayoutCache cache;
        // The odd values, in order: a null title with a candidate in titles, a bare 3 among the
        // sections, a heading of spaces, an empty address among four images, a map where the
        // kittens list belongs, and a question without text. The page has to get through height
        // and paint with all of them.
        ArticlePage page(scriptOf("{\"title\":null,\"titles\":[\"候选\"],\"sections\":[3,{\"no\":1,\"heading\":\"   \",\"data_block\":\"kittens\","
                                  "\"images\":[\"https://x.test/1\",\"\",\"https://x.test/2\",\"https://x.test/3\"]}],"
                                  "\"data\":{\"plane\":{\"kittens\":{\"name\":\"map\"}}},\"faq\":[{\"q\":\"\"}]}"),
                         QStringLiteral("zadarurivo"), &cache);
        QImage img(360, 1, QImage::Format_ARGB32_Premultiplied);
        // int() cuts off the fraction of the height, so one more row makes room for the last
        // partial pixel.
        img = QImage(360, int(page.height(360)) + 1, QImage::Format_ARGB32_Premultiplied);
        QPainter p(&img);
        page.paint(p, 360, {});
        p.end();
        QVERIFY(page.texts().contains(QStringLiteral("候选")));
        // A question without text counts as none, and with no question left the heading of that
        // block stays away too.
        QVERIFY(!page.texts().contains(QStringLiteral("常见问题")));
        // This text would appear if the map were read as a list of one kitten without a status.
        QVERIFY(!page.texts().contains(QStringLiteral("1 只全员开放预订中")));
        // Three section pictures: two rows at 130.
        int at130 = 0;
        // The comparison adds 1 or 0. The empty address is left out, so three of the four images
        // are counted.
        for (const auto &pic : page.pictures())
            at130 += pic.second == 130;
        QCOMPARE(at130, 3);
    }

    void aPictureOfEachTheme()
    {
        // One script serves all three themes, so differences between the saved pictures come from
        // the theme. One kitten has a picture address and the other has none, and the cover
        // address is empty.
        const QByteArray script =
            "{\"title\":\"布偶一窝,开放预订\",\"cover\":{\"url\":\"\"},\"sections\":[{\"no\":0,\"paragraphs\":[\"这一窝眼睛都睁开啦。\"]},"
            "{\"no\":1,\"heading\":\"崽崽点名\",\"data_block\":\"kittens\",\"paragraphs\":[\"先认认脸。\"]},"
            "{\"no\":2,\"heading\":\"体重日记\",\"data_block\":\"weights\"},{\"no\":3,\"heading\":\"健康\",\"data_block\":\"checks\"},"
            "{\"no\":99,\"data_block\":\"miniprogram\",\"paragraphs\":[\"欢迎来看。\"]}],"
            "\"data\":{\"plane\":{\"kittens\":[{\"name\":\"团子\",\"status\":\"open\",\"price\":6800,\"sex\":1,\"weight_g\":320},"
            "{\"name\":\"可乐\",\"status\":\"booked\",\"sex\":2,\"weight_g\":290,\"avatar\":\"https://x.test/a.jpg\"}]},"
            "\"checks\":[{\"text\":\"疫苗按时\"}],\"parents\":[{\"role\":\"FATHER\",\"name\":\"墨砚\"},{\"role\":\"MOTHER\",\"name\":\"云朵\"}]},"
            "\"faq\":[{\"q\":\"多大接?\",\"a\":\"三个月\"}]}";
        for (const QString &theme : {QStringLiteral("zadarurivo"), QStringLiteral("royale"), QStringLiteral("whiteview")}) {
            ArticlePreview view;
            view.resize(360, 900);
            view.show();
            view.showScript(scriptOf(script), theme, theme);
            // The canvas may grow after showScript returns, so this polls until the page is taller
            // than the 900 px view.
            QTRY_VERIFY(view.canvas()->height() > 900);
            // A new QImage holds undefined pixels and nothing fills this one, so the background
            // checked at (4, 4) below has to come from paint.
            QImage img(360, int(view.page()->height(360)), QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            view.page()->paint(p, 360, {});
            p.end();
            // Giving arg both values fills them in one pass, so a % in the directory name is not
            // mistaken for a place marker.
            QVERIFY(img.save(QStringLiteral("%1/article-preview-%2.png").arg(mewstead::test::screenshotDir(QStringLiteral("content")), theme)));
            {
                // The check list's mark is the icon font's check, beside its text.
                const QList<mewstead::test::ScreenText> runs = mewstead::test::screenTexts(view.canvas());
                const auto words = std::find_if(runs.begin(), runs.end(), [](const auto &t) { return t.text == u"疫苗按时"; });
                QVERIFY2(words != runs.end(), qPrintable(theme));
                // Measured from the left edge of the words, hence the check above that they were
                // found. With words starting at 60, the mark has to end after 40 and no later than
                // 60.
                QVERIFY2(std::any_of(runs.begin(), runs.end(),
                                     [&words](const auto &t) {
                                         return t.text.size() == 1
                                                && mewstead::test::drawsIcon(t.text.at(0).unicode(), QStringLiteral("check"))
                                                && t.rect.right() <= words->rect.left() && words->rect.left() - t.rect.right() < 20;
                                     }),
                         qPrintable(theme));
            }
            // The expected colours are written out instead of taken from the page's theme;
            // otherwise a wrong colour in the theme would agree with itself.
            const QColor bg = theme == u"royale" ? QColor(0x0A1F44) : theme == u"whiteview" ? QColor(0xFFFFFF) : QColor(0xFDF8F5);
            const QColor accent = theme == u"royale" ? QColor(0xC5A059) : theme == u"whiteview" ? QColor(0xB0BEC5) : QColor(0xFF9E80);
            QCOMPARE(img.pixelColor(4, 4), bg);
            QCOMPARE(img.pixelColor(180, 8), bg); // the 18 px above the cover
            // The row of the cover where the most pixels show the accent, and where that run lies.
            int bestRow = -1, bestLeft = 0, bestRight = 0, bestCount = 0;
            for (int y = 18; y < 260; ++y) {
                int left = -1, right = -1, count = 0;
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y) == accent) {
                        if (left < 0)
                            left = x;
                        right = x;
                        ++count;
                    }
                // The strict comparison keeps the first of several equal rows, so for a filled bar
                // bestRow is its top edge. The whiteview checks build on that.
                if (count > bestCount)
                    bestRow = y, bestLeft = left, bestRight = right, bestCount = count;
            }
            QVERIFY2(bestRow >= 0, qPrintable(theme + u": the cover shows no accent"_qs));
            if (theme == u"whiteview") {
                // The linear cover: a 100 × 3 accent bar at the column's left, 6 below the picture.
                QCOMPARE(bestLeft, 16);
                QCOMPARE(bestRight, 16 + 100 - 1);
                // 18 above the cover, 150 of picture and a gap of 6 put the bar's top at 174. Rows
                // 174 to 176 are accent, and 173 and 177 are background again, which fixes its
                // height at 3.
                QCOMPARE(bestRow, 18 + 150 + 6);
                QCOMPARE(img.pixelColor(60, bestRow + 2), accent);
                QCOMPARE(img.pixelColor(60, bestRow + 3), bg);
                QCOMPARE(img.pixelColor(60, bestRow - 1), bg);
            } else if (theme == u"royale") {
                // The badge: a 2 px accent border round the column's width (its straight runs).
                QVERIFY2(bestLeft >= 16 && bestLeft <= 16 + 4 && bestLeft == img.width() - 1 - bestRight,
                         qPrintable(QStringLiteral("the border runs %1..%2").arg(bestLeft).arg(bestRight)));
                // 30 px below the badge's top, clear of the corners, the row crosses the upright
                // left border: columns 16 and 17 are accent and 18 is already background.
                const int mid = 18 + 30;
                QCOMPARE(img.pixelColor(16, mid), accent);
                QCOMPARE(img.pixelColor(17, mid), accent);
                QCOMPARE(img.pixelColor(18, mid), bg);
            } else {
                // The floatcard's label: filled with the accent, centred across the page.
                QVERIFY2(qAbs(bestLeft - (img.width() - 1 - bestRight)) <= 1,
                         qPrintable(QStringLiteral("the label runs %1..%2").arg(bestLeft).arg(bestRight)));
            }
        }
    }

    void aNewLookCrossFadesAnEditDoesNot()
    {
        ArticlePreview view;
        view.resize(360, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.showScript(scriptOf("{\"title\":\"a\"}"), QStringLiteral("zadarurivo"), QStringLiteral("1"));
        // The third argument decides about the fade, not the content: the digest is new but the
        // key is still "1". The first script, shown in an empty view, does not fade either, so the
        // count stays 0 after both calls.
        view.showScript(scriptOf("{\"title\":\"a\",\"digest\":\"b\"}"), QStringLiteral("zadarurivo"), QStringLiteral("1"));
        QCOMPARE(view.crossFades(), 0);
        view.showScript(scriptOf("{\"title\":\"a\"}"), QStringLiteral("royale"), QStringLiteral("2"));
        QCOMPARE(view.crossFades(), 1);
        QVERIFY(view.fading());
        // Another new look while the fade runs (the next key of a title) shows under it.
        view.showScript(scriptOf("{\"title\":\"ab\"}"), QStringLiteral("royale"), QStringLiteral("3"));
        // The running fade goes on and no second one is counted, yet page() already gives the new
        // title. Once the fade has ended, the next new key counts again and makes it 2.
        QCOMPARE(view.crossFades(), 1);
        QVERIFY(view.fading());
        QVERIFY(view.page()->texts().contains(u"ab"_qs));
        QTRY_VERIFY(!view.fading());
        view.showScript(scriptOf("{\"title\":\"abc\"}"), QStringLiteral("royale"), QStringLiteral("4"));
        QCOMPARE(view.crossFades(), 2);
        QTRY_VERIFY(!view.fading());
    }

    // A picture that will not come (an empty cover address, one that is no web address) shows the
    // placeholder mark, as NetImg does, not a bare fill.
    void aPictureThatWillNotComeShowsTheMark_data()
    {
        QTest::addColumn<QByteArray>("address");
        QTest::newRow("empty") << QByteArray("");
        QTest::newRow("no web address") << QByteArray("cat.jpg");
    }
    void aPictureThatWillNotComeShowsTheMark()
    {
        QFETCH(QByteArray, address);
        ArticlePreview view;
        view.resize(360, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.showScript(scriptOf("{\"title\":\"t\",\"cover\":{\"url\":\"" + address + "\"}}"), QStringLiteral("zadarurivo"),
                        QStringLiteral("1"));
        // The floatcard's picture: inside the page's 16 / 18 and the card's 6, 150 high.
        const auto marked = [&view] {
            // There is no picture until the canvas has painted, so null means "not yet" and the
            // QTRY check below asks again.
            const QImage shown = view.shownPicture();
            if (shown.isNull())
                return false;
            // The positions are in logical pixels and the picture is in device pixels. At a ratio
            // of 2, the point (40, 40) is read at (80, 80).
            const qreal dpr = shown.devicePixelRatio();
            // A QRect made from two points includes both. On a canvas 360 wide this covers x from
            // 40 to 320 and y from 40 to 140, and its top left pixel stands for the bare fill that
            // the others are compared with.
            const QRect inner = QRect(QPoint(40, 40), QPoint(view.canvas()->width() - 40, 140)); // above the label
            const QRgb fill = shown.pixel(QPoint(inner.left(), inner.top()) * dpr);
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x)
                    if (shown.pixel(QPoint(x, y) * dpr) != fill)
                        return true;
            return false;
        };
        QTRY_VERIFY(marked());
    }

    // A repaint of the same page copies the picture the canvas keeps of what the scroll shows,
    // and that picture is the one painting afresh gives; a new look's cross-fade starts from it.
    void aRepaintOfTheSamePageCopiesItsPicture()
    {
        QByteArray sections;
        // %1 occurs twice and a single arg(i) fills both places, so section 7 gets the number 7
        // and the heading 第7节.
        for (int i = 1; i <= 30; ++i)
            sections += (i > 1 ? "," : "") + QStringLiteral("{\"no\":%1,\"heading\":\"第%1节\",\"paragraphs\":[\"正文正文\"],"
                                                             "\"data_block\":\"checks\"}").arg(i).toUtf8();
        const ojson::Map script = scriptOf("{\"title\":\"长文\",\"sections\":[" + sections + "]}");
        ArticlePreview view;
        view.resize(360, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.showScript(script, QStringLiteral("zadarurivo"), QStringLiteral("1"));
        QTRY_VERIFY(!view.shownPicture().isNull());
        // Taken once the first picture exists. repaint() paints at once, so after the two calls
        // below an unchanged count means the kept picture was copied both times.
        const int paints = view.pagePaints();
        view.repaint();
        view.repaint();
        QCOMPARE(view.pagePaints(), paints);
        // The kept picture is what painting the page afresh onto such a surface gives.
        const QImage kept = view.shownPicture();
        const int width = view.canvas()->width();
        // The kept picture is as high as the canvas's parent, not as the whole page, so it holds
        // just the part in view.
        QCOMPARE(kept.size(), QSize(width, view.canvas()->parentWidget()->height()));
        // Same size and format as the kept picture, because images that differ in either do not
        // compare as equal. The inner scope ends the painter before the comparison.
        QImage fresh(kept.size(), kept.format());
        {
            QPainter p(&fresh);
            // The background and the placeholder tint have to match what the canvas uses, or the
            // two pictures would differ without any error in the copying.
            p.fillRect(fresh.rect(), view.page()->th().bg);
            preview::PaintEnv env;
            env.placeholder = view.page()->th().tint;
            view.page()->paint(p, width, env);
        }
        QCOMPARE(kept, fresh);
        // An edit in place paints the new page once, and keeps that picture.
        view.showScript(scriptOf("{\"title\":\"长文\",\"digest\":\"摘要\",\"sections\":[" + sections + "]}"),
                        QStringLiteral("zadarurivo"), QStringLiteral("1"));
        // The edit drops the old picture at once. Checking for null first makes sure that the wait
        // below sees a new picture and not the one from before the edit.
        QVERIFY(view.shownPicture().isNull());
        QTRY_VERIFY(!view.shownPicture().isNull());
        QCOMPARE(view.pagePaints(), paints + 1);
        const QImage before = view.shownPicture();
        view.showScript(script, QStringLiteral("royale"), QStringLiteral("2"));
        QVERIFY(view.fading());
        // The fade holds a pixmap, and its image may come back in another format, so both sides
        // are brought to RGB32 before they are compared.
        QCOMPARE(view.fadePicture().toImage().convertToFormat(QImage::Format_RGB32), before.convertToFormat(QImage::Format_RGB32));
        // Starting the fade has not painted the old page again: the count is still the one after
        // the edit. This has to be checked before waiting, since the new page is yet to be
        // painted.
        QCOMPARE(view.pagePaints(), paints + 1);
        QTRY_VERIFY(!view.fading());
    }
};

MEWSTEAD_TEST(TestArticlePreview)
#include "test_article_preview.moc"
