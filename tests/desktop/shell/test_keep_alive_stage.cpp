/*
 * Checks how the stage keeps a limited set of views alive: a new key is built, a key shown again
 * keeps its view and revalidates one tick later, and the least recently shown view is dropped when
 * the limit is passed. The early tests call KeepAliveStage::show() with a key and a builder, with
 * Counts recording builds and reloads. Later ones also drive it through StageFrame and RootView,
 * where a WorkbenchController holds the state that outlives a rebuilt page.
 */
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/shell/keep_alive_stage.h"
#include "desktop/shell/root_view.h"
#include "desktop/shell/stage_frame.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/shell/workbench_page.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QVariantAnimation>

using mewstead::test::rail;
using mewstead::test::showExposed;

namespace {

// A view that counts how often it was built and how often it reloaded.
struct Counts {
    QHash<QString, int> built;
    QHash<QString, int> reloads;
};

// counts is captured by reference and used again from the timer and the signal, so it must exist
// as long as events reach the views. The key doubles as the object name that tells views apart.
KeepAliveStage::Builder counting(Counts &counts, const QString &key)
{
    return [&counts, key](QWidget *slot) -> QWidget * {
        ++counts.built[key];
        auto *view = new QLabel(key, slot);
        view->setObjectName(key);
        // A data view: it finds its scope once it sits in the slot.
        QTimer::singleShot(0, view, [&counts, key, view] {
            // The timer and the connection both have the view as their context, so a dropped view
            // is no longer counted.
            if (RevalidateScope *scope = RevalidateScope::of(view))
                QObject::connect(scope, &RevalidateScope::revalidated, view, [&counts, key] { ++counts.reloads[key]; });
        });
        return view;
    };
}

// A kept view that takes new parameters in place.
class ParamsView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    QList<QJsonObject> received;
    // Q_INVOKABLE makes this callable by name through the meta-object, so a caller that holds a
    // plain QWidget pointer can reach it.
    Q_INVOKABLE void setParams(const QJsonObject &params) { received.append(params); }
};

} // namespace

