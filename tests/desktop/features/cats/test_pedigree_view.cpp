#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/pedigree_view.h"
#include "desktop/kit/lists/empty_state.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QTest>

using namespace mewstead::test;

namespace {
QJsonObject cat(int id, QJsonObject extra)
{
    extra.insert("id", id);
    return QJsonObject{{"data", extra}};
}
QJsonObject parentRef(int id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}
QStringList cards(QWidget *root)
{
    QStringList out;
    for (QWidget *c : root->findChildren<QWidget *>(QStringLiteral("pedigree-card")))
        if (c->isVisibleTo(root) && c->width() > 0)
            out << c->accessibleName();
    out.sort();
    return out;
}
} // namespace

class TestPedigreeView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFullTreeStopsAtTheGrandparents()
    {
        BackendFixture f;
        // Every cat names two parents; ids grow 2n and 2n+1.
        f.server.on("GET", QStringLiteral("/api/admin/cats/detail/*"), [](const RecordedRequest &r) {
            const int id = r.rest.toInt();
            return Answer::json(cat(id, {{"name", QStringLiteral("猫%1").arg(id)}, {"sex", id % 2 ? 2 : 1},
                                         {"father", parentRef(2 * id, "")}, {"mother", parentRef(2 * id + 1, "")}}));
        });
        std::unique_ptr<QWidget> view(pedigreeView(nullptr, QJsonObject{{"id", "1"}, {"name", "猫1"}}));
        view->resize(900, 600);
        view->show();
        QTRY_COMPARE(cards(view.get()).size(), 7);
        QCOMPARE(f.server.requests().size(), 7);
        QVERIFY(cards(view.get()).contains(QStringLiteral("猫7|母|tap")));
        QVERIFY(!cards(view.get()).contains(QStringLiteral("猫8|公|tap")));
        // A node opens the list on that cat, by its id.
        WorkbenchController controller;
        controller.registerAsCurrent();
        for (QWidget *c : view->findChildren<QWidget *>(QStringLiteral("pedigree-card")))
            if (c->accessibleName() == u"猫7|母|tap")
                QTest::mouseClick(c, Qt::LeftButton);
        QCOMPARE(controller.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(controller.stageSelection(), std::optional<QString>(QStringLiteral("7")));
    }

    void onlyAMother()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats/detail/12",
                    Answer::json(cat(12, {{"name", "雪球"}, {"mother", parentRef(5, "花花")}})));
        f.server.on("GET", "/api/admin/cats/detail/5", Answer::json(cat(5, {{"name", "花花"}, {"variety", "布偶"}, {"sex", 2}})));
        std::unique_ptr<QWidget> view(pedigreeView(nullptr, QJsonObject{{"id", "12"}}));
        view->show();
        QTRY_COMPARE(cards(view.get()), (QStringList{"父|未知", "花花|布偶 · 母|tap", "雪球||tap"}));
        QCOMPARE(f.server.requests().size(), 2);
    }

    void withoutAnIdOnlyTheHint()
    {
        BackendFixture f;
        std::unique_ptr<QWidget> view(pedigreeView(nullptr, QJsonObject{}));
        view->show();
        EmptyState *empty = view->findChild<EmptyState *>();
        QVERIFY(empty);
        QCOMPARE(empty->titleText(), QStringLiteral("先选一只猫"));
        QVERIFY(cards(view.get()).isEmpty());
        QCOMPARE(f.server.requests().size(), 0);
    }
};

MEWSTEAD_TEST(TestPedigreeView)
#include "test_pedigree_view.moc"
