/*
 * Runs the detail-page settings view against a loopback service and checks what it shows, what it
 * sends and what it puts back when a save fails. Rig registers the service's answers, builds the
 * view and finds the page inside it; the slots then call the page or tap its widgets and compare
 * the recorded requests. The hero choice is saved into the category document and the button text
 * into the shop's detail configuration, each with its own route. Saves run asynchronously, so a
 * slot calls load() first and waits for saving() to end before it looks at a result. The read-only
 * flag belongs to the process, and Rig's destructor clears it.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/app/storefront/preview_cats.h"
#include "desktop/features/storefront/decor/decor_template_notice.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/detail_page.h"
#include "desktop/features/storefront/settings/turning_caret.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;

namespace {

// The detail view over a loopback service that keeps what is written to it.
struct Rig {
    // Declared before the view, so it is destroyed after it: the service outlives the widgets that
    // talk to it.
    BackendFixture f;
    std::unique_ptr<QWidget> view;
    DetailPage *page = nullptr;
    // "other" is a key the page has no field for; buttonTextKeepsTheOtherKeys checks that it
    // survives a save.
    QJsonObject config{{"contactBtnText", "添加微信"}, {"other", 3}};

    // The routes are registered before the view is built, so whatever it asks for while loading
    // finds its answer. Templates passed in become the answer for the shop's decorated pages.
    explicit Rig(bool readOnly = false, QJsonArray templates = {})
    {
        storefront::resetPreviewCatsForTests();
        f.server.on("GET", "/api/admin/category", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("PUT", "/api/admin/category/update", Answer::json(QJsonObject{{"code", 0}}));
        // Reads config when the request arrives, so a slot can still replace it between
        // constructing the Rig and load().
        f.server.on("GET", "/api/admin/shops/detail/config", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"config", config}}}});
        });
        // The body holds the configuration as JSON text inside a string, so it is parsed a second
        // time. It replaces the stored one whole: a key the page left out would be gone.
        f.server.on("PUT", "/api/admin/shops/detail/config", [this](const RecordedRequest &r) {
            config = QJsonDocument::fromJson(r.jsonObject().value("config").toString().toUtf8()).object();
            return Answer::json(QJsonObject{{"code", 0}});
        });
        f.server.on("GET", "/api/admin/shops", Answer::json(templates));
        f.server.on("GET", "/api/admin/shops/deleted", Answer::json(QJsonObject{{"revisions", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        Backend::setReadOnly(readOnly);
        view.reset(miniDetailView(nullptr));
        view->resize(1200, 860);
    }
    // Without this, a read-only Rig would leave the slots after it unable to save.
    ~Rig() { Backend::setReadOnly(false); }
    // The page appears only once the documents have loaded, so finding it is the sign of success;
    // after 5 seconds this gives up and returns false. It also sets page, which is null before.
    bool load()
    {
        return QTest::qWaitFor([&] { return (page = view->findChild<DetailPage *>()) != nullptr; }, 5000);
    }
    QList<PtChoiceTile *> tiles() const { return page->findChildren<PtChoiceTile *>(QStringLiteral("detailHeroTile")); }
    // The preview is a top-level window of its own and not a child of the view, so it is looked
    // for among the application's windows. Null while no such window has a node tree yet.
    const pc::Node *preview(const QString &tag) const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<pc::MiniPageView *>(w); v && v->objectName() == u"detailPreview" && v->root())
                return pc::find(*v->root(), tag);
        return nullptr;
    }
    // Takes the first text node below the button. An empty result, when there is no preview or no
    // button, lets callers poll until it is drawn.
    QString buttonShown() const
    {
        const pc::Node *b = preview(QStringLiteral("contact-button"));
        const std::vector<const pc::Node *> texts = b ? pc::findAll(*b, QString()) : std::vector<const pc::Node *>{};
        for (const pc::Node *n : texts)
            if (n->kind == pc::Node::Kind::Text)
                return n->text;
        return {};
    }
};

} // namespace

class TestDetailPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The stored "添加微信" counts as a default and not as the shop's own words: the page reads it as
    // empty, and the preview shows "微信咨询" in its place.
    void opensWithTheOlderDefaultReadAsEmpty()
    {
        Rig rig;
        QVERIFY(rig.load());
        QCOMPARE(rig.page->hero(), u"video_first"_qs);
        QCOMPARE(rig.page->buttonText(), QString());
        QCOMPARE(rig.page->buttonInput()->lineEdit()->text(), QString());
        QTRY_COMPARE(rig.buttonShown(), u"微信咨询"_qs);
        // No cat for sale: the sample cat.
        QVERIFY(rig.preview("cat-name"));
        QCOMPARE(rig.preview("cat-name")->text, u"示例"_qs);
        QCOMPARE(rig.preview("media-pill")->children.front()->text, u"照片 · 1/4"_qs);
        // Not decorated: no notice.
        QVERIFY(!rig.page->findChild<DecorTemplateNotice *>()->row());
    }

    // A hero save reads the category document again and writes it back with the hero set, so each
    // choice costs a GET and a PUT.
    void heroGoesThroughAFreshDocument()
    {
        Rig rig;
        QVERIFY(rig.load());
        auto *row = rig.page->findChild<PtRow *>(QStringLiteral("detailHeroRow"));
        auto *caret = rig.page->findChild<TurningCaret *>(QStringLiteral("detailHeroCaret"));
        QVERIFY(caret && !row->showsChevron());
        QCOMPARE(caret->turn(), 0.0);
        row->tap();
        QVERIFY(rig.page->chooserOpen());
        // The caret turns a quarter turn while the choices are open.
        QVERIFY(caret->isOpen());
        QTRY_COMPARE(caret->turn(), 1.0);
        // "视频在前" is shown, but the loaded header does not hold it: it is saved all the same.
        rig.page->chooseHero(QStringLiteral("video_first"));
        QVERIFY(!rig.page->chooserOpen());
        QVERIFY(!caret->isOpen());
        QVERIFY(rig.f.server.waitForPath("/api/admin/category/update"));
        // One read for the load and one just before the save.
        QCOMPARE(rig.f.server.count("GET", "/api/admin/category"), 2);
        const QJsonObject body = rig.f.server.last().jsonObject();
        // The service's document is empty, so the hero is alone in header_config, while the style
        // and the category list are filled with defaults. A key the document lacks, such as
        // is_hidden_total, is not made up.
        QCOMPARE(body.value("header_config"), QJsonValue(QJsonObject{{"detail_hero", "video_first"}}));
        QCOMPARE(body.value("style_type"), QJsonValue("card"));
        QVERIFY(body.value("category").toString().startsWith(u"[{\"title\":\"待售区\""));
        QVERIFY(!body.contains("is_hidden_total"));
        rig.page->chooseHero(QStringLiteral("photo_first"));
        QCOMPARE(rig.page->hero(), u"photo_first"_qs);
        QTRY_COMPARE(rig.f.server.count("PUT", "/api/admin/category/update"), 2);
        // The count rises when the request arrives, before its answer is handled, so the end of
        // the save is waited for separately.
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.page->saver()->state(), PtSaveState::saved);
    }

    // Both commits are sent, in order and each with the whole configuration. The text is trimmed,
    // and an empty one is stored as empty while the preview goes back to the default.
    void buttonTextKeepsTheOtherKeys()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.page->commitButtonText(QStringLiteral(" 问问 "));
        rig.page->commitButtonText(QString());
        QCOMPARE(rig.page->buttonText(), QString());
        QTRY_VERIFY(!rig.page->saving());
        const QList<RecordedRequest> puts = rig.f.server.requestsTo("/api/admin/shops/detail/config");
        QStringList sent;
        for (const RecordedRequest &r : puts)
            if (r.method == "PUT")
                sent << r.jsonObject().value("config").toString();
        // The texts can be compared literally because QJsonObject keeps its keys sorted.
        QCOMPARE(sent, (QStringList{u"{\"contactBtnText\":\"问问\",\"other\":3}"_qs, u"{\"contactBtnText\":\"\",\"other\":3}"_qs}));
        QCOMPARE(rig.buttonShown(), u"微信咨询"_qs);
    }

    // A→B, then B→C, saved one after another: a failure puts back what the service last accepted.
    void failedSavesPutBackWhatWasAccepted_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QString>("shown");
        QTest::newRow("B fails, C passes") << QList<int>{500, 200} << "丙";
        QTest::newRow("both fail") << QList<int>{500, 500} << "甲";
        // 乙 was accepted before 丙 failed, so the page returns to 乙 and not to the loaded 甲.
        QTest::newRow("C fails") << QList<int>{200, 500} << "乙";
    }
    void failedSavesPutBackWhatWasAccepted()
    {
        QFETCH(QList<int>, statuses);
        Rig rig;
        rig.config = QJsonObject{{"contactBtnText", "甲"}};
        QVERIFY(rig.load());
        QList<Answer> answers;
        // The delay keeps each save under way for a while, so the second commit is made before the
        // first is answered.
        for (int s : statuses)
            answers << (s == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(s)).delayed(40);
        rig.f.server.queue("PUT", "/api/admin/shops/detail/config", answers);
        rig.page->commitButtonText(QStringLiteral("乙"));
        rig.page->commitButtonText(QStringLiteral("丙"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.page->saving(), 10000);
        QTEST(rig.page->buttonText(), "shown");
        QTEST(rig.page->buttonInput()->lineEdit()->text(), "shown");
    }

    // The new hero shows at once, before the service has answered; the 500 then brings the old one
    // back.
    void aFailedHeroSaveShowsTheOldHero()
    {
        Rig rig;
        QVERIFY(rig.load());
        rig.f.server.on("PUT", "/api/admin/category/update", Answer::status(500));
        rig.page->chooseHero(QStringLiteral("photo_first"));
        QCOMPARE(rig.page->hero(), u"photo_first"_qs);
        QTRY_COMPARE(rig.page->hero(), u"video_first"_qs);
        QCOMPARE(rig.page->saver()->state(), PtSaveState::failed);
    }

    void readOnlyWritesNothing()
    {
        Rig rig(true);
        QVERIFY(rig.load());
        QVERIFY(!rig.page->buttonInput()->lineEdit()->isEnabled());
        // The chooser may still be opened in read-only mode; only the choice is refused.
        rig.page->findChild<PtRow *>(QStringLiteral("detailHeroRow"))->tap();
        QVERIFY(rig.page->chooserOpen());
        rig.tiles()[1]->tap();
        // Called directly as well, so the refusal has to hold in the page itself and not just in
        // its widgets.
        rig.page->chooseHero(QStringLiteral("photo_first"));
        rig.page->commitButtonText(QStringLiteral("x"));
        // There is no event to wait for when nothing should happen; the pause gives a stray
        // request time to arrive.
        QTest::qWait(50);
        QCOMPARE(rig.page->hero(), u"video_first"_qs);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/category/update"), 0);
        QCOMPARE(rig.f.server.count("PUT", "/api/admin/shops/detail/config"), 0);
    }

    void aDecoratedPageShowsItsNotice()
    {
        Rig rig(false, QJsonArray{QJsonObject{{"id", 5}, {"page_type", "detail"}}});
        QVERIFY(rig.load());
        auto *notice = rig.page->findChild<DecorTemplateNotice *>();
        QVERIFY(notice && notice->row());
        auto *row = notice->findChild<PtRow *>(QStringLiteral("decorNoticeRow"));
        QCOMPARE(row->settings().title, u"继续装修详情页"_qs);
        QVERIFY(row->settings().subtitle.isEmpty());
    }

    // Works without Rig, whose load() waits for a page that never comes here. The configuration
    // answers well, so one failed document is enough to show the retry row.
    void aFailedDocumentFailsTheLoad()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/category", Answer::status(500));
        f.server.on("GET", "/api/admin/shops/detail/config", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        std::unique_ptr<QWidget> view(miniDetailView(nullptr));
        PtRow *retry = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (retry = view->findChild<PtRow *>(QStringLiteral("ptRetryRow"))); }, 5000));
        QCOMPARE(retry->settings().title, u"没拉到猫详情页设置,点这里重试"_qs);
    }

    void pictures()
    {
        Rig rig;
        QVERIFY(rig.load());
        QVERIFY(showExposed(*rig.view, QSize(1200, 860)));
        rig.page->toggleChooser();
        // Lets the chooser finish opening before its tiles are measured.
        QTest::qWait(300);
        const Drawn shot(rig.view.get());
        QVERIFY(shot.save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/detail_page.png")));
        // The open chooser: its two tiles side by side, equally wide, their tops aligned.
        const QList<PtChoiceTile *> tiles = rig.view->findChildren<PtChoiceTile *>();
        QCOMPARE(tiles.size(), 2);
        const QRect a = shot.rectOf(tiles[0]), b = shot.rectOf(tiles[1]);
        QCOMPARE(a.top(), b.top());
        // One pixel of difference is allowed, since an odd width cannot be halved evenly: 501
        // gives 250 and 251.
        QVERIFY2(qAbs(a.width() - b.width()) <= 1, qPrintable(QStringLiteral("%1 and %2 wide").arg(a.width()).arg(b.width())));
        QVERIFY(a.right() < b.left() || b.right() < a.left());
    }
};

// A Q_OBJECT class defined in a .cpp needs its moc file included at the end, or its meta-object is
// undefined at link time.
MEWSTEAD_TEST(TestDetailPage)
#include "test_detail_page.moc"
