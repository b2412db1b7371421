// The role-card dialogs, the positioning wizard and the persona view over the
// loopback service: what each reads into its form, what it refuses, and the
// bodies of its writes.

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/creation/account_plan_dialog.h"
#include "desktop/features/content/creation/persona_view.h"
#include "desktop/features/content/creation/role_card_dialog.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/look.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <memory>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

// The rig a test builds for itself: a loopback service, a themed window, a log of the toasts and
// the answer of the dialog last opened. The order of the fields matters, since members are built
// in declaration order and the log needs the window's toast layer. A test registers its routes on
// the server, calls open(), finds and taps widgets in the open dialog, then checks the answer, the
// toasts and the recorded requests.
struct Desk {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1100, 900), .themed = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    // A dialog left open when a test ends closes with the window, after the Desk is gone: its
    // answer goes to a box the waiting coroutine shares, never into the Desk.
    std::shared_ptr<std::optional<bool>> answer = std::make_shared<std::optional<bool>>();

    // Empty while the dialog is still open, which differs from an answer of false. Tests therefore
    // wait for has_value() before they dereference it.
    const std::optional<bool> &result() const { return *answer; }
    // Starts a dialog without waiting for it, so the test can go on to operate it. The answer
    // lands in the box once the dialog closes.
    void open(QCoro::Task<bool> showing)
    {
        // The task and the box are passed as parameters and not captured. A coroutine keeps its
        // parameters in its own frame, while captures live in the lambda object, a temporary that
        // is gone at the end of this statement, long before the dialog answers.
        async::detach([](QCoro::Task<bool> shown, std::shared_ptr<std::optional<bool>> box) -> QCoro::Task<> {
            *box = co_await std::move(shown);
        }(std::move(showing), answer));
    }

    // Collects the widgets with this object name that are not hidden within the current dialog.
    // With no dialog up the list is empty, so a test can poll its size from the moment it calls
    // open(). first() on the result needs a match to exist; value(0) gives null instead.
    QList<QWidget *> visible(const char *name) const
    {
        QList<QWidget *> out;
        if (DialogRoute *r = win.route())
            for (QWidget *w : r->findChildren<QWidget *>(QString::fromLatin1(name)))
                if (w->isVisibleTo(r))
                    out << w;
        return out;
    }
    // The body of the newest PUT to exactly this path, or empty if there was none, which the tests
    // take to mean that nothing was saved. It is returned as raw bytes because the tests also
    // compare key order and the spelling of numbers. A parsed QJsonObject would sort the keys and
    // write 2.0 back as 2.
    QByteArray lastPut(const QString &path) const
    {
        // Counts down to find the latest write first. This relies on a signed size: with nothing
        // recorded, i starts at -1 and the loop ends at once.
        for (auto i = f.server.requests().size() - 1; i >= 0; --i)
            if (f.server.requests().at(i).method == "PUT" && f.server.requests().at(i).path == path)
                return f.server.requests().at(i).body;
        return {};
    }
    // Taps the dialog's main button, the one that saves. QVERIFY returns from the function it
    // stands in, so without a shell the tap is skipped and control goes back to the test.
    void primary()
    {
        auto *shell = win.inRoute<DialogShell>();
        QVERIFY(shell);
        OverlayWindow::tap(shell->primaryButton());
    }
};

// A role card with one entry in each list, used for the screenshot. It suits tests that don't look
// at number spelling, because the weight of 2.0 leaves a QJsonObject as 2.
QJsonObject catCard()
{
    // The one archetype on offer is not the one stored on the card, so the dialog has to show two
    // chips: the offered one and the stored one.
    return QJsonObject{{"archetypes", QJsonArray{QJsonObject{{"key", "boss"}, {"name", "老大"}, {"hint", "地盘"}}}},
                       {"card", QJsonObject{{"archetype", "夜猫子"},
                                            {"relationships", QJsonArray{QJsonObject{{"name", "可乐"}, {"relation", "邻居"}, {"note", "隔壁"}}}},
                                            {"running_gags", QJsonArray{QJsonObject{{"gag", "偷吃"}, {"times_used", 3}, {"weight", 2.0}}}},
                                            {"boundaries", QJsonArray{"怕水"}}}}};
}

} // namespace

