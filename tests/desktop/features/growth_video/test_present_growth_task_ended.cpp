// The presenter of ended growth videos: its texts, 8 s, what "去看看" opens,
// and silence while that desk view is on stage.

#include "desktop/app/growth/growth_task_center.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/growth_video/present_growth_task_ended.h"
#include "desktop/kit/overlay/toast.h"
#include "tests/support/test_registry.h"

#include <QJsonObject>
#include <QTest>

namespace {

// One toast call as the hook in present() caught it. Text and options are copied, so a test can
// still read them and fire onAction after the presenter has returned.
struct Shown {
    QString text;
    ToastOptions options;
};

// The default name has a space on each side, so one fixture can check both the trimmed toast text
// and the untrimmed name handed to the desk.
GrowthTaskEnd endOf(const QString &status, const QString &viewId = QStringLiteral("v1"),
                    const QString &catName = QStringLiteral(" 咪咪 "))
{
    GrowthTaskEnd e;
    e.task.id = 5;
    e.task.status = status;
    e.viewId = viewId;
    e.catId = 7;
    e.catName = catName;
    return e;
}

} // namespace

// QtTest runs the private slots as tests, and texts() once per row of texts_data(). Q_OBJECT sits
// in a .cpp here, which is why the .moc is included at the end.
class TestPresentGrowthTaskEnded : public QObject {
    Q_OBJECT

    QList<Shown> present(const GrowthTaskEnd &end, WorkbenchController *controller)
    {
        // The toast hook holds this local by reference, so it may only be called before
        // presentGrowthTaskEnded() returns.
        QList<Shown> shown;
        GrowthTaskPresenterHooks hooks;
        hooks.controller = [controller] { return controller; };
        hooks.toast = [&shown](const QString &text, const ToastOptions &o) { shown.append({text, o}); };
        // A fixed clock makes the fallback view id in openTheDesk() predictable.
        hooks.nowMs = [] { return qint64(1700000000000); };
        presentGrowthTaskEnded(end, hooks);
        return shown;
    }

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text"); // empty: nothing shown
        QTest::addColumn<bool>("error");
        QTest::newRow("done") << QStringLiteral("done") << QStringLiteral(" 咪咪 ") << QStringLiteral("咪咪的成长视频好了") << false;
        QTest::newRow("failed") << QStringLiteral("failed") << QStringLiteral("咪咪") << QStringLiteral("咪咪的成长视频没生成出来")
                                << true;
        // A name of spaces only counts as no name: the text then starts at "成长视频", without the "的"
        // that joins it to a name.
        QTest::newRow("no name") << QStringLiteral("done") << QStringLiteral("  ") << QStringLiteral("成长视频好了") << false;
        QTest::newRow("cancelled") << QStringLiteral("cancelled") << QString() << QString() << false;
        QTest::newRow("gone") << QStringLiteral("gone") << QString() << QString() << false;
        QTest::newRow("active") << QStringLiteral("processing") << QString() << QString() << false;
    }
    void texts()
    {
        QFETCH(QString, status);
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(bool, error);
        WorkbenchController controller;
        const QList<Shown> shown = present(endOf(status, QStringLiteral("v1"), name), &controller);
        // Leaves before the at(0) calls below, which need a non-empty list.
        if (text.isEmpty()) {
            QVERIFY(shown.isEmpty());
            return;
        }
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.at(0).text, text);
        QCOMPARE(shown.at(0).options.error, error);
        QCOMPARE(shown.at(0).options.duration, 8000);
        QCOMPARE(shown.at(0).options.actionLabel, QStringLiteral("去看看"));
    }

    void samplesAndNoController()
    {
        WorkbenchController controller;
        GrowthTaskEnd sample = endOf(QStringLiteral("done"));
        // The same end without this flag does raise a toast in texts(), so the silence comes from
        // the flag alone.
        sample.task.sample = true;
        QVERIFY(present(sample, &controller).isEmpty());
        QVERIFY(present(endOf(QStringLiteral("done")), nullptr).isEmpty());
    }

    void openTheDesk()
    {
        WorkbenchController controller;
        GrowthTaskEnd end = endOf(QStringLiteral("done"));
        end.task.projectId = 33;
        QList<Shown> shown = present(end, &controller);
        // Stands in for the click on the toast. It changes the controller's intent, on which the
        // silence check further down depends.
        shown.at(0).options.onAction();
        QCOMPARE(controller.intent().viewId, QStringLiteral("growthVideo"));
        const QJsonObject p = controller.intent().params;
        QCOMPARE(p.value("id").toString(), QStringLiteral("v1"));
        QCOMPARE(p.value("catId").toInteger(), 7);
        QCOMPARE(p.value("name").toString(), QStringLiteral(" 咪咪 "));
        QCOMPARE(p.value("projectId").toInteger(), 33);
        // That desk is on stage now: nothing more; another desk view still hears.
        QVERIFY(present(end, &controller).isEmpty());
        // The stage still holds "v1", so "v2" differs by id alone and gets its toast.
        QCOMPARE(present(endOf(QStringLiteral("done"), QStringLiteral("v2")), &controller).size(), 1);
        // Without a view id the desk gets one of the cat and the time; no project.
        shown = present(endOf(QStringLiteral("done"), QString()), &controller);
        shown.at(0).options.onAction();
        // Cat id 7 and the fixed clock, joined by "@".
        QCOMPARE(controller.intent().params.value("id").toString(), QStringLiteral("7@1700000000000"));
        // Also shows that project 33 from the first opening does not linger in the new params.
        QVERIFY(!controller.intent().params.contains("projectId"));
    }
};

MEWSTEAD_TEST(TestPresentGrowthTaskEnded)
#include "test_present_growth_task_ended.moc"
