// Where a growth video is made from, by real clicks: the media wall's "做成成长视频" on three
// picked items and the make desk's "就做这个" on the growth proposal each open the growth
// editor ("growthEditor") of that cat with the picked keys, and the stage builds the editor for
// it. The desk ("growthVideo") is reached from the editor's accepted export, the finished-task
// toast and the works (their own tests).

#include "desktop/app/workbench/view_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/make/make_desk.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/features/growth_video/growth_video_area.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/features/media_wall/wall_grid.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QPointer>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {

Answer wrapped(const QJsonValue &data)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", data}});
}

QWidget *visibleNamed(QWidget *in, const QString &name)
{
    for (QWidget *w : in->findChildren<QWidget *>(name))
        if (w->isVisibleTo(in))
            return w;
    return nullptr;
}

struct World {
    BackendFixture f;
    WorkbenchController controller;
    OverlayWindow win{WindowSetup{.size = QSize(1200, 800), .themed = true}};

    World()
    {
        registerGrowthVideoArea();
        controller.registerAsCurrent();
    }

    // What the stage shows for the view the controller was sent to: the registered builder's.
    void expectEditorOf(qint64 catId, const QString &from, int keys)
    {
        QTRY_COMPARE(controller.intent().viewId, QStringLiteral("growthEditor"));
        const ViewParams params = controller.intent().params;
        QCOMPARE(params.value("catId").toInteger(), catId);
        QCOMPARE(params.value("from").toString(), from);
        QCOMPARE(params.value("keys").toArray().size(), keys);
        std::unique_ptr<QWidget> view(stageSpecOf(QStringLiteral("growthEditor")).build(&win.w, params));
        auto *editor = qobject_cast<GrowthEditorDesk *>(view.get());
        QVERIFY(editor);
        QPointer<DeskGrowthEditorController> c = editor->controller();
        QVERIFY(c);
        QCOMPARE(c->catId(), catId);
        // The editor's requests end before the world goes.
        QTRY_VERIFY(!c->loading());
        view.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!c, 20000);
    }
};

} // namespace

class TestGrowthEntries : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wallMakesTheGrowthVideoInTheEditor()
    {
        World world;
        QJsonArray items;
        for (int i = 0; i < 6; ++i)
            items.append(QJsonObject{{"key", QStringLiteral("p:%1").arg(i)}, {"kind", "photo"},
                                     {"url", QStringLiteral("https://cdn.invalid/%1.jpg").arg(i)}});
        world.f.server.on("GET", "/api/admin/cats/3/media",
                          Answer::json(QJsonObject{{"data", QJsonObject{{"items", items}, {"total", 6}, {"name", "团子"}}}}));
        auto *wall = new CatMediaWall(QJsonObject{{"id", "3"}, {"name", "团子"}}, &world.win.w);
        auto *l = new QVBoxLayout(&world.win.w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(wall);
        wall->show();
        QTRY_COMPARE(wall->items().size(), 6);
        QTest::mouseClick(wall->grid()->viewport(), Qt::LeftButton, {}, wall->grid()->tileCenter(0));
        QTest::mouseClick(wall->grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier, wall->grid()->tileCenter(2));
        QCOMPARE(wall->selection().keys().size(), 3);
        QWidget *make = nullptr;
        QTRY_VERIFY((make = visibleNamed(wall, QStringLiteral("growthButton"))) != nullptr);
        world.win.clickOn(make);
        world.expectEditorOf(3, QStringLiteral("wall"), 3);
    }

    void makeDesksGrowthProposalOpensTheEditor()
    {
        World world;
        QJsonArray photos;
        for (int i = 0; i < 3; ++i)
            photos.append(QJsonObject{{"file_url", QStringLiteral("https://m/g%1.jpg").arg(i)},
                                      {"file_name", "p.jpg"},
                                      {"kind", "cat_photos"},
                                      {"cat_id", 6},
                                      {"cat_name", "六六"},
                                      {"created_at", "2026-12-01 09:00:00"}});
        world.f.server.on("GET", "/api/admin/content/today", wrapped(QJsonObject{}));
        world.f.server.on("GET", "/api/admin/content/library", wrapped(QJsonObject{{"items", QJsonArray{}}, {"total", 0}}));
        world.f.server.on("GET", "/api/admin/content/photo-assets", wrapped(QJsonObject{{"list", photos}}));
        QPointer<MakeDesk> desk = new MakeDesk(QJsonObject{}, &world.win.w);
        desk->resize(1200, 800);
        desk->show();
        QTRY_VERIFY(!desk->state().loading);
        QTRY_COMPARE(desk->pickedMats().size(), 3);
        QWidget *make = nullptr;
        QTRY_VERIFY((make = visibleNamed(desk, QStringLiteral("makeGrowthMake"))) != nullptr &&
                    make->property("pressable").toBool());
        // The proposal is the last card of the scrolling column: brought into view as a user scrolls.
        auto *column = desk->findChild<QScrollArea *>(QStringLiteral("makeRightScroll"));
        QVERIFY(column);
        column->ensureWidgetVisible(make);
        QTRY_VERIFY(desk->rect().contains(QRect(make->mapTo(desk.data(), QPoint()), make->size())));
        world.win.clickOn(make);
        world.expectEditorOf(6, QStringLiteral("make"), 3);
        delete desk;
    }
};

MEWSTEAD_TEST(TestGrowthEntries)
#include "test_growth_entries.moc"