// Each slot builds its own Desk, so routes, requests and toasts don't carry over from one test to
// the next. Routes are registered before the dialog or view is opened, because opening it sends
// the first requests. Replies arrive through the event loop, hence the QTRY checks wherever a
// result depends on one.
class TestCreationCards : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Follows one card from load to save. It reads a stored card, adds a blank relation and three
    // boundary entries, saves, and compares the whole body that was sent.
    void roleCardReadAndSave()
    {
        Desk d;
        // Raw, so that the gag's 2.0 reaches the dialog as the service wrote it.
        d.f.server.on("GET", "/api/admin/content/cats/7/role-card",
                      Answer::bytes("{\"code\":0,\"data\":{\"archetypes\":[{\"key\":\"boss\",\"name\":\"老大\",\"hint\":\"地盘\"}],"
                                    "\"card\":{\"archetype\":\"夜猫子\",\"relationships\":[{\"name\":\"可乐\",\"relation\":\"邻居\",\"note\":\"隔壁\"}],"
                                    "\"running_gags\":[{\"gag\":\"偷吃\",\"times_used\":3,\"weight\":2.0}],\"boundaries\":[\"怕水\"]}}}",
                                    "application/json"));
        d.f.server.on("PUT", "/api/admin/content/cats/7/role-card", Answer::json(QJsonObject{{"ok", true}}));
        d.open(showCatRoleCard(&d.win.w, 7, QStringLiteral("墨砚")));
        // One offered archetype plus the stored one. Reaching two also shows that the reply has
        // been read into the form, so the checks after it need no wait.
        QTRY_COMPARE(d.visible("archeChip").size(), 2);
        // A stored archetype no longer offered shows as its own selected chip.
        QCOMPARE(d.visible("archeChip").at(1)->property("title").toString(), u"夜猫子"_qs);
        QVERIFY(d.visible("archeChip").at(1)->property("selected").toBool());
        // A fifth relation is offered after the four.
        auto *combo = d.win.route()->findChild<QComboBox *>("relSelect");
        QCOMPARE(combo->count(), 5);
        // The stored relation is the selected one, so saving the untouched row sends the same word
        // back.
        QCOMPARE(combo->currentText(), u"邻居"_qs);
        // The new row stays blank up to the save, and the body compared at the end holds just the
        // first relation.
        OverlayWindow::tap(d.visible("addRelation").first());
        QTRY_COMPARE(d.visible("relRow").size(), 2);
        // Boundaries: a repeat and white space add nothing; the input is cleared anyway.
        auto *input = d.win.route()->findChild<QLineEdit *>("boundariesInput");
        for (const QString &t : {u"怕水"_qs, u"  "_qs, u"不抱"_qs}) {
            // Looked up again on each pass, so the loop doesn't depend on the field outliving the
            // entry before it.
            input = d.win.route()->findChild<QLineEdit *>("boundariesInput");
            input->setText(t);
            // setText() does not emit textEdited, which Qt keeps for changes made by the user, so
            // the signal is sent by hand for any handler listening to it.
            Q_EMIT input->textEdited(t);
            Q_EMIT input->returnPressed();
            // A fixed wait, because the repeat and the blank entry leave the list of tags as it
            // was and give it nothing to poll for.
            QTest::qWait(30);
        }
        // The stored 怕水 and the new 不抱. Of the three entries the first is a repeat and the second
        // is blank, so the count goes from one to two.
        QTRY_COMPARE(d.win.route()->findChildren<QWidget *>("tagChip").size(), 2);
        QCOMPARE(d.win.route()->findChild<QLineEdit *>("boundariesInput")->text(), QString());
        // The input's add button draws the icon font's add.
        QWidget *add = d.visible("boundariesAdd").value(0);
        QVERIFY(add && add->findChild<QLabel *>());
        // Takes the first whole code point, since an icon may lie outside the range of a single
        // UTF-16 unit. An empty label gives 0.
        QVERIFY(mewstead::test::drawsIcon(add->findChild<QLabel *>()->text().toUcs4().value(0), u"add"_qs));
        d.primary();
        QTRY_VERIFY(d.result().has_value());
        QVERIFY(*d.result());
        QTRY_VERIFY(d.log->shown.contains(u"墨砚 的角色卡已保存"_qs));
        // The blank row is dropped; the gags go back as they came (2.0 stays a real).
        QCOMPARE(QString::fromUtf8(d.lastPut("/api/admin/content/cats/7/role-card")),
                 u"{\"archetype\":\"夜猫子\",\"desire\":\"\",\"flaw\":\"\",\"voice\":{\"self_ref\":\"\",\"tone\":\"\",\"catchphrase\":\"\",\"taboo\":\"\"},"
                 "\"relationships\":[{\"name\":\"可乐\",\"relation\":\"邻居\",\"note\":\"隔壁\"}],"
                 "\"running_gags\":[{\"gag\":\"偷吃\",\"times_used\":3,\"weight\":2.0}],\"boundaries\":[\"怕水\",\"不抱\"],"
                 "\"status\":\"active\",\"source\":\"edited\"}"_qs);
    }

    // The service reports twenty observed behaviours and the dialog shows fourteen. The same draft
    // names no archetype, so the form it fills still can't be saved.
    void roleCardDraftKeepsFourteen()
    {
        Desk d;
        // No archetypes and no stored card, so whatever the form holds later comes from the draft.
        d.f.server.on("GET", "/api/admin/content/cats/7/role-card", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
        QJsonArray seen;
        for (int i = 0; i < 20; ++i)
            seen.append(QStringLiteral("动作%1").arg(i));
        // The draft sits under "draft" and the behaviours beside it, not inside it. With no
        // archetype in the draft, the save further down meets an unset one.
        d.f.server.on("POST", "/api/agent/content/role-card-draft",
                      Answer::json(QJsonObject{{"draft", QJsonObject{{"status", "sleepy"}, {"running_gags", QJsonArray{}}}}, {"observed_behaviors", seen}}));
        d.open(showCatRoleCard(&d.win.w, 7, QStringLiteral("墨砚")));
        QTRY_COMPARE(d.visible("draftButton").size(), 1);
        OverlayWindow::tap(d.visible("draftButton").first());
        // The toast tells that the draft has been put into the form, so it is awaited before the
        // form is inspected.
        QTRY_VERIFY(d.log->shown.contains(u"初稿已填入,改完点保存才会存下"_qs));
        QTRY_VERIFY(d.win.route()->findChild<QWidget *>("observed"));
        QCOMPARE(d.win.route()->findChild<QWidget *>("observed")->findChildren<QWidget *>("tagW").size(), 14);
        // Saving without an archetype is refused.
        d.primary();
        QTRY_COMPARE(d.win.inRoute<DialogShell>()->error(), u"先选一个戏路 —— 它是这只崽的喜剧引擎,角色卡的地基"_qs);
        // Read after the error has appeared. By then the tap has been dealt with, so an empty body
        // means the refusal came without a write.
        QVERIFY(d.lastPut("/api/admin/content/cats/7/role-card").isEmpty());
    }

    // For a read-only account both cards answer false or at least answer at once, and neither puts
    // up a dialog. No route is registered for them here.
    void readOnlyGetsNoDialog()
    {
        Desk d;
        // A static setting and not a part of this Desk, so it has to be put back at the end for
        // the tests that follow.
        Backend::setReadOnly(true);
        d.open(showCatRoleCard(&d.win.w, 7, QStringLiteral("墨砚")));
        QTRY_VERIFY(d.result().has_value());
        QVERIFY(!*d.result());
        QVERIFY(!d.win.route());
        QTRY_VERIFY(d.log->shown.contains(u"只读账号,无编辑权限"_qs));
        // The box still holds the answer of the first card. Without the reset, the next wait would
        // be met by that old value before the owner card had answered.
        d.answer->reset();
        d.open(showOwnerCard(&d.win.w));
        QTRY_VERIFY(d.result().has_value());
        QVERIFY(!d.win.route());
        Backend::setReadOnly(false);
    }

    // Each row gives the camera fields of a draft and the mode that must be saved. The explicit
    // on_camera_mode beats suggest_on_camera, and the suggestion counts when no mode is given.
    void ownerCardModes_data()
    {
        QTest::addColumn<QJsonObject>("draft");
        QTest::addColumn<QString>("mode");
        QTest::newRow("suggested") << QJsonObject{{"suggest_on_camera", "face"}} << u"face"_qs;
        QTest::newRow("mode wins") << QJsonObject{{"suggest_on_camera", "face"}, {"on_camera_mode", "voice"}} << u"voice"_qs;
        // A mode the dialog doesn't know is not passed on: "dance" goes in and "hands" is saved.
        QTest::newRow("unknown") << QJsonObject{{"on_camera_mode", "dance"}} << u"hands"_qs;
    }
    // Loads the owner card, applies a draft and saves without touching the form, so the saved mode
    // is what the dialog made of the draft.
    void ownerCardModes()
    {
        QFETCH(QJsonObject, draft);
        Desk d;
        // Just two facts are sent, though the dialog shows four. The other two have to appear as
        // 0.
        d.f.server.on("GET", "/api/admin/content/owner-card",
                      Answer::json(QJsonObject{{"data", QJsonObject{{"facts", QJsonObject{{"years_running", 2.5}, {"cats_now", 3.0}}}}}}));
        // Changes this run's own copy of the row. The text is the same for all rows and shows that
        // plain draft fields reach the saved body too.
        draft.insert("identity_story", "我是谁");
        d.f.server.on("POST", "/api/agent/content/role-card-draft", Answer::json(QJsonObject{{"draft", draft}}));
        d.f.server.on("PUT", "/api/admin/content/owner-card", Answer::json(QJsonObject{{"ok", true}}));
        d.open(showOwnerCard(&d.win.w));
        QTRY_COMPARE(d.visible("factValue").size(), 4);
        QStringList facts;
        // visible() returns plain widgets. The cast holds as long as the widgets named factValue
        // are labels.
        for (QWidget *w : d.visible("factValue"))
            facts << static_cast<QLabel *>(w)->text();
        // The order is the dialog's own: years_running comes first and cats_now last. 2.5 keeps
        // its fraction, 3.0 is shown as 3, and the two absent facts in between read 0.
        QCOMPARE(facts, (QStringList{"2.5", "0", "0", "3"}));
        OverlayWindow::tap(d.visible("draftButton").first());
        QTRY_VERIFY(d.log->shown.contains(u"初稿已填入,改完点保存才会存下"_qs));
        QTRY_COMPARE(d.visible("draftButton").size(), 1);
        d.primary();
        QTRY_VERIFY(d.result().has_value());
        // Single fields are looked up here, so the order of the keys plays no part, unlike in the
        // role card's comparison.
        const auto body = ojson::read(d.lastPut("/api/admin/content/owner-card"));
        QFETCH(QString, mode);
        QCOMPARE(body->toMap().value("on_camera_mode").toString(), mode);
        QCOMPARE(body->toMap().value("identity_story").toString(), u"我是谁"_qs);
        // Cats and the owner share one draft endpoint, and "kind" tells the service which of them
        // is meant.
        QVERIFY(d.f.server.requestsTo("/api/agent/content/role-card-draft").first().jsonObject().value("kind").toString() == u"owner");
    }

    // Covers the choice of platforms and what a save sends. One save makes two writes, first
    // checked as the plan and then as the persona that goes with it.
    void wizardPlatforms()
    {
        Desk d;
        // One preset and an empty plan, so the form is filled from the preset: archetype owner_ip,
        // cadence 5 and the two pillars. The reply has no weekly hours and no camera setting, so
        // the 3 and the false in the saved body are the wizard's own defaults.
        d.f.server.on("GET", "/api/admin/content/account-plan",
                      Answer::json(QJsonObject{{"data", QJsonObject{{"presets", QJsonArray{QJsonObject{{"key", "owner_ip"}, {"label", "主理人"},
                                                                                                      {"cadence_per_week", 5},
                                                                                                      {"pillars", QJsonArray{QJsonObject{{"key", "a"}, {"ratio", 10}},
                                                                                                                             QJsonObject{{"key", "b"}, {"ratio", 10}}}}}}},
                                                                    {"plan", QJsonObject{}}}}}));
        // The context request fails, yet the wizard has to open and save all the same.
        d.f.server.on("GET", "/api/admin/content/context", Answer::status(500));
        d.f.server.on("PUT", "/api/admin/content/account-plan", Answer::json(QJsonObject{{"ok", true}}));
        // The stored persona key has to come back unchanged in the second write, as the wizard has
        // no other source for "pro" here.
        d.f.server.on("GET", "/api/admin/content/persona", Answer::json(QJsonObject{{"data", QJsonObject{{"persona", QJsonObject{{"persona_key", "pro"}}}}}}));
        d.f.server.on("PUT", "/api/admin/content/persona", Answer::json(QJsonObject{{"ok", true}}));
        d.open(showAccountPlanWizard(&d.win.w));
        // Three platforms are offered, two of them chosen from the start. Taking off 小红书 and 抖音
        // below therefore leaves none.
        QTRY_COMPARE(d.visible("platformChip").size(), 3);
        // 10 + 10 = 20 against a target of 10. The sum is shown but does not block the save.
        QCOMPARE(d.win.route()->findChild<QLabel *>("ratioSum")->text(), u"合计 20 / 10"_qs);
        // A pillar's steps draw the icon font's remove and add.
        for (const auto &[name, icon] : {std::pair{"pillarMinus", "remove"}, std::pair{"pillarPlus", "add"}}) {
            // value(0) gives null when no such button is shown, so the next check fails with the
            // button's name instead of reading past an empty list.
            QWidget *step = d.visible(name).value(0);
            QVERIFY2(step, name);
            QLabel *mark = step->findChild<QLabel *>();
            QVERIFY2(mark, name);
            QVERIFY2(mewstead::test::drawsIcon(mark->text().toUcs4().value(0), QString::fromLatin1(icon)), name);
        }
        // Searches by label on every call, so a check made after a tap looks at the chip shown now
        // and not at a pointer from before. Null if no chip has that text.
        const auto chipOf = [&d](const QString &text) {
            for (QWidget *c : d.visible("platformChip"))
                if (c->property("text").toString() == text)
                    return c;
            return static_cast<QWidget *>(nullptr);
        };
        // None chosen: refused without a request.
        OverlayWindow::tap(chipOf(u"小红书"_qs));
        // Each change is awaited before the next tap, so the taps take effect in a known order.
        // The saved list depends on that order.
        QTRY_VERIFY(!chipOf(u"小红书"_qs)->property("selected").toBool());
        OverlayWindow::tap(chipOf(u"抖音"_qs));
        QTRY_VERIFY(!chipOf(u"抖音"_qs)->property("selected").toBool());
        d.primary();
        QTRY_COMPARE(d.win.inRoute<DialogShell>()->error(), u"至少选择一个发布平台"_qs);
        QVERIFY(d.lastPut("/api/admin/content/account-plan").isEmpty());
        // "xhs" chosen again goes behind "douyin"; the total of 20 is saved as it is.
        OverlayWindow::tap(chipOf(u"抖音"_qs));
        QTRY_VERIFY(chipOf(u"抖音"_qs)->property("selected").toBool());
        OverlayWindow::tap(chipOf(u"小红书"_qs));
        QTRY_VERIFY(chipOf(u"小红书"_qs)->property("selected").toBool());
        d.primary();
        // The refused attempt left the dialog open with no answer, so a value here can come only
        // from this second save.
        QTRY_VERIFY(d.result().has_value());
        QVERIFY(*d.result());
        QCOMPARE(QString::fromUtf8(d.lastPut("/api/admin/content/account-plan")),
                 u"{\"archetype\":\"owner_ip\",\"pillars\":[{\"key\":\"a\",\"ratio\":10},{\"key\":\"b\",\"ratio\":10}],\"platforms\":[\"douyin\",\"xhs\"],"
                 "\"keywords\":[],\"cadence_per_week\":5,\"weekly_hours\":3,\"on_camera\":false}"_qs);
        // The persona takes its platform from the first entry of the plan's list. With "douyin"
        // chosen before "xhs" that is "douyin"; the opposite order of taps would change it. The
        // note was absent from the reply and is sent as an empty string.
        QCOMPARE(QString::fromUtf8(d.lastPut("/api/admin/content/persona")),
                 u"{\"persona_key\":\"pro\",\"custom_note\":\"\",\"on_camera\":false,\"platform\":\"douyin\"}"_qs);
        QTRY_VERIFY(d.log->shown.contains(u"账号定位已保存"_qs));
    }

    // Keywords reach the list in two ways, typed into the field or tapped as a suggestion. Both
    // have to leave a keyword in it just once.
    void wizardKeywords()
    {
        Desk d;
        d.f.server.on("GET", "/api/admin/content/account-plan",
                      Answer::json(QJsonObject{{"data", QJsonObject{{"plan", QJsonObject{{"keywords", QJsonArray{"英短"}}}}}}}));
        d.f.server.on("GET", "/api/admin/content/context",
                      Answer::json(QJsonObject{{"data", QJsonObject{{"cats", QJsonArray{QJsonObject{{"variety", " 英短 "}}, QJsonObject{{"variety", "英短"}}}}}}}));
        d.open(showAccountPlanWizard(&d.win.w));
        QTRY_COMPARE(d.visible("kwChip").size(), 1);
        // Reads the chips as they are at the time of the call, in the order in which they are
        // found, so it can be polled.
        const auto kwTexts = [&d] {
            QStringList out;
            for (QWidget *c : d.visible("kwChip"))
                out << c->property("text").toString();
            return out;
        };
        const auto field = [&d] { return d.win.route()->findChild<QLineEdit *>("kwInput"); };
        // Sends real key events, so the field emits its own edit and return signals, unlike the
        // boundaries loop in the role card test. The text goes through Latin-1, so Chinese
        // keywords can't be typed with this helper.
        const auto enter = [&field](const char *text) {
            QVERIFY(field());
            field()->setFocus();
            QTest::keyClicks(field(), QString::fromLatin1(text));
            QTest::keyClick(field(), Qt::Key_Return);
        };
        // Trimmed and appended; a repeat or white space adds nothing, and the field is emptied each time.
        enter(" ragdoll ");
        QTRY_COMPARE(kwTexts(), (QStringList{u"英短"_qs, u"ragdoll"_qs}));
        QCOMPARE(field()->text(), QString());
        enter("ragdoll");
        // A repeat leaves the list alone, so the emptied field is the one sign that the entry has
        // been handled.
        QTRY_COMPARE(field()->text(), QString());
        enter("   ");
        QTRY_COMPARE(field()->text(), QString());
        // That nothing was added can't be polled for, as the check would pass at once. The pause
        // gives a late chip time to show up.
        QTest::qWait(50);
        QCOMPARE(kwTexts(), (QStringList{u"英短"_qs, u"ragdoll"_qs}));
        // One variety (trimmed, once): itself, with 怎么挑, then 靠谱猫舍; the one already listed is inert.
        const auto suggestion = [&d](const QString &text) {
            for (QWidget *c : d.visible("suggestChip"))
                if (c->property("text").toString() == text)
                    return c;
            return static_cast<QWidget *>(nullptr);
        };
        QStringList suggested;
        for (QWidget *c : d.visible("suggestChip"))
            suggested << c->property("text").toString();
        // The two cats, " 英短 " and "英短", count as one variety after trimming and so give one pair
        // of suggestions, not two.
        QCOMPARE(suggested, (QStringList{u"+ 英短"_qs, u"+ 英短怎么挑"_qs, u"+ 靠谱猫舍"_qs}));
        // 英短 came with the stored plan, so this tap must leave the two keywords as they are.
        OverlayWindow::tap(suggestion(u"+ 英短"_qs));
        QTest::qWait(50);
        QCOMPARE(kwTexts().size(), 2);
        OverlayWindow::tap(suggestion(u"+ 靠谱猫舍"_qs));
        QTRY_COMPARE(kwTexts(), (QStringList{u"英短"_qs, u"ragdoll"_qs, u"靠谱猫舍"_qs}));
    }

    // When the plan can't be loaded, the dialog stays up with an error and without its save
    // button. A save sends the whole plan, so one made from here would replace the stored plan
    // with values that were not read from it.
    void wizardOffersNoSaveAfterAFailedLoad()
    {
        Desk d;
        d.f.server.on("GET", "/api/admin/content/account-plan", Answer::status(500));
        d.open(showAccountPlanWizard(&d.win.w));
        // This expression is polled from before the dialog is up, when there is no shell yet,
        // hence the guard around error().
        QTRY_COMPARE(d.win.inRoute<DialogShell>() ? d.win.inRoute<DialogShell>()->error() : QString(), u"定位信息加载失败,请重试"_qs);
        QVERIFY(!d.win.inRoute<DialogShell>()->primaryButton()->isVisible());
    }

    // Each row gives the stored persona, the plan reply, a note to type and the exact body to be
    // sent. An empty note goes out as null here, while the wizard's write has an empty string.
    void personaSaves_data()
    {
        QTest::addColumn<QJsonObject>("persona");
        QTest::addColumn<QJsonObject>("plan");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("body");
        QTest::newRow("defaults") << QJsonObject{} << QJsonObject{} << QString()
                                  << u"{\"persona_key\":\"meng\",\"on_camera\":false,\"platform\":\"douyin\",\"custom_note\":null}"_qs;
        // A key outside the presets is sent back as stored, not replaced by a default. The typed
        // note loses its outer spaces, and with no plan set up the platform is the persona's own.
        QTest::newRow("unknown key kept") << QJsonObject{{"persona_key", "zany"}, {"platform", "xhs"}} << QJsonObject{} << u" 短腿 "_qs
                                          << u"{\"persona_key\":\"zany\",\"on_camera\":false,\"platform\":\"xhs\",\"custom_note\":\"短腿\"}"_qs;
        // A plan marked as configured supplies the camera setting and the platform. The platform
        // is the first in its list, so ["bilibili", "douyin"] gives "bilibili".
        QTest::newRow("plan platforms")
            << QJsonObject{{"persona_key", "warm"}}
            << QJsonObject{{"configured", true}, {"plan", QJsonObject{{"on_camera", true}, {"platforms", QJsonArray{"bilibili", "douyin"}}}}} << QString()
            << u"{\"persona_key\":\"warm\",\"on_camera\":true,\"platform\":\"bilibili\",\"custom_note\":null}"_qs;
    }
    // Loads the view, types the row's note if it has one, saves through the form and compares the
    // body. One row goes on to check the layout.
    void personaSaves()
    {
        QFETCH(QJsonObject, persona);
        QFETCH(QJsonObject, plan);
        Desk d;
        QJsonObject reply{{"presets", QJsonArray{QJsonObject{{"key", "meng"}, {"name", "萌"}}, QJsonObject{{"key", "warm"}, {"name", "暖"}}}}};
        // For the defaults row the key is left out altogether, so the form meets a reply with no
        // persona and not one with an empty object.
        if (!persona.isEmpty())
            reply.insert("persona", persona);
        d.f.server.on("GET", "/api/admin/content/persona", Answer::json(QJsonObject{{"data", reply}}));
        d.f.server.on("GET", "/api/admin/content/account-plan", Answer::json(QJsonObject{{"data", plan}}));
        d.f.server.on("PUT", "/api/admin/content/persona", Answer::json(QJsonObject{{"ok", true}}));
        QWidget *view = creationPersonaView(&d.win.w, {});
        // Sized before the form appears, so the layout checks and the picture further down work
        // from a known view size.
        view->resize(800, 860);
        view->show();
        // The form appears some time after the view is shown, so it is polled for before it is
        // used.
        QTRY_VERIFY(view->findChild<PersonaForm *>());
        auto *form = view->findChild<PersonaForm *>();
        // This tells that the plan was asked for, not that the reply has reached the form. The
        // next wait covers that for a configured plan, whose values the saved body needs.
        QTRY_COMPARE(d.f.server.count("/api/admin/content/account-plan"), 1);
        if (plan.value("configured").toBool())
            QTRY_VERIFY(form->planConfigured());
        QFETCH(QString, note);
        if (!note.isEmpty()) {
            auto *edit = form->findChild<QPlainTextEdit *>();
            QVERIFY(edit);
            edit->setPlainText(note);
        }
        form->save();
        QTRY_VERIFY(!d.lastPut("/api/admin/content/persona").isEmpty());
        QFETCH(QString, body);
        QCOMPARE(QString::fromUtf8(d.lastPut("/api/admin/content/persona")), body);
        // The plan is summed up in words: the camera setting first, then the platforms by their
        // display names and in the plan's order.
        if (body.contains(u"bilibili"))
            QTRY_COMPARE(form->findChild<QLabel *>("planSummary")->text(), u"主理人出镜 · 常发 B站 · 抖音"_qs);
        QTRY_VERIFY(d.log->shown.contains(u"人设已保存 · 下次匹配与脚本按此风格"_qs));
        // The tag is a C string. Wrapping one side in a QByteArray compares the characters and not
        // the pointers. The layout is checked for this row alone, where "warm" is the chosen
        // preset.
        if (QTest::currentDataTag() == QByteArray("plan platforms")) {
            QVERIFY(mewstead::test::settleFor(50));
            const mewstead::test::Drawn shot(form);
            QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-persona.png")));
            // One column 20 px in from the form's edges: the title, the preset cards in the
            // reply's order and the custom one last, the note field and the full-width save button.
            const int left = 20, width = form->width() - 40;
            QVERIFY2(qAbs(shot.placeOf(u"猫舍人设").left() - left) <= 1, qPrintable(shot.wordsText()));
            QVERIFY(shot.placeOf(u"猫舍人设").top() >= 20 - 2);
            // Does for the form what Desk::visible() does for a dialog. The view is not in a
            // dialog route, so the Desk's helper would find nothing.
            const auto shown = [form](const char *name) {
                QList<QWidget *> out;
                for (QWidget *w : form->findChildren<QWidget *>(QString::fromLatin1(name)))
                    if (w->isVisibleTo(form))
                        out << w;
                return out;
            };
            QList<QWidget *> cards = shown("personaCard");
            // findChildren() follows the object tree, which need not match the screen, so the
            // cards are put in order from top to bottom before they are compared with the keys.
            std::sort(cards.begin(), cards.end(), [&](QWidget *a, QWidget *b) { return shot.rectOf(a).top() < shot.rectOf(b).top(); });
            // The two presets of the reply and the custom card.
            QCOMPARE(cards.size(), 3);
            const QStringList keys{u"meng"_qs, u"warm"_qs, u"custom"_qs};
            for (int i = 0; i < cards.size(); ++i) {
                QCOMPARE(cards[i]->property("key").toString(), keys[i]);
                QCOMPARE(shot.rectOf(cards[i]).left(), left);
                QCOMPARE(shot.rectOf(cards[i]).width(), width);
                // The chosen card carries the check icon, in the accent colour.
                bool checked = false;
                for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(cards[i]))
                    checked = checked || t.text == Glyphs::text(Glyph::check);
                // Holds in both directions: the warm card must have the check and the other two
                // must not.
                QCOMPARE(checked, keys[i] == u"warm");
            }
            // The text search above says nothing about colour, so this looks for accent-coloured
            // ink of the check in the picture itself.
            QVERIFY(shot.inkOf(Glyphs::text(Glyph::check), mewstead::test::lookOf(u"dark"_qs).accent) > 0);
            for (const char *name : {"personaNote", "savePersona"}) {
                QWidget *w = shown(name).value(0);
                QVERIFY2(w, name);
                QCOMPARE(shot.rectOf(w).left(), left);
                QCOMPARE(shot.rectOf(w).width(), width);
            }
        }
    }

    // A custom persona is described by its note alone, so one made of two spaces counts as
    // missing. The save is refused with a toast.
    void customPersonaNeedsANote()
    {
        Desk d;
        d.f.server.on("GET", "/api/admin/content/persona", Answer::json(QJsonObject{{"data", QJsonObject{{"persona", QJsonObject{{"persona_key", "custom"}, {"custom_note", "  "}}}}}}));
        // The form has to appear and handle a save even though the plan request fails.
        d.f.server.on("GET", "/api/admin/content/account-plan", Answer::status(500));
        QWidget *view = creationPersonaView(&d.win.w, {});
        view->show();
        QTRY_VERIFY(view->findChild<PersonaForm *>());
        view->findChild<PersonaForm *>()->save();
        QTRY_VERIFY(d.log->shown.contains(u"自定义人设要先写口吻描述"_qs));
        // Counted by method as well as path, because the view has already sent a GET to this same
        // address.
        QCOMPARE(d.f.server.count("PUT", "/api/admin/content/persona"), 0);
    }

    // Draws the filled role card, saves the picture and checks the dialog's frame against the
    // shared rules.
    void roleCardScreenshot()
    {
        Desk d;
        d.f.server.on("GET", "/api/admin/content/cats/7/role-card", Answer::json(QJsonObject{{"data", catCard()}}));
        d.open(showCatRoleCard(&d.win.w, 7, QStringLiteral("墨砚")));
        // Two chips mean the card has been loaded, so the picture shows the filled form and not
        // its loading state.
        QTRY_COMPARE(d.visible("archeChip").size(), 2);
        QTest::qWait(400);
        const mewstead::test::Drawn shot(&d.win.w);
        QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-role-card.png")));
        // The standard frame at most 760 wide, centred, titled with the cat's name.
        MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::dialogShellFaults(shot, d.win.route()->findChild<DialogShell *>(), 760, u"dark"_qs,
                                                                    QStringLiteral("墨砚 · 角色卡")));
    }

    // Takes pictures of the wizard and the owner card, checks the frame of each, then scrolls the
    // owner card and checks how its voice fields are laid out.
    void wizardAndOwnerScreenshots()
    {
        Desk d;
        // The shares add up to 5 + 3 + 2 = 10, the target that the wizard's total is shown
        // against.
        const QJsonArray pillars{QJsonObject{{"key", "story"}, {"ratio", 5}}, QJsonObject{{"key", "proof"}, {"ratio", 3}},
                                 QJsonObject{{"key", "fun"}, {"ratio", 2}}};
        d.f.server.on("GET", "/api/admin/content/account-plan",
                      Answer::json(QJsonObject{
                          {"data", QJsonObject{{"presets", QJsonArray{QJsonObject{{"key", "owner_ip"}, {"label", "主理人 IP"}, {"recommended", true},
                                                                                  {"desc", "人带猫,讲标准"}, {"pillars", pillars}},
                                                                      QJsonObject{{"key", "archive"}, {"label", "猫档案"}, {"desc", "一只崽一本账"}},
                                                                      QJsonObject{{"key", "fun"}, {"label", "搞笑日常"}, {"desc", "涨粉快"}}}},
                                               {"pillar_labels", QJsonObject{{"story", "崽的故事"}, {"proof", "繁育证据"}}},
                                               {"plan", QJsonObject{}}}}}));
        d.f.server.on("GET", "/api/admin/content/context",
                      Answer::json(QJsonObject{{"data", QJsonObject{{"cats", QJsonArray{QJsonObject{{"variety", "英短"}}}}}}}));
        d.open(showAccountPlanWizard(&d.win.w));
        // All three pillars get a row, although "fun" has no entry among the labels of the reply.
        QTRY_COMPARE(d.visible("pillarRow").size(), 3);
        QTest::qWait(400);
        {
            const mewstead::test::Drawn shot(&d.win.w);
            QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-plan-wizard.png")));
            MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::dialogShellFaults(shot, d.win.route()->findChild<DialogShell *>(), 760, u"dark"_qs,
                                                                        QStringLiteral("账号定位")));
        }
        // The owner card gets a Desk of its own, with a separate window and server. The wizard is
        // left open in the first one.
        Desk o;
        o.f.server.on("GET", "/api/admin/content/owner-card",
                      Answer::json(QJsonObject{{"data", QJsonObject{{"facts", QJsonObject{{"years_running", 2.5}, {"litters_total", 12}}},
                                                                    {"card", QJsonObject{{"red_lines", QJsonArray{"价格"}}}}}}}));
        o.open(showOwnerCard(&o.win.w));
        QTRY_COMPARE(o.visible("factValue").size(), 4);
        QTest::qWait(400);
        {
            const mewstead::test::Drawn shot(&o.win.w);
            QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-owner-card.png")));
            MEWSTEAD_VERIFY_NO_FAULTS(mewstead::test::dialogShellFaults(shot, o.win.route()->findChild<DialogShell *>(), 760, u"dark"_qs,
                                                                        QStringLiteral("主理人人设卡")));
        }
        // Scrolled down to the voice fields under their captions.
        if (auto *area = o.win.route()->findChild<QScrollArea *>())
            area->ensureWidgetVisible(o.win.route()->findChild<QWidget *>("catchphrase"), 0, 200);
        // Lets the scrolling settle before the next picture, since the positions below are read
        // from it.
        QVERIFY(mewstead::test::settleFor(200));
        // The earlier picture was taken before the scroll, so places read from it would no longer
        // match the widgets.
        const mewstead::test::Drawn voice(&o.win.w);
        QVERIFY(voice.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-owner-voice.png")));
        // The voice: one row of three one-line fields, left to right, each under its caption.
        QList<QWidget *> fields;
        // The fields are told apart by their placeholder texts, listed from left to right. The
        // loops below rely on this order.
        for (const QString &hint : {u"如:我"_qs, u"如:直给、不绕弯"_qs, u"如:话说回来"_qs}) {
            QWidget *field = nullptr;
            for (QLineEdit *e : o.win.route()->findChildren<QLineEdit *>())
                if (e->isVisible() && e->placeholderText() == hint)
                    field = e;
            QVERIFY2(field, qPrintable(hint));
            // The field's box (the line edit sits in its padding).
            fields << field->parentWidget();
        }
        for (int i = 1; i < fields.size(); ++i) {
            // Every field is measured against the first for top, height and width, and against its
            // left neighbour for order, which also rules out an overlap. Widths may differ by 2
            // px, which leaves room for the rounding when a row is split in three.
            QCOMPARE(voice.rectOf(fields[i]).top(), voice.rectOf(fields[0]).top());
            QCOMPARE(voice.rectOf(fields[i]).height(), voice.rectOf(fields[0]).height());
            QVERIFY(voice.rectOf(fields[i]).left() > voice.rectOf(fields[i - 1]).right());
            QVERIFY(qAbs(voice.rectOf(fields[i]).width() - voice.rectOf(fields[0]).width()) <= 2);
        }
        // Each hint shows whole inside its cell.
        for (QWidget *box : fields)
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(box))
                QVERIFY2(t.rect.top() >= 0 && t.rect.bottom() <= box->height(),
                         qPrintable(QStringLiteral("%1 drawn %2..%3 in a %4 px cell").arg(t.text).arg(t.rect.top()).arg(t.rect.bottom()).arg(box->height())));
        // In the same order as the hints above, so that caption i belongs to field i.
        const QStringList captions{u"自称"_qs, u"语气"_qs, u"口头禅"_qs};
        for (int i = 0; i < fields.size(); ++i) {
            // A null rectangle means the caption was not found in the picture. It is ruled out
            // first, as its zero coordinates would make the next message misleading.
            const QRectF caption = voice.placeOf(captions[i]);
            QVERIFY2(!caption.isNull(), qPrintable(captions[i]));
            // The caption must end at or above the top of its field, with 1 px to spare, and start
            // within 2 px of the field's left edge.
            QVERIFY2(caption.bottom() <= voice.rectOf(fields[i]).top() + 1 && qAbs(caption.left() - voice.rectOf(fields[i]).left()) <= 2,
                     qPrintable(QStringLiteral("%1 at %2,%3; its field at %4,%5").arg(captions[i]).arg(caption.left()).arg(caption.bottom())
                                    .arg(voice.rectOf(fields[i]).left()).arg(voice.rectOf(fields[i]).top())));
        }
    }
};

// Registers the class with the test runner. The include after it has to stay, because a Q_OBJECT
// class defined in a .cpp file needs its generated code in the same file.
MEWSTEAD_TEST(TestCreationCards)
#include "test_creation_cards.moc"
