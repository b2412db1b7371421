// The shoot board against a scripted content project: counts, the growth-video
// guard, the editor it keeps (and shares with the project's other board), what
// it saves, and the ids and configs it refuses.
#include "desktop/features/content/shoot/clip_slot.h"
#include "desktop/features/content/shoot/focus_dialog.h"
#include "desktop/features/content/shoot/review_desk.h"
#include "desktop/features/content/works/work_pick.h"
#include "desktop/features/content/article/article_workbench.h"
#include "desktop/features/content/note/note_workbench.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/features/content/content_shop.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QListWidget>
#include <QVBoxLayout>

using namespace mewstead::test;
using namespace contentshop;

namespace {

QString labelText(QWidget *root, const char *name)
{
    auto *l = root->findChild<QLabel *>(QString::fromLatin1(name));
    return l ? l->text() : QStringLiteral("<none>");
}

} // namespace

class TestShootBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Clips for shots outside the script count as recovered, never as shots filled; a shot
    // without "no" takes its position.
    void countsAndSlots()
    {
        BackendFixture f;
        ContentShop shop(f);
        // The main button shows only where the review desk is built.
        const ViewBuilder reviewBefore = findViewSpec(QStringLiteral("creationReview"))->builder;
        registerViewBuilder(QStringLiteral("creationReview"), creationReviewView);
        const auto restore = qScopeGuard([&] { registerViewBuilder(QStringLiteral("creationReview"), reviewBefore); });
        shop.project = threeShots({}, "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\",\"snapshot_url\":\"\"},"
                                      "{\"id\":2,\"shot_no\":8},{\"id\":3,\"shot_no\":9},{\"id\":4,\"shot_no\":\"3\"}]");
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800)});
        ShootBoard *board = shop.open(win, "5");
        QCOMPARE(labelText(board, "shootCount"), QStringLiteral("已回收 4/3"));
        QCOMPARE(board->mainLabel(), QStringLiteral("进审片台 · 还差 1 镜")); // shot 2 is still empty
        QVERIFY(board->findChild<QWidget *>("provisionButton"));
        const QList<ClipSlot *> slots = board->slots_();
        QCOMPARE(slots.size(), 3);
        QCOMPARE(slots[2]->no(), qint64(3));
        QCOMPARE(slots[0]->stateText(), QStringLiteral("已回收"));
        QCOMPARE(slots[1]->stateText(), QStringLiteral("待拍"));
        QVERIFY(slots[2]->hasClip()); // "shot_no" "3" read as an integer
        QCOMPARE(slots[0]->cover(), QStringLiteral("http://v/1.mp4?ci-process=snapshot&time=1&format=jpg"));
        QCOMPARE(board->clipSig(), QStringLiteral("1:http://v/1.mp4:|8::|9::|3::"));

        shop.project = threeShots({}, "[{\"id\":1,\"shot_no\":1},{\"id\":2,\"shot_no\":2},{\"id\":3,\"shot_no\":3}]");
        ContentShop::reload(board);
        QCOMPARE(board->mainLabel(), QStringLiteral("素材齐了 · 进审片台"));
        QVERIFY(!board->findChild<QWidget *>("provisionButton"));
        QVERIFY(qobject_cast<Interactive *>(board->findChild<QWidget *>("reviewButton"))->isActive());

        // No script, but clips of shots it had: nothing is missing and nothing is complete.
        shop.project = "{\"project\":{\"id\":5},\"clips\":[{\"id\":1,\"shot_no\":1},{\"id\":2,\"shot_no\":2}]}";
        ContentShop::reload(board);
        QVERIFY(board->slots_().isEmpty());
        QCOMPARE(labelText(board, "shootCount"), QStringLiteral("已回收 2/0"));
        QCOMPARE(board->mainLabel(), QStringLiteral("进审片台 · 还差 0 镜"));
        auto *review = qobject_cast<Interactive *>(board->findChild<QWidget *>("reviewButton"));
        QVERIFY(review);
        QVERIFY(!review->isActive());
        QCOMPARE(ShootBoard::columnsFor(721), 3);
        QCOMPARE(ShootBoard::columnsFor(720), 2);
    }

    // The slots take 3 columns while their area is wider than 720 pixels, else 2, as the window is resized.
    void columnsFollowTheWidth()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800)});
        ShootBoard *board = shop.open(win, "5");
        auto *scroll = board->findChild<QScrollArea *>("slotScroll");
        QVERIFY(scroll);
        QTRY_COMPARE(board->slotColumns(), 3);
        const int chrome = board->width() - scroll->viewport()->width();
        board->resize(720 + chrome, board->height());
        QTRY_COMPARE(scroll->viewport()->width(), 720);
        QTRY_COMPARE(board->slotColumns(), 2);
        QList<ClipSlot *> slots = board->slots_();
        QTRY_VERIFY(slots[2]->y() > slots[0]->y()); // the third shot starts the second row
        QCOMPARE(slots[0]->width(), slots[1]->width());
        // Two rows may bring the scroll bar: the area is what is left beside it.
        board->resize(board->width() + 721 - scroll->viewport()->width(), board->height());
        QTRY_COMPARE(board->slotColumns(), 3);
        QTRY_COMPARE(slots[2]->y(), slots[0]->y());
        QVERIFY(qAbs(slots[1]->x() - slots[0]->x() - slots[0]->width() - 12) <= 1);
    }

    void growthVideoGuard_data()
    {
        QTest::addColumn<QByteArray>("project");
        QTest::addColumn<bool>("canOpen");
        QTest::newRow("v number") << QByteArray("{\"project\":{\"id\":5,\"cat_ids\":[7],\"compose_config\":{\"v\":2,\"doc\":{}}}}")
                                  << true;
        QTest::newRow("v text, no cats") << QByteArray("{\"project\":{\"id\":5,\"cat_ids\":[],\"compose_config\":{\"v\":\"2\",\"doc\":{}}}}")
                                         << false;
        QTest::newRow("id not a number") << QByteArray("{\"project\":{\"id\":\"x5\",\"cat_ids\":[7],\"compose_config\":{\"v\":2,\"doc\":{}}}}")
                                         << false;
    }
    void growthVideoGuard()
    {
        QFETCH(QByteArray, project);
        QFETCH(bool, canOpen);
        BackendFixture f;
        ContentShop shop(f);
        shop.project = project;
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        QVERIFY(board->guarded());
        QVERIFY(board->findChild<QWidget *>("shootGuard"));
        QVERIFY(!board->findChild<QWidget *>("shootFrame"));
        QVERIFY(!board->editor());
        auto *open = qobject_cast<Interactive *>(board->findChild<QWidget *>("openInEditor"));
        QVERIFY(open);
        QCOMPARE(open->isActive(), canOpen);
        // A short column in the middle of the page: its buttons keep their own height.
        QWidget *guard = board->findChild<QWidget *>("shootGuard");
        QTRY_VERIFY(guard->isVisible() && guard->height() > 400);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(open->height(), open->sizeHint().height());
        const QRect column(open->parentWidget()->mapTo(guard, QPoint(0, 0)), open->parentWidget()->size());
        QVERIFY2(column.height() < guard->height() / 2, qPrintable(QString::number(column.height())));
        QVERIFY(qAbs(column.center().y() - guard->height() / 2) <= 2);
    }

    // Without a config an on-camera script speaks with the clips' own sound, across reloads.
    void onCameraGivesSync()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project.replace("\"titles\"", "\"on_camera\":true,\"titles\"");
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        QCOMPARE(board->editor()->doc().voiceMode, QStringLiteral("sync"));
        ContentShop::reload(board);
        QCOMPARE(board->editor()->doc().voiceMode, QStringLiteral("sync"));
        QCOMPARE(board->editor()->undoDepth(), 0);

        ContentShop other(f);
        other.project = threeShots("{\"voice_mode\":\"tts\"}");
        other.project.replace("\"titles\"", "\"on_camera\":true,\"titles\"");
        ShootBoard *withConfig = other.open(win, "6");
        QCOMPARE(withConfig->editor()->doc().voiceMode, QStringLiteral("tts"));
    }

    void personaSetsCaptionOnce_data()
    {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QString>("caption");
        QTest::newRow("no config") << QByteArray() << "stroke";
        QTest::newRow("with config") << QByteArray("{\"caption\":\"bar\"}") << "bar";
    }
    void personaSetsCaptionOnce()
    {
        QFETCH(QByteArray, config);
        QFETCH(QString, caption);
        BackendFixture f;
        ContentShop shop(f);
        shop.persona = QStringLiteral("warm");
        shop.project = threeShots(config);
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        if (config.isEmpty())
            QTRY_COMPARE(board->editor()->doc().captionStyle, caption);
        else
            QTRY_COMPARE(f.server.count("GET", "/api/admin/content/persona"), 0);
        QCOMPARE(board->editor()->doc().captionStyle, caption);
        // What the board shows, not an edit: nothing to undo, nothing saved on opening.
        QCOMPARE(board->editor()->undoDepth(), 0);
        QCOMPARE(board->editor()->saveState(), SaveState::clean);
        shop.timeline.advance(1000);
        QCOMPARE(shop.writes("PUT", "/compose-config").size(), 0);
        // A reload keeps it while the work still has no config.
        ContentShop::reload(board);
        QCOMPARE(board->editor()->doc().captionStyle, caption);
        // The first save the merchant causes carries it.
        board->editor()->apply(SetVoiceMode(QStringLiteral("sync")));
        shop.timeline.advance(1000);
        QTRY_COMPARE(shop.writes("PUT", "/compose-config").size(), 1);
        QCOMPARE(QJsonDocument::fromJson(shop.writes("PUT", "/compose-config").first().body).object().value("caption").toString(),
                 caption);
        QTRY_COMPARE(board->editor()->saveState(), SaveState::saved);
    }

    // A reload resets a clean editor without history; local edits are never overwritten.
    void reloadResetsOnlyACleanEditor()
    {
        BackendFixture f;
        ContentShop shop(f);
        OverlayWindow win;
        ShootBoard *board = shop.open(win, "5");
        shop.project.replace("\"早\"", "\"晚\"");
        ContentShop::reload(board);
        QTRY_COMPARE(board->editor()->doc().shotOf(1)->say, QStringLiteral("晚"));
        QCOMPARE(board->editor()->undoDepth(), 0);

        board->editor()->apply(SetSay(2, QStringLiteral("我的")));
        shop.project.replace("\"晚\"", "\"夜\"");
        ContentShop::reload(board);
        QTest::qWait(20);
        QCOMPARE(board->editor()->doc().shotOf(1)->say, QStringLiteral("晚"));
        QCOMPARE(board->editor()->doc().shotOf(2)->say, QStringLiteral("我的"));
        QVERIFY(shop.writes("PUT", "/script").isEmpty());
    }

    // An answer for another project id is another project: the board lets its editor go, and
    // the review player that follows that editor's document with it, though the clips read the same.
    void anotherProjectDropsTheEditorAndThePlayer()
    {
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots({}, "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\"}]");
        OverlayWindow win(WindowSetup{.size = QSize(1280, 860)});
        ShootBoard *board = shop.open(win, "5", QStringLiteral("review"));
        QVERIFY(board->editor());
        QVERIFY(board->desk()->player());
        const QPointer<EditorController> before(board->editor());
        const int epoch = board->desk()->playerEpoch();
        const QString sig = board->clipSig();
        QVERIFY(shop.project.contains("{\"id\":5,"));
        shop.project.replace("{\"id\":5,", "{\"id\":6,");
        ContentShop::reload(board);
        QCOMPARE(board->clipSig(), sig);
        QVERIFY(board->editor());
        QVERIFY(board->editor() != before.data());
        QCOMPARE(board->desk()->playerEpoch(), epoch + 1);
        QVERIFY(board->desk()->player());
        QTRY_VERIFY(!before); // the old editor is disposed once no board holds it
    }

    // The shoot and review boards of one project edit one document: a focus locked
    // in shoot saves with the review's edit, never over it.
    void bothBoardsShareOneEditor()
    {
        BackendFixture f;
        ContentShop shop(f);
        // The main button shows only where the review desk is built.
        const ViewBuilder reviewBefore = findViewSpec(QStringLiteral("creationReview"))->builder;
        registerViewBuilder(QStringLiteral("creationReview"), creationReviewView);
        const auto restore = qScopeGuard([&] { registerViewBuilder(QStringLiteral("creationReview"), reviewBefore); });
        shop.project = threeShots({}, "[{\"id\":1,\"shot_no\":1,\"raw_url\":\"http://v/1.mp4\"}]");
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        ShootBoard *shoot = shop.open(win, "5");
        ShootBoard *review = shop.open(win, "5", QStringLiteral("review"));
        QVERIFY(shoot->editor());
        QCOMPARE(review->editor(), shoot->editor());
        review->editor()->apply(SetSay(2, QStringLiteral("审片改的")));
        review->hide();
        auto focusing = shoot->openFocus(1, {});
        QTRY_VERIFY(win.inRoute<FocusPicture>());
        FocusPicture *pic = win.inRoute<FocusPicture>();
        QTRY_VERIFY(pic->isVisible() && pic->width() > 0);
        QTest::mouseClick(pic, Qt::LeftButton, {}, QPoint(pic->width() / 2, pic->height() / 4));
        win.clickOn(win.route()->view()->findChild<QWidget *>("focusLock"));
        QTRY_VERIFY(shoot->editor()->doc().shotOf(1)->focus.has_value());
        shop.timeline.advance(1000);
        QTRY_COMPARE(shop.writes("PUT", "/script").size(), 1);
        QVERIFY(shop.writes("PUT", "/script").first().bodyText().contains(u"审片改的"));
        QTRY_COMPARE(shop.writes("PUT", "/compose-config").size(), 1);
        QVERIFY(shop.writes("PUT", "/compose-config").first().body.contains("\"focus\":{\"1\":{\"x\":0.5"));

        // The shoot board's slots follow a focus change made in review.
        const auto focusMark = [shoot] {
            QWidget *c = shoot->slots_().at(0)->findChild<QWidget *>("slotFocus");
            QLabel *l = c ? c->findChild<QLabel *>() : nullptr;
            return l ? l->text() : QString();
        };
        QTRY_COMPARE(focusMark(), QStringLiteral("焦点 ✓"));
        review->editor()->apply(SetFocus(1, std::nullopt));
        QTRY_COMPARE(focusMark(), QStringLiteral("构图"));

        // The editor goes when the last board does, once.
        delete shoot;
        QVERIFY(review->editor());
        delete review;
        QTRY_COMPARE(EditorRegistry::openCount(), 0);
    }

    void abandon_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        QTest::newRow("deleted") << 200 << "已放弃该拍摄任务";
        QTest::newRow("refused") << 409 << "放弃失败:还在成片";
    }
    void abandon()
    {
        QFETCH(int, status);
        QFETCH(QString, toast);
        BackendFixture f;
        ContentShop shop(f);
        f.server.on("DELETE", "/api/admin/content/projects/5",
                    Answer::json(status == 200 ? QJsonObject{{"ok", true}} : QJsonObject{{"error", "还在成片"}}, status));
        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto *log = new ToastLog(win.host()->toastLayer());
        ShootBoard *board = shop.open(win, "5");
        win.clickOn(board->findChild<QWidget *>("shootAbandon"));
        QTRY_VERIFY(win.route());
        QWidget *confirm = nullptr;
        QTRY_VERIFY((confirm = win.route()->view()->findChild<QWidget *>("confirm")) && confirm->isVisible());
        win.clickOn(confirm);
        QTRY_VERIFY2(log->shown.contains(toast), qPrintable(log->shown.join(u" / ")));
        QCOMPARE(f.server.count("DELETE", "/api/admin/content/projects/5"), 1);

        // A read-only account has no "放弃".
        Backend::setReadOnly(true);
        ShootBoard *readOnly = shop.open(win, "5");
        QVERIFY(!readOnly->findChild<QWidget *>("shootAbandon"));
        Backend::setReadOnly(false);
    }

    // Opened by name alone (the command palette), a work's view asks for the work: the works of
    // its kind are listed and a click opens the view for that one. An empty id used to reach the
    // view, which failed with "编号无效" (or "没有找到这条记录") and a retry that could not help.
    void openedWithoutAWorkAsksForOne_data()
    {
        QTest::addColumn<QString>("viewId");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::newRow("review desk") << "creationReview" << "42" << "小橘的早晨";
        QTest::newRow("shoot board") << "creationShoot" << "42" << "小橘的早晨";
        QTest::newRow("note") << "creationNote" << "43" << "一篇图文";
        QTest::newRow("article") << "articleNote" << "41" << "一篇文章";
    }
    void openedWithoutAWorkAsksForOne()
    {
        QFETCH(QString, viewId);
        QFETCH(QString, id);
        QFETCH(QString, title);
        BackendFixture f;
        const QByteArray list = "{\"code\":0,\"data\":{\"list\":["
                                "{\"project\":{\"id\":41,\"kind\":\"article\",\"topic_title\":\"一篇文章\"}},"
                                "{\"project\":{\"id\":43,\"kind\":\"note\",\"topic_title\":\"一篇图文\"}},"
                                "{\"project\":{\"id\":42,\"kind\":\"video\",\"topic_title\":\"小橘的早晨\"},\"filled\":0}]}}";
        f.server.on("GET", "/api/admin/content/projects", Answer::bytes(list, "application/json"));
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1000, 700)});
        auto *col = new QVBoxLayout(&win.w);
        const QHash<QString, QWidget *(*)(QWidget *, const QJsonObject &)> builders{
            {QStringLiteral("creationReview"), creationReviewView},
            {QStringLiteral("creationShoot"), creationShootView},
            {QStringLiteral("creationNote"), creationNoteView},
            {QStringLiteral("articleNote"), creationArticleView}};
        QWidget *view = builders.value(viewId)(&win.w, QJsonObject{});
        col->addWidget(view);
        view->show();
        auto *pick = qobject_cast<WorkPick *>(view);
        QVERIFY(pick);
        QTRY_VERIFY(pick->list());
        QListWidget *works = pick->list();
        QCOMPARE(works->count(), 1); // only the works of the view's own kind
        QTRY_VERIFY(works->isVisible() && !works->visualItemRect(works->item(0)).isEmpty());
        QTest::mouseClick(works->viewport(), Qt::LeftButton, {}, works->visualItemRect(works->item(0)).center());
        QTRY_COMPARE(controller.intent().viewId, viewId);
        QCOMPARE(controller.intent().params.value("id").toString(), id);
        QCOMPARE(controller.intent().params.value("title").toString(), title);
        QCOMPARE(f.server.count("/api/admin/content/projects"), 1); // nothing asked of a work with no id
    }

    void refusedIdsAndConfigsSendNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<int>("requests");
        QTest::newRow("empty id") << QString() << QByteArray() << 0;
        QTest::newRow("dot dot") << ".." << QByteArray() << 0;
        QTest::newRow("slashes stay one segment") << "5/../x" << QByteArray() << 1;
        QTest::newRow("unreadable focus") << "5" << QByteArray("{\"focus\":{\"1\":{\"x\":\"left\"}}}") << 1;
        QTest::newRow("unreadable speed") << "5" << QByteArray("{\"tts_speed\":\"fast\"}") << 1;
    }
    void refusedIdsAndConfigsSendNothing()
    {
        QFETCH(QString, id);
        QFETCH(QByteArray, config);
        QFETCH(int, requests);
        BackendFixture f;
        ContentShop shop(f);
        shop.project = threeShots(config);
        if (id.contains(u'/'))
            f.server.on("GET", "/api/admin/content/projects/*", Answer::status(404));
        OverlayWindow win;
        ShootBoard *board = shop.open(win, id);
        auto *box = board->findChild<AsyncBoxBase *>();
        QTRY_VERIFY(box->phase() != AsyncBoxBase::Phase::Loading);
        QVERIFY(!board->editor());
        if (!config.isEmpty()) {
            QVERIFY(board->findChild<QWidget *>("shootEditorError"));
            QVERIFY(!board->editorError().isEmpty());
        } else {
            QCOMPARE(box->phase(), AsyncBoxBase::Phase::Failed);
        }
        shop.timeline.advance(5000);
        QTest::qWait(20);
        QCOMPARE(f.server.count(), requests);
        for (const RecordedRequest &r : f.server.requests()) {
            QCOMPARE(r.method, QByteArray("GET"));
            QVERIFY2(r.target.startsWith("/api/admin/content/projects/") &&
                         !r.target.mid(28).contains('/'),
                     r.target.constData());
        }
    }
};
MEWSTEAD_TEST(TestShootBoard)

#include "test_shoot_board.moc"
