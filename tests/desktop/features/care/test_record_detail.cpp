#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/app/retouch/retouch.h"
#include "shared/domain/care/care_record.h"
#include "shared/domain/food/food_record_extra.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/care/record_detail.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/master_detail_list.h"
#include "desktop/kit/lists/master_detail_parts.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/theme/at.h"
#include "shared/core/net/errors.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QScopeGuard>
#include <QTest>
#include <QtMath>

using namespace mewstead::test;

namespace {

QJsonObject stored()
{
    return QJsonObject{{"id", 5},
                       {"cat", QJsonObject{{"id", 12}, {"name", "团子"}}},
                       {"event_name", "驱虫"},
                       {"event_desc", "体内外一起驱"},
                       {"event_date", 1'764'000'000'000LL},
                       {"admin_name", "小林"},
                       {"photos", QJsonArray{QJsonObject{{"url", "https://x/1.jpg"}}, "https://x/plain.jpg"}}};
}

// One record for two cats, with its cost, as the service joins their names in.
QJsonObject forTwo()
{
    const QJsonObject tuanzi{{"id", 12}, {"name", "团子"}, {"thumb", ""}};
    const QJsonObject niangao{{"id", 15}, {"name", "年糕"}, {"thumb", ""}};
    return QJsonObject{{"id", 8},
                       {"cat_ids", QJsonArray{12, 15}},
                       {"cats", QJsonArray{tuanzi, niangao}},
                       {"cat", tuanzi},
                       {"event_id", 5},
                       {"event_name", "日常"},
                       {"event_desc", "一起洗澡"},
                       {"event_date", 1'764'000'000'000LL},
                       {"price", "35"},
                       {"admin_name", "小林"}};
}

QJsonObject single()
{
    QJsonObject r = stored();
    r.insert("event_id", 2);
    return r;
}

// The health list over a loopback service, shown and loaded.
struct HealthList {
    BackendFixture f;
    OverlayWindow win{WindowSetup{.size = QSize(1100, 700), .themed = true}};
    WorkbenchController controller;
    QWidget *view = nullptr;
    MasterDetail *md = nullptr;

    explicit HealthList(const QJsonArray &records)
    {
        f.server.on("GET", "/api/admin/common/events",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 2}, {"name", "驱虫"}},
                                                                 QJsonObject{{"id", 5}, {"name", "日常"}}}}}));
        f.server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", records}}));
        for (const QJsonValue &r : records)
            f.server.on("GET", "/api/admin/cat/record/v2/" + QString::number(r.toObject().value("id").toInt()),
                        Answer::json(QJsonObject{{"code", 0}, {"data", r}}));
        controller.registerAsCurrent();
        view = healthListView(&win.w, {});
        view->setGeometry(0, 0, 1100, 700);
        view->show();
    }
    ~HealthList() { delete view; }
    bool load(int rows)
    {
        if (!QTest::qWaitFor([this] { return (md = view->findChild<MasterDetail *>()) != nullptr; }, 10000))
            return false;
        return QTest::qWaitFor([this, rows] { return md->items().size() == rows; }, 10000);
    }
    int rowOf(int id) const
    {
        for (int i = 0; i < md->items().size(); ++i)
            if (md->items().at(i).value("id").toInt() == id)
                return i;
        return -1;
    }
};

bool showsText(QWidget *root, const QString &text)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if (l->text() == text)
            return true;
    return false;
}

QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/care");
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
}

} // namespace

