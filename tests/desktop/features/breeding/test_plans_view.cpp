// The breeding plans list: its first page's query, the rows, the chips' counts,
// the row that follows a plan written in its detail, and the introduction a
// business without plans sees.
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/breeding/plans_view.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/theme/at.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/view_intents.h"

#include <QJsonArray>
#include <QFontMetricsF>
#include <QPainter>
#include <QScrollArea>
#include <QTest>

using namespace mewstead::test;

namespace {

QJsonObject plan(qint64 id, qint64 status)
{
    return QJsonObject{{"id", id},
                       {"status", status},
                       {"mother", QJsonObject{{"id", 1}, {"name", "糯米"}}},
                       {"father", QJsonObject{{"id", 2}, {"name", "可乐"}}},
                       {"plane_breeding_date", *CalendarDate::encode(QDate(2026, 10, 1))}};
}

// The plans view as the stage shows it, in front.
struct PlansPage {
    WorkbenchController controller;
    OverlayWindow win;
    BreedingPlansView *view = nullptr;

    explicit PlansPage(const QSize &size = QSize(1200, 800)) : win(WindowSetup{.size = size})
    {
        controller.registerAsCurrent();
        controller.dispatch(rail(QStringLiteral("breedingPlans")));
        view = new BreedingPlansView(&win.w);
        view->resize(size);
        view->show();
    }
};

// `top` laid over `under` as the painter blends it.
QColor over(const QColor &under, const QColor &top)
{
    const qreal a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + under.redF() * (1 - a), top.greenF() * a + under.greenF() * (1 - a),
                            top.blueF() * a + under.blueF() * (1 - a));
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 && std::abs(a.blue() - b.blue()) <= 4;
}

} // namespace

