// The onboarding wizard over the loopback service: the bind step's checks, a
// platform the service does not fetch by itself, the import poll moved by hand,
// the tiering and cadence steps, and answers that come after the poll stopped or
// the wizard went away.
#include "desktop/features/content/today/onboard_wizard.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QSignalSpy>
#include <QScrollArea>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::WindowSetup;

namespace {

// The task id "t-1" at the end of kStatus is the one bound() hands out. Change one and the other
// must follow, or the polls would ask for a path that has no answer set.
const QString kBind = QStringLiteral("/api/admin/content/accounts/bind");
const QString kStatus = QStringLiteral("/api/admin/content/import/t-1");
const QString kLibrary = QStringLiteral("/api/admin/content/library");

// Swaps each single quote for a double one so the JSON stays readable inside a C++ string. A value
// therefore can't hold an apostrophe, and text that doesn't parse gives an empty object rather
// than an error.
QJsonObject obj(const char *json) { return QJsonDocument::fromJson(QByteArray(json).replace('\'', '"')).object(); }
Answer wrapped(const QJsonObject &data) { return Answer::json(QJsonObject{{"code", 0}, {"data", data}}); }

// The bind answer. Only import_task_id decides what follows: with it the wizard starts polling,
// without it the tiering step is ready at once. Account id 12 returns in the PUT path of the later
// steps, and the tiering values are the ones the save test starts from.
Answer bound(bool withTask)
{
    QJsonObject data{{"account", obj("{'id': 12, 'platform': 'douyin', 'tiering': {'s_pct': 10, 'a_mult': 3, 'b_mult': 2.5, 'min_likes': 100}}")}};
    if (withTask)
        data.insert("import_task_id", "t-1");
    return wrapped(data);
}

QJsonObject previewPage()
{
    // Seven items, more than the five rows the preview is expected to show. The second has an
    // empty title, and likes fall from 12000 to 6000. The summary counts add up to the total, 9 +
    // 20 + 30 + 29 = 88, and don't follow from the items.
    QJsonArray items;
    for (int i = 0; i < 7; ++i)
        items.append(QJsonObject{{"id", i + 1}, {"title", i == 1 ? QString() : QStringLiteral("作品 %1").arg(i)},
                                 {"likes", 12000 - i * 1000}, {"tier", i < 2 ? "S" : "A"}});
    return QJsonObject{{"items", items}, {"total", 88},
                       {"summary", obj("{'counts': {'S': 9, 'A': 20, 'B': 30, 'unverified': 29}, 'median': 640, 'stock_until': '2027-04-09'}")}};
}

// One wizard in its own window. The wizard is a child of win.w, which deletes it if the test
// hasn't. The QPointer turns null on deletion, which is how a test can see that the wizard is
// gone.
struct Rig {
    OverlayWindow win{WindowSetup{.size = QSize(1200, 900), .themed = true}};
    QPointer<OnboardWizard> wizard;
    // Held by raw pointer so that a test can drop the spy before its wizard. Whoever deletes it
    // early must set it to null, since the destructor deletes it again.
    QSignalSpy *done = nullptr;