class TestRecordDetail : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pagesCountFromOneAndIdsStayPlain()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", QJsonArray{stored()}}}));
        QCOMPARE(await(care_api::recordsPage(0, 20, "1,2")).size(), 1);
        QCOMPARE(f.server.last().queryValue("page_num"), u"1"_qs);
        QCOMPARE(f.server.last().queryValue("page_size"), u"20"_qs);
        QCOMPARE(f.server.last().queryValue("event_ids"), u"1,2"_qs);
        (void)await(care_api::recordsPage(2, 30));
        QCOMPARE(f.server.last().queryValue("page_num"), u"3"_qs);
        QVERIFY(!f.server.last().hasQuery("event_ids"));
        const int sent = f.server.count();
        QVERIFY_THROWS_EXCEPTION(AppError, await(care_api::record("5/../x")));
        QVERIFY_THROWS_EXCEPTION(AppError, await(care_api::deleteRecord("")));
        QCOMPARE(f.server.count(), sent);
    }

    void detailOfABadIdSendsNothing()
    {
        BackendFixture f;
        OverlayWindow win;
        QWidget *view = recordDetailView(&win.w, ViewParams{{"id", "5/../x"}});
        view->show();
        QVERIFY(showsText(view, u"这条记录打不开了 · 可能已被删除,回列表看看"_qs) || view->findChild<EmptyState *>());
        QCOMPARE(f.server.count(), 0);
        delete view;
    }

    void deleteSendsAtOnceAndAFailureKeepsTheRecord_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void deleteSendsAtOnceAndAFailureKeepsTheRecord()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        f.server.on("GET", "/api/admin/cat/record/v2/5", Answer::json(QJsonObject{{"code", 0}, {"data", stored()}}));
        f.server.queue("DELETE", "/api/admin/cat/5/record",
                       {Answer::json(QJsonObject{{"message", "no"}}, 500), Answer::json(QJsonObject{{"code", 0}})});
        OverlayWindow win(WindowSetup{.size = QSize(900, 700), .themed = true});
        QWidget *view = recordDetailView(&win.w, ViewParams{{"id", "5"}, {"name", "团子"}});
        view->setGeometry(24, 24, 852, 652);
        view->show();
        QTRY_VERIFY(view->findChild<RecordDetailBody *>());
        RecordDetailBody *body = view->findChild<RecordDetailBody *>();
        QCOMPARE(body->findChildren<QWidget *>("recordPhoto").size(), 1);
        QVERIFY(showsText(body, u"体内外一起驱"_qs));
        // The actions' marks say what they do: a pen for "编辑", a bin for "删除".
        for (const auto &[action, icon] : {std::pair{"editRecord", u"edit"_qs}, std::pair{"deleteRecord", u"delete"_qs}}) {
            const QLabel *mark = body->findChild<QWidget *>(action)->findChild<QLabel *>("actionIcon");
            QVERIFY(mark && mark->text().size() == 1 && mewstead::test::drawsIcon(mark->text().at(0).unicode(), icon));
        }
        QTest::qWait(300); // the content's fade-in
        win.w.grab().save(shotPath(mode + QStringLiteral("-record-detail")));

        await(body->remove());
        QCOMPARE(f.server.count("/api/admin/cat/5/record"), 1);
        QVERIFY(!win.route()); // nothing asked first
        QVERIFY(!body->busy());
        QCOMPARE(body->record().value("event_desc"), QJsonValue("体内外一起驱"));
        await(body->remove());
        QCOMPARE(f.server.count("/api/admin/cat/5/record"), 2);
        delete view;
        AT::applyMode(QStringLiteral("dark"));
    }

    void vaccineListAsksForBothTypes_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void vaccineListAsksForBothTypes()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        QJsonObject priced = stored();
        priced.insert("price", 12.5);
        priced.insert("event_name", "疫苗");
        // A record for a whole litter: its names give way before the day column.
        QJsonArray litter;
        for (int i = 0; i < 14; ++i)
            litter.append(QJsonObject{{"id", 100 + i}, {"name", QStringLiteral("小猫%1号").arg(i + 1)}});
        priced.insert("cats", litter);
        QJsonObject plain = stored();
        plain.insert("id", 6);
        plain.insert("price", "0");
        plain.insert("photos", "");
        plain.insert("event_desc", "");
        f.server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", QJsonArray{priced, plain}}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 500), .themed = true});
        QWidget *view = vaccineListView(&win.w, {});
        view->setGeometry(24, 24, 852, 452);
        view->show();
        auto *list = view->findChild<PagedListView *>();
        QTRY_COMPARE(list->phase(), PagedListView::Phase::Rows);
        QCOMPARE(list->rows()->items().size(), 2);
        const RecordedRequest asked = f.server.requestsTo("/api/admin/cat/record/v2").first();
        QCOMPARE(asked.queryValue("event_ids"), u"1,2"_qs);
        QCOMPARE(asked.queryValue("page_num"), u"1"_qs);
        QCOMPARE(asked.queryValue("page_size"), u"20"_qs);
        QTest::qWait(300); // the rows' fade-in
        win.w.grab().save(shotPath(mode + QStringLiteral("-vaccine-list")));
        // The day and the price under it stand in one right-aligned column at the row's inset.
        const QRegularExpression dayForm(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        QList<QRectF> days, prices;
        qreal namesRight = 0;
        QRectF namesLine, descLine;
        for (const ScreenText &t : screenTexts(list)) {
            if (dayForm.match(t.text).hasMatch())
                days << t.rect;
            else if (t.text.startsWith(u'¥'))
                prices << t.rect;
            else if (t.text.contains(u"小猫")) {
                namesRight = std::max(namesRight, t.rect.right());
                namesLine = t.rect;
            } else if (t.text == u"体内外一起驱")
                descLine = t.rect;
        }
        // The description's line stands 4 px under the names' line.
        QVERIFY(!descLine.isNull() && !namesLine.isNull());
        QVERIFY2(std::abs(descLine.top() - namesLine.bottom() - 4) <= 0.5,
                 qPrintable(QStringLiteral("%1 px between the lines").arg(descLine.top() - namesLine.bottom())));
        QVERIFY(namesRight > 0);
        QCOMPARE(days.size(), 2);
        QCOMPARE(prices.size(), 1);
        QVERIFY2(std::abs(days.first().right() - prices.first().right()) <= 1,
                 qPrintable(QStringLiteral("the day ends at %1, the price at %2").arg(days.first().right()).arg(prices.first().right())));
        QVERIFY(days.first().right() <= list->width() - 12 + 1);
        QVERIFY2(namesRight < days.first().left(), qPrintable(QStringLiteral("the names run to %1, the day starts at %2").arg(namesRight).arg(days.first().left())));
        // The record with photos carries the small picture mark, the one without none.
        int pictureMarks = 0;
        for (const ScreenText &t : screenTexts(list))
            pictureMarks += t.text.size() == 1 && mewstead::test::drawsIcon(t.text.at(0).unicode(), u"image"_qs);
        QCOMPARE(pictureMarks, 1);
        delete view;
        AT::applyMode(QStringLiteral("dark"));
    }

    void healthListTabsFollowTheEventTypes()
    {
        BackendFixture f;
        f.server.on("GET", "/api/admin/common/events",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"id", 1}, {"name", "疫苗"}},
                                                                 QJsonObject{{"id", "2"}, {"name", ""}}}}}));
        f.server.on("GET", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"list", QJsonArray{stored()}}}));
        f.server.on("GET", "/api/admin/cat/record/v2/5", Answer::json(QJsonObject{{"code", 0}, {"data", stored()}}));
        OverlayWindow win(WindowSetup{.size = QSize(1100, 700), .themed = true});
        WorkbenchController controller;
        controller.registerAsCurrent();
        QWidget *view = healthListView(&win.w, {});
        view->setGeometry(0, 0, 1100, 700);
        view->show();
        QTRY_VERIFY(view->findChild<MasterDetail *>());
        MasterDetail *md = view->findChild<MasterDetail *>();
        QCOMPARE(md->chips().size(), 3);
        QTRY_COMPARE(md->items().size(), 1);
        const RecordedRequest first = f.server.requestsTo("/api/admin/cat/record/v2").first();
        QCOMPARE(first.queryValue("page_num"), u"1"_qs);
        QVERIFY(!first.hasQuery("event_ids"));
        win.clickOn(md->chips().at(2));
        QTRY_VERIFY(f.server.lastTo(u"/api/admin/cat/record/v2"_qs).queryValue("event_ids") == u"2"_qs);
        QTRY_COMPARE(md->items().size(), 1);
        md->onRowTap(0, Qt::NoModifier);
        QTRY_VERIFY(view->findChild<RecordDetailBody *>());
        delete view;
    }

    void aRecordForTwoCatsShowsBothCatsAndItsCost()
    {
        HealthList h(QJsonArray{single(), forTwo()});
        QVERIFY(h.load(2));
        const int two = h.rowOf(8);
        QCOMPARE(h.md->describe(two).title, u"团子、年糕"_qs);
        QCOMPARE(h.md->describe(two).value, u"¥35"_qs);
        QVERIFY(h.md->describe(h.rowOf(5)).value.isEmpty());
        // The second cat finds the record.
        QLineEdit *search = h.md->searchField();
        search->setFocus();
        QInputMethodEvent typed;
        typed.setCommitString(u"年糕"_qs);
        QCoreApplication::sendEvent(search, &typed);
        QTRY_COMPARE_WITH_TIMEOUT(h.md->visible().size(), 1, 5000);
        QCOMPARE(h.md->visible().first(), two);
        h.md->onRowTap(two, Qt::NoModifier);
        RecordDetailBody *body = nullptr;
        QTRY_VERIFY((body = h.view->findChild<RecordDetailBody *>()) && body->record().value("id") == QJsonValue(8));
        QVERIFY(showsText(body, u"团子、年糕"_qs));
        QVERIFY(showsText(body, u"花费 ¥35"_qs));
        QStringList chips;
        for (QWidget *chip : body->findChildren<QWidget *>("recordCat"))
            chips << chip->accessibleName();
        QCOMPARE(chips, (QStringList{"团子", "年糕"}));
        // Each chip opens its own cat, by its id.
        OverlayWindow::tap(body->findChildren<QWidget *>("recordCat").at(1));
        QCOMPARE(h.controller.intent().viewId, u"cats"_qs);
        QCOMPARE(h.controller.stageSelection(), std::optional<QString>(u"15"_qs));
        QVERIFY(!h.controller.pendingPick());
    }

    // The record's day as a number or as text: the list row and the detail show the same day.
    void theDayReadsAsNumberOrText_data()
    {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QString>("day");
        QTest::newRow("milliseconds") << QJsonValue(1'764'000'000'000LL) << "2025-11-25";
        QTest::newRow("a day as text") << QJsonValue("2026-06-01") << "2026-06-01";
        QTest::newRow("a moment as text") << QJsonValue("2026-06-01 08:30:00") << "2026-06-01";
    }
    void theDayReadsAsNumberOrText()
    {
        QFETCH(QJsonValue, sent);
        QFETCH(QString, day);
        QJsonObject r = forTwo();
        r.insert("event_date", sent);
        r.insert("admin_name", 7); // a number is the recorder's text form, as the loose reader gives it
        HealthList h(QJsonArray{r});
        QVERIFY(h.load(1));
        QCOMPARE(h.md->describe(0).subtitle, u"一起洗澡 · "_qs + day);
        h.md->onRowTap(0, Qt::NoModifier);
        RecordDetailBody *body = nullptr;
        QTRY_VERIFY((body = h.view->findChild<RecordDetailBody *>()));
        QTRY_VERIFY(showsText(body, day + u" · 记录人 7"_qs));
    }

    // The records are tiles of their own: a 36-px thumbnail, the event chip right beside the
    // name, 54-px slots (4 px of them under the tile), the selected tile bordered without the
    // kit's side bar.
    void healthRecordsAreTiles()
    {
        HealthList h(QJsonArray{single(), forTwo()});
        QVERIFY(h.load(2));
        QListView *list = h.md->listView();
        const QModelIndex first = list->model()->index(0, 0);
        QTRY_VERIFY(list->visualRect(first).height() > 0);
        const QRect slot = list->visualRect(first);
        QCOMPARE(slot.height(), 54);
        const QRectF rect(0, 0, slot.width(), slot.height());
        const EntityRow row = h.md->describe(h.rowOf(5));
        const EntityRowGeometry g = entity_row::rowGeometry(rect, row, h.md->density(), false);
        QCOMPARE(g.thumb.size(), QSizeF(36, 36));
        QCOMPARE(g.inner.bottom(), rect.bottom() - 4);
        QVERIFY(g.bar.isEmpty());
        const entity_row::TitleLineLayout t = entity_row::rowTitleLine(rect, row, h.md->density(), false);
        QVERIFY(!t.badgeRect.isNull());
        QCOMPARE(t.badgeRect.left(), t.titleRect.right() + entityRowStyle().markGap);
        // The detail's event chip stands beside the name too, 8 px after it.
        h.md->onRowTap(h.rowOf(5), Qt::NoModifier);
        RecordDetailBody *body = nullptr;
        QTRY_VERIFY((body = h.view->findChild<RecordDetailBody *>()) && body->findChild<QWidget *>(u"recordEvent"_qs));
        QLabel *name = body->findChild<QLabel *>(u"recordCatNames"_qs);
        QWidget *event = body->findChild<QWidget *>(u"recordEvent"_qs);
        QTRY_VERIFY(event->isVisible() && name->width() > 0);
        // Where the name's text ends, not its label's box.
        const int nameRight = name->mapTo(body, QPoint()).x() + name->fontMetrics().horizontalAdvance(name->text());
        // The description stands at a line height of 1.7 (13 px: 22.1 px a line).
        QWidget *desc = body->findChild<QWidget *>(u"recordDesc"_qs);
        QVERIFY(desc);
        QCOMPARE(desc->heightForWidth(400), qCeil(13 * 1.7));
        QVERIFY2(std::abs(event->mapTo(body, QPoint()).x() - nameRight - 8) <= 1,
                 qPrintable(QStringLiteral("the chip stands %1 px after the name").arg(event->mapTo(body, QPoint()).x() - nameRight)));
    }

    // A record with more photos than the pane is high: the detail scrolls, and its last photo
    // can be brought into view.
    void aLongDetailScrollsInItsPane()
    {
        QJsonObject r = single();
        QJsonArray photos;
        for (int i = 0; i < 24; ++i)
            photos.append(QJsonObject{{"url", QStringLiteral("https://x/%1.jpg").arg(i)}});
        r.insert("photos", photos);
        HealthList h(QJsonArray{r});
        QVERIFY(h.load(1));
        h.md->onRowTap(0, Qt::NoModifier);
        RecordDetailBody *body = nullptr;
        QTRY_VERIFY((body = h.view->findChild<RecordDetailBody *>()));
        const QList<QWidget *> tiles = body->findChildren<QWidget *>(u"recordPhoto"_qs);
        QCOMPARE(tiles.size(), 24);
        QWidget *last = tiles.last();
        QTRY_VERIFY(last->isVisible());
        QScrollArea *area = nullptr;
        for (QWidget *w = body->parentWidget(); w && !area; w = w->parentWidget())
            area = qobject_cast<QScrollArea *>(w);
        QVERIFY2(area && h.md->detailArea()->isAncestorOf(area), "the detail is not inside a scrolling pane");
        QTRY_VERIFY(area->verticalScrollBar()->maximum() > 0);
        area->ensureWidgetVisible(last);
        QTRY_VERIFY(!last->visibleRegion().isEmpty());
    }

    // The records list offers rows, compact rows and the gallery; the choice lasts as long as the
    // list, and the next one starts in rows again.
    // A record whose cat has no picture shows the network image's placeholder in its tile, as the
    // detail's pictures do, not a monogram of the cat's name; its event tag wears the kit tag's
    // 10-px text and edge.
    void aTileWithoutAPictureShowsTheImagePlaceholder()
    {
        HealthList h(QJsonArray{single()});
        QVERIFY(h.load(1));
        const EntityRow row = h.md->describe(0);
        QVERIFY(row.thumb.isEmpty() && row.look);
        const QRectF rect(0, 0, 320, 54);
        const EntityRowGeometry g = entity_row::rowGeometry(rect, row, h.md->density(), false);
        const auto drawn = [&](const std::function<void(QPainter &)> &paint) {
            QImage img(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
            img.fill(AT::panel);
            QPainter p(&img);
            paint(p);
            return img;
        };
        const QImage tile = drawn([&](QPainter &p) { entity_row::paintRow(p, rect, row, h.md->density(), {}); });
        const QImage placeholder = drawn([&](QPainter &p) {
            NetImg::paintBox(p, g.thumb, row.look->thumbRadius, NetImg::State::Placeholder, QImage(), QString());
        });
        const QRect thumb = g.thumb.toAlignedRect();
        QVERIFY(tile.copy(thumb) == placeholder.copy(thumb));
        QVERIFY(row.badge && row.badge->outline.isValid());
        QCOMPARE(row.badge->px, 10.0);
        QCOMPARE(row.badge->weight, 400);
    }

    // The record's texts are read loosely: an event, a description or a cat's name that comes as a
    // number shows as its text, in the tile and in the detail.
    void numbersAmongTheTextsShowAsTheirText()
    {
        QJsonObject r = single();
        r.insert("event_name", 5);
        r.insert("event_desc", 12);
        r.insert("cat", QJsonObject{{"id", 12}, {"name", 2024}});
        HealthList h(QJsonArray{r});
        QVERIFY(h.load(1));
        const EntityRow row = h.md->describe(0);
        QCOMPARE(row.title, u"2024"_qs);
        QVERIFY(row.badge);
        QCOMPARE(row.badge->text, u"5"_qs);
        QVERIFY(row.subtitle.startsWith(u"12 · "_qs));
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *body = new RecordDetailBody("5", r, true, &win.w);
        body->show();
        QStringList seen;
        for (const ScreenText &t : screenTexts(body))
            seen << t.text;
        for (const QString &want : {u"2024"_qs, u"5"_qs, u"12"_qs})
            QVERIFY2(seen.contains(want), qPrintable(want + u" among "_qs + seen.join(u" | "_qs)));
    }

    // A tile's event tag is the kit's tag whole: its 8 px either side and 4 above and below the
    // text, in rows and compact rows; the title's line is as high as the tag.
    void aTilesEventTagIsTheKitsTagBox()
    {
        HealthList h(QJsonArray{single()});
        QVERIFY(h.load(1));
        const EntityRow row = h.md->describe(0);
        QVERIFY(row.badge);
        const std::unique_ptr<QWidget> kitTag(tagW(row.badge->text, recordColor(row.badge->text)));
        const QSizeF want = kitTag->sizeHint();
        const QRectF rect(0, 0, 320, 54);
        for (ListDensity density : {ListDensity::standard, ListDensity::compact}) {
            const entity_row::TitleLineLayout line = entity_row::rowTitleLine(rect, row, density, false);
            QVERIFY2(std::abs(line.badgeRect.width() - want.width()) <= 1 &&
                         std::abs(line.badgeRect.height() - want.height()) <= 1,
                     qPrintable(QStringLiteral("%1 × %2, the kit's tag %3 × %4")
                                    .arg(line.badgeRect.width())
                                    .arg(line.badgeRect.height())
                                    .arg(want.width())
                                    .arg(want.height())));
            QVERIFY(line.titleRect.top() <= line.badgeRect.top() + 0.01);
            QVERIFY(line.badgeRect.bottom() <= line.titleRect.bottom() + 0.01);
        }
    }

    void theDensitySwitchServesTheListWhileItLives()
    {
        {
            HealthList h(QJsonArray{single(), forTwo()});
            QVERIFY(h.load(2));
            auto *density = static_cast<MdDensitySwitch *>(h.md->densitySwitch());
            QVERIFY(density && density->isVisible());
            QCOMPARE(density->segments(),
                     (QList<ListDensity>{ListDensity::standard, ListDensity::compact, ListDensity::gallery}));
            density->pick(ListDensity::gallery); // what a press on its segment does
            QCOMPARE(h.md->density(), ListDensity::gallery);
        }
        QCOMPARE(Prefs::listDensity(QStringLiteral("healthList")), ListDensity::standard);
        HealthList again(QJsonArray{single()});
        QVERIFY(again.load(1));
        QCOMPARE(again.md->density(), ListDensity::standard);
    }

    void listsAndDetailFollowARecordWrittenElsewhere()
    {
        HealthList h(QJsonArray{forTwo(), single()});
        QVERIFY(h.load(2));
        h.md->onRowTap(h.rowOf(8), Qt::NoModifier);
        RecordDetailBody *body = nullptr;
        QTRY_VERIFY((body = h.view->findChild<RecordDetailBody *>()) && body->record().value("id") == QJsonValue(8));
        const int pages = h.f.server.count("/api/admin/cat/record/v2");
        // An edit answered with the whole record: the row and the detail take it in place.
        QJsonObject edited = forTwo();
        edited.insert("event_desc", "洗完吹干");
        edited.insert("price", "40");
        h.f.server.on("PUT", "/api/admin/cat/record/8", Answer::json(QJsonObject{{"code", 0}, {"data", edited}}));
        (void)await(care_api::saveRecord(QJsonValue(8), QJsonObject{{"cat_ids", QJsonArray{12, 15}}}));
        QTRY_VERIFY(h.md->describe(h.rowOf(8)).subtitle.startsWith(u"洗完吹干"_qs));
        QCOMPARE(h.md->describe(h.rowOf(8)).value, u"¥40"_qs);
        QTRY_VERIFY(showsText(body, u"花费 ¥40"_qs));
        QCOMPARE(h.f.server.count("/api/admin/cat/record/v2"), pages);
        // A new record (the service answers no record): the list reads its page again.
        h.f.server.on("POST", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"code", 0}, {"data", QJsonObject{{"id", 30}}}}));
        (void)await(care_api::saveRecord(std::nullopt, QJsonObject{{"cat_ids", QJsonArray{12}}}));
        QTRY_VERIFY(h.f.server.count("/api/admin/cat/record/v2") > pages);
    }

    void aFoodRecordShowsItsPillsAndPhotosOfferRetouching_data()
    {
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<bool>("autoDesc");
        QTest::newRow("writing, own description") << false << false;
        QTest::newRow("read-only, automatic description") << true << true;
    }
    void aFoodRecordShowsItsPillsAndPhotosOfferRetouching()
    {
        QFETCH(bool, readOnly);
        QFETCH(bool, autoDesc);
        BackendFixture f;
        const QJsonObject extra{{"food_v", 2}, {"food_kind", "commercial"}, {"food_brand", "渴望"},
                                {"food_name", "六种鱼"}, {"food_proteins", QJsonArray{"salmon"}}, {"food_grams", 40}};
        const FoodRecordExtra food = *FoodRecordExtra::tryParse(extra);
        QJsonObject record = stored();
        record.insert("event_name", "饮食");
        record.insert("extra", extra);
        record.insert("event_desc", autoDesc ? food.summary() : u"换粮第三天"_qs);
        Backend::setReadOnly(readOnly);
        RetouchDesk &desk = RetouchDesk::instance();
        const auto before = desk.hoverAction;
        const auto beforeSingle = desk.openSingle;
        QStringList retouched;
        int wrapped = 0;
        std::function<void()> firstRetouch;
        bool compact = true;
        desk.hoverAction = [&](QWidget *tile, std::function<void()> onRetouch, std::function<void()>, bool small) {
            ++wrapped;
            compact = small;
            if (!firstRetouch)
                firstRetouch = onRetouch;
            return tile;
        };
        desk.openSingle = [&](QWidget *, QString url, std::optional<qint64> cat, QString name, QString tag, QString) {
            retouched << url << QString::number(cat.value_or(0)) << name << tag;
        };
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *body = new RecordDetailBody("5", record, true, &win.w);
        body->show();
        QVERIFY(body->findChild<QWidget *>("recordFood"));
        QCOMPARE(showsText(body, u"换粮第三天"_qs), !autoDesc);
        QCOMPARE(wrapped, readOnly ? 0 : int(body->findChildren<QWidget *>("recordPhoto").size()));
        QVERIFY(!body->findChildren<QWidget *>("recordPhoto").isEmpty());
        if (!readOnly) {
            QVERIFY(!compact); // the record's photos carry the labelled pill
            firstRetouch();
            QCOMPARE(retouched, (QStringList{"https://x/1.jpg", "12", "团子", "record"}));
        }
        desk.hoverAction = before;
        desk.openSingle = beforeSingle;
        Backend::setReadOnly(false);
    }

    // Photos and videos go to the media area's viewers, saved under the record's cat: its map's id,
    // else "cat_id"; without either there is nothing to save under.
    void photosAndVideosOpenInTheMediaViewers_data()
    {
        QTest::addColumn<QJsonValue>("cat");
        QTest::addColumn<QJsonValue>("catId");
        QTest::addColumn<qint64>("savedUnder");
        QTest::newRow("the cat's map") << QJsonValue(QJsonObject{{"id", 12}, {"name", "团子"}}) << QJsonValue(7)
                                       << qint64(12);
        QTest::newRow("cat_id") << QJsonValue() << QJsonValue(7) << qint64(7);
        QTest::newRow("no cat") << QJsonValue() << QJsonValue() << qint64(0);
    }
    void photosAndVideosOpenInTheMediaViewers()
    {
        QFETCH(QJsonValue, cat);
        QFETCH(QJsonValue, catId);
        QFETCH(qint64, savedUnder);
        BackendFixture f;
        QJsonObject record = stored();
        record.remove("cat");
        if (!cat.isUndefined())
            record.insert("cat", cat);
        if (!catId.isUndefined())
            record.insert("cat_id", catId);
        record.insert("videos", QJsonArray{QJsonObject{{"url", "https://x/v.mp4"}, {"thumb_url", "https://x/p.jpg"},
                                                       {"duration", 12.7}},
                                           QJsonObject{{"file_url", "https://x/w.mp4"}, {"snapshot_url", "https://x/q.jpg"}},
                                           QJsonObject{{"url", "file:///etc/v.mp4"}}});
        const auto restore = qScopeGuard([] { MediaHooks::instance() = MediaHooks(); });
        QStringList tiles;
        std::optional<MediaSaveSpec> viewed;
        int viewedAt = -1;
        QStringList viewedUrls;
        MediaHooks::instance().videoTile = [&tiles](QString url, QString poster, int seconds,
                                                    std::optional<MediaSaveSpec> save, qreal) -> QWidget * {
            tiles << url + u' ' + poster + u' ' + QString::number(seconds) + u' ' +
                         QString::number(save ? save->catId.value_or(-1) : 0);
            return new QWidget;
        };
        MediaHooks::instance().imageViewer = [&](QWidget *, QStringList urls, int index,
                                                 std::optional<MediaSaveSpec> save) -> QCoro::Task<> {
            viewed = save;
            viewedAt = index;
            viewedUrls = urls;
            co_return;
        };
        OverlayWindow win(WindowSetup{.size = QSize(900, 800)});
        auto *body = new RecordDetailBody("5", record, true, &win.w);
        body->show();
        const QString under = QString::number(savedUnder);
        QCOMPARE(tiles, (QStringList{"https://x/v.mp4 https://x/p.jpg 12 " + under,
                                     "https://x/w.mp4 https://x/q.jpg 0 " + under}));
        QCOMPARE(body->findChildren<QWidget *>("recordVideo").size(), 2);
        QWidget *photo = body->findChild<QWidget *>("recordPhoto");
        QVERIFY(photo);
        QTRY_VERIFY(photo->isVisible());
        QTest::mouseClick(photo, Qt::LeftButton);
        QTRY_COMPARE(viewedAt, 0);
        QCOMPARE(viewedUrls, care::recordMedia(record.value("photos")));
        QCOMPARE(viewed.has_value(), savedUnder > 0);
        if (viewed)
            QCOMPARE(viewed->catId.value_or(0), savedUnder);
    }
};
MEWSTEAD_TEST(TestRecordDetail)
#include "test_record_detail.moc"