class TestPlansView : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void listsThePlans()
    {
        BackendFixture f;
        const QJsonArray plans{QJsonObject{{"id", 7}, {"status", 1},
                                           {"mother", QJsonObject{{"name", "糯米"}}},
                                           {"father", QJsonObject{{"name", "可乐"}}},
                                           {"plane_breeding_date", *CalendarDate::encode(QDate(2026, 10, 1))}}};
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", plans}}));
        PlansPage page;
        BreedingPlansView *view = page.view;
        QTRY_COMPARE(view->master()->items().size(), 1);
        const RecordedRequest &asked = f.server.requestsTo("/api/admin/cat/planes").first();
        QCOMPARE(asked.queryValue("page_num"), u"0"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"30"_qs);
        QVERIFY(!asked.hasQuery("status"));
        EntityRow row = view->row(view->master()->items().first(), false);
        QCOMPARE(row.title, u"糯米 × 可乐"_qs);
        QCOMPARE(row.subtitle, u"配种 10-01  ·  预产 12-03"_qs);
        QCOMPARE(row.status, u"待生产"_qs);
        QVERIFY(!view->introMode());
        // In the 320-wide list the whole date line fits beside the status, due day included.
        const QRect rect = view->master()->listView()->rowRect(0);
        QVERIFY(rect.isValid());
        // The rows are the list's own tiles: the pair beside "dam × sire" at 13 over the date line
        // in the monospaced face at 10.
        const EntityRowLook *look = view->master()->settings().rowLook;
        QVERIFY(look);
        QCOMPARE(look->titleSize, 13.0);
        QCOMPARE(look->titleWeight, 500);
        QCOMPARE(look->subtitleSize, 10.0);
        QVERIFY(look->monoSubtitle);
        row.look = look;
        const EntityRowGeometry g = entity_row::rowGeometry(QRectF(rect), row, ListDensity::standard, false);
        QVERIFY2(QFontMetricsF(AT::monoStyle(AT::textDim, look->subtitleSize).font).horizontalAdvance(row.subtitle) <= g.text.width(),
                 qPrintable(QString::number(g.text.width())));
        // The pair's box fits the thumbnail's place, the text starting after it.
        QVERIFY(g.thumb.width() >= 54 && g.text.left() >= g.thumb.right());
    }

    // The status stands as a tag (the kit's tint and edge) at the row's end, on the row's middle;
    // a selected row stands on the accent's soft tint, framed in the accent.
    void theStatusIsATagAndTheSelectionTheAccents()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{plan(7, 1)}}}));
        PlansPage page;
        QTRY_COMPARE(page.view->master()->items().size(), 1);
        const QRectF rect(0, 0, 320, 56);
        const auto painted = [&](bool selected, EntityRow &row, EntityRowGeometry &g) {
            row = page.view->row(page.view->master()->items().first(), selected);
            row.look = page.view->master()->settings().rowLook;
            g = entity_row::rowGeometry(rect, row, ListDensity::standard, false);
            QImage img(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            img.fill(AT::panel);
            QPainter p(&img);
            entity_row::paintRow(p, rect, row, ListDensity::standard, {});
            return img;
        };
        EntityRow row;
        EntityRowGeometry g;
        const QImage plain = painted(false, row, g);
        QVERIFY(row.statusColor);
        QVERIFY(!g.trailing.isEmpty());
        QCOMPARE(g.trailing.center().y(), g.inner.center().y());
        QVERIFY(g.trailing.right() <= g.inner.right());
        // Inside the tag's padding, left of its text: the status tone at 10 % over the panel.
        const QColor tone = AT::readable(*row.statusColor);
        const QColor tint = plain.pixelColor(QPoint(int(g.trailing.left()) + 3, int(g.trailing.center().y())));
        QVERIFY2(near(tint, over(AT::panel, kit::withAlpha(tone, 0.1))), qPrintable(tint.name()));

        const QImage chosen = painted(true, row, g);
        QVERIFY(g.thumb.left() - g.inner.left() >= 6);
        const int midY = int(g.inner.center().y());
        const QColor wash = chosen.pixelColor(QPoint(int(g.inner.left()) + 3, midY));
        QVERIFY2(near(wash, over(AT::panel, AT::accentSoft)), qPrintable(wash.name()));
        const QColor edge = chosen.pixelColor(QPoint(int(g.inner.left()), midY));
        QVERIFY2(near(edge, over(over(AT::panel, AT::accentSoft), AT::accent)), qPrintable(edge.name()));
    }

    // A row's pair photos are decoded for their 32-unit squares, in the loader's kept memory, not
    // at the photo's own size.
    void thePairPhotosAreKeptAtTheirSquaresSize()
    {
        BackendFixture f;
        NetImageLoader &loader = NetImageLoader::instance();
        loader.clearMemory();
        f.server.on("GET", "/dam.png", Answer::bytes(pngOf(QSize(600, 600), Qt::red), "image/png"));
        const QString url = f.server.baseUrl() + QStringLiteral("/dam.png");
        QJsonObject row = plan(7, 1);
        row.insert("mother", QJsonObject{{"id", 1}, {"name", "糯米"}, {"thumb", url}});
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{row}}}));
        PlansPage page;
        QTRY_COMPARE(page.view->master()->items().size(), 1);
        QTRY_VERIFY(!loader.cached(url, NetThumbs::fitFor(QSizeF(32, 32))).isNull());
        QVERIFY2(loader.memoryBytes() < 600 * 600 * 4, qPrintable(QString::number(loader.memoryBytes())));
        loader.clearMemory();
    }

    // The density switch serves the list while it lives; the next plans list starts in rows again
    // (only the cat list keeps its density for the next run).
    void theDensityIsNotKeptForTheNextList()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{plan(7, 1)}}}));
        f.server.on("GET", "/api/admin/cat/planes/detail/*", Answer::json(QJsonObject{{"code", 0}, {"data", plan(7, 1)}}));
        {
            PlansPage page;
            QTRY_COMPARE(page.view->master()->items().size(), 1);
            QVERIFY(page.view->master()->densitySwitch());
            page.view->master()->setDensity(ListDensity::gallery); // what the switch's segment does
            QCOMPARE(page.view->master()->density(), ListDensity::gallery);
        }
        QCOMPARE(Prefs::listDensity(QStringLiteral("breedingPlans")), ListDensity::standard);
        PlansPage again;
        QCOMPARE(again.view->master()->density(), ListDensity::standard);
    }

    void eachChipCountsItsOwnStatus_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<QList<int>>("counts"); // 全部, 待搭配, 待生产, 已生产, 已归档
        QTest::newRow("one of each but archived") << QList<int>{0, 1, 2} << QList<int>{3, 1, 1, 1, 0};
        QTest::newRow("mostly pregnant") << QList<int>{1, 1, 1, 0, 3} << QList<int>{5, 1, 3, 0, 1};
        QTest::newRow("none pregnant") << QList<int>{2, 2, 3} << QList<int>{3, 0, 0, 2, 1};
    }
    void eachChipCountsItsOwnStatus()
    {
        QFETCH(QList<int>, statuses);
        QFETCH(QList<int>, counts);
        BackendFixture f;
        QJsonArray plans;
        for (int i = 0; i < statuses.size(); ++i)
            plans.append(plan(40 + i, statuses.at(i)));
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", plans}}));
        f.server.on("GET", "/api/admin/cat/planes/detail/*",
                    Answer::json(QJsonObject{{"code", 0}, {"data", plan(40, statuses.first())}}));
        PlansPage page;
        BreedingPlansView *view = page.view;
        QTRY_COMPARE(view->master()->items().size(), statuses.size());
        const QStringList keys{"", "0", "1", "2", "3"};
        QTRY_VERIFY(view->master()->chipCounts().has_value());
        for (int i = 0; i < keys.size(); ++i)
            QCOMPARE(view->master()->chipCounts()->value(keys.at(i), -1), counts.at(i));
    }

    void confirmingTheMatingInTheDetailMovesTheRowOn()
    {
        BackendFixture f;
        // The list answers the plan as it was: only the row patched in place can show the new status.
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{plan(42, 0)}}}));
        bool mated = false;
        f.server.on("GET", "/api/admin/cat/planes/detail/*", [&mated](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", plan(42, mated ? 1 : 0)}});
        });
        f.server.on("PUT", "/api/admin/cat/planes/breeding/*", [&mated](const RecordedRequest &) {
            mated = true;
            return Answer::json(QJsonObject{{"code", 0}});
        });
        f.server.on("POST", "/api/admin/cat/0/breeding-check",
                    Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"coi_percent", 0}, {"pedigree", "full"}}}}));
        PlansPage page(QSize(1400, 900));
        BreedingPlansView *view = page.view;
        OverlayWindow &win = page.win;
        QTRY_COMPARE(view->master()->items().size(), 1);
        QCOMPARE(view->row(view->master()->items().first(), false).status, u"待搭配"_qs);
        // The first row is chosen by itself: its detail shows beside the list.
        QTRY_VERIFY(view->findChild<BreedingPlanDetail *>());
        auto *detail = view->findChild<BreedingPlanDetail *>();
        QTRY_VERIFY(detail->record());
        // The pane scrolls with the kit's bar (a longer plan, once mated, needs it).
        QVERIFY(kit::hasScrollLook(detail->findChild<QScrollArea *>("planDetailScroll")));
        QWidget *confirm = nullptr;
        QTRY_VERIFY((confirm = [detail]() -> QWidget * {
            for (QWidget *b : detail->findChildren<QWidget *>("planAction"))
                if (b->accessibleName() == u"确认搭配" && b->isVisible())
                    return b;
            return nullptr;
        }()));
        win.clickOn(confirm);
        QTRY_VERIFY(win.inRoute<FormSheetView>());
        QWidget *submit = win.inRoute<FormSheetView>()->findChild<QWidget *>("submit");
        QTRY_VERIFY(submit->isVisible()); // once the sheet has slid in
        win.clickOn(submit);
        QTRY_COMPARE(f.server.count("PUT", "/api/admin/cat/planes/breeding/42"), 1);
        // No reload asked for: the row and its chip counts follow the plan as the service now holds it.
        QTRY_COMPARE(view->master()->describe(0).status, u"待生产"_qs);
        QCOMPARE(view->row(view->master()->items().first(), false).status, u"待生产"_qs);
        QTRY_COMPARE(view->master()->chipCounts()->value("1"), 1);
        QCOMPARE(view->master()->chipCounts()->value("0"), 0);
        QTRY_COMPARE(detail->reloadToken(), 1);
    }

    void anEmptyFirstPageShowsTheIntroduction()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        PlansPage page;
        BreedingPlansView *view = page.view;
        QTRY_VERIFY(view->introMode());
        QTRY_VERIFY(view->findChild<QWidget *>("plansIntro"));
        QVERIFY(!view->master());
    }
};
MEWSTEAD_TEST(TestPlansView)

#include "test_plans_view.moc"
