// The creation workspace over the loopback service: the radar's force flag, the
// pick cards, the plaza's query and borrowing, schedule slots and series, the
// gap nudge, the brief's settings, the script body, its table edits and the
// hand-off to a shoot project.

#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/creation/creation_workspace.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QApplication>
#include <QCoreApplication>
#include <QClipboard>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;

namespace {

QByteArray threeBriefs()
{
    return "{\"brief\":[{\"title\":\"甲\",\"uniqueness\":79.9,\"hook\":\"钩甲\",\"hot_topic_id\":11,\"matched_cats\":[\"团子\"],"
           "\"matched_cat_ids\":[1001,\"x\",2.0]},"
           "{\"title\":\"乙\",\"uniqueness\":80,\"source\":\"kuaishou\"},{\"title\":\"丙\",\"source\":\"\"}]}";
}

// The workspace with a server that answers the routes most tests need. A test that wants another
// answer registers the same route again, and the later answer takes over. Request bodies are kept
// in order, so a test can tell what the nth load asked for. f is declared before win, so the
// server outlives the window.
struct Shop {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1200, 800), .themed = true}};
    // Read afresh at each radar request: a test changes it between loads to make the next one fail
    // or come back empty.
    QByteArray radar = threeBriefs();
    QList<QJsonObject> radarBodies;
    // Kept as raw bytes, because the script and project tests compare the order of the keys too,
    // which a QJsonObject would lose.
    QList<QByteArray> scriptBodies;
    QList<QByteArray> projectBodies;
    ToastLog *log = nullptr;
    CreationWorkspace *ws = nullptr;

    Shop()
    {
        f.server.on("POST", "/api/agent/content/radar", [this](const RecordedRequest &r) {
            radarBodies << r.jsonObject();
            return Answer::bytes(radar, "application/json");
        });
        f.server.on("GET", "/api/admin/content/schedule", Answer::json(QJsonObject{{"slots", QJsonArray{}}}));
        f.server.on("GET", "/api/admin/content/series", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        // Three ledgers: no gap, a gap of 3 and a gap of 1. The nudge is expected to name 乙猫, the
        // one with the 3.
        f.server.on("GET", "/api/admin/content/cat-ledger",
                    Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"name", "甲猫"}, {"ledger", QJsonObject{}}},
                                                                 QJsonObject{{"name", "乙猫"}, {"ledger", QJsonObject{{"gap", 3}}}},
                                                                 QJsonObject{{"name", "丙猫"}, {"ledger", QJsonObject{{"gap", 1}}}}}}}));
        // The trend of a single topic. The list at /api/admin/hot-topics has no answer here; tests
        // that open the plaza register their own.
        f.server.on("GET", "/api/admin/hot-topics/*", Answer::json(QJsonObject{{"points", QJsonArray{}}}));
        f.server.on("POST", "/api/agent/content/script", [this](const RecordedRequest &r) {
            scriptBodies << r.body;
            return Answer::bytes("{\"script\":{\"shots\":[{\"no\":1,\"dur\":\"3s\",\"visual\":\"醒\",\"say\":\"早\",\"move\":\"固定\"},"
                                 "{\"no\":2,\"dur\":\"2s\",\"visual\":\"吃\",\"say\":\"饭\",\"move\":\"推\"},"
                                 "{\"no\":3,\"dur\":\"2s\",\"visual\":\"睡\",\"say\":\"晚\",\"move\":\"拉\"}],\"titles\":[\"一天\"],\"hook\":\"钩\"}}",
                                 "application/json");
        });
        f.server.on("POST", "/api/admin/content/projects", [this](const RecordedRequest &r) {
            projectBodies << r.body;
            // The delay keeps the first request open while a second press arrives, which is what
            // the double-press check depends on.
            return Answer::json(QJsonObject{{"id", 42}}).delayed(150);
        });
        log = new ToastLog(win.host()->toastLayer());
    }
    // The hook lives in a process-wide object, and pickedCatsAndHook sets it to a lambda that
    // refers to a local of that test. Clearing it here keeps a later test from calling into a list
    // that is gone.
    ~Shop() { CareServices::instance().pickCats = nullptr; }

    // Returns without waiting for any reply. The workspace starts on the schedule tab, so routes
    // of the other tabs can still be changed after this call.
    CreationWorkspace *open()
    {
        ws = new CreationWorkspace(&win.w);
        ws->resize(win.w.size());
        ws->show();
        return ws;
    }
    // Looked up at each call, since the box may not exist before the radar tab has been shown;
    // callers have to allow for null.
    AsyncBoxBase *picksBox() const { return ws->findChild<AsyncBoxBase *>("picksBox"); }
    // `loads` is the total since the Shop was made, not the number still to come. The count alone
    // would be early, as it rises when the request arrives and not when the reply is handled, so
    // the box must also have left Loading. A failed load satisfies this as well, which the force
    // test relies on.
    void waitPicks(int loads)
    {
        QVERIFY(QTest::qWaitFor([&] { return radarBodies.size() >= loads && picksBox() && picksBox()->phase() != AsyncBoxBase::Phase::Loading; }, 5000));
        QTest::qWait(20);
    }
    // Leaves out widgets on hidden pages, which remain children of the workspace. Tests index the
    // result as the order on screen.
    QList<QWidget *> visible(const char *name) const
    {
        QList<QWidget *> out;
        for (QWidget *w : ws->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(ws))
                out << w;
        return out;
    }
};

// The first painted line of `w` whose middle is not `w`'s middle (its runs joined by their
// baseline), or a note when it paints fewer than `lines` lines; empty when all are centred.
QString uncentredLine(QWidget *w, int lines)
{
    // Runs are joined by their rounded baseline, so small differences within a line do not split
    // it. The map is sorted by that key, so the line reported is the topmost one that fails.
    QMap<int, QRectF> byBaseline;
    for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(w))
        if (!t.text.trimmed().isEmpty()) {
            QRectF &line = byBaseline[qRound(t.baseline)];
            line = line.isNull() ? t.rect : line.united(t.rect);
        }
    // Without a least number of lines, a widget that painted nothing would pass as centred.
    if (byBaseline.size() < lines)
        return QStringLiteral("%1 lines, not %2").arg(byBaseline.size()).arg(lines);
    // The middle may be off by 1.5 px. In a widget 320 wide the centre is 160: a line from 100 to
    // 222 has its middle at 161 and passes, one from 100 to 224 has it at 162 and is reported.
    for (const QRectF &line : std::as_const(byBaseline))
        if (qAbs(line.center().x() - w->width() / 2.0) > 1.5)
            return QStringLiteral("a line from %1 to %2 in %3").arg(line.left()).arg(line.right()).arg(w->width());
    return {};
}

} // namespace

