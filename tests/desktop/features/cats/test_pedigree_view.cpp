/*
 * Checks the pedigree tree and the way four cat views behave when opened without a cat, with a
 * loopback server in place of the service. The tree tests answer each cat's detail request, then
 * read the cards by their accessible names, count the requests and measure the drawn layout. The
 * last test starts at an empty view, goes through the picker and ends at the intent held by the
 * workbench controller. That controller has to be registered as current before the click whose
 * result is read from it.
 */
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/cats/cat_feed.h"
#include "desktop/features/cats/cat_picker.h"
#include "desktop/features/cats/pedigree_view.h"
#include "desktop/features/growth_video/desk/growth_video_desk.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/features/media_wall/cat_media_wall.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QListView>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>
#include <QVBoxLayout>

using namespace mewstead::test;

namespace {
// The id is inserted last, so it replaces any id already in extra, and the record is wrapped in
// "data" as the detail answer requires.
QJsonObject cat(int id, QJsonObject extra)
{
    extra.insert("id", id);
    return QJsonObject{{"data", extra}};
}
QJsonObject parentRef(int id, const char *name)
{
    return QJsonObject{{"id", id}, {"name", name}};
}
// Names read as name, then variety and sex, then "tap" on a card that can be opened, parted by
// bars. Cards hidden within root or without width are left out. Sorting makes the result
// independent of the order in which the widgets were created.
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
            // The wildcard's part of the path is the cat's id. Cat 1 has parents 2 and 3, and cat
            // 3 has 6 and 7, so fathers are even and mothers odd. The references carry empty
            // names, so a name on a card can come only from that cat's own record.
            const int id = r.rest.toInt();
            return Answer::json(cat(id, {{"name", QStringLiteral("猫%1").arg(id)}, {"sex", id % 2 ? 2 : 1},
                                         {"father", parentRef(2 * id, "")}, {"mother", parentRef(2 * id + 1, "")}}));
        });
        std::unique_ptr<QWidget> view(pedigreeView(nullptr, QJsonObject{{"id", "1"}, {"name", "猫1"}}));
        view->resize(900, 600);
        view->show();
        QTRY_COMPARE(cards(view.get()).size(), 7);
        // One cat, two parents and four grandparents make 7, with one request each. An eighth
        // would mean a cat asked for twice or a great-grandparent fetched although it is not
        // shown.
        QCOMPARE(f.server.requests().size(), 7);
        QVERIFY(settleFor(100));
        {
            // Three columns of 156-wide cards, each card's 36-long connector running from its right
            // edge to the next column; a father's branch 20 above the mother's; the header's note
            // 12 after the title, the tree 20 below the header.
            const Drawn shot(view.get());
            QMap<int, QList<QRect>> columns;
            // Grouping by the left edge demands exact alignment, since a card one pixel off would
            // open a fourth column. QMap keeps its keys in ascending order, so lefts runs from the
            // cat to the grandparents.
            for (QWidget *c : view->findChildren<QWidget *>(QStringLiteral("pedigree-card")))
                columns[shot.rectOf(c).left()] << shot.rectOf(c);
            QCOMPARE(columns.size(), 3);
            const QList<int> lefts = columns.keys();
            QCOMPARE(lefts[1] - lefts[0], 156 + 36);
            QCOMPARE(lefts[2] - lefts[1], 156 + 36);
            QList<QRect> elders = columns.value(lefts[2]);
            std::sort(elders.begin(), elders.end(), [](const QRect &a, const QRect &b) { return a.top() < b.top(); });
            QCOMPARE(elders.size(), 4);
            for (int i = 1; i < 4; ++i)
                QCOMPARE(elders[i].top() - elders[i - 1].bottom() - 1, 20);
            for (const QList<QRect> &column : columns)
                for (const QRect &r : column)
                    QCOMPARE(r.width(), 156);
            QList<QRect> lines;
            for (QWidget *l : view->findChildren<QWidget *>(QStringLiteral("pedigree-line")))
                lines << shot.rectOf(l);
            // The cat and its two parents each have a connector, and the grandparents, where the
            // tree ends, have none.
            QCOMPARE(lines.size(), 3);
            for (const QRect &l : lines) {
                QCOMPARE(l.size(), QSize(36, 1));
                // For a card at 0 the line covers 156 to 191, so 156 back is the card's own column
                // and one past its end is the next, at 192.
                QVERIFY2(columns.contains(l.left() - 156) && columns.contains(l.right() + 1),
                         qPrintable(u"a connector at %1"_qs.arg(l.left())));
            }
            const QRect title = shot.rectOf(view->findChild<QLabel *>(QStringLiteral("pedigree-title")));
            const QRect note = shot.rectOf(view->findChild<QLabel *>(QStringLiteral("pedigree-note")));
            QCOMPARE(note.left() - title.right() - 1, 12);
            const QRect tree = shot.rectOf(view->findChild<QScrollArea *>(QStringLiteral("pedigree-scroll")));
            QCOMPARE(tree.top() - std::max(title.bottom(), note.bottom()) - 1, 20);
            QCOMPARE(elders.first().top(), tree.top());
        }
        QVERIFY(cards(view.get()).contains(QStringLiteral("猫7|母|tap")));
        QVERIFY(!cards(view.get()).contains(QStringLiteral("猫8|公|tap")));
        // A node opens the list on that cat, by its id.
        WorkbenchController controller;
        // The tree was built before this controller existed, so the click has to reach whichever
        // controller is current at that moment.
        controller.registerAsCurrent();
        for (QWidget *c : view->findChildren<QWidget *>(QStringLiteral("pedigree-card")))
            if (c->accessibleName() == u"猫7|母|tap")
                QTest::mouseClick(c, Qt::LeftButton);
        QCOMPARE(controller.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(controller.stageSelection(), std::optional<QString>(QStringLiteral("7")));
    }

    // A missing father gets a card that reads unknown and has no "tap". 花花 names no parents
    // either, yet gets no unknown cards of her own. The two requests are for cat 12 and her
    // mother. Cat 12 has neither variety nor sex, which leaves the middle of her card's name
    // empty.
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

    // A cat's view opened by name alone (the command palette's way in) asks for the cat: the empty
    // state's 选一只猫 opens the cat picker, and the cat picked opens the view of that cat. Before,
    // each ended at its hint with no way on, and nothing was asked of the service.
    void aCatsViewWithoutItsCatAsksForOne_data()
    {
        // The views don't agree on the parameter that carries the cat, so each row names its own
        // key. Each viewId must also be in the builders table below, because a missing one would
        // yield a null function pointer.
        QTest::addColumn<QString>("viewId");
        QTest::addColumn<QString>("idKey");
        QTest::newRow("pedigree") << "pedigree" << "id";
        QTest::newRow("all media") << "catMediaWall" << "id";
        QTest::newRow("growth editor") << "growthEditor" << "catId";
        QTest::newRow("growth-video desk") << "growthVideo" << "catId";
    }
    void aCatsViewWithoutItsCatAsksForOne()
    {
        QFETCH(QString, viewId);
        QFETCH(QString, idKey);
        AT::setReduceMotion(true);
        // The guard also runs when a failed check returns early, so reduced motion does not leak
        // into later tests.
        auto motion = qScopeGuard([] { AT::setReduceMotion(false); });
        BackendFixture f;
        f.server.on("GET", "/api/admin/cats",
                    Answer::json(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 31}, {"name", "栗子"}, {"sex", 2}}}}}));
        WorkbenchController controller;
        controller.registerAsCurrent();
        OverlayWindow win(WindowSetup{.size = QSize(1100, 760)});
        auto *col = new QVBoxLayout(&win.w);
        const QHash<QString, QWidget *(*)(QWidget *, const QJsonObject &)> builders{
            {QStringLiteral("pedigree"), pedigreeView},
            {QStringLiteral("catMediaWall"), catMediaWallView},
            {QStringLiteral("growthEditor"), growthEditorView},
            {QStringLiteral("growthVideo"), growthVideoView}};
        QWidget *view = builders.value(viewId)(&win.w, QJsonObject{});
        col->addWidget(view);
        view->show();
        // Searches anew on each call, because the button may appear only after the view has
        // settled into its empty state. The polling below repeats it until it finds one.
        const auto askButton = [view]() -> KitButton * {
            for (KitButton *b : view->findChildren<KitButton *>())
                if (b->label() == QStringLiteral("选一只猫") && b->isVisible())
                    return b;
            return nullptr;
        };
        KitButton *ask = nullptr;
        QTRY_VERIFY((ask = askButton()));
        // Until the button is clicked the list of cats must not have been requested.
        QCOMPARE(f.server.count("/api/admin/cats"), 0);
        win.clickOn(ask);
        CatPicker *picker = nullptr;
        QTRY_VERIFY((picker = win.opened<CatPicker>()) && picker->feed());
        CatFeed *feed = picker->feed();
        QTRY_VERIFY(feed->settled() && !feed->fetching() && feed->model()->rowCount() >= 1);
        // The feed may hold entries that are not cats, so the first cat is looked for. If there is
        // none, row ends equal to the row count and the check after the loop fails before that
        // index is used.
        int row = 0;
        while (row < feed->model()->rowCount() && feed->model()->entries().at(row).kind != CatFeedEntry::Kind::cat)
            ++row;
        QVERIFY(row < feed->model()->rowCount());
        QListView *list = feed->list();
        // The row has no rectangle until the list is laid out. visualRect is in the viewport's
        // coordinates, so the click goes to the viewport and not to the list.
        QTRY_VERIFY(!list->visualRect(feed->model()->index(row)).isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(feed->model()->index(row)).center());
        QTRY_COMPARE(controller.intent().viewId, viewId);
        // Going through QVariant accepts the id as a number or as a string of digits.
        QCOMPARE(controller.intent().params.value(idKey).toVariant().toLongLong(), 31);
        QCOMPARE(controller.intent().params.value("name").toString(), QStringLiteral("栗子"));
    }
};

MEWSTEAD_TEST(TestPedigreeView)
#include "test_pedigree_view.moc"
