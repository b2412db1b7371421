// The whole program against the stand-in's routes, driven through its widgets
// as a person would: sign in by password, visit every rail module, open and
// close the peek and the command palette, talk to the assistant, switch the
// look and sign out. Each step leaves a picture in <build>/screenshots/run/
// and the warnings the program printed are listed at the end.

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/assistant/agent_turns.h"
#include "desktop/app/workbench/session_hooks.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/account/login_screen.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/cat_list_view.h"
#include "desktop/features/cats/dossier/cat_outputs_section.h"
#include "desktop/features/cats/dossier/cat_record_media.h"
#include "desktop/features/cats/dossier/dossier_album.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/features/treatment/tx_desk_view.h"
#include "desktop/features/treatment/recipes/tx_drugs_page.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/register_areas.h"
#include "desktop/shell/root_view.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/shell/workbench_page.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextEdit>

namespace {
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << message;
    if (g_previous)
        g_previous(type, context, message);
}

QString shotDir()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/run");
    QDir().mkpath(dir);
    return dir;
}


} // namespace

class RunThroughTest : public QObject {
    Q_OBJECT
    int m_shot = 0;
    QWidget *m_root = nullptr;

    void shot(const QString &name)
    {
        QTest::qWait(260); // past the entrance and the first answers
        m_root->grab().save(QStringLiteral("%1/%2-%3.png").arg(shotDir()).arg(++m_shot, 2, 10, QChar('0')).arg(name));
    }

private Q_SLOTS:
    void initTestCase() { g_previous = qInstallMessageHandler(collect); }
    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previous);
        for (const QString &w : std::as_const(g_warnings))
            qInfo("warning seen: %s", qPrintable(w));
    }

    void wholeProgram()
    {
        mewstead::test::BackendFixture f;
        f.server.setRecording(false);
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        const QByteArray base = f.server.baseUrl().toUtf8();
        qputenv("MEWSTEAD_WEB_HOST", base);
        qputenv("MEWSTEAD_CDN_HOST", base);
        qputenv("MEWSTEAD_OSS_HOST", base + "/oss");
        qputenv("MEWSTEAD_UPDATE_MANIFEST", base + "/static/desktop/manifest.json");

        WorkbenchController c;
        c.setTrustTestRunner(false);
        // The fixture adopts its client without Backend::init, which is what
        // marks the facade ready; the conversation asks for its service directly.
        c.chat()->service = [] { return Backend::agent(); };
        RootView root(&c);
        registerSessionHooks();
        registerAllAreas(); // as the program's start does
        c.registerAsCurrent();
        c.onInit(); // as the root view does with the controller it makes
        m_root = &root;
        root.resize(1440, 900);
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        root.activateWindow(); // shortcuts go to the active window
        QVERIFY(QTest::qWaitForWindowActive(&root));
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::login, 10000);
        shot(QStringLiteral("login"));

        // Sign in by password.
        auto *login = qobject_cast<LoginScreen *>(root.gate()->content());
        QVERIFY(login);
        mewstead::test::tapInnermost(login->tab(1));
        QTRY_VERIFY(login->passwordField()->isVisible());
        login->phoneField()->setFocus();
        QTest::keyClicks(login->phoneField(), QStringLiteral("13800000000"));
        QTest::keyClicks(login->passwordField(), QStringLiteral("mewstead123"));
        mewstead::test::tapInnermost(login->privacyBox());
        QVERIFY(login->agreed());
        shot(QStringLiteral("login-filled"));
        mewstead::test::tapInnermost(login->submitButton());
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::workbench, 10000);
        QVERIFY(c.loggedIn());
        shot(QStringLiteral("workbench"));

        // Every rail module, by its button.
        auto *page = qobject_cast<WorkbenchPage *>(root.gate()->content());
        QVERIFY(page);
        QStringList unreachable;
        for (const RailModule &m : railModules()) {
            QWidget *button = root.findChild<QWidget *>(QStringLiteral("railBtn_") + m.id);
            if (!button || !button->isVisible()) {
                unreachable << m.id;
                continue;
            }
            mewstead::test::tapInnermost(button);
            QTRY_COMPARE(c.intent().viewId, m.viewId);
            StageFrame *frame = root.findChild<StageFrame *>();
            QVERIFY(frame);
            QVERIFY2(frame->stage()->currentView(), qPrintable(m.id));
            shot(QStringLiteral("rail-") + m.id);
        }
        QVERIFY2(unreachable.isEmpty(), qPrintable(unreachable.join(", ")));

        // The cat register: the herd, then the first cat's dossier beside it.
        c.dispatch(ViewIntent{QStringLiteral("cats"), {}, ViewSource::rail});
        QTRY_VERIFY(mewstead::test::visibleChild<CatListView>(&root));
        CatListView *cats = mewstead::test::visibleChild<CatListView>(&root);
        QTRY_VERIFY_WITH_TIMEOUT(!cats->rowsSeen().isEmpty(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(mewstead::test::visibleChild<CatDetailPanel>(&root) && mewstead::test::visibleChild<CatDetailPanel>(&root)->hasRecord()
                                     && mewstead::test::visibleChild<CatDetailPanel>(&root)->auxStored() > 0,
                                 5000);
        QVERIFY(!mewstead::test::visibleChild<CatDetailPanel>(&root)->weightsUnread());
        QVERIFY(!mewstead::test::visibleChild<CatDetailPanel>(&root)->offspringUnread());
        shot(QStringLiteral("cats"));
        // Its album on the stand-in: the record pictures and the stored outputs load.
        CatDetailPanel *dossier = mewstead::test::visibleChild<CatDetailPanel>(&root);
        dossier->setCurrentTab(QStringLiteral("album"));
        auto *album = qobject_cast<DossierAlbumTab *>(dossier->tabBody());
        QVERIFY(album);
        QTRY_COMPARE_WITH_TIMEOUT(album->outputs()->box()->phase(), AsyncBoxBase::Phase::Shown, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(album->recordMedia()->box()->phase(), AsyncBoxBase::Phase::Shown, 5000);
        shot(QStringLiteral("cats-album"));
        dossier->setCurrentTab(QStringLiteral("overview"));

        // The treatment desk on the stand-in's rooms: the first room opens with its cats.
        c.dispatch(ViewIntent{QStringLiteral("treatment"), {}, ViewSource::rail});
        QTRY_VERIFY(mewstead::test::visibleChild<TreatmentDeskView>(&root));
        TxRoomPage *room = nullptr;
        QTRY_VERIFY((room = mewstead::test::visibleChild<TxRoomPage>(&root)));
        QTRY_VERIFY(room->findChild<QWidget *>(QStringLiteral("tx-room-none")));
        QTRY_VERIFY(!room->ordered().isEmpty());
        shot(QStringLiteral("treatment-room"));
        // Its recipes and drug library, as the stand-in keeps them.
        c.dispatch(ViewIntent{QStringLiteral("treatment"), {{"page", "recipes"}, {"t", "1"}}, ViewSource::rail});
        TxRecipesPage *recipes = nullptr;
        QTRY_VERIFY((recipes = mewstead::test::visibleChild<TxRecipesPage>(&root)));
        QTRY_COMPARE(recipes->form().openId, 1);
        shot(QStringLiteral("treatment-recipes"));
        // A prescription photo: uploaded to the stand-in's store, read into a draft to check.
        const QString photo = f.home.path(QStringLiteral("rx.png"));
        QImage(8, 8, QImage::Format_RGB32).save(photo);
        async::detach(recipes->readPhoto(photo, QStringLiteral("rx.png")));
        QTRY_VERIFY_WITH_TIMEOUT(recipes->form().draftMode, 10000);
        QCOMPARE(recipes->form().rows.size(), 3);
        QVERIFY(!recipes->reading());
        shot(QStringLiteral("treatment-recipe-draft"));
        c.dispatch(ViewIntent{QStringLiteral("treatment"), {{"page", "drugs"}, {"t", "2"}}, ViewSource::rail});
        TxDrugsPage *drugs = nullptr;
        QTRY_VERIFY((drugs = mewstead::test::visibleChild<TxDrugsPage>(&root)));
        QTRY_VERIFY(drugs->drugs() && !drugs->drugs()->isEmpty());
        shot(QStringLiteral("treatment-drugs"));

        // The peek drawer, opened and closed.
        c.openPeek(QStringLiteral("cats"), QStringLiteral("1001"), QStringLiteral("墨砚"));
        QTRY_VERIFY(c.peek().has_value());
        shot(QStringLiteral("peek-open"));
        c.closePeek();
        QTRY_VERIFY(!c.peek().has_value());
        shot(QStringLiteral("peek-closed"));

        // The command palette: Ctrl+K, then Escape.
        QTest::keyClick(root.window()->windowHandle(), Qt::Key_K, Qt::ControlModifier);
        QTRY_VERIFY(mewstead::test::visibleChild<QWidget>(&root, QStringLiteral("CommandPalette")));
        shot(QStringLiteral("palette"));
        QWidget *query = mewstead::test::visibleChild<QWidget>(&root, QStringLiteral("paletteQuery"));
        QVERIFY(query);
        QTest::keyClick(query, Qt::Key_Escape);
        QTRY_VERIFY(!mewstead::test::visibleChild<QWidget>(&root, QStringLiteral("CommandPalette")));

        // The assistant: a message and its streamed reply.
        c.toggleAgentPanel(true);
        QTest::qWait(300);
        shot(QStringLiteral("agent-panel"));
        const int before = int(c.chat()->thread().size());
        // The panel is a slot the assistant's own screens fill; without it the
        // message goes to the conversation directly.
        QWidget *composer = mewstead::test::visibleChild<QPlainTextEdit>(&root);
        if (!composer)
            composer = mewstead::test::visibleChild<QTextEdit>(&root);
        const QString message = QStringLiteral("你好,今天有什么要做的?");
        if (composer) {
            mewstead::test::tapInnermost(composer);
            // Chinese comes in through the input method (QTest's key clicks take ASCII only).
            QInputMethodEvent typed;
            typed.setCommitString(message);
            QApplication::sendEvent(composer, &typed);
            QTest::keyClick(composer, Qt::Key_Return);
        } else {
            qInfo("no assistant panel in this build: sending to the conversation");
            async::detach(c.chat()->send(message));
        }
        QTRY_VERIFY_WITH_TIMEOUT(c.chat()->thread().size() > before, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!c.chat()->replying(), 15000);
        QVERIFY(c.chat()->thread().size() >= before + 2);
        const ThreadItemPtr last = c.chat()->thread().last();
        if (last->kind() == ThreadItem::Kind::error)
            QFAIL(qPrintable(QStringLiteral("the reply failed: ") + static_cast<ErrorTurn *>(last.get())->message()));
        QCOMPARE(last->kind(), ThreadItem::Kind::reply);
        QVERIFY(!static_cast<AgentTextTurn *>(last.get())->text().isEmpty());
        shot(QStringLiteral("agent-reply"));

        // The look, switched from the rail's footer.
        const int rebuilds = root.rebuilds();
        const bool dark = AT::isDark();
        QWidget *look = mewstead::test::visibleChild<QWidget>(&root, QStringLiteral("lookSwitch"));
        QVERIFY(look);
        mewstead::test::tapInnermost(look);
        QTRY_COMPARE(root.rebuilds(), rebuilds + 1);
        QCOMPARE(AT::isDark(), !dark);
        QCOMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        shot(QStringLiteral("look-switched"));
        AT::applyMode(dark ? QStringLiteral("dark") : QStringLiteral("light"));
        QTRY_COMPARE(root.rebuilds(), rebuilds + 2);

        // Sign out.
        c.logout();
        QTRY_COMPARE_WITH_TIMEOUT(root.gate()->screen(), AuthGate::Screen::login, 5000);
        shot(QStringLiteral("logged-out"));
        m_root = nullptr;
    }
};

MEWSTEAD_TEST(RunThroughTest)
#include "test_run_through.moc"