class TestCreationWorkspace : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void radarForceFlag()
    {
        Shop s;
        s.open();
        QCOMPARE(s.ws->tab(), u"schedule"_qs);
        QVERIFY(s.radarBodies.isEmpty()); // the picks load when the radar tab is shown
        // Off the radar tab this sends nothing and just raises the flag; the load that setTab
        // starts below is the one to carry it.
        s.ws->rematch();                  // from the schedule tab
        QVERIFY(s.ws->forceRadar());
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QCOMPARE(s.radarBodies.at(0).value("force"), QJsonValue(true));
        QVERIFY(!s.ws->forceRadar());
        // A forced load that fails keeps the flag: the next asks with force again.
        s.radar = "nope";
        // The reply "nope" is not JSON, so this load fails. It must not use up the flag, or the
        // user's wish for fresh picks would be lost with the error.
        s.ws->rematch();
        s.waitPicks(2);
        QCOMPARE(s.radarBodies.at(1).value("force"), QJsonValue(true));
        QVERIFY(s.ws->forceRadar());
        s.radar = threeBriefs();
        s.ws->rematch();
        s.waitPicks(3);
        QCOMPARE(s.radarBodies.at(2).value("force"), QJsonValue(true));
        QTRY_VERIFY(!s.ws->forceRadar());
        // Coming back to the radar tab loads again. The flag went with the successful third load,
        // so the fourth asks with force false.
        s.ws->setTab(QStringLiteral("series"));
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(4);
        QCOMPARE(s.radarBodies.at(3).value("force"), QJsonValue(false));
    }

    void firstLoadIsNotForced()
    {
        Shop s;
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QCOMPARE(s.radarBodies.at(0).value("force"), QJsonValue(false));
        // The key is left out when no slot was picked, not sent as null.
        QVERIFY(!s.radarBodies.at(0).contains("slot_constraint"));
    }

    void pickCards()
    {
        Shop s;
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 3);
        QCOMPARE(s.visible("plazaNudge").size(), 1); // three briefs, four rows
        const QList<QLabel *> uniq = s.ws->findChildren<QLabel *>("uniqueness");
        QCOMPARE(uniq.size(), 3);
        // 79.9 is cut to 79, not rounded: an 80 beside the accent colour would contradict the
        // limit, since amber starts at 80. The third brief has no score and reads as a grey 0.
        QCOMPARE(uniq[0]->text(), u"79"_qs);
        QCOMPARE(uniq[0]->property("color").value<QColor>(), AT::accent);
        QCOMPARE(uniq[1]->property("color").value<QColor>(), AT::amber);
        QCOMPARE(uniq[2]->text(), u"0"_qs);
        QCOMPARE(uniq[2]->property("color").value<QColor>(), AT::zinc400);
        // A source is named as every view names its platform; an empty one has no chip.
        QStringList chips;
        for (QWidget *c : s.ws->findChildren<QWidget *>("chip"))
            chips << c->property("text").toString();
        QVERIFY(chips.contains(u"源 · 快手"_qs));
        QCOMPARE(chips.count(u"源 · "_qs), 0);
        // A brief of the same title is highlighted even when it is another map.
        s.ws->selectBrief(ojson::Map{{QStringLiteral("title"), QStringLiteral("乙")}});
        // The cards are looked up at each try, and the size is checked before at(1), because the
        // list may be in the middle of a rebuild.
        QTRY_VERIFY(s.visible("briefCard").size() == 3 && s.visible("briefCard").at(1)->property("selected").toBool());
        QVERIFY(!s.visible("briefCard").at(0)->property("selected").toBool());
    }

    // A "brief" that is a string counts as no briefs: the reply is a success with the empty state,
    // and the nudge below the cards is gone.
    void briefNotAListIsEmpty()
    {
        Shop s;
        s.radar = "{\"brief\":\"x\"}";
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("emptyBrief").size(), 1);
        QCOMPARE(s.visible("plazaNudge").size(), 0);
        // Every line of the empty state is centred across it, a wrapped line too.
        QVERIFY(mewstead::test::settleFor(0));
        const QString uncentred = uncentredLine(s.visible("emptyBrief").first(), 6);
        QVERIFY2(uncentred.isEmpty(), qPrintable(uncentred));
    }

    // The detail pane and the subtitle follow the radar's mode, not the tab: with the plaza chosen
    // they stay in place under the schedule too.
    void plazaDetailUnderAnyTab()
    {
        Shop s;
        s.f.server.on("GET", "/api/admin/hot-topics", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.ws->setRadarMode(QStringLiteral("plaza"));
        s.ws->setTab(QStringLiteral("schedule"));
        QVERIFY(s.ws->findChild<QWidget *>("plazaDetail"));
        QCOMPARE(s.ws->findChild<QLabel *>("topSubtitle")->text(), u"自己逛最近热门 · 挑一条一键生成本店选题"_qs);
    }

    // An empty chip stands for the load on opening. Each other row taps one chip and expects its
    // parameter to change or join the defaults of 3 days, heat order and 60 topics. "全部源" is
    // already in force, and tapping it asks again all the same.
    void plazaQuery_data()
    {
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("query");
        QTest::newRow("first load") << QString() << u"days=3&sort=heat&limit=60"_qs;
        QTest::newRow("all sources again") << u"全部源"_qs << u"days=3&sort=heat&limit=60"_qs;
        QTest::newRow("douyin") << u"抖音"_qs << u"days=3&sort=heat&limit=60&source=douyin"_qs;
        QTest::newRow("trend tier") << u"泛热点"_qs << u"days=3&sort=heat&limit=60&tier=other"_qs;
        QTest::newRow("24h") << u"24h"_qs << u"days=1&sort=heat&limit=60"_qs;
        QTest::newRow("rising") << u"上升最快"_qs << u"days=3&sort=rising&limit=60"_qs;
    }
    void plazaQuery()
    {
        QFETCH(QString, chip);
        Shop s;
        // The delay holds the reload open long enough for the placeholder to be seen.
        s.f.server.on("GET", "/api/admin/hot-topics", Answer::json(QJsonObject{{"data", QJsonArray{}}}).delayed(100));
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.ws->setRadarMode(QStringLiteral("plaza"));
        QTRY_COMPARE(s.f.server.count("/api/admin/hot-topics"), 1);
        // The first reply has to be shown before a chip is tapped; otherwise the placeholder of
        // the first load could be taken for that of the second.
        QTRY_VERIFY(s.visible("plazaEmpty").size() == 1);
        // The row without a chip is used to check the empty state's layout, where nothing else has
        // to happen.
        if (chip.isEmpty()) {
            QVERIFY(mewstead::test::settleFor(0));
            const QString uncentred = uncentredLine(s.visible("plazaEmpty").first(), 4);
            QVERIFY2(uncentred.isEmpty(), qPrintable(uncentred));
        } else {
            QWidget *target = nullptr;
            for (QWidget *c : s.visible("filterChip"))
                if (c->property("text").toString() == chip)
                    target = c;
            QVERIFY(target);
            OverlayWindow::tap(target);
            // Any tap reloads from scratch: the placeholder shows while it loads.
            QTRY_VERIFY(s.ws->findChild<QWidget *>("radarSkeleton"));
            QTRY_COMPARE(s.f.server.count("/api/admin/hot-topics"), 2);
        }
        const QList<RecordedRequest> asked = s.f.server.requestsTo("/api/admin/hot-topics");
        QFETCH(QString, query);
        // The query is rebuilt key by key in a fixed order with empty ones skipped, so the test
        // does not depend on the order in the address.
        QStringList got;
        for (const QString &key : {u"days"_qs, u"sort"_qs, u"limit"_qs, u"source"_qs, u"tier"_qs})
            if (const QString v = asked.last().queryValue(key); !v.isEmpty())
                got << key + u'=' + v;
        QCOMPARE(got.join(u'&'), query);
    }

    // A pick card shows "why_you" and the material note in two lines at most, the second ending
    // in "…", and a long matched word's chip ends in "…" inside the card; a plaza card's title
    // takes two lines at most the same way.
    void cardTextsKeepTheirCaps()
    {
        Shop s;
        const QString longText = QStringLiteral("它小时候特别怕吹风机,后来每次洗完澡都自己跑去蹲在吹风机前面等着").repeated(3);
        const QJsonObject brief{{"title", "甲"}, {"why_you", longText}, {"have_material", true},
                                {"material_note", longText}, {"matched_dims", QJsonArray{longText}}};
        s.radar = QJsonDocument(QJsonObject{{"brief", QJsonArray{brief}}}).toJson(QJsonDocument::Compact);
        const QJsonObject topic{{"id", 1}, {"title", longText}, {"source", "douyin"}};
        s.f.server.on("GET", "/api/admin/hot-topics", Answer::json(QJsonObject{{"data", QJsonArray{topic}}}));
        s.open();
        // Labels are found by their "fullText" property, since text() already holds the shortened
        // lines. endsWith lets a label put words of its own before the long text. Each line is
        // measured against the label's width, so a break in the wrong place fails too.
        const auto twoLines = [&longText](QWidget *card) {
            int seen = 0;
            for (QLabel *l : card->findChildren<QLabel *>()) {
                if (!l->property("fullText").toString().endsWith(longText))
                    continue;
                ++seen;
                const QStringList lines = l->text().split(u'\n');
                QCOMPARE(lines.size(), 2);
                QVERIFY2(lines.last().endsWith(u'…'), qPrintable(lines.last()));
                for (const QString &line : lines)
                    QVERIFY(l->fontMetrics().horizontalAdvance(line) <= l->width());
            }
            // Without this the check would pass on a card where no label carries the long text.
            QVERIFY(seen > 0);
        };
        s.ws->setTab(QStringLiteral("radar"));
        QTRY_COMPARE(s.visible("briefCard").size(), 1);
        QWidget *card = s.visible("briefCard").first();
        // The shortening depends on the width, so the labels need their real width before the
        // lines are counted.
        QTRY_VERIFY(card->width() > 0 && card->findChild<QLabel *>() && card->findChild<QLabel *>()->width() > 0);
        twoLines(card);
        // A failed QCOMPARE inside the lambda returns from the lambda alone; this ends the test as
        // well.
        if (QTest::currentTestFailed())
            return;
        QWidget *dim = nullptr;
        for (QWidget *c : card->findChildren<QWidget *>(QStringLiteral("chip")))
            if (c->property("text").toString() == longText)
                dim = c;
        QVERIFY(dim);
        // The chip's right edge is converted to the card's coordinates, so containers in between
        // do not matter.
        QVERIFY(dim->mapTo(card, QPoint(dim->width(), 0)).x() <= card->width());
        // The chip's "text" property still holds the whole word, so the shortening can be seen
        // only in what is painted.
        const QList<mewstead::test::ScreenText> runs = mewstead::test::screenTexts(dim);
        QVERIFY(!runs.isEmpty());
        QVERIFY2(runs.last().text.endsWith(u'…') && runs.last().rect.right() <= dim->width(), qPrintable(runs.last().text));

        s.ws->setRadarMode(QStringLiteral("plaza"));
        QTRY_COMPARE(s.visible("plazaCard").size(), 1);
        QWidget *plaza = s.visible("plazaCard").first();
        QTRY_VERIFY(plaza->findChild<QLabel *>("plazaTitle")->width() > 0);
        twoLines(plaza);
    }

    void aPickMovesTheMarkAndKeepsTheOtherCards()
    {
        Shop s;
        QJsonArray topics;
        for (int i = 1; i <= 4; ++i)
            topics.append(QJsonObject{{"id", i}, {"title", QStringLiteral("热点%1").arg(i)}, {"source", "douyin"}});
        s.f.server.on("GET", "/api/admin/hot-topics", Answer::json(QJsonObject{{"data", topics}}));
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.ws->setRadarMode(QStringLiteral("plaza"));
        QTRY_COMPARE(s.visible("plazaCard").size(), 4);
        const auto marks = [&s] {
            QList<bool> out;
            for (QWidget *c : s.visible("plazaCard"))
                out << c->property("selected").toBool();
            return out;
        };
        const auto titles = [&s] {
            QStringList out;
            for (QWidget *c : s.visible("plazaCard"))
                out << c->findChild<QLabel *>("plazaTitle")->text();
            return out;
        };
        QCOMPARE(marks(), (QList<bool>{false, false, false, false}));
        // Kept as pointers: the comparison at the end is by identity, so cards rebuilt with the
        // same texts would fail it.
        const QList<QWidget *> first = s.visible("plazaCard");

        OverlayWindow::tap(first.at(1));
        QTRY_COMPARE(marks(), (QList<bool>{false, true, false, false}));
        QCOMPARE(s.ws->findChild<QLabel *>("plazaDetailTitle")->text(), u"热点2"_qs);
        OverlayWindow::tap(s.visible("plazaCard").at(3));
        QTRY_COMPARE(marks(), (QList<bool>{false, false, false, true}));
        QCOMPARE(s.ws->findChild<QLabel *>("plazaDetailTitle")->text(), u"热点4"_qs);
        // The mark moved in place: the very cards first made, in their order.
        QCOMPARE(titles(), (QStringList{"热点1", "热点2", "热点3", "热点4"}));
        QCOMPARE(s.visible("plazaCard"), first);
        // Choosing a card must not fetch the list again; the one request is the load on opening
        // the plaza.
        QCOMPARE(s.f.server.count("/api/admin/hot-topics"), 1);
    }

    void borrowTurnsTheTopicIntoTheBrief()
    {
        Shop s;
        int asked = 0;
        // The first request succeeds after 150 ms, which leaves time to press the busy button;
        // later ones fail with 500. `asked` also shows whether that second press got through.
        s.f.server.on("POST", "/api/agent/content/topic-brief", [&asked](const RecordedRequest &) {
            ++asked;
            return asked == 1 ? Answer::json(QJsonObject{{"brief", QJsonObject{{"title", "蹭来的"}, {"borrow_mode", "structure"}, {"fit_score", 40},
                                                                              {"honest_note", "不太贴"}}}}).delayed(150)
                              : Answer::status(500);
        });
        s.f.server.on("GET", "/api/admin/hot-topics",
                      Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 9}, {"title", "热点"}, {"source", "douyin"},
                                                                               {"url", "https://v.example/9"}}}}}));
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.ws->setRadarMode(QStringLiteral("plaza"));
        QTRY_COMPARE(s.visible("plazaCard").size(), 1);
        OverlayWindow::tap(s.visible("plazaCard").first());
        QTRY_COMPARE(s.visible("copySourceLink").size(), 1);
        // The source link copies the address and says so.
        OverlayWindow::tap(s.visible("copySourceLink").first());
        QTRY_VERIFY(s.log->shown.contains(u"原视频链接已复制"_qs));
        QCOMPARE(QApplication::clipboard()->text(), u"https://v.example/9"_qs);
        // While the brief is made the button is busy and a second press sends nothing.
        OverlayWindow::tap(s.visible("borrowButton").first());
        QTRY_COMPARE(s.visible("borrowBusy").size(), 1);
        // The busy button goes by another object name, so the press is aimed at the widget that
        // has taken the place of the first.
        OverlayWindow::tap(s.visible("borrowBusy").first());
        QTRY_COMPARE(s.ws->radarMode(), u"picks"_qs);
        QCOMPARE(asked, 1);
        QVERIFY(!s.ws->borrowing());
        QCOMPARE(s.ws->brief()->value(u"title"_qs).toString(), u"蹭来的"_qs);
        // The topic stays chosen after borrowing, which is why the borrow button is there again
        // below without another tap on a card.
        QCOMPARE(s.ws->plazaPick()->value("id").toInt(), 9);
        QVERIFY(s.ws->shotCats().isEmpty());
        // The brief's banner: the chip of its borrow mode, the fit in rose, the frank note under a fit below 60.
        QTRY_COMPARE(s.visible("borrowBanner").size(), 1);
        QCOMPARE(s.ws->findChild<QLabel *>("fitScore")->text(), u"40"_qs);
        QVERIFY(s.ws->findChild<QWidget *>("honestNote"));
        // A failed request toasts the fixed text and leaves the brief and the mode.
        s.ws->setRadarMode(QStringLiteral("plaza"));
        // The second borrow is the one that fails. The brief from the first must survive it, and
        // the mode must not jump to the picks.
        QTRY_COMPARE(s.visible("borrowButton").size(), 1);
        OverlayWindow::tap(s.visible("borrowButton").first());
        QTRY_VERIFY(s.log->shown.contains(u"生成失败,请稍后重试"_qs));
        QCOMPARE(s.ws->radarMode(), u"plaza"_qs);
        QCOMPARE(s.ws->brief()->value(u"title"_qs).toString(), u"蹭来的"_qs);
    }

    void borrowWithoutBriefToasts()
    {
        Shop s;
        // The request succeeds but "brief" is a string, so there is nothing to use. This has a
        // message of its own, apart from that of a failed request.
        s.f.server.on("POST", "/api/agent/content/topic-brief", Answer::json(QJsonObject{{"brief", "nothing"}}));
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.ws->setRadarMode(QStringLiteral("plaza"));
        const QJsonObject topic{{"id", 9}, {"title", "热点"}, {"source", "douyin"}, {"hot_value", 25000}};
        s.ws->selectPlaza(topic);
        // The coroutine runs up to its first wait before detach returns, so borrowing() is true on
        // the next line without turning the event loop.
        async::detach(s.ws->borrowTopic(topic));
        QVERIFY(s.ws->borrowing());
        QTRY_VERIFY(s.log->shown.contains(u"生成失败:空结果"_qs));
        QVERIFY(!s.ws->borrowing());
        QCOMPARE(s.ws->radarMode(), u"plaza"_qs);
        QVERIFY(!s.ws->brief());
        // The strip says plays although the topic is from douyin, whose cards count likes.
        QCOMPARE(s.ws->findChild<QLabel *>("stripHeat")->text(), u"2.5w 播放"_qs);
        // A topic without an id is shown but borrows nothing.
        s.ws->selectPlaza(QJsonObject{{"title", "无号"}});
        // With no id there is nothing to send: the call ends before the busy state, and the detail
        // leaves out the trend, which is fetched by id.
        async::detach(s.ws->borrowTopic(*s.ws->plazaPick()));
        QVERIFY(!s.ws->borrowing());
        QTRY_VERIFY(s.ws->findChild<QWidget *>("plazaDetail"));
        QVERIFY(!s.ws->findChild<QWidget *>("plazaDetail")->findChild<QWidget *>("trendLoader"));
    }

    void scriptBodyAndProject()
    {
        Shop s;
        // Takes the place of the program's controller, so the hand-off at the end can be read from
        // its intent.
        WorkbenchController controller;
        controller.registerAsCurrent();
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 3);
        OverlayWindow::tap(s.visible("briefCard").first());
        QTRY_VERIFY(s.ws->brief());
        s.ws->setMode(QStringLiteral("record"));
        QVERIFY(s.visible("povRow").isEmpty());
        // Two blanks stand for a direction that was touched but not filled in; the request must
        // treat it as none.
        s.ws->direction()->setText(QStringLiteral("  "));
        async::detach(s.ws->genScript());
        QTRY_VERIFY(s.ws->script());
        // The protagonist is still sent in record mode; a blank direction and no series are left out.
        QCOMPARE(QString::fromUtf8(s.scriptBodies.at(0)),
                 u"{\"title\":\"甲\",\"angle\":null,\"hook\":\"钩甲\",\"matched_cats\":[\"团子\"],\"length\":\"short\",\"mode\":\"record\","
                 "\"pov\":\"cat\",\"hot_topic_id\":11}"_qs);
        QTRY_COMPARE(s.visible("shotRow").size(), 3);
        // The header's columns are its rows' columns: each title stands over its cells.
        {
            QWidget *table = s.ws->findChild<QWidget *>("shotTable");
            QVERIFY(table);
            // The rows were just added; handling the pending events gives them their geometry
            // before positions are read.
            QCoreApplication::processEvents();
            QList<QLabel *> heads;
            for (QLabel *l : table->findChildren<QLabel *>())
                if (QStringList{"镜", "时长", "画面", "台词 / 字幕", "运镜"}.contains(l->text()))
                    heads << l;
            QCOMPARE(heads.size(), 5);
            // Sorted from left to right, so that heads[c] and cells[c] are the same column in the
            // loop below.
            std::sort(heads.begin(), heads.end(), [table](QLabel *a, QLabel *b) {
                return a->mapTo(table, QPoint()).x() < b->mapTo(table, QPoint()).x();
            });
            // Only the shot number's head is semibold and spaced; the other four are plain.
            for (QLabel *h : heads) {
                const bool first = h == heads.first();
                QCOMPARE(h->font().weight(), first ? QFont::DemiBold : QFont::Normal);
                QCOMPARE(h->font().letterSpacing(), first ? 1.0 : 0.0);
            }
            const QList<QWidget *> rows = s.visible("shotRow");
            for (QWidget *row : rows) {
                // The cells are named by column letter and row index, such as cell_v0; the shot
                // number has the same name in every row and is looked up within its own.
                const QString i = QString::number(rows.indexOf(row));
                const QList<QWidget *> cells{row->findChild<QWidget *>("shotNo"), row->findChild<QWidget *>(u"cell_d" + i),
                                             row->findChild<QWidget *>(u"cell_v" + i), row->findChild<QWidget *>(u"cell_s" + i),
                                             row->findChild<QWidget *>(u"cell_m" + i)};
                for (int c = 0; c < 5; ++c) {
                    QVERIFY2(cells[c], qPrintable(heads[c]->text()));
                    const auto span = [table](QWidget *w) {
                        const int x = w->mapTo(table, QPoint()).x();
                        return std::pair(x, x + w->width());
                    };
                    // The pair compares left edge and right edge, so a column that starts right
                    // but has another width fails too.
                    QCOMPARE(span(heads[c]), span(cells[c]));
                }
            }
        }
        // Edit the second shot's line, remove the first: the edit stays and the shots renumber.
        s.ws->cells().value("s1")->setText(QStringLiteral("改过"));
        s.ws->removeShot(0);
        QTRY_COMPARE(s.visible("shotRow").size(), 2);
        const ojson::List shots = s.ws->script()->value("shots").toList();
        QCOMPARE(shots.at(0).toMap().value("say").toString(), u"改过"_qs);
        QCOMPARE(shots.at(0).toMap().value("no").toInt(), 1);
        QCOMPARE(shots.at(1).toMap().value("no").toInt(), 2);
        s.ws->removeShot(1);
        QTRY_COMPARE(s.visible("shotRow").size(), 1);
        // With one shot left the call does nothing, so a script keeps at least one row to edit.
        s.ws->removeShot(0); // the last shot stays
        QCOMPARE(s.ws->script()->value("shots").toList().size(), 1);
        s.ws->addShot();
        QTRY_COMPARE(s.visible("shotRow").size(), 2);
        // Two quick presses make one project; the board of the new project opens.
        QWidget *go = s.visible("toShoot").first();
        // Both taps go to the same widget while the first request is still held back by its 150
        // ms, so the second has to be refused by the busy state.
        OverlayWindow::tap(go);
        OverlayWindow::tap(go);
        QTRY_COMPARE(controller.intent().viewId, u"creationShoot"_qs);
        QCOMPARE(s.projectBodies.size(), 1);
        // 42 is the id the server gave the project, while the title comes from the brief.
        QCOMPARE(controller.intent().params.value("id"), QJsonValue(42));
        QCOMPARE(controller.intent().params.value("title"), QJsonValue(u"甲"_qs));
        const auto body = ojson::read(s.projectBodies.at(0));
        QVERIFY(body && body->isMap());
        // Collected in the order they were sent; QCOMPARE therefore also fails when the keys are
        // rearranged.
        QStringList keys;
        for (const auto &[k, v] : body->toMap())
            keys << k;
        QCOMPARE(keys, (QStringList{"topic_title", "angle", "hook", "script", "cat_ids", "pov"}));
        // From [1001, "x", 2.0] the string is dropped and 2.0 is written as the whole number 2.
        QCOMPARE(QString::fromUtf8(ojson::write(body->toMap().value("cat_ids"))), u"[1001,2]"_qs);
        // A later press makes a further project.
        OverlayWindow::tap(s.visible("toShoot").first());
        // The block on a second press lasts as long as the request: once that has been answered,
        // another press is a new project.
        QTRY_COMPARE(s.projectBodies.size(), 2);
    }

    void rewriteAndCopy()
    {
        Shop s;
        int calls = 0;
        // Replaces the Shop's script answer: first a single shot with a tip, then an error with
        // status 400. The delay keeps the busy state up while the test looks at it.
        s.f.server.on("POST", "/api/agent/content/script", [&calls](const RecordedRequest &) {
            ++calls;
            if (calls == 1)
                return Answer::bytes("{\"script\":{\"shots\":[{\"no\":1,\"dur\":\"3s\",\"visual\":\"醒\",\"say\":\"早\",\"move\":\"固定\","
                                     "\"tip\":\"低机位\"}],\"hook\":\"钩\",\"bgm\":\"轻快\"}}",
                                     "application/json");
            return Answer::json(QJsonObject{{"error", "素材不足"}}, 400).delayed(200);
        });
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 3);
        OverlayWindow::tap(s.visible("briefCard").first());
        QTRY_COMPARE(s.visible("genScript").size(), 1);
        OverlayWindow::tap(s.visible("genScript").first());
        QTRY_COMPARE(s.visible("shotRow").size(), 1);
        // The copy: every line ends in a line feed, no titles line without titles, the tip left out.
        OverlayWindow::tap(s.visible("copyScript").first());
        QTRY_VERIFY(s.log->shown.contains(u"脚本已复制"_qs));
        QCOMPARE(QApplication::clipboard()->text(), u"【钩子】钩\n\n1. [3s] 醒  ｜ 早  ｜ 固定\n\nBGM:轻快\n标签:\n"_qs);
        // "重写" drops the table at once: the settings with the busy button until the answer.
        OverlayWindow::tap(s.visible("rewrite").first());
        QTRY_VERIFY(s.ws->scriptBusy());
        QTRY_VERIFY(s.visible("shotRow").isEmpty());
        QTRY_COMPARE(s.visible("genScript").size(), 1);
        bool busyLabel = false;
        // The button's text is looked for in its labels, as the button itself is known here just
        // as a widget.
        for (QLabel *l : s.visible("genScript").first()->findChildren<QLabel *>())
            busyLabel = busyLabel || l->text() == u"生成分镜脚本中…";
        QVERIFY(busyLabel);
        // The failure shows the service's text; the old script does not come back.
        QTRY_VERIFY(s.log->shown.contains(u"素材不足"_qs));
        // The toast can come before the busy state ends, so this is waited for as well. The
        // dropped script stays away after the failure: the settings are what the user has to go on
        // from.
        QTRY_VERIFY(!s.ws->scriptBusy());
        QVERIFY(!s.ws->script());
        QVERIFY(s.visible("shotRow").isEmpty());
    }

    void directionTakesTwoLinesAtMost()
    {
        Shop s;
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 3);
        OverlayWindow::tap(s.visible("briefCard").first());
        QTRY_COMPARE(s.visible("directionEdit").size(), 1);
        auto *edit = qobject_cast<QPlainTextEdit *>(s.visible("directionEdit").first());
        QVERIFY(edit);
        QTest::keyClicks(edit, QStringLiteral("one"));
        const int one = edit->height();
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClicks(edit, QStringLiteral("two"));
        // The editor may take its new height after the key is handled, so growth is waited for.
        QTRY_VERIFY(edit->height() > one);
        const int two = edit->height();
        for (const char *line : {"three", "four", "five"}) {
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, QString::fromLatin1(line));
        }
        // The next comparison expects no change and would pass at once; the pause gives a late
        // growth time to show up.
        QTest::qWait(20);
        // A longer direction scrolls inside its two lines; the text is all there.
        QCOMPARE(edit->height(), two);
        QCOMPARE(s.ws->direction()->text(), u"one\ntwo\nthree\nfour\nfive"_qs);
    }

    void projectWithoutIdFails()
    {
        Shop s;
        WorkbenchController controller;
        controller.registerAsCurrent();
        // The server reports success without an id. The workspace has no project to open, so it
        // has to treat this as a failure.
        s.f.server.on("POST", "/api/admin/content/projects", Answer::json(QJsonObject{{"ok", true}}));
        s.radar = "{\"brief\":[{\"title\":\"甲\"}]}";
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 1);
        OverlayWindow::tap(s.visible("briefCard").first());
        QTRY_VERIFY(s.ws->brief());
        async::detach(s.ws->genScript());
        QTRY_VERIFY(s.ws->script());
        async::detach(s.ws->toShoot());
        QTRY_VERIFY(!s.log->shown.isEmpty());
        QVERIFY2(s.log->shown.last().startsWith(u"创建拍摄任务失败:"_qs), qPrintable(s.log->shown.last()));
        QVERIFY(controller.intent().viewId != u"creationShoot");
        const QList<RecordedRequest> made = s.f.server.requestsTo("/api/admin/content/projects");
        QCOMPARE(made.size(), 1);
        // The brief names no cats: the key is still sent, as an empty array.
        QCOMPARE(QString::fromUtf8(ojson::write(ojson::read(made.first().body)->toMap().value("cat_ids"))), u"[]"_qs);
    }

    void pickedCatsAndHook()
    {
        Shop s;
        // Captured by reference below, so that adding a cat to this list later changes what the
        // second pick returns.
        QList<QJsonObject> answer{QJsonObject{{"id", 7}, {"name", "墨砚"}, {"variety", "英短"}}};
        // Stands in for the dialog and returns its choice at once. The Shop's destructor takes the
        // hook out again.
        CareServices::instance().pickCats = [&answer](QWidget *, QString, QList<QJsonObject>) -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            co_return std::optional<QList<QJsonObject>>(answer);
        };
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 3);
        OverlayWindow::tap(s.visible("briefCard").first());
        QTRY_VERIFY(s.ws->brief());
        // The hook box writes into the brief; the edit is there again after choosing another and back.
        auto *hook = s.ws->findChild<QPlainTextEdit *>("hookEdit");
        // No save is needed: each change of the text goes straight into the brief, and the next
        // line checks it without waiting.
        hook->setPlainText(QStringLiteral("新钩子"));
        QCOMPARE(s.ws->brief()->value("hook").toString(), u"新钩子"_qs);
        OverlayWindow::tap(s.visible("briefCard").at(1));
        QTRY_COMPARE(s.ws->brief()->value("title").toString(), u"乙"_qs);
        OverlayWindow::tap(s.visible("briefCard").at(0));
        QTRY_COMPARE(s.ws->brief()->value("title").toString(), u"甲"_qs);
        QCOMPARE(s.ws->findChild<QPlainTextEdit *>("hookEdit")->toPlainText(), u"新钩子"_qs);
        // The link to the role card needs exactly one cat: none here, one after the first pick,
        // and gone again after the second pick returns two. Record mode hides it even with one.
        QVERIFY(s.visible("roleCardLink").isEmpty());
        async::detach(s.ws->pickShotCats());
        QTRY_COMPARE(s.ws->shotCats().size(), 1);
        QTRY_COMPARE(s.visible("roleCardLink").size(), 1);
        QCOMPARE(s.ws->findChild<QLabel *>("shotCatsText")->property("fullText").toString(), u"墨砚(英短)"_qs);
        s.ws->setMode(QStringLiteral("record"));
        QVERIFY(s.visible("roleCardLink").isEmpty());
        s.ws->setMode(QStringLiteral("drama"));
        // This cat has no variety, so its name stands alone, without brackets, in the request
        // below.
        answer << QJsonObject{{"id", 8}, {"name", "可乐"}};
        async::detach(s.ws->pickShotCats());
        QTRY_COMPARE(s.ws->shotCats().size(), 2);
        QVERIFY(s.visible("roleCardLink").isEmpty());
        QCOMPARE(QString::fromUtf8(ojson::write(s.ws->scriptBody().value("matched_cats"))), u"[\"墨砚(英短)\",\"可乐\"]"_qs);
        // Picked cats take the place of those the brief was matched with: 7 and 8 are sent, not
        // 1001 and 2.
        QCOMPARE(QString::fromUtf8(ojson::write(s.ws->projectBody().value("cat_ids"))), u"[7,8]"_qs);
    }

    void seriesSlot()
    {
        Shop s;
        s.f.server.on("GET", "/api/admin/content/series/*",
                      Answer::json(QJsonObject{{"series", QJsonObject{{"id", 3}, {"title", "成长记"}}}, {"next_episode_no", 4}}));
        s.open();
        async::detach(s.ws->onPickSlot(QJsonObject{{"series_id", 3}, {"label", "第 4 集"}, {"source", "series"}}));
        QCOMPARE(s.ws->tab(), u"radar"_qs);
        // Tab and loading state change before the first wait inside onPickSlot, so both can be
        // checked without turning the event loop.
        QVERIFY(s.ws->slotLoading());
        QTRY_VERIFY(!s.ws->slotLoading());
        const QList<RecordedRequest> all = s.f.server.requests();
        // -1 stands for not asked. Each index ends up at the last request of its kind, and the
        // candidates must have been asked for after the next episode was known.
        int next = -1, radar = -1;
        for (int i = 0; i < all.size(); ++i) {
            if (all[i].path == u"/api/admin/content/series/3/next-episode")
                next = i;
            if (all[i].path == u"/api/agent/content/radar")
                radar = i;
        }
        QVERIFY(next >= 0 && radar > next);
        QCOMPARE(s.radarBodies.last().value("slot_constraint").toObject().value("label"), QJsonValue(u"第 4 集"_qs));
        // Picking a slot narrows the picks by slot_constraint but does not ask for a forced run.
        QCOMPARE(s.radarBodies.last().value("force"), QJsonValue(false));
        QVERIFY(s.ws->series());
        QCOMPARE(s.ws->slotPicks()->size(), 3);
        QTRY_COMPARE(s.ws->findChild<QLabel *>("slotHeader")->property("fullText").toString(), u"为「第 4 集」出候选"_qs);
        s.ws->selectBrief(s.ws->slotPicks()->first());
        QVERIFY(s.ws->findChild<QWidget *>("seriesBar"));
        // The series stays attached when one of its candidates is chosen, so the script request
        // carries its id.
        QCOMPARE(QString::fromUtf8(ojson::write(s.ws->scriptBody().value("series_id"))), u"3"_qs);
        // Going back drops the slot's candidates but keeps the brief already chosen.
        s.ws->backToPicks();
        QVERIFY(!s.ws->slotPicks());
        QVERIFY(s.ws->brief());
    }

    void slotFailureAndLateReplies()
    {
        Shop s;
        s.open();
        s.f.server.on("POST", "/api/agent/content/radar", Answer::json(QJsonObject{{"error", "坏了"}}, 500));
        async::detach(s.ws->onPickSlot(QJsonObject{{"label", "甲格"}}));
        QTRY_VERIFY(!s.ws->slotLoading());
        // A failure leaves no list at all, which is different from a list with nothing in it.
        QVERIFY(!s.ws->slotPicks());
        QTRY_VERIFY(!s.log->shown.isEmpty() && s.log->shown.last().startsWith(u"取候选选题失败:"_qs));
        // An earlier pick's late answer changes nothing once another pick came.
        s.f.server.on("POST", "/api/agent/content/radar", [](const RecordedRequest &r) {
            const bool slow = r.jsonObject().value("slot_constraint").toObject().value("label").toString() == u"慢";
            // The earlier pick is answered after 400 ms and the later one after 10 ms, so the
            // replies arrive in the reverse of the order they were asked in.
            return Answer::json(QJsonObject{{"brief", QJsonArray{QJsonObject{{"title", slow ? "慢的" : "快的"}}}}}).delayed(slow ? 400 : 10);
        });
        async::detach(s.ws->onPickSlot(QJsonObject{{"label", "慢"}}));
        async::detach(s.ws->onPickSlot(QJsonObject{{"label", "快"}}));
        QTRY_VERIFY(!s.ws->slotLoading());
        // The loading state ends with the quick reply; 600 ms is longer than the 400 ms of the
        // slow one, so that reply has had time to do its damage before the checks.
        QTest::qWait(600);
        QCOMPARE(s.ws->slotLabel(), u"快"_qs);
        QCOMPARE(s.ws->slotPicks()->first().value("title").toString(), u"快的"_qs);
    }

    // Neither a title nor an earlier episode: the name falls back to "连载" and the number to 1.
    // With no angle the brief's line for it is left out, and leaving the series takes its id out
    // of the script request.
    void writeNextWithoutTitle()
    {
        Shop s;
        s.open();
        s.ws->onWriteNext(QJsonObject{{"series", QJsonObject{{"id", 5}}}, {"recent_episodes", QJsonArray{}}});
        QCOMPARE(s.ws->brief()->value("title").toString(), u"连载 · 第 1 集"_qs);
        QCOMPARE(s.ws->brief()->value("angle").toString(), QString());
        QCOMPARE(s.ws->radarMode(), u"picks"_qs);
        QVERIFY(s.ws->findChild<QWidget *>("seriesBar"));
        QVERIFY(!s.ws->findChild<QLabel *>("angleLine"));
        s.ws->leaveSeries();
        QVERIFY(!s.ws->scriptBody().contains("series_id"));
    }

    void gapNudge()
    {
        Shop s;
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("gapNudge").size(), 1);
        QCOMPARE(s.ws->findChild<QLabel *>("gapText")->property("fullText").toString(), u"乙猫 被看爆了还没内容"_qs);
        // One tap does two things: it writes the cat into the direction and asks for new picks
        // with force. The ledger is not fetched a second time for that.
        OverlayWindow::tap(s.visible("gapNudge").first());
        QTRY_COMPARE(s.ws->direction()->text(), u"围绕乙猫拍,它最近被买家看爆了还没内容"_qs);
        s.waitPicks(2);
        QCOMPARE(s.radarBodies.at(1).value("force"), QJsonValue(true));
        QCOMPARE(s.f.server.count("/api/admin/content/cat-ledger"), 1);
    }

    void screenshot()
    {
        // The program's palette, as the shell sets it: the editors' text and hints take their
        // colours from it (without it they come out dark on the dark page).
        const QPalette before = QApplication::palette();
        QApplication::setPalette(AT::palette());
        // Runs on each way out, a failed check included, so that the palette does not leak into
        // later tests.
        const auto restore = qScopeGuard([&] { QApplication::setPalette(before); });
        Shop s;
        s.open();
        s.ws->setTab(QStringLiteral("radar"));
        s.waitPicks(1);
        QTRY_COMPARE(s.visible("briefCard").size(), 3);
        OverlayWindow::tap(s.visible("briefCard").first());
        QTRY_VERIFY(s.ws->brief());
        async::detach(s.ws->genScript());
        QTRY_VERIFY(s.ws->script());
        QTRY_VERIFY(!s.visible("shotRow").isEmpty());
        QVERIFY(mewstead::test::settleFor(300));
        {
            // One picture serves both the saved file and the measurements, so sizes and colours
            // are read from the same state. The braces end it before the plaza's own picture is
            // taken.
            const mewstead::test::Drawn shot(&s.win.w);
            QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-script.png")));
            // The table's header and its rows share their columns: 镜 34, 时长 52, 画面 and 台词 a
            // share each, 运镜 46.
            QWidget *table = s.visible("shotTable").value(0);
            QVERIFY(table);
            // Gives null when no visible label has this text, and the loop reports which column is
            // missing.
            const auto header = [&](const QString &text) -> QWidget * {
                for (QLabel *l : table->findChildren<QLabel *>())
                    if (l->isVisible() && l->text() == text)
                        return l;
                return nullptr;
            };
            const QList<std::pair<QString, QString>> columns{
                {u"镜"_qs, u"shotNo"_qs}, {u"时长"_qs, u"cell_d"_qs}, {u"画面"_qs, u"cell_v"_qs}, {u"台词 / 字幕"_qs, u"cell_s"_qs}, {u"运镜"_qs, u"cell_m"_qs}};
            // 0 marks a column without a fixed width: its cells are checked against the header but
            // not against a number.
            const QList<int> widths{34, 52, 0, 0, 46};
            const QList<QWidget *> rows = s.visible("shotRow");
            QVERIFY(!rows.isEmpty());
            for (int r = 0; r < rows.size(); ++r)
                for (int c = 0; c < columns.size(); ++c) {
                    QWidget *head = header(columns[c].first);
                    QVERIFY2(head, qPrintable(columns[c].first));
                    // The shot number keeps one name in all rows; the other cells append the row's
                    // index, so row 1 has cell_d1.
                    const QString name = c == 0 ? columns[c].second : columns[c].second + QString::number(r);
                    QWidget *cell = rows[r]->findChild<QWidget *>(name);
                    QVERIFY2(cell, qPrintable(name));
                    const QRect h = shot.rectOf(head), at = shot.rectOf(cell);
                    QVERIFY2(h.left() == at.left() && h.width() == at.width(),
                             qPrintable(QStringLiteral("%1: the header %2+%3, row %4's cell %5+%6").arg(columns[c].first).arg(h.left()).arg(h.width())
                                            .arg(r).arg(at.left()).arg(at.width())));
                    if (widths[c] > 0)
                        QCOMPARE(at.width(), widths[c]);
                }
            // 画面 and 台词 share the width between them alike.
            QVERIFY(qAbs(shot.rectOf(header(u"画面"_qs)).width() - shot.rectOf(header(u"台词 / 字幕"_qs)).width()) <= 1);
            // The shot numbers in the accent colour.
            const QColor accent = mewstead::test::lookOf(u"dark"_qs).accent;
            QVERIFY(shot.countIn(shot.rectOf(rows.first()->findChild<QWidget *>("shotNo")), accent) > 0);
        }
        // Registered just before the switch to the plaza, which is what first asks for this list.
        s.f.server.on("GET", "/api/admin/hot-topics",
                      Answer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"id", 1}, {"title", "小猫第一次见雪"}, {"source", "douyin"}, {"url", "https://v.example/1"},
                                                                                {"vertical_tier", "cat_daily"}, {"hot_value", 25000}, {"rising", 15000}},
                                                                    QJsonObject{{"id", 2}, {"title", "英短有多能睡"}, {"source", "bilibili"},
                                                                                {"vertical_tier", "breed"}, {"cat_breeds", QJsonArray{"英短"}},
                                                                                {"hot_value", 9999}}}}}));
        s.ws->setRadarMode(QStringLiteral("plaza"));
        QTRY_COMPARE(s.visible("plazaCard").size(), 2);
        // The first card is chosen, which opens the detail and leaves one marked and one plain
        // card for the comparison at the end.
        OverlayWindow::tap(s.visible("plazaCard").first());
        QTRY_VERIFY(s.ws->findChild<QWidget *>("plazaDetailTitle"));
        QVERIFY(mewstead::test::settleFor(300));
        const mewstead::test::Drawn shot(&s.win.w);
        QVERIFY(shot.save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/creation-plaza.png")));
        // The cards: each topic's tier chip in its colour, its heat in the source's unit.
        const mewstead::test::Look &look = mewstead::test::lookOf(u"dark"_qs);
        QList<QWidget *> cards = s.visible("plazaCard");
        QCOMPARE(cards.size(), 2);
        // Sorted by where they lie in the picture, so cards[0] is the upper one whatever order the
        // children were made in.
        std::sort(cards.begin(), cards.end(), [&](QWidget *a, QWidget *b) { return shot.rectOf(a).top() < shot.rectOf(b).top(); });
        // The pixels of `colour` in the runs of `in` that begin `text`; -1 when none does.
        const auto inkIn = [&](QWidget *in, QStringView text, const QColor &colour) {
            // Starting at -1 keeps "no such text" apart from "text found, but no pixel in this
            // colour"; both fail a check for more than 0. Two characters are enough to match, so a
            // text painted in several runs is still found.
            int ink = -1;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(in))
                if (t.text.startsWith(text.left(2)))
                    ink = std::max(ink, shot.countIn(t.rect.translated(shot.rectOf(in).topLeft()).toAlignedRect(), colour));
            return ink;
        };
        QVERIFY(inkIn(cards[0], u"猫咪日常", look.blue) > 0);
        QVERIFY(inkIn(cards[1], u"品种", look.accent) > 0);
        // All runs of a card are joined, as a number and its unit may be painted separately.
        const auto said = [](QWidget *in) {
            QString all;
            for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(in))
                all += t.text;
            return all;
        };
        // The unit depends on the source: 25000 on douyin is shown as likes, 9999 on bilibili as
        // plays and not yet in w.
        QVERIFY2(said(cards[0]).contains(u"2.5w 赞"), qPrintable(said(cards[0])));
        QVERIFY2(said(cards[1]).contains(u"9999 播放"), qPrintable(said(cards[1])));
        // The detail: the source strip's link in the accent colour.
        QVERIFY2(shot.inkOf(u"看原视频", look.accent) > 0, qPrintable(shot.wordsText()));
        // The upper card is marked and the lower is not: the mark must not change a card's width
        // or shift its left edge.
        QCOMPARE(shot.rectOf(cards[0]).width(), shot.rectOf(cards[1]).width());
        QCOMPARE(shot.rectOf(cards[0]).left(), shot.rectOf(cards[1]).left());
    }
};

MEWSTEAD_TEST(TestCreationWorkspace)
#include "test_creation_workspace.moc"