    Rig()
    {
        // An hour between polls, set before the wizard exists, so no timer tick falls into a test
        // and shifts the order of the queued answers.
        OnboardWizardSeams::instance().pollMs = 3'600'000; // the tests tick by hand
        wizard = new OnboardWizard(&win.w);
        wizard->setGeometry(0, 0, 1200, 900);
        wizard->show();
        done = new QSignalSpy(wizard.data(), &OnboardWizard::done);
    }
    ~Rig()
    {
        delete done;
        // The seams are one shared instance. Putting the defaults back keeps the long interval
        // from reaching tests that run later in the same process.
        OnboardWizardSeams::instance() = OnboardWizardSeams{};
    }
    // Looks the child up afresh on each try, since a step change can replace the widgets, and
    // waits up to 3 seconds for a visible one. On a timeout it returns the last lookup, which is
    // null or a widget still hidden.
    template <typename T = QWidget> T *find(const QString &name) const
    {
        T *w = nullptr;
        (void)QTest::qWaitFor([&] { return (w = wizard->findChild<T *>(name)) && w->isVisible(); }, 3000);
        return w;
    }
    void press(const QString &name) { OverlayWindow::tap(find(name)); }
    // A choice of one of the tiering rows ("onboardSPct", "onboardAMult", "onboardMinLikes").
    void choose(const QString &row, const QString &value)
    {
        // The segments are looked up inside their row, since two rows may offer the same value.
        // choose("onboardSPct", "20") taps the child "segment_20" of that row.
        QWidget *choice = nullptr;
        (void)QTest::qWaitFor([&] {
            QWidget *r = find(row);
            return r && (choice = r->findChild<QWidget *>(QStringLiteral("segment_") + value)) && choice->isVisible();
        }, 3000);
        OverlayWindow::tap(choice);
    }
    // The label has to belong to the step on show: the result of find is used without a null
    // check.
    QString text(const QString &name) const { return find<QLabel>(name)->text(); }
    // The button's caption is read from its "label" property, so find needs no knowledge of the
    // button's class.
    QString mainLabel() const { return find(QStringLiteral("onboardMain"))->property("label").toString(); }
    void typeLink(const QString &link) { wizard->link()->setText(link); }
};

// Whether the side column stands beside the step card (else under it), once the wizard has laid
// its steps out for its width.
bool sideBesideCard(Rig &rig)
{
    // Both tops are mapped to the wizard, as the two widgets need not share a parent. Equal tops
    // mean beside, a side top below the card's lower edge means under. Anything between is a
    // layout still in motion and matches neither, so the waits below go on.
    const auto arranged = [&rig](bool beside) {
        QWidget *card = rig.find(QStringLiteral("onboardCard"));
        QWidget *side = rig.find(QStringLiteral("onboardSide"));
        if (!card || !side)
            return false;
        const int cardTop = card->mapTo(rig.wizard, QPoint()).y(), sideTop = side->mapTo(rig.wizard, QPoint()).y();
        return beside ? sideTop == cardTop : sideTop > cardTop + card->height();
    };
    (void)QTest::qWaitFor([&] { return arranged(true) || arranged(false); }, 3000);
    QTest::qWait(20); // a rebuild for the new width comes one turn later
    (void)QTest::qWaitFor([&] { return arranged(true) || arranged(false); }, 3000);
    // False stands for "under" and also for a layout that never settled. The screenshot test
    // measures the exact gaps afterwards.
    return arranged(true);
}

} // namespace