class TestKeepAliveStage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stageKey_data()
    {
        QTest::addColumn<QString>("viewId");
        QTest::addColumn<QJsonObject>("params");
        QTest::addColumn<bool>("agent");
        QTest::addColumn<QString>("key");
        // A key joins view id, source, record and a number with underscores. Without a record its
        // place stays empty, hence the two underscores in a row.
        QTest::newRow("plain") << "cats" << QJsonObject{} << false << "cats_rail__3";
        QTest::newRow("id wins") << "pedigree" << QJsonObject{{"id", 7}, {"name", "云朵"}} << false
                                 << "pedigree_rail_7_3";
        QTest::newRow("name") << "pedigree" << QJsonObject{{"name", "云朵"}} << true << "pedigree_agent_云朵_3";
        // Parameters such as status do not enter the key, so goods with another status shares one
        // kept view.
        QTest::newRow("other params") << "goods" << QJsonObject{{"status", 1}} << false << "goods_rail__3";
    }
    void stageKey()
    {
        QFETCH(QString, viewId);
        QFETCH(QJsonObject, params);
        QFETCH(bool, agent);
        QFETCH(QString, key);
        QCOMPARE(stageKeyOf(ViewIntent{viewId, params, agent ? ViewSource::agent : ViewSource::rail}, 3), key);
    }

    void sixthKeyEvictsLeastRecentlyShown()
    {
        Counts counts;
        KeepAliveStage stage(5);
        const QStringList keys{"a", "b", "c", "d", "e"};
        for (const QString &k : keys)
            stage.show(k, counting(counts, k));
        stage.show("a", counting(counts, "a")); // "b" is now the least recently shown
        // A QPointer turns null when its object is deleted, which shows that the view itself is
        // gone and not just forgotten by the stage.
        QPointer<QWidget> b = stage.viewOf("b");
        QVERIFY(b);
        stage.show("f", counting(counts, "f"));
        // order() keeps the sequence of building, recency() that of showing. After a to e and then
        // a again, recency is b, c, d, e, a; adding f makes six keys, so b goes.
        QCOMPARE(stage.order(), (QStringList{"a", "c", "d", "e", "f"}));
        QCOMPARE(stage.recency(), (QStringList{"c", "d", "e", "a", "f"}));
        QVERIFY(!stage.viewOf("b"));
        QTRY_VERIFY(!b); // dropped with its state
        QCOMPARE(counts.built.value("a"), 1);
        // Shown again, "b" is built anew with a counter of 0 and no revalidation.
        stage.show("b", counting(counts, "b"));
        QCOMPARE(counts.built.value("b"), 2);
        QCOMPARE(stage.counterOf("b"), 0);
        QTest::qWait(10);
        QCOMPARE(stage.counterOf("b"), 0);
        QCOMPARE(stage.order().size(), 5);
        // Bringing b back made six keys again, and c was next in recency.
        QVERIFY(!stage.viewOf("c"));
    }

    void shownAgainRevalidatesOneTickLater()
    {
        Counts counts;
        KeepAliveStage stage(5);
        stage.resize(400, 300);
        // The qualified call is needed because the stage's own show() hides QWidget::show(). The
        // stage has to be shown because isVisible() is false for a child of a hidden parent.
        stage.QWidget::show();
        stage.show("a", counting(counts, "a"));
        stage.show("b", counting(counts, "b"));
        // Lets the zero timers in counting() connect the views to their scopes, so the reload
        // below is counted.
        QCoreApplication::processEvents();
        QCOMPARE(stage.counterOf("a"), 0);
        QCOMPARE(stage.counterOf("b"), 0);

        stage.show("a", counting(counts, "a"));
        QCOMPARE(stage.currentView()->objectName(), QStringLiteral("a"));
        QVERIFY(stage.currentView()->isVisible());
        QVERIFY(!stage.viewOf("b")->isVisible()); // kept, but not shown
        QCOMPARE(stage.counterOf("a"), 0);        // not yet: after the frame that shows it
        QTRY_COMPARE(stage.counterOf("a"), 1);
        QCOMPARE(counts.reloads.value("a"), 1);

        // No event loop turn lies between these two calls, so b is hidden again before its tick,
        // yet both counters go up: a from 1 to 2, b from 0 to 1.
        stage.show("b", counting(counts, "b"));
        stage.show("a", counting(counts, "a"));
        QTRY_COMPARE(stage.counterOf("a"), 2);
        QTRY_COMPARE(stage.counterOf("b"), 1);
        QCOMPARE(counts.built.value("a"), 1);
        QCOMPARE(counts.built.value("b"), 1);

        // The same key again: no revalidation.
        stage.show("a", counting(counts, "a"));
        QTest::qWait(10);
        QCOMPARE(stage.counterOf("a"), 2);
    }

    // Through the stage frame: the same intent again does not revalidate; other
    // records of a view and the assistant's copy are separate kept views.
    void frameKeepsViewsByKey()
    {
        WorkbenchController c;
        StageFrame frame(c);
        frame.resize(1000, 700);
        frame.show();
        KeepAliveStage *stage = frame.stage();
        const QString overview = frame.currentKey();
        c.dispatch(rail("pedigree", {{"id", 1}}));
        c.dispatch(rail("pedigree", {{"id", 2}}));
        c.dispatch(ViewIntent{"pedigree", {{"id", 2}}, ViewSource::agent});
        // The view the frame opened with, record 1, record 2 and the assistant's record 2.
        QCOMPARE(stage->order().size(), 4);
        c.dispatch(rail("pedigree", {{"id", 1}}));
        const QString key1 = frame.currentKey();
        QTRY_COMPARE(stage->counterOf(key1), 1);
        c.dispatch(c.intent());
        QTest::qWait(10);
        QCOMPARE(stage->counterOf(key1), 1);
        // A new login epoch makes every key new.
        c.reloadForTenantChange();
        QVERIFY(frame.currentKey() != overview);
        QCOMPARE(stage->counterOf(frame.currentKey()), 0);
    }

    void hiddenViewsPauseTheirAnimations()
    {
        KeepAliveStage stage(5);
        Counts counts;
        QPointer<QVariantAnimation> anim;
        stage.show("a", [&anim](QWidget *slot) -> QWidget * {
            auto *view = new QWidget(slot);
            anim = new QVariantAnimation(view);
            anim->setDuration(60000);
            anim->setStartValue(0.0);
            anim->setEndValue(1.0);
            anim->start();
            return view;
        });
        QCOMPARE(anim->state(), QAbstractAnimation::Running);
        stage.show("b", counting(counts, "b"));
        QCOMPARE(anim->state(), QAbstractAnimation::Paused);
        const int at = anim->currentTime();
        QTest::qWait(30);
        QCOMPARE(anim->currentTime(), at);
        // An empty builder will do, as a is still kept and nothing has to be built.
        stage.show("a", {});
        QCOMPARE(anim->state(), QAbstractAnimation::Running);
        // One that was stopped meanwhile stays stopped.
        stage.show("b", counting(counts, "b"));
        // Stopped while hidden, so showing the view must resume what was paused by hiding and not
        // start this one again.
        anim->stop();
        stage.show("a", {});
        QCOMPARE(anim->state(), QAbstractAnimation::Stopped);
    }

    void keptViewGetsNewParamsInPlace()
    {
        KeepAliveStage stage(5);
        int built = 0;
        ParamsView *view = nullptr;
        auto builder = [&](QWidget *slot) -> QWidget * {
            ++built;
            view = new ParamsView(slot);
            return view;
        };
        const QJsonObject add{{"add", true}};
        stage.show("cats", builder, {});
        stage.show("cats", builder, add); // same key, other parameters
        QCOMPARE(built, 1);
        // One entry: the parameters of the building call are not passed to setParams().
        QCOMPARE(view->received, QList<QJsonObject>{add});
        stage.show("goods", builder, {});
        stage.show("cats", builder, {});
        // The second build is goods, which also leaves the variable view pointing at the goods
        // view; the last check therefore looks cats up in the stage.
        QCOMPARE(built, 2);
        QCOMPARE(stage.viewOf("cats"), static_cast<QWidget *>(stage.currentView()));
        // Going from add back to empty parameters is a change too, so cats has received two sets.
        QCOMPARE(qobject_cast<ParamsView *>(stage.viewOf("cats"))->received.size(), 2);
    }

    void themeToggleKeepsControllerState()
    {
        WorkbenchController c;
        RootView root(&c);
        c.onInit(); // under the test runner: signed in at once
        QVERIFY(showExposed(root, QSize(1440, 900)));
        QTRY_COMPARE(root.gate()->screen(), AuthGate::Screen::workbench);
        for (const char *id : {"cats", "goods", "finance", "orders", "calendar"})
            c.dispatch(rail(QString::fromLatin1(id)));
        c.selectInStage("9", QStringLiteral("豆豆"));
        auto *page = qobject_cast<WorkbenchPage *>(root.gate()->content());
        QVERIFY(page);
        QCOMPARE(page->stageFrame()->stage()->order().size(), 5);
        const ViewIntent intent = c.intent();
        const QList<ViewIntent> history = c.history();
        QPointer<QWidget> oldPage = page;

        // Switching to the opposite mode makes sure there is a change to rebuild for; the old mode
        // is set again at the end.
        const bool wasDark = AT::dark;
        AT::applyMode(wasDark ? QStringLiteral("light") : QStringLiteral("dark"));
        QVERIFY(!root.crossfade()); // no fade under the test runner
        QTRY_COMPARE(root.rebuilds(), 1);
        QTRY_VERIFY(!oldPage);
        auto *fresh = qobject_cast<WorkbenchPage *>(root.gate()->content());
        QVERIFY(fresh);
        QCOMPARE(c.intent(), intent);
        QCOMPARE(c.history(), history);
        QCOMPARE(*c.stageSelection(), QStringLiteral("9"));
        // The new page starts with the current view only.
        QCOMPARE(fresh->stageFrame()->stage()->order().size(), 1);
        AT::applyMode(wasDark ? QStringLiteral("dark") : QStringLiteral("light"));
        // Waits for the second rebuild so that it happens while root still exists.
        QTRY_COMPARE(root.rebuilds(), 2);
    }
};

MEWSTEAD_TEST(TestKeepAliveStage)
#include "test_keep_alive_stage.moc"
