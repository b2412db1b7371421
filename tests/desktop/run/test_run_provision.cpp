// AI 备料 over the stand-in, as the demo meets it: the plan's photo shots show the pets the
// merchant picked for the video, in turn, and the project's own cat only when none is picked.

#include "desktop/features/content/shoot/provision_dialog.h"
#include "desktop/features/content/shoot/shoot_seams.h"
#include "shared/core/storage/storage_service.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tools/standin/standin_routes.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

// One data-driven test: each row picks cats through a replaced picker, lets the dialog plan, and
// compares the photo shots with the expected cats in order.
class TestRunProvision : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The seams are shared by the process, so the picker installed by one row is dropped before
    // the next, even after a failed check.
    void cleanup() { ShootSeams::instance() = ShootSeams{}; }

    void thePetsPickedAreThePhotos_data()
    {
        // Indexes into the register; the world's project 1 shows its first cat.
        QTest::addColumn<QList<int>>("picked");
        // One entry per photo shot, and the plan has two: a single pick fills both, while picks 2
        // and 1 give cat 2 first and cat 1 second.
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("none picked: the project's cat") << QList<int>{} << QList<int>{0, 0};
        QTest::newRow("another cat") << QList<int>{1} << QList<int>{1, 1};
        QTest::newRow("two cats in turn") << QList<int>{2, 1} << QList<int>{2, 1};
    }
    void thePetsPickedAreThePhotos()
    {
        QFETCH(QList<int>, picked);
        QFETCH(QList<int>, shown);
        BackendFixture f;
        standin::State state = standin::seed();
        standin::installRoutes(f.server, state);
        StorageService::setToken(state.token);
        const QJsonArray cats = standin::table(state, QStringLiteral("cats"));
        // The rows use indexes up to 2.
        QVERIFY(cats.size() >= 3);
        QList<QJsonObject> chosen;
        for (int i : picked)
            chosen << cats.at(i).toObject();
        // Stands in for the picker and answers at once. With nothing picked it returns an optional
        // holding an empty list, not an empty optional.
        ShootSeams::instance().pickCats = [chosen](QWidget *, QString, QList<QJsonObject>)
            -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            QList<QJsonObject> out = chosen;
            co_return out;
        };

        OverlayWindow win(WindowSetup{.size = QSize(1000, 800), .activate = true});
        auto opening = showProvision(&win.w, QStringLiteral("1"));
        ProvisionDialog *d = nullptr;
        QTRY_VERIFY((d = win.inRoute<ProvisionDialog>()) != nullptr);
        auto picking = d->pickCats();
        QTRY_COMPARE(d->pickedCats().size(), chosen.size());
        auto planning = d->plan();
        QTRY_COMPARE(d->phase(), 2);
        QStringList names, photos, wanted, wantedPhotos;
        // Scene rows are left out, as they are not photo shots of a cat.
        for (const QJsonObject &row : d->todo())
            if (row.value("plan").toString() != u"scene") {
                names << row.value("cat_name").toString();
                // The cat's id is read out of the file name: a URL ending in /p_1001_1.jpg gives
                // p_1001_1.jpg, and the second piece between underscores is 1001.
                photos << row.value("photo_url").toString().section(u'/', -1).section(u'_', 1, 1);
            }
        for (int i : shown) {
            wanted << cats.at(i).toObject().value("name").toString();
            wantedPhotos << QString::number(cats.at(i).toObject().value("id").toInteger());
        }
        QCOMPARE(names, wanted);
        QCOMPARE(photos, wantedPhotos);
        // The dialog is closed and its route gone before the window and the server are destroyed.
        win.route()->pop();
        QTRY_VERIFY(win.routes().isEmpty());
    }
};

MEWSTEAD_TEST(TestRunProvision)
#include "test_run_provision.moc"