// Each slot is a test of its own, and a slot ending in _data supplies the rows for its namesake.
// The tests create the BackendFixture before the Rig, so the wizard is destroyed while the server
// still exists.
class TestOnboardWizard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theBindStepChecksFirst_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("untickOwn");
        QTest::addColumn<QString>("error");
        // Three spaces rather than no text at all: a link of blanks has to count as empty. The
        // second row has a link, so its error can only come from the ownership check.
        QTest::newRow("empty link") << "   " << false << QStringLiteral("先把主页链接贴进来");
        QTest::newRow("not my account") << "https://v.douyin.com/x" << true << QStringLiteral("要先确认这是你自己的账号");
    }
    void theBindStepChecksFirst()
    {
        QFETCH(QString, link);
        QFETCH(bool, untickOwn);
        QFETCH(QString, error);
        BackendFixture f;
        Rig rig;
        QCOMPARE(rig.mainLabel(), QStringLiteral("开始拉取"));
        rig.typeLink(link);
        if (untickOwn) {
            // The ownership box starts out ticked, so one press clears it. The wait makes sure the
            // wizard has taken that in before the main button is pressed.
            rig.press(QStringLiteral("onboardCheck:own"));
            QTRY_VERIFY(!rig.find(QStringLiteral("onboardCheck:own"))->property("checked").toBool());
        }
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.text(QStringLiteral("onboardError")), error);
        QCOMPARE(rig.wizard->step(), 0);
        // No answers are set up here. A count of zero shows that both checks run before anything
        // is sent.
        QCOMPARE(f.server.count(), 0);
    }

    void aManualPlatformIsReadyAtOnce()
    {
        BackendFixture f;
        // The answer names the platform 'douyin' although bilibili is being bound. The title
        // expected further down says B站, so it has to follow the choice made in the wizard.
        f.server.on("POST", kBind, bound(false));
        f.server.on("GET", kLibrary, wrapped(previewPage()));
        Rig rig;
        rig.press(QStringLiteral("segment_bilibili"));
        QTRY_COMPARE(rig.mainLabel(), QStringLiteral("绑上"));
        QCOMPARE(rig.text(QStringLiteral("onboardCan")), QStringLiteral("这个平台:先手动 · 自动取数待开通"));
        rig.press(QStringLiteral("onboardCheck:case"));
        QTRY_VERIFY(rig.find(QStringLiteral("onboardCheck:case"))->property("checked").toBool());
        rig.typeLink(QStringLiteral("  https://space.bilibili.com/42  "));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 1);
        // The whole body is compared, so an extra or missing key fails too. The link arrives
        // without its outer spaces, consent_case is true because of the press above, and
        // is_primary and consent_stats are true without being touched.
        QCOMPARE(f.server.requestsTo(kBind).value(0).jsonObject(),
                 obj("{'platform': 'bilibili', 'profile_url': 'https://space.bilibili.com/42', 'is_primary': true,"
                     " 'consent_stats': true, 'consent_case': true}"));
        QVERIFY(rig.wizard->tieringReady());
        QCOMPARE(rig.text(QStringLiteral("onboardTitle")), QStringLiteral("B站绑上了,先手动"));
        QVERIFY(rig.text(QStringLiteral("onboardSubtitle")).startsWith(QStringLiteral("B站还不能自动拉作品")));
        // No import task: no poll, and the preview at once (six items).
        QVERIFY(!rig.wizard->polling());
        QVERIFY(f.server.waitForPath(kLibrary));
        QCOMPARE(f.server.requestsTo(kLibrary).value(0).queryValue(QStringLiteral("size")), QStringLiteral("6"));
        QTRY_VERIFY(rig.wizard->preview());
        // The request asks for six, the server sends seven regardless, and five rows are shown.
        // The row count is thus the wizard's own limit and not the length of the answer.
        QTRY_COMPARE(rig.wizard->findChildren<QWidget *>(QStringLiteral("onboardPreviewRow")).size(), 5);
        // This count and the median come from the summary. None of the items sent has the tier
        // "unverified".
        QCOMPARE(rig.text(QStringLiteral("onboardTierCount:unverified")), QStringLiteral("29 条"));
        QCOMPARE(rig.text(QStringLiteral("onboardMedian")), QStringLiteral("你的账号中位数是 640 赞。"));
        // The side column: step 1 done.
        QVERIFY(rig.find(QStringLiteral("onboardStepLine:1"))->property("finished").toBool());
        QVERIFY(!rig.find(QStringLiteral("onboardStepLine:2"))->property("finished").toBool());
    }

    void thePollStopsAtTheFirstAnswerNotRunning()
    {
        BackendFixture f;
        f.server.on("POST", kBind, bound(true));
        // The preview fails in this test, so an error from the library must neither replace the
        // import's own error nor change the task's state.
        f.server.on("GET", kLibrary, Answer::status(500));
        // The answers are handed out in the order the requests arrive, one per tick. The second is
        // held back until releaseHeld, which lets the third overtake it.
        f.server.queue("GET", kStatus,
                       {wrapped(obj("{'fetched': 20, 'pages': 1}")), // no state: running
                        wrapped(obj("{'state': 'running', 'fetched': 40, 'pages': 2}")).held(),
                        wrapped(obj("{'state': 'failed', 'error': '主页打不开', 'fetched': 40, 'pages': 2}"))});
        Rig rig;
        rig.typeLink(QStringLiteral("https://v.douyin.com/abc"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 1);
        QVERIFY(rig.wizard->polling());
        QCOMPARE(rig.text(QStringLiteral("onboardTitle")), QStringLiteral("正在拉取"));
        QCOMPARE(rig.mainLabel(), QStringLiteral("就这样分,去定节奏"));
        // Before the figures are there the main button does nothing.
        rig.press(QStringLiteral("onboardMain"));
        rig.wizard->pollTick();
        QTRY_COMPARE(rig.text(QStringLiteral("onboardProgress")), QStringLiteral("已拉 20 条 · 第 1 页"));
        QVERIFY(rig.wizard->polling());
        // Two ticks overlap: the later one fails the import, the earlier "running" comes after it.
        rig.wizard->pollTick();
        // The second request must have reached the server before the third tick. Otherwise the two
        // could swap places in the queue, and the "failed" answer would be the held one.
        QVERIFY(f.server.waitForPath(kStatus, 2));
        rig.wizard->pollTick();
        QTRY_VERIFY(!rig.wizard->polling());
        QCOMPARE(rig.wizard->task().state, QStringLiteral("failed"));
        QTRY_COMPARE(rig.text(QStringLiteral("onboardImportError")), QStringLiteral("主页打不开"));
        QVERIFY(f.server.waitForPath(kLibrary)); // the preview is asked for, and fails quietly
        f.server.releaseHeld();
        QTRY_COMPARE(f.server.heldCount(), 0);
        // The poll has stopped, so a tick by hand must send nothing: the count stays at the three
        // requests made before.
        rig.wizard->pollTick();
        QCOMPARE(f.server.count(kStatus), 3);
        // Nothing visible marks the reading of an answer that is dropped, so a fixed wait stands
        // in. The state is what tells here: the late answer and the failed one both carry 40 items
        // and page 2, so the progress text would be the same either way.
        QTest::qWait(100); // the late answer is read
        QCOMPARE(rig.wizard->task().state, QStringLiteral("failed"));
        QCOMPARE(rig.text(QStringLiteral("onboardProgress")), QStringLiteral("已拉 40 条 · 第 2 页"));
        // Proves that the early press of the main button saved no tiering. A PUT sent by that
        // press would have been counted by now.
        QCOMPARE(f.server.count("PUT", QStringLiteral("/api/admin/content/accounts/12")), 0);
        QCOMPARE(f.server.count("POST", QStringLiteral("/api/admin/content/accounts/bind")), 1);
        // Back, and a new bind follows a new task.
        rig.press(QStringLiteral("onboardBack"));
        QTRY_COMPARE(rig.wizard->step(), 0);
        // The link isn't typed again. The second bind goes out only if the field kept its text
        // through the way there and back.
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(f.server.count(kBind), 2);
    }

    void aFinishedImportLeadsToTheCadence()
    {
        BackendFixture f;
        f.server.on("POST", kBind, bound(true));
        // The first answer is already "done", so a single tick ends the poll. Its summary total
        // gives the 88 in the title.
        f.server.on("GET", kStatus, wrapped(obj("{'state': 'done', 'fetched': 88, 'pages': 4,"
                                                " 'summary': {'total': 88, 'verified': {'S': 9, 'A': 20, 'B': 30}, 'median': 640}}")));
        f.server.on("GET", kLibrary, wrapped(previewPage()));
        f.server.on("PUT", QStringLiteral("/api/admin/content/accounts/12"), wrapped(obj("{'id': 12}")));
        f.server.on("PUT", QStringLiteral("/api/admin/content/cadence"), wrapped(obj("{'weekdays': [1, 2, 3]}")));
        f.server.on("POST", QStringLiteral("/api/admin/content/queue/fill"), Answer::status(500));
        Rig rig;
        rig.typeLink(QStringLiteral("https://v.douyin.com/abc"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 1);
        rig.wizard->pollTick();
        QTRY_VERIFY(!rig.wizard->polling());
        QTRY_COMPARE(rig.text(QStringLiteral("onboardTitle")), QStringLiteral("拉到 88 条作品"));
        rig.choose(QStringLiteral("onboardSPct"), QStringLiteral("20"));
        // Waits until the wizard holds the new value before the next choice, so that the second
        // tap doesn't meet rows still being updated.
        QTRY_COMPARE(rig.wizard->tiering().sPct, 20);
        rig.choose(QStringLiteral("onboardAMult"), QStringLiteral("5"));
        QTRY_COMPARE(rig.wizard->tiering().aMult, 5.0);
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 2);
        // Only the offered values change; the B multiple stays the bound account's.
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/accounts/12")).value(0).jsonObject(),
                 obj("{'tiering': {'s_pct': 20, 'a_mult': 5.0, 'b_mult': 2.5, 'min_likes': 100}}"));
        // The first read of the library filled the preview when the import ended. The second
        // belongs to the cadence step, which needs the stock date.
        QTRY_COMPARE(f.server.count(kLibrary), 2);
        // Only year and month of stock_until are shown: 2027-04-09 becomes "2027 年 4 月".
        QTRY_COMPARE(rig.text(QStringLiteral("onboardStock")), QStringLiteral("够发到 2027 年 4 月之后从 S 级从头轮,轮到的每一条自动改一下再发。"));
        QCOMPARE(rig.mainLabel(), QStringLiteral("生成队列"));
        // A failed fill still ends the wizard.
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.done->size(), 1);
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/content/queue/fill")), 1);
        QCOMPARE(f.server.requestsTo(QStringLiteral("/api/admin/content/cadence")).value(0).jsonObject().size(), 8);
        // The button keeps its busy caption after done, as the wizard doesn't return to an
        // editable state once it has ended.
        QCOMPARE(rig.mainLabel(), QStringLiteral("生成队列中…"));
    }

    void aFailedCadenceSaveStaysAndPressesOnce()
    {
        BackendFixture f;
        f.server.on("POST", kBind, bound(false));
        f.server.on("GET", kLibrary, wrapped(previewPage()));
        f.server.on("PUT", QStringLiteral("/api/admin/content/accounts/12"), wrapped(obj("{'id': 12}")));
        // The 300 ms delay keeps the save under way long enough for a second press to land in it.
        // The 422 carries a message, which the wizard has to show as it stands.
        f.server.queue("PUT", QStringLiteral("/api/admin/content/cadence"),
                       {Answer::json(QJsonObject{{"message", QStringLiteral("提醒时间不对")}}, 422).delayed(300)});
        Rig rig;
        rig.press(QStringLiteral("segment_shipinhao"));
        QTRY_COMPARE(rig.mainLabel(), QStringLiteral("绑上"));
        rig.typeLink(QStringLiteral("https://channels.weixin.qq.com/x"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 1);
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 2);
        rig.press(QStringLiteral("onboardMain"));
        // The busy caption shows that the first press was taken. Only then does the second press
        // test the guard against saving twice.
        QTRY_COMPARE(rig.mainLabel(), QStringLiteral("生成队列中…"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.text(QStringLiteral("onboardError")), QStringLiteral("提醒时间不对"));
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/content/cadence")), 1);
        QCOMPARE(rig.wizard->step(), 2);
        QCOMPARE(rig.done->size(), 0);
        // The fill comes after a successful cadence save, so a refused save must not reach it.
        QCOMPARE(f.server.count(QStringLiteral("/api/admin/content/queue/fill")), 0);
    }

    void goneWhilePollingChangesNothing()
    {
        BackendFixture f;
        f.server.on("POST", kBind, bound(true));
        f.server.on("GET", kStatus, wrapped(obj("{'state': 'done'}")).held());
        Rig rig;
        rig.typeLink(QStringLiteral("https://v.douyin.com/abc"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 1);
        rig.wizard->pollTick();
        // The request has to be at the server before the wizard is deleted. Otherwise no answer
        // would be outstanding and the test would prove nothing.
        QVERIFY(f.server.waitForPath(kStatus));
        // The spy goes before the object it watches, and is set to null so that the Rig's
        // destructor doesn't delete it a second time.
        delete rig.done;
        rig.done = nullptr;
        delete rig.wizard.data();
        QVERIFY(!rig.wizard);
        f.server.releaseHeld();
        QTRY_COMPARE(f.server.heldCount(), 0);
        QTest::qWait(100);
        // A "done" answer normally leads to a request for the preview. None was sent, so the late
        // answer ran no code for the deleted wizard.
        QCOMPARE(f.server.count(kLibrary), 0);
    }

    // The side column stands beside the step card from 900 px inside the page's padding on.
    void sideColumnBesideFrom900_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("beside");
        // The page is padded by 20 on both sides: 939 - 40 = 899 is one short of the limit, 940 -
        // 40 = 900 just meets it.
        QTest::newRow("939") << 939 << false;
        QTest::newRow("940") << 940 << true;
    }
    void sideColumnBesideFrom900()
    {
        QFETCH(int, width);
        QFETCH(bool, beside);
        BackendFixture f;
        Rig rig;
        rig.win.w.resize(width, 900);
        // The Rig placed the wizard by hand with no layout around it, so resizing the window alone
        // would leave it 1200 wide.
        rig.wizard->setGeometry(0, 0, width, 900);
        QCOMPARE(sideBesideCard(rig), beside);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::newRow("dark") << "dark" << 1200;
        QTest::newRow("light") << "light" << 1200;
        QTest::newRow("dark narrow") << "dark" << 760;
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        QFETCH(int, width);
        // The theme is global and is chosen before the wizard is built. The last line of the test
        // puts dark back for the tests that follow.
        AT::applyMode(mode);
        BackendFixture f;
        f.server.on("POST", kBind, bound(true));
        // Two ticks, two pictures: the first answer shows the import running, the second brings
        // the figures for the tiering step.
        f.server.queue("GET", kStatus, {wrapped(obj("{'state': 'running', 'fetched': 40, 'pages': 2}")),
                                        wrapped(obj("{'state': 'done', 'summary': {'total': 88, 'verified': {'S': 9}}}"))});
        f.server.on("GET", kLibrary, wrapped(previewPage()));
        f.server.on("PUT", QStringLiteral("/api/admin/content/accounts/12"), wrapped(obj("{'id': 12}")));
        Rig rig;
        rig.win.w.resize(width, 900);
        rig.wizard->setGeometry(0, 0, width, 900);
        const QString dir = mewstead::test::screenshotDir(QStringLiteral("content"));
        // Mode and width go into the name, so the rows don't overwrite each other: the first
        // picture of the first row is onboard-bind-dark-1200.png.
        const QString suffix = QStringLiteral("%1-%2.png").arg(mode).arg(width);
        auto shoot = [&](const QString &name) {
            QTRY_VERIFY(rig.find(QStringLiteral("onboardMain")));
            QVERIFY(rig.win.w.grab().save(dir + QStringLiteral("/onboard-") + name + QStringLiteral("-") + suffix));
            // Padded 20 and at most 1120 wide, centred; wide enough, the side column 320 wide 20 to
            // the card's right, else 16 below it.
            QCOMPARE(sideBesideCard(rig), width - 40 >= 900);
            QWidget *card = rig.find(QStringLiteral("onboardCard"));
            QWidget *side = rig.find(QStringLiteral("onboardSide"));
            const QRect c(card->mapTo(rig.wizard, QPoint()), card->size());
            const QRect s(side->mapTo(rig.wizard, QPoint()), side->size());
            // Inside the scroll area's viewport (its bar takes its width when the steps run long).
            const int inner = rig.wizard->findChild<QScrollArea *>(QStringLiteral("onboardScroll"))->viewport()->width() - 40;
            // At 1200 without a scroll bar, inner is 1160, content is capped at 1120 and left is
            // 20 + 20 = 40. At 760, content is the full 720 and left is 20.
            const int content = std::min(inner, 1120), left = 20 + (inner - content) / 2;
            QCOMPARE(c.left(), left);
            // The choice of layout goes by the wizard's width, while the positions go by the
            // viewport, which a scroll bar makes narrower.
            if (width - 40 >= 900) {
                QCOMPARE(s.width(), 320);
                // QRect::right() is left + width - 1, hence the extra 1. At 1200 the card covers
                // 40 to 819 and the side column starts at 840: 840 - 819 - 1 = 20.
                QCOMPARE(s.left() - c.right() - 1, 20);
                QCOMPARE(s.right(), left + content - 1);
                QCOMPARE(s.top(), c.top());
            } else {
                QCOMPARE(s.top() - c.bottom() - 1, 16);
                QCOMPARE(s.left(), left);
                QCOMPARE(c.width(), content);
            }
        };
        rig.typeLink(QStringLiteral("https://v.douyin.com/abc"));
        shoot(QStringLiteral("bind"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 1);
        rig.wizard->pollTick();
        // The step number changes before the answer to the tick is in. Waiting for the progress
        // label makes the picture show the import with its figures.
        QTRY_VERIFY(rig.wizard->findChild<QLabel *>(QStringLiteral("onboardProgress")));
        shoot(QStringLiteral("import"));
        rig.wizard->pollTick();
        QTRY_VERIFY(rig.wizard->preview());
        // The preview data can be there before its rows are built, so both are awaited before the
        // picture is taken.
        QTRY_VERIFY(rig.wizard->findChild<QWidget *>(QStringLiteral("onboardPreviewRow")));
        shoot(QStringLiteral("tiering"));
        rig.press(QStringLiteral("onboardMain"));
        QTRY_COMPARE(rig.wizard->step(), 2);
        QTRY_VERIFY(rig.wizard->findChild<QLabel *>(QStringLiteral("onboardStock")));
        shoot(QStringLiteral("cadence"));
        AT::applyMode(QStringLiteral("dark"));
    }
};

// Registers the class with the test runner. The .moc include after it is needed because a class
// with Q_OBJECT is defined in a .cpp file.
MEWSTEAD_TEST(TestOnboardWizard)
#include "test_onboard_wizard.moc"
