/*
 * Drives a WorkbenchController through its calls and checks the state and the signals that follow:
 * history, peeks, selection, jumps, page view records and rebuilding on a new shop epoch. Each
 * test makes its own controller. Free functions such as goCat and askAgent take no controller, so
 * registerAsCurrent must run before them. Analytics and RecordChanges are shared by the whole
 * program, which is why the analytics test empties the records around its own steps.
 */
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "shared/core/services/analytics.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <memory>

using mewstead::test::rail;

class TestWorkbenchNavigation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void historyKeepsTheFiftyMostRecent()
    {
        WorkbenchController c;
        QCOMPARE(c.intent().viewId, QStringLiteral("overview"));
        QVERIFY(!c.canGoBack());
        // The views alternate because dispatching the view already shown adds no history. Each
        // step stores the intent being left, so 51 steps would store the start view and n = 0 to
        // 49, which is 51 entries. The limit of 50 drops the start view, and n = 50 is the current
        // intent, not a history entry.
        for (int i = 0; i < 51; ++i)
            c.dispatch(rail(i % 2 ? QStringLiteral("cats") : QStringLiteral("goods"), {{"n", i}}));
        QCOMPARE(c.history().size(), 50);
        // The start view went first; the oldest kept one is the first dispatched.
        QCOMPARE(c.history().first().viewId, QStringLiteral("goods"));
        QCOMPARE(c.history().first().params.value("n").toInt(), 0);
        QCOMPARE(c.history().last().params.value("n").toInt(), 49);

        c.openPeek(QStringLiteral("orders"), QStringLiteral("5"));
        // Created after openPeek, so the count covers goBack alone.
        QSignalSpy intentSpy(&c, &WorkbenchController::intentChanged);
        c.goBack();
        QCOMPARE(intentSpy.count(), 1);
        QCOMPARE(c.intent().params.value("n").toInt(), 49);
        // Going back takes the last entry out of the history and makes it current: 50 entries
        // become 49, and the view left behind is not stored.
        QCOMPARE(c.history().size(), 49);
        QVERIFY(c.peek());                              // going back leaves the peek alone
        QCOMPARE(*c.navOrigin, QStringLiteral("back")); // no recorder installed here
    }

    void sameViewReplacesIntentAndClosesPeek()
    {
        WorkbenchController c;
        c.dispatch(rail(QStringLiteral("cats")));
        c.selectInStage(QStringLiteral("7"), QStringLiteral("豆豆"));
        c.openPeek(QStringLiteral("goods"), QStringLiteral("3"), QStringLiteral("猫粮"));
        QCOMPARE(c.peek()->title, std::optional<QString>(QStringLiteral("猫粮")));
        // One entry at this point, the start view. The count is kept to show that the next
        // dispatch adds nothing.
        const int before = c.history().size();

        QSignalSpy historySpy(&c, &WorkbenchController::historyChanged);
        QSignalSpy selectionSpy(&c, &WorkbenchController::stageSelectionChanged);
        // Same view id with new parameters and another source: the intent is replaced in place.
        // Selection "7" survives because the stage still shows the same view, but the peek closes,
        // as it does on a change of view.
        c.dispatch(ViewIntent{QStringLiteral("cats"), {{"add", true}}, ViewSource::agent});
        QCOMPARE(c.intent().params.value("add").toBool(), true);
        QCOMPARE(c.intent().source, ViewSource::agent);
        QCOMPARE(c.history().size(), before);
        QCOMPARE(*c.stageSelection(), QStringLiteral("7"));
        QVERIFY(!c.peek());
        QCOMPARE(historySpy.count(), 0);
        QCOMPARE(selectionSpy.count(), 0);

        // The very same intent again changes nothing at all.
        QSignalSpy intentSpy(&c, &WorkbenchController::intentChanged);
        c.dispatch(c.intent());
        QCOMPARE(intentSpy.count(), 0);
    }

    void dispatchWritesInOrder()
    {
        WorkbenchController c;
        // The first dispatch comes before the setup because a change of view clears the filter,
        // selection, pick, label and search. Each of them gets a value here so that each has
        // something to lose, and so a signal to send.
        c.dispatch(rail(QStringLiteral("cats")));
        c.filterStage(QStringLiteral("sale"));
        c.selectInStage(QStringLiteral("1"), QStringLiteral("a"));
        c.setPendingPick(QStringLiteral("a"));
        c.setStageSearch(QStringLiteral("a"));
        c.openPeek(QStringLiteral("cats"), QStringLiteral("1"));
        QStringList order;
        // The signals differ in type, so the parameter is generic. The slots run directly inside
        // each emit, so the list holds the true order of emission.
        const auto log = [&](auto signal, const char *name) {
            connect(&c, signal, this, [&order, name] { order << QString::fromLatin1(name); });
        };
        log(&WorkbenchController::peekChanged, "peek");
        log(&WorkbenchController::historyChanged, "history");
        log(&WorkbenchController::intentChanged, "intent");
        log(&WorkbenchController::stageFilterChanged, "filter");
        log(&WorkbenchController::stageSelectionChanged, "selection");
        log(&WorkbenchController::pendingPickChanged, "pick");
        log(&WorkbenchController::stageSelectionLabelChanged, "label");
        log(&WorkbenchController::stageSearchChanged, "search");
        c.dispatch(rail(QStringLiteral("goods")));
        // A listener on intentChanged is called after the history signal and before those for the
        // filter, selection and search. Moving a write in dispatch changes what such listeners can
        // rely on.
        QCOMPARE(order, (QStringList{"peek", "history", "intent", "filter", "selection", "pick", "label",
                                     "search"}));
        order.clear();
        c.dispatch(rail(QStringLiteral("orders")));
        QCOMPARE(order, (QStringList{"history", "intent"})); // nothing else had a value to lose
    }

    void jumpStage_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QVariantList>("values");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("pick");
        QTest::addColumn<QString>("selection");

        // Without an item id, an id is made from the parameters: "agent-", then each key followed
        // by its value, joined by commas. Here status = 1 gives "agent-status1".
        QTest::newRow("one parameter") << "goods" << QString() << QStringList{"status"} << QVariantList{1}
                                       << QJsonObject{{"status", 1}, {"id", "agent-status1"}} << ""
                                       << ""
                                       << ""
                                       << "";
        // The made-up id follows the order of the call, z before a, giving "agent-zx,a2.5". That
        // is why the parameters travel as a list: a QJsonObject sorts its keys and would lose the
        // order.
        QTest::newRow("in the given order")
            << "orders" << QString() << QStringList{"z", "a"} << QVariantList{"x", 2.5}
            << QJsonObject{{"z", "x"}, {"a", 2.5}, {"id", "agent-zx,a2.5"}} << ""
            << ""
            << ""
            << "";
        // "filter" goes to the stage filter and not into the intent. With no other parameter left,
        // no id is made up and params stays empty.
        QTest::newRow("filter only") << "cats" << QString() << QStringList{"filter"} << QVariantList{"sale"}
                                     << QJsonObject{} << "sale"
                                     << ""
                                     << ""
                                     << "";
        // A search without an item id fills the search box and also the pending pick, since the
        // text is all there is to find the record by.
        QTest::newRow("search without id")
            << "cats" << QString() << QStringList{"search"} << QVariantList{"豆豆"} << QJsonObject{} << ""
            << "豆豆"
            << "豆豆"
            << "";
        // With an item id, the id becomes both a parameter and the selection, and the search text
        // sets no pending pick. An empty filter value leaves the filter empty.
        QTest::newRow("search with id") << "userList"
                                        << "42" << QStringList{"search", "filter"} << QVariantList{"王", ""}
                                        << QJsonObject{{"id", "42"}} << ""
                                        << "王"
                                        << ""
                                        << "42";
    }
    void jumpStage()
    {
        QFETCH(QString, view);
        QFETCH(QString, item);
        QFETCH(QStringList, keys);
        QFETCH(QVariantList, values);
        QFETCH(QJsonObject, params);
        QFETCH(QString, filter);
        QFETCH(QString, search);
        QFETCH(QString, pick);
        QFETCH(QString, selection);

        WorkbenchController c;
        JumpParams given;
        // Keys and values are paired by index, so both lists in a row must have the same length.
        for (int i = 0; i < keys.size(); ++i)
            given.append({keys.at(i), QJsonValue::fromVariant(values.at(i))});
        // An empty item in a row stands for no item at all, so it is passed as nullopt and not as
        // an empty id.
        c.jumpStage(view, item.isEmpty() ? std::nullopt : std::optional<QString>(item), given);
        QCOMPARE(c.intent().viewId, view);
        QCOMPARE(c.intent().source, ViewSource::agent);
        QCOMPARE(c.intent().params, params);
        QCOMPARE(c.stageFilter(), filter);
        QCOMPARE(c.stageSearch(), search);
        // With value_or, an absent pick and an empty one compare as equal, so the empty cells
        // above do not tell the two apart.
        QCOMPARE(c.pendingPick().value_or(QString()), pick);
        QCOMPARE(c.stageSelection().value_or(QString()), selection);
    }

    void peeks()
    {
        WorkbenchController c;
        QSignalSpy peekSpy(&c, &WorkbenchController::peekChanged);
        c.promotePeek(); // nothing to promote
        QCOMPARE(peekSpy.count(), 0);
        QCOMPARE(c.intent().viewId, QStringLiteral("overview"));

        // "recordDetail" has no peek panel, so openPeek goes to the full view instead, with the
        // item id as a parameter and the agent as the source.
        c.openPeek(QStringLiteral("recordDetail"), QStringLiteral("11"), QStringLiteral("记录"));
        QVERIFY(!c.peek());
        QCOMPARE(c.intent().viewId, QStringLiteral("recordDetail"));
        QCOMPARE(c.intent().source, ViewSource::agent);
        QCOMPARE(c.intent().params, (QJsonObject{{"id", "11"}}));

        c.openPeek(QStringLiteral("orders"), QStringLiteral("8"), QStringLiteral("订单 8"));
        QCOMPARE(c.peek()->viewId, QStringLiteral("orders"));
        // Promoting closes the peek, opens its view on the stage and turns its item id into the
        // selection.
        c.promotePeek();
        QVERIFY(!c.peek());
        QCOMPARE(c.intent().viewId, QStringLiteral("orders"));
        QCOMPARE(*c.stageSelection(), QStringLiteral("8"));
        // The title names the record on the stage (the assistant's context).
        QCOMPARE(c.stageSelectionLabel(), std::optional<QString>(QStringLiteral("订单 8")));
    }

    void aDeletedRecordClosesItsPeek()
    {
        WorkbenchController c;
        c.openPeek(QStringLiteral("cats"), QStringLiteral("5"), QStringLiteral("花花"));
        RecordChanges::instance().tellRemoved(RecordChanges::cat, QStringLiteral("6"));
        RecordChanges::instance().tellRemoved(RecordChanges::order, QStringLiteral("5"));
        RecordChanges::instance().tell(RecordChanges::cat, QStringLiteral("5"));
        QCOMPARE(c.peek()->itemId, QStringLiteral("5")); // another record, another kind, a change
        RecordChanges::instance().tellRemoved(RecordChanges::cat, QStringLiteral("5"));
        QVERIFY(!c.peek());
        // A second kind is tried because the peek's view id and the record kind are separate
        // names: "orders" must match RecordChanges::order just as "cats" matches
        // RecordChanges::cat.
        c.openPeek(QStringLiteral("orders"), QStringLiteral("8"));
        RecordChanges::instance().tellRemoved(RecordChanges::order, QStringLiteral("8"));
        QVERIFY(!c.peek());
    }

    void topLevelHelpers()
    {
        // Asked before this test registers its controller: with none current there is no merchant
        // name to give.
        QCOMPARE(currentMerchantName(), std::nullopt);
        WorkbenchController c;
        c.registerAsCurrent();
        goCat(QStringLiteral("豆豆"));
        QCOMPARE(c.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(*c.pendingPick(), QStringLiteral("豆豆"));
        goView(QStringLiteral("goods"), {{"id", 3}});
        QCOMPARE(*c.navOrigin, QStringLiteral("cross"));
        // The pick that goCat left was meant for the cats view, and the change to goods clears it.
        QVERIFY(!c.pendingPick());
        // The call returns the count from before the step: it gives 0 while stageReload is already
        // 1.
        QCOMPARE(reloadStage(), 0);
        QCOMPARE(c.stageReload(), 1);
        goBack();
        QCOMPARE(c.intent().viewId, QStringLiteral("cats"));
        // By id: the cats view on that cat, labelled with its name; without an id, by the name.
        goView(QStringLiteral("goods"));
        // The peek is opened while the stage shows goods, so that goCatById has both a view to
        // change and a peek to close.
        c.openPeek(QStringLiteral("cats"), QStringLiteral("5"), QStringLiteral("花花"));
        goCatById(7, QStringLiteral("大黄"));
        QVERIFY(!c.peek());
        QCOMPARE(c.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(c.stageSelection(), std::optional<QString>(QStringLiteral("7")));
        QCOMPARE(c.stageSelectionLabel(), std::optional<QString>(QStringLiteral("大黄")));
        QVERIFY(!c.pendingPick());
        // An id of 0 counts as no id, so the name becomes the pending pick, as with goCat.
        goCatById(0, QStringLiteral("豆豆"));
        QCOMPARE(*c.pendingPick(), QStringLiteral("豆豆"));

        QSignalSpy sent(&c, &WorkbenchController::promptSent);
        c.toggleAgentPanel(false);
        // While a reply is running a question is refused: askAgent returns false, sends nothing
        // and leaves the panel closed. Once the reply ends, the same call opens the panel and
        // sends one prompt.
        c.setReplying(true);
        QVERIFY(!askAgent(QStringLiteral("你好")));
        QVERIFY(!c.agentPanelOn());
        QCOMPARE(sent.count(), 0);
        c.setReplying(false);
        QVERIFY(askAgent(QStringLiteral("你好")));
        QVERIFY(c.agentPanelOn());
        QCOMPARE(sent.count(), 1);
        // Without an argument the call flips the panel; with one it sets the state, so calling it
        // twice with true leaves the panel on.
        c.toggleAgentPanel();
        QVERIFY(!c.agentPanelOn());
        c.toggleAgentPanel(true);
        c.toggleAgentPanel(true);
        QVERIFY(c.agentPanelOn());
    }

    void pageViewsCarryTheirOrigin()
    {
        Analytics::resetForTests();
        WorkbenchController c;
        c.registerAsCurrent();
        c.onInit(); // under the test runner: signed in without asking
        QVERIFY(c.loggedIn());
        QVERIFY(!c.booting());
        QVERIFY(!c.companionOn());
        // Drops what onInit recorded, so the list below starts with the first navigation of this
        // test.
        Analytics::takeRecorded();
        goView(QStringLiteral("goods"));
        c.dispatch(rail(QStringLiteral("orders")));
        c.goBack();
        c.dispatch(rail(QStringLiteral("goods"), {{"id", 1}})); // same view id: not recorded again
        QStringList seen;
        for (const AnalyticsEvent &e : Analytics::takeRecorded()) {
            if (e.name != QLatin1String("desk.page.view"))
                continue;
            QStringList parts;
            // The pairs are joined in the order they are stored, so the order v, m, src is part of
            // what is checked.
            for (const auto &[k, v] : e.meta)
                parts << k + u'=' + v.toString();
            seen << parts.join(u' ');
        }
        QCOMPARE(seen, (QStringList{"v=goods m=marketing src=cross", "v=orders m=marketing src=rail",
                                    "v=goods m=marketing src=back"}));
        // The origin is used up by the record it belongs to. If "cross" stayed set, the rail
        // dispatch after it would not read src=rail.
        QVERIFY(!c.navOrigin);
        Analytics::resetForTests();
    }

    void shopEpochViewsRebuild()
    {
        // Both builders refer to this list, so it is declared first and outlives the widgets made
        // with them.
        QList<qint64> built;
        const auto builder = [&built](qint64 epoch) {
            built << epoch;
            return new QWidget;
        };
        // No controller is registered by this test yet, so the view is built once, with epoch 0.
        std::unique_ptr<QWidget> alone(shopEpochBuilder(builder));
        QCOMPARE(built, (QList<qint64>{0}));

        WorkbenchController c;
        c.registerAsCurrent();
        std::unique_ptr<QWidget> host(shopEpochBuilder(builder));
        c.bumpShopEpoch();
        // The second 0 is the first build of host, and the 1 is its rebuild after the bump. The
        // widget called alone is not rebuilt.
        QCOMPARE(built, (QList<qint64>{0, 0, 1}));
        // No event loop runs here, so pending deleteLater calls are carried out by hand. Without
        // this the replaced view could still be counted as a child next to the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(host->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size(), 1);
    }
};

MEWSTEAD_TEST(TestWorkbenchNavigation)
#include "test_workbench_navigation.moc"
