// The article workbench over the loopback service: its load, its saves (one
// latest-wins saver), the actions that wait for the save, the assistant's
// rewrites, the official account, the copy, covers and publishing, the layout.
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/content/article/article_kit.h"
#include "desktop/features/content/article/article_preview.h"
#include "desktop/features/content/works/work_pick.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/storage/storage_service.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/features/content/article_shop.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QScrollArea>
#include <QRegularExpression>
#include <QScrollBar>

using namespace articleshop;

namespace {

struct ArticleWindow : OverlayWindow {
    ArticleWindow() : OverlayWindow({.size = QSize(1400, 860), .activate = true}) {}
};

} // namespace

class TestArticleWorkbench : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void idsFromTheIntent_data()
    {
        QTest::addColumn<QJsonValue>("id");
        QTest::addColumn<QString>("path");
        QTest::newRow("text") << QJsonValue("42") << "/api/admin/content/projects/42";
        QTest::newRow("number") << QJsonValue(42.7) << "/api/admin/content/projects/42";
        // No readable id: the article is asked for (the pick lists the articles), nothing is asked
        // of an article 0.
        QTest::newRow("not a number") << QJsonValue("abc") << "/api/admin/content/projects";
    }
    void idsFromTheIntent()
    {
        QFETCH(QJsonValue, id);
        QFETCH(QString, path);
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        std::unique_ptr<QWidget> view(creationArticleView(&win.w, QJsonObject{{"id", id}}));
        if (path.endsWith(u"/projects")) {
            QVERIFY(qobject_cast<WorkPick *>(view.get()));
            QVERIFY(f.server.waitForPath(path));
            QCOMPARE(f.server.count("/api/admin/content/projects/0"), 0);
            return;
        }
        auto *wb = qobject_cast<ArticleWorkbench *>(view.get());
        QVERIFY(wb);
        QCOMPARE(wb->viewTitle(), QStringLiteral("公众号文章"));
        QVERIFY(f.server.waitForPath(path));
    }

    void wrongKindsStopTheLoadAndNothingIsSaved_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::newRow("script a list") << QByteArray("[1]");
        QTest::newRow("sections a map") << QByteArray("{\"title\":\"T\",\"sections\":{\"no\":1}}");
    }
    void wrongKindsStopTheLoadAndNothingIsSaved()
    {
        QFETCH(QByteArray, script);
        BackendFixture f;
        ArticleShop shop(f);
        shop.script = script;
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("文章加载失败")));
        QVERIFY(!wb->loaded());
        // No fields to type into: the failure and its retry stand in the editor's place.
        ErrorState *failed = nullptr;
        QTRY_VERIFY((failed = wb->findChild<ErrorState *>(QStringLiteral("workbenchLoadFailed"))) && failed->isVisibleTo(wb));
        QVERIFY(wb->findChildren<QTextEdit *>().isEmpty());
        wb->setTitleText(QStringLiteral("改了"));
        wb->saveNow();
        shop.clock.advance(1000);
        delete wb;
        QTest::qWait(50);
        QCOMPARE(shop.puts(), 0);
        QCOMPARE(f.server.count("GET", QStringLiteral("/api/admin/content/projects/42/sync-mp")), 0);
    }

    // The retry of a failed load loads the article and builds the editor.
    void aFailedLoadIsRetried()
    {
        BackendFixture f;
        ArticleShop shop(f);
        const QByteArray good = shop.script;
        shop.script = "[1]";
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        ErrorState *failed = nullptr;
        QTRY_VERIFY((failed = wb->findChild<ErrorState *>(QStringLiteral("workbenchLoadFailed"))) && failed->isVisibleTo(wb));
        shop.script = good;
        failed->retry();
        QTRY_VERIFY(wb->loaded());
        QTRY_VERIFY(!wb->findChildren<QTextEdit *>().isEmpty());
        QVERIFY(!wb->findChild<ErrorState *>(QStringLiteral("workbenchLoadFailed")));
        delete wb;
    }

    // The title and summary fields are two lines of 13 px text 1.6 times that apart, as loaded and
    // as set again when a candidate is taken, in a face whose own lines are closer (15 px).
    void fieldLinesStandApart()
    {
        BackendFixture f;
        ArticleShop shop(f);
        const QString longText = u"cat "_qs.repeated(200);
        shop.script = "{\"mode\":\"litter\",\"title\":\"" + longText.toUtf8() + "\",\"digest\":\"" + longText.toUtf8()
                      + "\",\"theme\":\"zadarurivo\",\"sections\":[{\"no\":1,\"heading\":\"一\",\"paragraphs\":[\"正文\"]}]}";
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->loaded());
        const auto pitchFaults = [wb](const QString &name) -> QString {
            auto *field = wb->findChild<QTextEdit *>(name);
            if (!field)
                return name + u" missing"_qs;
            QFont face = field->font();
            face.setFamily(u"DejaVu Sans"_qs);
            field->setFont(face);
            // Opened to ten lines' height, the lines' mean pitch shows to a tenth of a pixel.
            const int height = field->height();
            field->setFixedHeight(300);
            const QList<int> tops = mewstead::test::inkedBandTops(field->viewport()->grab().toImage(), 8);
            field->setFixedHeight(height);
            const qreal pitch = tops.size() < 6 ? 0 : qreal(tops.last() - tops.first()) / (tops.size() - 1);
            if (qAbs(pitch - 20.8) > 0.25)
                return name + u": "_qs + QString::number(tops.size()) + u" lines, "_qs + QString::number(pitch) + u" px apart\n"_qs;
            return QString();
        };
        QTest::qWait(20);
        MEWSTEAD_VERIFY_NO_FAULTS(pitchFaults(u"articleTitleField"_qs) + pitchFaults(u"articleDigestField"_qs));
        wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"))->setPlainText(u"dog "_qs.repeated(200));
        MEWSTEAD_VERIFY_NO_FAULTS(pitchFaults(u"articleTitleField"_qs));
        delete wb;
    }

    // Empty, the title and summary fields show their hints a size below their 13 px text: a
    // painted hint run is as wide as the hint set at 12 px.
    void emptyFieldsShowTheirHintsAtTwelvePixels()
    {
        BackendFixture f;
        ArticleShop shop(f);
        shop.script = "{\"mode\":\"litter\",\"title\":\"\",\"digest\":\"\",\"theme\":\"zadarurivo\",\"sections\":[]}";
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->loaded());
        const auto hintFaults = [wb](const QString &name, const QString &hint) -> QString {
            auto *field = wb->findChild<QTextEdit *>(name);
            if (!field)
                return name + u" missing\n"_qs;
            QFont at = field->font();
            const auto advance = [&at, &hint](int px) {
                at.setPixelSize(px);
                return QFontMetricsF(at).horizontalAdvance(hint);
            };
            const qreal twelve = advance(12), thirteen = advance(13);
            // The hint comes in runs where its script changes, all on its one line.
            QRectF painted;
            QString text;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(field)) {
                painted |= t.rect;
                text += t.text;
            }
            if (text != hint)
                return name + u": painted \""_qs + text + u"\"\n"_qs;
            const qreal wide = painted.width();
            if (qAbs(wide - twelve) < qAbs(wide - thirteen) && qAbs(wide - twelve) <= 1)
                return QString();
            return name + u": hint "_qs + QString::number(wide) + u" px wide, at 12 px "_qs + QString::number(twelve) +
                   u", at 13 px "_qs + QString::number(thirteen) + u"\n"_qs;
        };
        MEWSTEAD_VERIFY_NO_FAULTS(hintFaults(u"articleTitleField"_qs, u"≤26 字,前 13 字含关键词"_qs) +
                                  hintFaults(u"articleDigestField"_qs, u"一句话给出数据 + 行动理由"_qs));
        delete wb;
    }

    // A long article builds the section cards near the screen and the next ones as the column
    // scrolls; a keystroke in the title leaves the built cards as they are.
    void aLongArticleBuildsTheCardsInView()
    {
        BackendFixture f;
        ArticleShop shop(f);
        QByteArray sections;
        for (int i = 1; i <= 120; ++i)
            sections += (i > 1 ? "," : "") + QStringLiteral("{\"no\":%1,\"heading\":\"第%1节\",\"paragraphs\":[\"正文\"]}").arg(i).toUtf8();
        shop.script = "{\"mode\":\"litter\",\"title\":\"长文\",\"theme\":\"zadarurivo\",\"sections\":[" + sections + "]}";
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        const auto titles = [wb] {
            QStringList out;
            for (ElideLabel *w : wb->findChildren<ElideLabel *>(QStringLiteral("sectionTitle")))
                out << w->text();
            return out;
        };
        QTRY_VERIFY(!titles().isEmpty());
        QTest::qWait(30); // the half screen around is built one turn later
        QVERIFY2(titles().size() < 40, qPrintable(QString::number(titles().size())));
        QVERIFY(!titles().contains(u"第120节"_qs));
        QWidget *firstCard = wb->findChild<QWidget *>(QStringLiteral("sectionTitle"));
        auto *field = wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"));
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        QTest::keyClick(field, Qt::Key_A);
        QCOMPARE(wb->script().title, u"长文a"_qs);
        QCOMPARE(wb->findChild<QWidget *>(QStringLiteral("sectionTitle")), firstCard);
        auto *left = wb->findChild<QScrollArea *>(QStringLiteral("articleLeft"));
        QTRY_VERIFY(left->verticalScrollBar()->maximum() > 0);
        left->verticalScrollBar()->setValue(left->verticalScrollBar()->maximum());
        QTRY_VERIFY(titles().contains(u"第120节"_qs));
        delete wb;
    }

    // A keystroke makes the SEO card and the title's candidates again only when what they show
    // changes; a card kept shows what a fresh one would.
    void aKeyKeepsTheCardsWhoseChecksStayTheSame()
    {
        BackendFixture f;
        ArticleShop shop(f);
        shop.script = "{\"mode\":\"litter\",\"title\":\"布偶\",\"titles\":[\"布偶a\",\"布偶宝宝\"],\"digest\":\"\","
                      "\"theme\":\"zadarurivo\",\"sections\":[{\"no\":1,\"heading\":\"一\",\"paragraphs\":[\"正文\"]}]}";
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->findChild<QWidget *>(QStringLiteral("seoCard")));
        const auto seoRows = [wb] {
            QStringList out;
            for (QWidget *row : wb->findChild<QWidget *>(QStringLiteral("seoCard"))->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^seo(Pass|Fail)$"))))
                out << row->objectName() + u' ' + row->findChild<QLabel *>(QStringLiteral("seoText"))->text();
            return out;
        };
        const auto freshRows = [wb] {
            QStringList out;
            for (const article::SeoCheck &c : article::seoChecks(wb->script().title, wb->script().digest, wb->script()))
                out << (c.passes ? u"seoPass "_qs : u"seoFail "_qs) + c.text;
            return out;
        };
        const auto chosenChips = [wb] {
            QStringList out;
            for (QWidget *chip : wb->findChildren<QWidget *>(QStringLiteral("titleChip")))
                if (chip->property("chosen").toBool())
                    out << chip->findChild<ClampedText *>()->text();
            return out;
        };
        QWidget *seo = wb->findChild<QWidget *>(QStringLiteral("seoCard"));
        QWidget *chip = wb->findChild<QWidget *>(QStringLiteral("titleChip"));
        QVERIFY(chosenChips().isEmpty());
        auto *title = wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"));
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        // The title becomes the first candidate: the chips follow; the checks stay, so does the card.
        QTest::keyClick(title, Qt::Key_A);
        QCOMPARE(chosenChips(), QStringList{u"布偶a"_qs});
        QCOMPARE(wb->findChild<QWidget *>(QStringLiteral("seoCard")), seo);
        QCOMPARE(seoRows(), freshRows());
        QWidget *chosen = wb->findChild<QWidget *>(QStringLiteral("titleChip"));
        QVERIFY(chosen != chip);
        QTest::keyClick(title, Qt::Key_B);
        QVERIFY(chosenChips().isEmpty());
        chip = wb->findChild<QWidget *>(QStringLiteral("titleChip"));
        QTest::keyClick(title, Qt::Key_C);
        QCOMPARE(wb->findChild<QWidget *>(QStringLiteral("titleChip")), chip);
        QCOMPARE(wb->findChild<QWidget *>(QStringLiteral("seoCard")), seo);
        // The first key of the summary makes its check pass: a new card, as a fresh one reads.
        // The phone shows no summary: its page stays the one it has, which reads as a fresh one.
        auto *preview = wb->findChild<ArticlePreview *>();
        ArticlePage *page = preview->page();
        auto *digest = wb->findChild<QTextEdit *>(QStringLiteral("articleDigestField"));
        digest->setFocus();
        QTest::keyClick(digest, Qt::Key_X);
        QTRY_VERIFY(wb->findChild<QWidget *>(QStringLiteral("seoCard")) != seo);
        QCOMPARE(seoRows(), freshRows());
        QVERIFY(seoRows().contains(u"seoPass 摘要 ≤54 字"_qs));
        seo = wb->findChild<QWidget *>(QStringLiteral("seoCard"));
        QTest::keyClick(digest, Qt::Key_Y);
        QCOMPARE(wb->findChild<QWidget *>(QStringLiteral("seoCard")), seo);
        QCOMPARE(seoRows(), freshRows());
        QCOMPARE(wb->script().digest, u"xy"_qs);
        QCOMPARE(preview->page(), page);
        preview::LayoutCache cache;
        ArticlePage fresh(wb->script().build(), wb->script().theme, &cache);
        QCOMPARE(page->texts(), fresh.texts());
        QCOMPARE(page->pictures(), fresh.pictures());
        delete wb;
    }

    // The work's answer builds the screen hidden, behind the spinner; a later turn of the event loop
    // shows it whole (the view counts as loading until then).
    void theScreenShowsWholeATurnAfterTheAnswer()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win, 42, false);
        // What the answer's turn leaves: the first refresh runs in it.
        std::optional<std::tuple<bool, bool, bool>> atBuild; // loading, left column shown, page built
        connect(wb, &ArticleWorkbench::refreshed, this, [&] {
            if (atBuild || !wb->loaded())
                return;
            auto *left = wb->findChild<QWidget *>(QStringLiteral("articleLeft"));
            atBuild = std::tuple{wb->loading(), left && left->isVisible(), wb->preview()->page() != nullptr};
        });
        QTRY_VERIFY(!wb->loading());
        QVERIFY(atBuild);
        QCOMPARE(*atBuild, std::tuple(true, false, true));
        QVERIFY(wb->findChild<QWidget *>(QStringLiteral("articleLeft"))->isVisible());
        QVERIFY(wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"))->isVisible());
        QVERIFY(wb->preview()->canvas()->height() > 100); // measured as it showed
        delete wb;
    }

    // A key in the title builds the phone's page again around the sections it had: every section's
    // nodes are taken from the page before, and the page paints as one built afresh. An edited
    // section is the one built anew; a new theme builds them all.
    void aTitleKeyKeepsTheNodesOfTheSections()
    {
        BackendFixture f;
        ArticleShop shop(f);
        shop.script = "{\"mode\":\"litter\",\"title\":\"布偶\",\"digest\":\"摘要\",\"theme\":\"zadarurivo\","
                      "\"data\":{\"plane\":{\"kittens\":[{\"name\":\"崽\",\"status\":\"open\",\"weight_g\":300}]},"
                      "\"gallery\":[{\"url\":\"https://x.test/1.jpg\"}]},"
                      "\"sections\":[{\"no\":0,\"paragraphs\":[\"引子\"]},"
                      "{\"no\":1,\"heading\":\"崽崽点名\",\"paragraphs\":[\"一\",\"二\"],\"data_block\":\"kittens\"},"
                      "{\"no\":2,\"heading\":\"体重\",\"paragraphs\":[\"三\"],\"images\":[\"https://x.test/2.jpg\"]},"
                      "{\"no\":99,\"paragraphs\":[\"结尾\"]}],\"faq\":[]}";
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        auto *preview = wb->findChild<ArticlePreview *>();
        QVERIFY(preview && preview->page());
        QCOMPARE(preview->page()->sectionsBuilt(), 4);
        const auto asFresh = [wb](ArticlePage *page) {
            preview::LayoutCache cache;
            ArticlePage fresh(wb->script().build(), wb->script().theme, &cache);
            if (page->texts() != fresh.texts() || page->pictures() != fresh.pictures())
                return false;
            const auto picture = [](ArticlePage &p) {
                QImage img(360, int(p.height(360)) + 1, QImage::Format_ARGB32_Premultiplied);
                img.fill(Qt::transparent);
                QPainter painter(&img);
                p.paint(painter, 360, {});
                return img;
            };
            return picture(*page) == picture(fresh);
        };
        auto *title = wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"));
        title->setFocus();
        title->moveCursor(QTextCursor::End);
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B}) {
            ArticlePage *before = preview->page();
            QTest::keyClick(title, key);
            QVERIFY(preview->page() != before);
            QCOMPARE(preview->page()->sectionsBuilt(), 0);
            QVERIFY(asFresh(preview->page()));
        }
        QCOMPARE(wb->script().title, u"布偶ab"_qs);
        const auto bodyCount = [wb] {
            for (QWidget *row : wb->findChild<QWidget *>(QStringLiteral("seoCard"))->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^seo(Pass|Fail)$"))))
                if (const QString t = row->findChild<QLabel *>(QStringLiteral("seoText"))->text(); t.startsWith(u"字数"))
                    return t;
            return QString();
        };
        QVERIFY(bodyCount().contains(u"(当前 7)"));
        wb->saveSection(2, QStringLiteral("体重曲线"), QStringLiteral("三四五"));
        QCOMPARE(preview->page()->sectionsBuilt(), 1);
        QVERIFY(asFresh(preview->page()));
        QVERIFY(bodyCount().contains(u"(当前 9)")); // the body counted again after the edit
        QTest::keyClick(title, Qt::Key_C);
        QCOMPARE(preview->page()->sectionsBuilt(), 0);
        QVERIFY(asFresh(preview->page()));
        wb->chooseTheme(QStringLiteral("royale"));
        QCOMPARE(preview->page()->sectionsBuilt(), 4);
        QVERIFY(asFresh(preview->page()));
        shop.clock.advance(1000); // the saves go out and are answered before the view goes
        QTRY_VERIFY(!wb->saver()->dirty());
        delete wb;
    }

    void tenKeystrokesOneSaveAfterTheLast()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        auto *field = wb->findChild<QTextEdit *>(QStringLiteral("articleTitleField"));
        QVERIFY(field);
        field->setFocus();
        field->moveCursor(QTextCursor::End);
        for (int i = 0; i < 10; ++i) {
            QTest::keyClick(field, Qt::Key_A);
            shop.clock.advance(100);
        }
        shop.clock.advance(499);
        QTest::qWait(30);
        QCOMPARE(shop.puts(), 0);
        shop.clock.advance(1);
        QTRY_COMPARE(shop.puts(), 1);
        const ojson::Map saved = ojson::read(shop.putBodies().last())->toMap();
        QCOMPARE(saved.value(QStringLiteral("title")).toString(), QStringLiteral("布偶一窝aaaaaaaaaa"));
        // The stored sections come back as stored: key order and the real 2.0.
        QVERIFY(shop.putBodies().last().contains("\"sections\":[{\"no\":0,\"paragraphs\":[\"引子\"]},{\"no\":1,\"heading\":\"崽崽点名\","
                                                 "\"paragraphs\":[\"一\"],\"data_block\":\"kittens\",\"x\":2.0}]"));
        delete wb;
    }

    void aSlowSaveThenAQuickOneStoreTheNewest()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        // The first save is held until the test lets it go, however slow the machine.
        shop.saveAnswers = {Answer::json(QJsonObject{{"ok", true}}).held()};
        wb->setTitleText(QStringLiteral("第一版"));
        wb->saveNow();
        QTRY_COMPARE(f.server.heldCount(), 1);
        wb->setTitleText(QStringLiteral("第二版"));
        wb->saveNow();
        wb->setTitleText(QStringLiteral("第三版"));
        wb->saveNow();
        QTest::qWait(100);
        QCOMPARE(shop.puts(), 1); // one in flight at a time
        f.server.releaseHeld();
        QTRY_COMPARE(shop.puts(), 2);
        QTRY_VERIFY(!wb->saver()->dirty());
        QVERIFY(shop.script.contains("第三版"));
        QCOMPARE(shop.puts(), 2);
        delete wb;
    }

    // A save the service does not take is told, with its reason, once until a save goes
    // through again; the edit stays and the next change saves the whole script again.
    void aFailedSaveIsToldOnce()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        const Answer full = Answer::json(QJsonObject{{"error", QStringLiteral("存储满了")}}, 500);
        shop.saveAnswers = {full, full, Answer::json(QJsonObject{{"ok", true}}), full};
        const QString told = QStringLiteral("文章没存上:存储满了 · 改动还在,再改一下会重新保存");
        wb->setTitleText(QStringLiteral("第一笔"));
        wb->saveNow();
        QTRY_COMPARE(shop.toasts->shown.count(told), 1);
        wb->setTitleText(QStringLiteral("第二笔"));
        wb->saveNow();
        QTRY_COMPARE(shop.puts(), 2);
        wb->setTitleText(QStringLiteral("第三笔"));
        wb->saveNow();
        QTRY_VERIFY(shop.puts() == 3 && !wb->saver()->dirty());
        QCOMPARE(shop.toasts->shown.count(told), 1); // the second failure was not told again
        QVERIFY(shop.putBodies().last().contains("第三笔"));
        wb->setTitleText(QStringLiteral("第四笔"));
        wb->saveNow();
        QTRY_COMPARE(shop.toasts->shown.count(told), 2); // told again after a save went through
        delete wb;
    }

    void closingWithAPendingEditStoresIt()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        wb->setDigestText(QStringLiteral("最后一笔"));
        delete wb;
        QTRY_COMPARE(shop.puts(), 1);
        QVERIFY(shop.script.contains("最后一笔"));
    }

    void aReadOnlyAccountSendsNoSave()
    {
        BackendFixture f;
        ArticleShop shop(f);
        Backend::setReadOnly(true);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QVERIFY(!wb->findChild<QWidget *>(QStringLiteral("articleRewriteAll")));
        wb->setTitleText(QStringLiteral("只读"));
        wb->chooseTheme(QStringLiteral("royale"));
        shop.clock.advance(1000);
        wb->saveNow();
        delete wb;
        QTest::qWait(50);
        Backend::setReadOnly(false);
        QCOMPARE(shop.puts(), 0);
    }

    // Sync, publishing and the rewrites make the service read the stored script:
    // what is unsaved goes first, and a failed save stops them.
    void actionsWaitForTheSave_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("request");
        QTest::newRow("sync") << "sync" << "POST /api/admin/content/projects/42/sync-mp";
        QTest::newRow("publish") << "publish" << "POST /api/admin/posts/publish";
        QTest::newRow("rewrite") << "rewrite" << "POST /api/agent/content/article/rewrite";
        QTest::newRow("faq") << "faq" << "POST /api/agent/content/article/faq";
    }
    void actionsWaitForTheSave()
    {
        QFETCH(QString, action);
        QFETCH(QString, request);
        BackendFixture f;
        ArticleShop shop(f);
        shop.bind = QJsonObject{{"bound", true}, {"verified", true}};
        f.server.on("POST", "/api/agent/content/article/rewrite", Answer::json(QJsonObject{{"script", QJsonObject{}}}));
        f.server.on("POST", "/api/agent/content/article/faq", Answer::json(QJsonObject{{"faq", QJsonArray{}}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->bindInfo().has_value());
        const auto run = [&] {
            if (action == u"sync")
                async::detach(wb->startSync());
            else if (action == u"publish")
                async::detach(wb->publishSite());
            else if (action == u"rewrite")
                async::detach(wb->rewriteFull());
            else
                async::detach(wb->fixFaq());
        };
        // A pending edit is stored before the action's request.
        wb->setTitleText(QStringLiteral("待存"));
        run();
        QTRY_VERIFY(shop.trail().contains(request));
        const QStringList trail = shop.trail();
        const qsizetype put = trail.indexOf(QStringLiteral("PUT /api/admin/content/projects/42/script"));
        QVERIFY(put >= 0 && put < trail.indexOf(request));
        if (action == u"publish") {
            // The site record is stored at once, so a reopened article offers no second "发布".
            QTRY_VERIFY(shop.script.contains("\"site\":{\"post_id\":9,\"slug\":\"a-42\",\"url\":\"https://site.test/a-42\"}"));
            QTRY_VERIFY(wb->findChild<QWidget *>(QStringLiteral("openSite")));
        }
        // Every save of this workbench has landed, and its sync has ended, before the
        // next one opens: a sync the service still runs makes the next workbench follow
        // it, and its button does nothing until it ends.
        QTRY_VERIFY(!wb->busy() && !wb->saver()->dirty() && !wb->syncing());
        delete wb;

        // A failed save: the action stops with its error toast and sends nothing.
        f.server.clear();
        shop.syncRunning = false;
        shop.saveAnswers = {Answer::json(QJsonObject{{"error", QStringLiteral("存储满了")}}, 500)};
        ArticleWorkbench *again = shop.open(win);
        QTRY_VERIFY(again->bindInfo().has_value());
        again->setTitleText(QStringLiteral("存不下"));
        wb = again;
        run();
        QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("存储满了")));
        QTest::qWait(50);
        QVERIFY(!shop.trail().contains(request));
        delete again;
    }

    void blankDirectionIsNatural()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleSeams::instance().askDirection = ArticleSeams::defaults().askDirection;
        f.server.on("POST", "/api/agent/content/article/rewrite",
                    Answer::json(QJsonObject{{"section", QJsonObject{{"heading", "新标题"}, {"paragraphs", QJsonArray{"新段"}}}}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->rewriteSection(1));
        QTRY_VERIFY(win.inRoute<DialogShell>());
        auto *shell = win.inRoute<DialogShell>();
        QTRY_VERIFY(shell->primaryButton()->isVisible());
        mewstead::test::tapInnermost(shell->primaryButton());
        QTRY_VERIFY(f.server.count("POST", QStringLiteral("/api/agent/content/article/rewrite")) == 1);
        const QJsonObject body = f.server.requestsTo(QStringLiteral("/api/agent/content/article/rewrite")).last().jsonObject();
        QCOMPARE(body.value("direction").toString(), QStringLiteral("整体更自然"));
        QCOMPARE(body.value("scope").toString(), QStringLiteral("section"));
        QCOMPARE(body.value("section_no").toInteger(), 1);
        // The answer lands in the section with that number; its other keys stay.
        QTRY_VERIFY(shop.script.contains("{\"no\":1,\"heading\":\"新标题\",\"paragraphs\":[\"新段\"],\"data_block\":\"kittens\",\"x\":2.0}"));
        delete wb;
    }

    void angleChanges_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("serviceAngle"); // empty: the answer has no "angle"
        QTest::addColumn<QString>("angle");
        QTest::addColumn<QStringList>("alts");
        QTest::addColumn<bool>("toast");
        QTest::newRow("an alternative adopted") << "乙" << "" << "乙" << QStringList{"从妈妈切入", "甲"} << true;
        QTest::newRow("own angle typed") << "自己写的" << "" << "自己写的" << QStringList{"从妈妈切入", "甲", "乙"} << true;
        QTest::newRow("the assistant chooses") << "__auto__" << "它选的" << "它选的" << QStringList{"甲", "乙"} << false;
    }
    void angleChanges()
    {
        QFETCH(QString, answer);
        QFETCH(QString, serviceAngle);
        QFETCH(QString, angle);
        QFETCH(QStringList, alts);
        QFETCH(bool, toast);
        BackendFixture f;
        ArticleShop shop(f);
        shop.angleAnswer = answer;
        QJsonObject script{{"title", "新题"}};
        if (!serviceAngle.isEmpty())
            script.insert("angle", serviceAngle);
        f.server.on("POST", "/api/agent/content/article/rewrite", Answer::json(QJsonObject{{"script", script}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->changeAngle());
        QTRY_COMPARE(wb->script().title, QStringLiteral("新题"));
        QTRY_VERIFY(!wb->busy());
        QCOMPARE(wb->script().angle, angle);
        QCOMPARE(wb->script().angleAlts, alts);
        QCOMPARE(wb->script().sections.size(), 2); // no "sections" in the answer: kept
        QCOMPARE(shop.toasts->shown.contains(QStringLiteral("已换角度重写")), toast);
        const QString direction = f.server.requestsTo(QStringLiteral("/api/agent/content/article/rewrite")).last().jsonObject().value("direction").toString();
        QVERIFY(answer == u"__auto__" ? direction.startsWith(QStringLiteral("换一个和当前明显不同")) : direction == QStringLiteral("换一个切入角度重写整篇:") + answer);
        QTRY_VERIFY(shop.puts() >= 1);
        delete wb;
    }

    void faqOfThreeMapsAndAText()
    {
        BackendFixture f;
        ArticleShop shop(f);
        f.server.on("POST", "/api/agent/content/article/faq",
                    Answer::json(QJsonObject{{"faq", QJsonArray{QJsonObject{{"q", "1"}}, QJsonObject{{"q", "2"}}, "x", QJsonObject{{"q", "3"}}}}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->fixFaq());
        QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("已补 3 条 FAQ")));
        QCOMPARE(wb->script().faq.size(), 3);
        const QJsonObject body = f.server.requestsTo(QStringLiteral("/api/agent/content/article/faq")).last().jsonObject();
        QCOMPARE(body.value("city").toString(), QString());
        QVERIFY(body.value("breeds").isArray());
        QTRY_VERIFY(shop.script.contains("\"faq\":[{\"q\":\"1\"},{\"q\":\"2\"},{\"q\":\"3\"}]"));
        delete wb;
    }

    // While an action stores the unsaved edit before its request, the workbench is already busy:
    // a second AI action started meanwhile does nothing, and only one request goes out.
    void oneActionWhileTheEditIsStored()
    {
        BackendFixture f;
        ArticleShop shop(f);
        f.server.on("POST", "/api/agent/content/article/faq", Answer::json(QJsonObject{{"faq", QJsonArray{}}}));
        f.server.on("POST", "/api/agent/content/article/rewrite", Answer::json(QJsonObject{{"script", QJsonObject{}}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        wb->setTitleText(QStringLiteral("待存"));
        async::detach(wb->fixFaq());
        QVERIFY(wb->busy());
        async::detach(wb->rewriteFull());
        QTRY_VERIFY(f.server.count("POST", QStringLiteral("/api/agent/content/article/faq")) == 1);
        QTRY_VERIFY(!wb->busy());
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/agent/content/article/rewrite")), 0);
        QVERIFY(shop.asked.isEmpty());
        delete wb;
    }

    // Two presses on "发布" while the first publication is on its way put the article on the
    // website once; the button is inert until the answer came.
    void aSecondPublishPressSendsNothing()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        auto *button = wb->findChild<QWidget *>(QStringLiteral("publishSite"));
        QVERIFY(button);
        mewstead::test::tapInnermost(button);
        QVERIFY(wb->publishing());
        mewstead::test::tapInnermost(wb->findChild<QWidget *>(QStringLiteral("publishSite")));
        QTRY_VERIFY(wb->findChild<QWidget *>(QStringLiteral("openSite")));
        QVERIFY(!wb->publishing());
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/admin/posts/publish")), 1);
        delete wb;
    }

    // A whole rewrite's answer that sends "title" or "digest" as null leaves those fields as they
    // are; its sections replace the held ones in the order given.
    void aFullRewriteWithNullTextsKeepsTheFields()
    {
        BackendFixture f;
        ArticleShop shop(f);
        f.server.on("POST", "/api/agent/content/article/rewrite",
                    Answer::bytes("{\"script\":{\"title\":null,\"digest\":null,\"sections\":[{\"no\":5},{\"no\":2},\"x\"]}}",
                                  "application/json"));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->rewriteFull());
        QTRY_VERIFY(shop.puts() >= 1);
        QTRY_VERIFY(!wb->busy());
        QCOMPARE(wb->script().title, QStringLiteral("布偶一窝"));
        QCOMPARE(wb->script().digest, QStringLiteral("摘要"));
        QCOMPARE(wb->script().sections.size(), 2);
        QCOMPARE(article::sectionNo(wb->script().sections.at(0).toMap()), 5);
        QVERIFY(!shop.toasts->shown.contains(QStringLiteral("整稿重写失败")));
        delete wb;
    }

    // A title candidate shows two lines at most and a section card's text four, each cut with an
    // ellipsis; the candidate the title field holds is the chosen chip.
    void longTextsAreCutToTheirLines()
    {
        BackendFixture f;
        ArticleShop shop(f);
        const QString longTitle = QString(QStringLiteral("布偶")).repeated(60);
        const QString longBody = QString(QStringLiteral("这一段很长。")).repeated(80);
        shop.script.replace("\"备选\"", ("\"" + longTitle + "\"").toUtf8());
        shop.script.replace("[\"引子\"]", ("[\"" + longBody + "\",\"二\",\"三\"]").toUtf8());
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        const QList<QWidget *> chips = wb->findChildren<QWidget *>(QStringLiteral("titleChip"));
        QCOMPARE(chips.size(), 2);
        QVERIFY(chips.at(0)->property("chosen").toBool());
        QVERIFY(!chips.at(1)->property("chosen").toBool());
        QVERIFY(chips.at(1)->width() <= 340);
        const auto *chipText = chips.at(1)->findChild<ClampedText *>();
        QVERIFY(chipText);
        const QStringList chipLines = chipText->shownLines();
        QCOMPARE(chipLines.size(), 2);
        QVERIFY(chipLines.last().endsWith(u'…'));
        ClampedText *body = nullptr;
        QTRY_VERIFY((body = wb->findChild<ClampedText *>(QStringLiteral("sectionText"))));
        QTRY_VERIFY(body->width() > 0);
        const QStringList bodyLines = body->shownLines();
        QCOMPARE(bodyLines.size(), 4);
        QVERIFY(bodyLines.last().endsWith(u'…'));
        delete wb;
    }

    // The rewrite waits 180 s for its answer (scaled here to a fiftieth): one that comes late, at 120 s,
    // still succeeds (the margin is left wide enough for a loaded machine's event loop).
    void aLateRewriteWithinItsLimitSucceeds()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleSeams::instance().rewriteTimeoutMs = 180'000 / 50;
        f.server.on("POST", "/api/agent/content/article/rewrite",
                    Answer::json(QJsonObject{{"section", QJsonObject{{"heading", "晚到"}, {"paragraphs", QJsonArray{}}}}}).delayed(120'000 / 50));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->rewriteSection(1));
        QTRY_VERIFY_WITH_TIMEOUT(!wb->busy() && f.server.count("POST", QStringLiteral("/api/agent/content/article/rewrite")) == 1, 10000);
        QTRY_VERIFY(shop.script.contains("晚到"));
        QVERIFY(!shop.toasts->shown.contains(QStringLiteral("重写失败")));
        delete wb;
    }

    void digestCounter_data()
    {
        QTest::addColumn<QString>("digest");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warning");
        QTest::newRow("54") << QString(53, u'字') + QString::fromUtf8("👨‍👩‍👧") << "54/54" << false;
        QTest::newRow("55") << QString(55, u'字') << "55/54" << true;
    }
    void digestCounter()
    {
        QFETCH(QString, digest);
        QFETCH(QString, text);
        QFETCH(bool, warning);
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        wb->setDigestText(digest);
        auto *counter = wb->findChild<QLabel *>(QStringLiteral("digestCounter"));
        QVERIFY(counter);
        QCOMPARE(counter->text(), text);
        QCOMPARE(counter->palette().color(QPalette::WindowText) == AT::rose, warning);
        // The summary's label is a section label: it starts where the title's does, the counter at
        // the column's right end, level with it.
        QVERIFY(mewstead::test::settleFor(0));
        const mewstead::test::Drawn drawn(&win.w);
        const QRectF label = drawn.placeOf(u"摘要"), title = drawn.placeOf(u"标题");
        QVERIFY2(!label.isNull() && !title.isNull(), qPrintable(drawn.wordsText()));
        QCOMPARE(label.left(), title.left());
        const QRectF count = drawn.placeOf(text);
        QVERIFY(count.left() > label.right());
        QVERIFY(qAbs(count.center().y() - label.center().y()) < 2);
        delete wb;
    }

    void sectionDialogSplitsAtBlankLines()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->editSection(1)); // the section numbered 1 (after the intro)
        QTRY_VERIFY(win.inRoute<DialogShell>());
        auto *shell = win.inRoute<DialogShell>();
        auto *heading = shell->findChild<LabeledText *>(QStringLiteral("sectionHeadingField"));
        auto *body = shell->findChild<LabeledText *>(QStringLiteral("sectionBodyField"));
        QVERIFY(heading && body);
        QVERIFY(heading->lineEdit());
        heading->lineEdit()->setText(QStringLiteral(" 新标题 "));
        body->textEdit()->setPlainText(QStringLiteral("一\n\n\n二\n   \n三"));
        QTRY_VERIFY(shell->primaryButton()->isVisible());
        mewstead::test::tapInnermost(shell->primaryButton());
        QTRY_COMPARE(shop.puts(), 1); // at once, no debounce
        QVERIFY(shop.script.contains("{\"no\":1,\"heading\":\"新标题\",\"paragraphs\":[\"一\",\"二\",\"三\"],\"data_block\":\"kittens\",\"x\":2.0}"));
        delete wb;
    }

    void syncFollowsToItsEnd_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("toast"); // empty: none
        QTest::addColumn<bool>("retry");
        QTest::addColumn<QString>("mark"); // the icon the step dots end with; empty: none
        QTest::newRow("running, running, done") << QStringList{"running", "running", "done"} << "已进入公众号草稿箱 · 未推送粉丝" << false
                                                << "check";
        QTest::newRow("failed") << QStringList{"running", "failed"} << "草稿箱已满" << true << "close";
        QTest::newRow("none is silent") << QStringList{"running", "none"} << "" << false << "";
    }
    void syncFollowsToItsEnd()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, toast);
        QFETCH(bool, retry);
        QFETCH(QString, mark);
        BackendFixture f;
        ArticleShop shop(f);
        shop.bind = QJsonObject{{"bound", true}, {"verified", true}, {"nick_name", "暖阳"}};
        shop.syncSteps = steps;
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->bindInfo().has_value());
        QTRY_COMPARE(wb->findChild<QLabel *>(QStringLiteral("phoneName"))->text(), QStringLiteral("暖阳"));
        // A short run may start and end its polling between two looks: a read of the state
        // sent after the start shows that it started.
        const QString syncPath = QStringLiteral("/api/admin/content/projects/42/sync-mp");
        const int readsBefore = f.server.count("GET", syncPath);
        async::detach(wb->startSync());
        QTRY_VERIFY(wb->polling() || f.server.count("GET", syncPath) > readsBefore);
        QTRY_VERIFY(!wb->polling());
        QTRY_VERIFY(!wb->syncing());
        // A read sent before the end was taken in may still land; after that, none follows.
        QTRY_COMPARE(f.client->openReplies(), 0);
        const int reads = f.server.count("GET", QStringLiteral("/api/admin/content/projects/42/sync-mp"));
        QTest::qWait(200);
        QCOMPARE(f.server.count("GET", QStringLiteral("/api/admin/content/projects/42/sync-mp")), reads);
        if (!toast.isEmpty())
            QTRY_VERIFY(shop.toasts->shown.contains(toast));
        else
            QVERIFY(shop.toasts->shown.isEmpty());
        QCOMPARE(bool(wb->findChild<QWidget *>(QStringLiteral("syncRetry"))), retry);
        QCOMPARE(bool(wb->findChild<QWidget *>(QStringLiteral("syncButton"))), steps.last() == u"none");
        if (!mark.isEmpty()) {
            // The last marked step dot draws the icon font's check, or its close mark for a failure.
            QString last;
            for (QWidget *dot : wb->findChildren<QWidget *>(QStringLiteral("syncStepDot")))
                for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(dot))
                    for (const char *icon : {"check", "close"})
                        if (t.text.size() == 1 && mewstead::test::drawsIcon(t.text.at(0).unicode(), QString::fromLatin1(icon)))
                            last = QString::fromLatin1(icon);
            QCOMPARE(last, mark);
        }
        delete wb;
    }

    void aRunningSyncIsFollowedAtOpenAndNotAfterClose()
    {
        BackendFixture f;
        ArticleShop shop(f);
        shop.syncAtOpen = QStringLiteral("running");
        shop.syncSteps = {QStringLiteral("running")};
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->polling());
        QTRY_VERIFY(wb->findChild<QWidget *>(QStringLiteral("syncSteps")));
        shop.syncRunning = true;
        QTRY_VERIFY(f.server.count("GET", QStringLiteral("/api/admin/content/projects/42/sync-mp")) >= 3);
        delete wb;
        // A read sent just before the close may still arrive; none is sent after it.
        QTRY_COMPARE(f.client->openReplies(), 0);
        const int reads = f.server.count();
        QTest::qWait(150);
        QCOMPARE(f.server.count(), reads);
    }

    void binding_data()
    {
        QTest::addColumn<bool>("boundAtStart");
        QTest::addColumn<bool>("closes");
        QTest::newRow("unbound, then bound") << false << true;
        QTest::newRow("a rebind while bound stays open") << true << false;
    }
    void binding()
    {
        QFETCH(bool, boundAtStart);
        QFETCH(bool, closes);
        BackendFixture f;
        ArticleShop shop(f);
        if (boundAtStart)
            shop.bind = QJsonObject{{"bound", true}, {"verified", false}, {"nick_name", "旧号"}};
        else
            shop.bindFlipsAfter = 3;
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        QTRY_VERIFY(wb->bindInfo().has_value());
        async::detach(wb->startBind());
        QTRY_VERIFY(win.route());
        QTRY_VERIFY(wb->bindPolling());
        if (closes) {
            QTRY_VERIFY(!wb->bindPolling());
            QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("公众号已绑定")));
            QTRY_VERIFY(!win.route());
            QCOMPARE(wb->findChild<QWidget *>(QStringLiteral("syncTitle")) != nullptr, true);
        } else {
            const int reads = shop.bindReads;
            QTRY_VERIFY(shop.bindReads >= reads + 3);
            QVERIFY(win.route());
            QVERIFY(!shop.toasts->shown.contains(QStringLiteral("公众号已绑定")));
        }
        delete wb;
        // A read sent just before the view went may still land; after that, none follows.
        QTest::qWait(300);
        const int reads = shop.bindReads;
        QTest::qWait(200);
        QCOMPARE(shop.bindReads, reads);
    }

    void anAuthorisationWithoutAddress()
    {
        BackendFixture f;
        ArticleShop shop(f);
        f.server.on("GET", "/api/admin/weixin/mp/auth", Answer::json(QJsonObject{{"data", QJsonObject{{"permissions", QJsonArray{}}}}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->startBind());
        QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("获取授权二维码失败")));
        QVERIFY(!win.route());
        QVERIFY(!wb->bindPolling());
        delete wb;
    }

    void styledCopy_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("takes");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("takeaway");
        QTest::newRow("copied") << QByteArray("{\"html\":\"<p>文</p>\"}") << true << "已复制带样式全文 — 到公众号编辑器粘贴即可,图片会自动转存" << false;
        QTest::newRow("empty html fails") << QByteArray("{\"html\":\"\"}") << true << "复制失败,请重试" << false;
        QTest::newRow("refused clipboard offers the page") << QByteArray("{\"html\":\"<p>文</p>\"}") << false << "" << true;
    }
    void styledCopy()
    {
        QFETCH(QByteArray, answer);
        QFETCH(bool, takes);
        QFETCH(QString, toast);
        QFETCH(bool, takeaway);
        BackendFixture f;
        ArticleShop shop(f);
        shop.clipboardTakes = takes;
        f.server.on("POST", "/api/article/render", Answer::bytes(answer, "application/json"));
        f.server.on("POST", "/api/article/pack", Answer::json(QJsonObject{{"url", "https://take.test/1"}}));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        wb->setTitleText(QStringLiteral("未存的标题"));
        async::detach(wb->copyStyled());
        QTRY_VERIFY(f.server.count("POST", QStringLiteral("/api/article/render")) == 1);
        // The script as edited now, not as last saved, with the theme and the target.
        const RecordedRequest render = f.server.requestsTo(QStringLiteral("/api/article/render")).last();
        QVERIFY(render.body.startsWith("{\"script\":{\"mode\":\"litter\",\"titles\":[\"布偶一窝\",\"备选\"],\"title\":\"未存的标题\""));
        QVERIFY(render.body.endsWith(",\"theme\":\"zadarurivo\",\"target\":\"mp\"}"));
        if (takeaway) {
            QTRY_VERIFY(win.inRoute<QWidget>() && win.route()->findChild<QWidget *>(QStringLiteral("takeawayDialog")));
            QVERIFY(shop.toasts->shown.isEmpty());
        } else {
            QTRY_VERIFY(shop.toasts->shown.contains(toast));
            QCOMPARE(f.server.count("POST", QStringLiteral("/api/article/pack")), 0);
        }
        delete wb;
    }

    void theRealClipboardHoldsHtmlAndPlainText()
    {
        BackendFixture f;
        ArticleShop shop(f);
        ArticleSeams::instance().copyHtml = ArticleSeams::defaults().copyHtml;
        f.server.on("POST", "/api/article/render",
                    Answer::bytes("{\"html\":\"<style>p{color:red}</style><p>第一段</p>\\n<p>第二段</p>\"}", "application/json"));
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        async::detach(wb->copyStyled());
        QTRY_VERIFY(!shop.toasts->shown.isEmpty());
        if (!shop.toasts->shown.contains(QStringLiteral("已复制带样式全文 — 到公众号编辑器粘贴即可,图片会自动转存")))
            QSKIP("no clipboard on this platform");
        const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime->html().contains(QStringLiteral("<p>第一段</p>")));
        QCOMPARE(mime->text(), QStringLiteral("第一段 第二段"));
        delete wb;
    }

    void addressesOpenOnlyOverTheWeb_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("openerWorks");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://site.test/a" << true << true;
        QTest::newRow("browser cannot start") << "https://site.test/a" << false << false;
        QTest::newRow("file address") << "file:///etc/passwd" << true << false;
        QTest::newRow("script address") << "javascript:alert(1)" << true << false;
        QTest::newRow("no scheme") << "site.test/a" << true << false;
    }
    void addressesOpenOnlyOverTheWeb()
    {
        QFETCH(QString, address);
        QFETCH(bool, openerWorks);
        QFETCH(bool, opened);
        BackendFixture f;
        ArticleShop shop(f);
        shop.openerWorks = openerWorks;
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        wb->openUrl(address);
        const bool handedOver = shop.opened.contains(address);
        QCOMPARE(handedOver && openerWorks, opened);
        if (!opened) {
            QCOMPARE(shop.copied, QStringList{address});
            QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("已复制链接,请手动打开")));
        } else {
            QVERIFY(shop.copied.isEmpty());
        }
        if (address.startsWith(u"file") || address.startsWith(u"javascript"))
            QVERIFY(!handedOver);
        delete wb;
    }

    void coversAreSavedUnderDownloads_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("file"); // empty: nothing written
        QTest::addColumn<bool>("linkAtName"); // a link to a file elsewhere already sits at the name
        QTest::newRow("reserved characters") << "A/B:C" << QByteArray("JPEGDATA") << "A_B_C·主封面2.35x1.jpg" << false;
        QTest::newRow("two lines") << "布偶\n一窝" << QByteArray("JPEGDATA") << "布偶_一窝·主封面2.35x1.jpg" << false;
        QTest::newRow("empty download") << "布偶一窝" << QByteArray() << "" << false;
        QTest::newRow("a link at the name") << "布偶" << QByteArray("JPEGDATA") << "布偶·主封面2.35x1.jpg" << true;
    }
    void coversAreSavedUnderDownloads()
    {
        QFETCH(QString, title);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, file);
        QFETCH(bool, linkAtName);
        BackendFixture f;
        StorageService::setToken(QStringLiteral("secret-token"));
        mewstead::test::LoopbackServer foreign;
        foreign.on("GET", "/cover.jpg", Answer::bytes(bytes, "image/jpeg"));
        ArticleShop shop(f);
        ArticleWindow win;
        ArticleWorkbench *wb = shop.open(win);
        wb->setTitleText(title);
        QDir(f.home.home()).mkpath(QStringLiteral("Downloads"));
        const QString elsewhere = f.home.home() + QStringLiteral("/elsewhere.jpg");
        if (linkAtName) {
            QFile other(elsewhere);
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write("OLD") == 3);
            other.close();
            QVERIFY(QFile::link(elsewhere, f.home.home() + QStringLiteral("/Downloads/") + file));
        }
        async::detach(wb->saveCover(foreign.url(QStringLiteral("/cover.jpg")).toString(), QStringLiteral("主封面2.35x1")));
        QTRY_COMPARE(foreign.count("/cover.jpg"), 1);
        // A foreign host gets no credentials.
        QVERIFY(foreign.last().header("authorization").isEmpty());
        const QStringList files = QDir(f.home.home() + QStringLiteral("/Downloads")).entryList(QDir::Files);
        if (file.isEmpty()) {
            QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("封面保存失败,请重试")));
            QVERIFY(QDir(f.home.home() + QStringLiteral("/Downloads")).entryList(QDir::Files).isEmpty());
        } else {
            QTRY_VERIFY(shop.toasts->shown.contains(QStringLiteral("已存到下载文件夹:") + file));
            QFile saved(f.home.home() + QStringLiteral("/Downloads/") + file);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            QCOMPARE(saved.readAll(), bytes);
            // The link was replaced by a file of ours; what it pointed at is as it was.
            QVERIFY(!QFileInfo(saved.fileName()).isSymLink());
            if (linkAtName) {
                QFile other(elsewhere);
                QVERIFY(other.open(QIODevice::ReadOnly));
                QCOMPARE(other.readAll(), QByteArray("OLD"));
            }
        }
        (void)files;
        delete wb;
    }

    void columnsAndScreenshots_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::newRow("1400") << 1400 << true;
        QTest::newRow("819 for the columns") << 819 + 40 << false;
        // A 1366 window with the assistant open: split 10 : 8 the right column's cards were cut.
        QTest::newRow("826 for the columns") << 826 + 40 << false;
        QTest::newRow("1031 for the columns") << 1031 + 40 << false;
        QTest::newRow("1032 for the columns") << 1032 + 40 << true;
    }
    void columnsAndScreenshots()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        BackendFixture f;
        ArticleShop shop(f);
        shop.bind = QJsonObject{{"bound", true}, {"verified", true}, {"nick_name", "暖阳猫舍"}};
        ArticleWindow win;
        win.w.resize(width, 860);
        ArticleWorkbench *wb = shop.open(win);
        wb->resize(width, 860);
        QTRY_VERIFY(wb->bindInfo().has_value());
        QTRY_COMPARE(wb->columnsWide(), wide);
        // The side columns' cards fit their column (a wider card was clipped at its right).
        for (const char *column : {"articleLeft", "articleRight"}) {
            auto *scroll = wb->findChild<QScrollArea *>(QLatin1String(column));
            QVERIFY(scroll);
            QTRY_VERIFY2(scroll->widget()->width() <= scroll->viewport()->width(), column);
        }
        if (!wide) {
            QTRY_COMPARE(wb->columnWidths(), (QList<int>{340, 360, 260}));
        } else {
            QTRY_VERIFY(wb->columnWidths().at(1) == 380 && wb->columnWidths().at(0) > wb->columnWidths().at(2));
            QVERIFY(wb->columnWidths().at(0) >= 340 && wb->columnWidths().at(2) >= 260);
            // The side columns share what the middle and the two 20 px gaps leave, 10 : 8 (to a pixel).
            const QList<int> cols = wb->columnWidths();
            QCOMPARE(cols.at(0) + cols.at(1) + cols.at(2) + 40, width - 40);
            QVERIFY2(qAbs(cols.at(0) * 8 - cols.at(2) * 10) <= 18, qPrintable(QString::number(cols.at(0)) + u" : "_qs + QString::number(cols.at(2))));
            // Side by side, every column shows its texts whole (the row scrolls sideways only
            // when narrow).
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(wb))
                QVERIFY2(!mewstead::test::cutAtTheRight(t), qPrintable(t.text));
        }
        QTest::qWait(400);
        wb->grab().save(QStringLiteral("%1/article-workbench-%2.png").arg(mewstead::test::screenshotDir(QStringLiteral("content"))).arg(width));
        delete wb;
    }
};

MEWSTEAD_TEST(TestArticleWorkbench)
#include "test_article_workbench.moc"
