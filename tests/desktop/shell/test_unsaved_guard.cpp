// Leaving the page designer with unsaved changes asks first, on the stage, when the window
// closes, on a logout and on a switch to another cattery: "保存" stores the page and goes,
// "不保存" goes without it, "留在这里" stays.

#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/account_sheet.h"
#include "desktop/features/storefront/module_forms/module_forms.h"
#include "desktop/features/storefront/shop_editor/shop_editor.h"
#include "desktop/shell/exit_guard.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/await.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

// The page as the server keeps it: a JSON array inside a string, which the detail reply carries in
// its "content" field. One module is enough, since the tests only need a page that can be marked
// as changed.
const QString kPage = QStringLiteral(
    "[{\"id\":1,\"type\":1,\"key\":\"title\",\"name\":\"标题\",\"object\":{\"title\":\"T\"}}]");

// One stage with the page designer on it, over a fake server. `reduced` takes the motion setting
// in its initializer, which runs before the constructor's body switches motion off, so the
// destructor can put the old value back.
struct Rig : OverlayWindow {
    BackendFixture f;
    WorkbenchController c;
    StageFrame *frame = nullptr;
    bool reduced = AT::reduceMotion();

    Rig() : OverlayWindow(WindowSetup{.size = QSize(1400, 900), .activate = true})
    {
        AT::setReduceMotion(true);
        storefront::installModuleForms();
        // The name in this reply matters: leavingTheStageAsks() looks for 「首页」 in the question's
        // text, so changing it here breaks that check.
        f.server.on("GET", "/api/admin/shops/detail/*",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonObject{{"id", 10}, {"name", QStringLiteral("首页")},
                                                                  {"content", kPage}, {"global_config", "{}"}}}}));
        f.server.on("PUT", "/api/admin/shops/update/*", Answer::json(QJsonObject{{"code", 0}}));
        f.server.on("GET", "/api/admin/decor/clicks", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{}}}));
        f.server.on("GET", "/api/admin/marketing/settings",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"special_zone", false}}}}));
        // The view registry is shared by the whole process, so the designer's builder would stay
        // for later tests; the destructor replaces it with an empty one.
        registerViewBuilder(QStringLiteral("miniEditor"), [](QWidget *context, const ViewParams &params) {
            return storefront::miniEditorView(context, params);
        });
        auto *lay = new QVBoxLayout(&w);
        lay->setContentsMargins(0, 0, 0, 0);
        frame = new StageFrame(c, &w);
        lay->addWidget(frame);
        c.setLoggedIn(true);
    }
    ~Rig()
    {
        // The frame is deleted by hand because `w` belongs to the base, which is destroyed after
        // the members: left to its parent, the frame would outlive the controller it was built on.
        delete frame;
        registerViewBuilder(QStringLiteral("miniEditor"), {});
        AT::setReduceMotion(reduced);
    }
    // Opens the designer after the overview and changes its page.
    storefront::ShopEditor *openChanged()
    {
        c.dispatch(rail(QStringLiteral("miniEditor"), {{"id", "10"}}));
        storefront::ShopEditor *editor = nullptr;
        // The view may appear after the dispatch has returned, so the editor is looked up again on
        // each turn of the wait. After 5 s without one the result is null, which the callers check
        // before they use it.
        if (!QTest::qWaitFor([&] { return (editor = frame->findChild<storefront::ShopEditor *>()) != nullptr; }, 5000))
            return nullptr;
        // Marks the page as changed without touching a form; the tests then confirm it through
        // dirty().
        editor->moduleChanged();
        return editor;
    }
    // Counts the saves of shop 10 alone, the id that openChanged() opens.
    int puts() const { return f.server.count("PUT", QStringLiteral("/api/admin/shops/update/10")); }
    // The question's button, over whatever else is open (the account sheet stays under it).
    QWidget *choice(const QString &name) const
    {
        // All open routes are searched, not just one, because the account sheet and the question
        // can be open together.
        for (DialogRoute *r : routes())
            if (QWidget *button = r->findChild<QWidget *>(name))
                return button;
        return nullptr;
    }
    bool choose(const QString &name)
    {
        // Two waits: the button must first be there and visible, then, after the click, the
        // question must go. False from either means a timeout, and the test stops there.
        QWidget *button = nullptr;
        if (!QTest::qWaitFor([&] { return (button = choice(name)) && button->isVisible(); }, 3000))
            return false;
        // The click may destroy the button along with its dialog, so it is watched through a
        // QPointer; the question counts as gone when the button is deleted or no route holds one
        // of that name.
        QPointer<QWidget> question(button);
        clickOn(button);
        return QTest::qWaitFor([&] { return !question || !choice(name); }, 3000);
    }
};

} // namespace

class TestUnsavedGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leavingTheStageAsks_data()
    {
        // `puts` is the number of save requests expected. Only "save" sends one, which tells it
        // apart from "discard", although both leave.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<int>("puts");
        QTest::newRow("stay") << QStringLiteral("unsavedStay") << false << 0;
        QTest::newRow("discard") << QStringLiteral("unsavedDiscard") << true << 0;
        QTest::newRow("save") << QStringLiteral("unsavedSave") << true << 1;
    }
    void leavingTheStageAsks()
    {
        QFETCH(QString, answer);
        QFETCH(bool, leaves);
        QFETCH(int, puts);
        Rig rig;
        QPointer<storefront::ShopEditor> editor = rig.openChanged();
        QVERIFY(editor && editor->dirty());
        QVERIFY(rig.frame->backButton()->isVisible());

        rig.clickOn(rig.frame->backButton());
        QTRY_VERIFY(rig.choice(answer));
        QCOMPARE(rig.c.intent().viewId, QStringLiteral("miniEditor")); // nothing left yet
        const QLabel *body = rig.route()->findChild<QLabel *>(QStringLiteral("unsavedBody"));
        QVERIFY(body && body->text().contains(QStringLiteral("「首页」的装修")));
        QVERIFY(rig.choose(answer));
        QTRY_COMPARE(rig.puts(), puts);
        QTRY_COMPARE(rig.c.intent().viewId, leaves ? QStringLiteral("overview") : QStringLiteral("miniEditor"));
        // The editor must still exist in all three rows: leaving the stage does not delete it, so
        // its dirty flag can be read afterwards. Discarding clears that flag just as saving does,
        // but with no request sent.
        QVERIFY(editor);
        QCOMPARE(editor->dirty(), !leaves);

        // Once saved or dropped, the way is free; a page kept changed asks again.
        QTRY_VERIFY(!rig.frame->askingLeave());
        // The second departure shows what the first answer left behind. After "save" or "discard"
        // the calendar is there as soon as dispatch() returns; after "stay" the intent does not
        // move and a new question comes up.
        rig.c.dispatch(rail(QStringLiteral("calendar")));
        QCOMPARE(rig.c.intent().viewId, leaves ? QStringLiteral("calendar") : QStringLiteral("miniEditor"));
        QCOMPARE(rig.frame->askingLeave(), !leaves);
        QTRY_COMPARE(bool(rig.route()), !leaves);
    }

    // The designer's page belongs to the cattery it was opened under: a logout or a switch asks
    // before it, so the page is never kept behind to be saved under another identity.
    void changingIdentityAsks_data()
    {
        QTest::addColumn<bool>("logout");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<int>("puts");
        // Two ways out times three answers give six rows, such as "logout, stay" and "switch,
        // save".
        for (const bool logout : {true, false}) {
            const char *what = logout ? "logout" : "switch";
            QTest::addRow("%s, stay", what) << logout << QStringLiteral("unsavedStay") << false << 0;
            QTest::addRow("%s, discard", what) << logout << QStringLiteral("unsavedDiscard") << true << 0;
            QTest::addRow("%s, save", what) << logout << QStringLiteral("unsavedSave") << true << 1;
        }
    }
    void changingIdentityAsks()
    {
        QFETCH(bool, logout);
        QFETCH(QString, answer);
        QFETCH(bool, changes);
        QFETCH(int, puts);
        Rig rig;
        rig.f.server.on("GET", "/api/admin/structure/my-profile", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        // Two merchants with 7 as the current one, so the click on the second row of the sheet
        // asks for a switch.
        rig.f.server.on("GET", "/api/admin/structure/merchants",
                        Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"merchant_id", 7}, {"mewstead_name", "暖阳猫舍"}},
                                                                     QJsonObject{{"merchant_id", 8}, {"mewstead_name", "新猫舍"}}}}}));
        rig.f.server.on("GET", "/api/admin/structure/current",
                        Answer::json(QJsonObject{{"data", QJsonObject{{"current_merchant_id", 7}}}}));
        rig.f.server.on("PUT", "/api/admin/structure/merchant/switch", Answer::json(QJsonObject{{"code", 0}}));
        rig.f.server.on("GET", "/api/admin/user", Answer::json(QJsonObject{{"data", QJsonObject{{"name", "林晓"}, {"role", "owner"}}}}));
        QPointer<storefront::ShopEditor> editor = rig.openChanged();
        QVERIFY(editor && editor->dirty());

        auto shown = showAccountDialog(&rig.w, rig.c);
        AccountSheet *sheet = nullptr;
        // The sheet fills itself from the server; its rows and its logout button are used only
        // once loading has ended.
        QTRY_VERIFY((sheet = rig.inRoute<AccountSheet>()) && !sheet->loading());
        if (logout) {
            rig.clickOn(sheet->findChild<QWidget *>(QStringLiteral("logout")));
        } else {
            QCOMPARE(sheet->rows().size(), 2);
            rig.clickOn(sheet->rows().at(1));
        }
        QTRY_VERIFY(rig.choice(answer));
        // Nothing has changed while the question stands.
        QVERIFY(rig.c.loggedIn());
        // The switch must not be sent before the answer: a request already out could not be taken
        // back by "stay".
        QCOMPARE(rig.f.server.count("/api/admin/structure/merchant/switch"), 0);
        QVERIFY(rig.choose(answer));
        QTRY_COMPARE(rig.puts(), puts);
        if (logout)
            QTRY_COMPARE(rig.c.loggedIn(), !changes);
        else
            QTRY_COMPARE(rig.f.server.count("/api/admin/structure/merchant/switch"), changes ? 1 : 0);
        // Staying leaves the session or the cattery as it was, and the designer still shown with
        // its change unsaved.
        if (!changes) {
            QVERIFY(editor && editor->dirty());
            QCOMPARE(rig.c.intent().viewId, QStringLiteral("miniEditor"));
        }
        // The sheet goes with a switch; after "留在这里" it is still open.
        if (DialogRoute *r = rig.route())
            r->pop();
        // The dialog's task is awaited here so that it ends before the rig is destroyed; a route
        // still open is popped first, as the task would otherwise have a sheet to wait for.
        await(std::move(shown));
    }

    void closingTheWindowAsks()
    {
        Rig rig;
        QPointer<storefront::ShopEditor> editor = rig.openChanged();
        QVERIFY(editor && editor->dirty());
        ExitQueues queues;
        queues.unsavedWork = [] { return unsaved::pendingWithin(); };
        ExitGuard guard(queues, &rig.w);

        // The list is shared with the detached coroutine, which can still be suspended when a
        // failed check returns from this test. `ask` captures nothing and takes both values as
        // parameters, because parameters are copied into the coroutine's frame while captures stay
        // in the lambda.
        auto answers = std::make_shared<QList<bool>>();
        auto ask = [](ExitGuard *g, std::shared_ptr<QList<bool>> out) -> QCoro::Task<> {
            const bool ok = co_await g->confirmExit();
            out->append(ok);
        };
        async::detach(ask(&guard, answers));
        QVERIFY(rig.choose(QStringLiteral("unsavedStay")));
        QTRY_COMPARE(answers->size(), 1);
        QCOMPARE(answers->last(), false);
        QVERIFY(editor->dirty());

        // The same guard is asked a second time: an exit refused by "stay" must not block or
        // decide the next one.
        async::detach(ask(&guard, answers));
        QVERIFY(rig.choose(QStringLiteral("unsavedSave")));
        QTRY_COMPARE(answers->size(), 2);
        QCOMPARE(answers->last(), true);
        // Compared without waiting: by the time confirmExit() answers true, the save has already
        // reached the server, so the window cannot close ahead of it.
        QCOMPARE(rig.puts(), 1);
        QVERIFY(!editor->dirty());
    }
};

MEWSTEAD_TEST(TestUnsavedGuard)
#include "test_unsaved_guard.moc"
