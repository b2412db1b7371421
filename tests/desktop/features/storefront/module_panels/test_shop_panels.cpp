// The shop module panels and their pickers as a merchant meets them, over the
// shared catalogues (adopted rows, or a loopback service for the coupons).

#include "desktop/app/care/coupon_catalog.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/storefront/link_picker/link_rows.h"
#include "desktop/features/storefront/module_panels/panel_kit.h"
#include "desktop/features/storefront/module_panels/shop_panels.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/core/async/async.h"
#include "shared/core/json/ordered_json.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/drawn.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/png_bytes.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QInputMethodEvent>
#include <QJsonArray>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <memory>

using namespace mewstead::test;
using namespace storefront;

namespace {

// Parses a literal into a module the panel edits in place. Maps and lists behave as handles: a
// copy taken from the result still reaches the same stored data, so tests keep one and read the
// panel's later edits through it.
ojson::Map mapOf(const char *text)
{
    return ojson::read(QByteArray(text))->toMap();
}

// The writer keeps key order, so a comparison against this text also pins the order in which a
// panel stores its keys, not just the values.
QString textOf(const ojson::Value &v)
{
    return QString::fromUtf8(ojson::write(v));
}

// One themed, activated window with its own loopback backend and one change count. Tests declare
// it first, because the panels' callbacks point back into it.
struct Rig : OverlayWindow {
    Rig() : OverlayWindow(WindowSetup{.size = QSize(900, 1000), .themed = true, .activate = true}) {}
    BackendFixture f;
    int changes = 0;
    // The callback holds the rig by pointer, and panels placed in one rig add to the same total.
    // Tests that place two panels therefore cannot tell from it which one changed.
    std::function<void()> counter()
    {
        return [this] { ++changes; };
    }
    // The window takes ownership through the Qt parent. Setting a parent hides a widget, so show()
    // has to come after it. A second panel gets the same rectangle and lies over the first.
    template <typename T> T *place(T *panel)
    {
        panel->setParent(&w);
        panel->setGeometry(0, 0, 420, 980);
        panel->show();
        return panel;
    }
};

// Finds the first label with this exact text, or starting with it when prefix is set. Labels
// hidden somewhere below root are skipped; with no match the result is null, which callers must
// expect.
QLabel *labelOf(QWidget *root, const QString &text, bool prefix = false)
{
    for (QLabel *l : root->findChildren<QLabel *>())
        if ((prefix ? l->text().startsWith(text) : l->text() == text) && l->isVisibleTo(root))
            return l;
    return nullptr;
}

// Counts what is shown rather than what exists: a widget kept but hidden is left out, whereas a
// plain findChild would still return it.
QStringList shownNamed(QWidget *root, const QString &name)
{
    QStringList out;
    for (QWidget *c : root->findChildren<QWidget *>(name))
        if (c->isVisibleTo(root))
            out << c->objectName();
    return out;
}

// Options carry no checked state that a test reads here; the selected one is recognised by its
// heavier font. A missing label counts as not chosen.
bool chosen(QWidget *root, const QString &label)
{
    QLabel *l = labelOf(root, label);
    return l && l->font().weight() >= QFont::DemiBold;
}

// Makes goods with ids 1 to n, on sale, priced 10 + id, so goods 1 costs 11. The thumbnails point
// at loopback port 1; a test that needs a real picture puts in its own address.
QList<QJsonObject> goodsRows(int n, int category = 1)
{
    QList<QJsonObject> out;
    for (int i = 1; i <= n; ++i)
        out << QJsonObject{{"id", i}, {"name", QStringLiteral("猫粮 %1").arg(i)}, {"price", 10 + i}, {"status", 1},
                           {"category_id", category}, {"thumb", QStringLiteral("http://127.0.0.1:1/g%1.png").arg(i)}};
    return out;
}

// Types the way an input method does: one event carries both the committed text and the text still
// being composed. With empty text and a preedit, the composition stays open. sendEvent is
// synchronous, so the result can be checked on the next line.
void commit(QLineEdit *edit, const QString &text, const QString &preedit = {})
{
    edit->setFocus();
    QList<QInputMethodEvent::Attribute> attrs;
    QInputMethodEvent e(preedit, attrs);
    e.setCommitString(text);
    QCoreApplication::sendEvent(edit, &e);
}

// The picker opens from a coroutine, so this polls the overlay route for up to five seconds. It
// returns null on timeout; callers verify the pointer before using it.
MultiPicker *openedPicker(Rig &rig)
{
    MultiPicker *p = nullptr;
    if (!QTest::qWaitFor([&] { return (p = rig.inRoute<MultiPicker>()) && p->isVisible(); }, 5000))
        return nullptr;
    return p;
}

} // namespace

// Each private slot is one test, and the slot ending in _data feeds the one it is named after. The
// goods catalogue is shared between tests, so each test that shows goods adopts its own rows
// before building a panel.
class TestShopPanels : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void goodsSourceReadsAndSwitches_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("tap");
        QTest::addColumn<QString>("source");
        // The module has no source, so the ids come from the list: 3, "4", 3 becomes [3,4], with
        // the text id turned into a number, the repeat dropped and the order kept. Limit and sort
        // take their defaults.
        QTest::newRow("a legacy list opens as hand-picked; picking it stores the ids")
            << "{\"object\": {}, \"list\": [{\"id\": 3, \"name\": \"a\"}, {\"id\": \"4\"}, {\"id\": 3}]}" << "自己挑" << "自己挑"
            << "{\"type\":\"manual\",\"ids\":[3,4],\"include_children\":true,\"limit\":6,\"sort\":\"default\"}";
        QTest::newRow("an unknown type reads best-selling, 6")
            << "{\"object\": {\"source\": {\"type\": \"odd\"}}}" << "卖得最好" << "新上架"
            << "{\"type\":\"new\",\"ids\":[],\"include_children\":true,\"limit\":6,\"sort\":\"default\"}";
        // Ids belong to one type, so category 2 must not survive as brand 2. The limit of 9 and
        // the sort by sales do not depend on the type and are kept.
        QTest::newRow("a type switch clears the target")
            << "{\"object\": {\"source\": {\"type\": \"category\", \"ids\": [2], \"limit\": 9, \"sort\": \"sales\"}}}" << "按分类" << "按品牌"
            << "{\"type\":\"brand\",\"ids\":[],\"include_children\":true,\"limit\":9,\"sort\":\"sales\"}";
        // While the source is best-selling, the hand-picked snapshots stay in the list untouched.
        // That is where the id 7 comes from on the way back.
        QTest::newRow("back to hand-picked brings the snapshots back")
            << "{\"object\": {\"source\": {\"type\": \"hot\"}}, \"list\": [{\"id\": 7}]}" << "卖得最好" << "自己挑"
            << "{\"type\":\"manual\",\"ids\":[7],\"include_children\":true,\"limit\":6,\"sort\":\"default\"}";
    }

    void goodsSourceReadsAndSwitches()
    {
        QFETCH(QString, module);
        QFETCH(QString, selected);
        QFETCH(QString, tap);
        QFETCH(QString, source);
        Rig rig;
        GoodsCatalog::adoptForTests(goodsRows(3), {QJsonObject{{"id", 1}, {"name", "主粮"}}});
        ojson::Map m = mapOf(module.toUtf8().constData());
        auto *panel = rig.place(new CommoditySourcePanel(m, rig.counter()));
        QVERIFY(chosen(panel, selected));
        // Neither of the rows that open as best-selling states a limit, so the stepper must show
        // the default.
        if (selected == u"卖得最好")
            QCOMPARE(panel->findChild<QLabel *>(u"stepValue"_qs)->text(), u"6"_qs);
        OverlayWindow::tap(labelOf(panel, tap));
        // The first data row taps the option already shown as selected. It still counts as a
        // change, since the tap writes a source the module did not have.
        QCOMPARE(rig.changes, 1);
        QCOMPARE(textOf(m.value(u"object"_qs).toMap().value(u"source"_qs)), source);
    }

    void goodsSourceSummaryAndPicks()
    {
        Rig rig;
        auto *log = new ToastLog(rig.host()->toastLayer());
        // The second category names the first as its parent; this is what makes the sub-category
        // switch appear further down.
        GoodsCatalog::adoptForTests(goodsRows(30), {QJsonObject{{"id", 1}, {"name", "主粮"}}, QJsonObject{{"id", 4}, {"name", "幼猫粮"}, {"parent_id", 1}}});
        ojson::Map m = mapOf("{\"object\": {\"source\": {\"type\": \"category\", \"ids\": [1], \"limit\": 6}}}");
        auto *panel = rig.place(new CommoditySourcePanel(m, rig.counter()));
        QCOMPARE(panel->findChild<QLabel *>(u"sourceCount"_qs)->text(), u"现在符合 30 件,显示前 6 件"_qs);
        // Six goods are displayed but the strip has five pictures, and the last place tells the
        // rest: 30 - 5 = 25.
        QCOMPARE(shownNamed(panel, u"sourceThumb"_qs).size(), 5);
        QVERIFY(labelOf(panel->findChild<QWidget *>(u"sourceMore"_qs), u"+25"_qs));
        QCOMPARE(panel->findChild<QLabel *>(u"pickerValue"_qs)->text(), u"主粮"_qs);
        QVERIFY(panel->findChild<QWidget *>(u"includeChildren"_qs)); // 主粮 has a sub-category

        // Hand-picked: twenty goods hide the add row, and the picker refuses a 21st.
        QList<qint64> twenty;
        for (int i = 1; i <= 20; ++i)
            twenty << i;
        // Writes the ids into the source and a snapshot of each goods into the list, both from the
        // adopted catalogue rows. The panel is rebuilt before the call returns, so the checks
        // below need no waiting.
        panel->writeManual(twenty);
        QCOMPARE(m.value(u"list"_qs).toList().size(), 20);
        QCOMPARE(textOf(m.value(u"list"_qs).toList().at(0)),
                 u"{\"tag\":\"\",\"link\":\"\",\"query\":{},\"id\":1,\"name\":\"猫粮 1\",\"thumb\":\"http://127.0.0.1:1/g1.png\",\"price\":11}"_qs);
        // The add row is gone altogether, not just hidden, so findChild is enough here.
        QVERIFY(!panel->findChild<QWidget *>(u"addGoods"_qs));
        QCOMPARE(panel->findChild<QLabel *>(u"sourceCount"_qs)->text(), u"挑了 20 件,在售 20 件"_qs);

        // Dropping to one goods brings the add row back, which the next tap needs.
        panel->writeManual({2});
        OverlayWindow::tap(panel->findChild<QWidget *>(u"addGoods"_qs));
        MultiPicker *picker = openedPicker(rig);
        QVERIFY(picker);
        QCOMPARE(picker->picked(), QList<qint64>{2});
        // Goods 2 is already ticked and a toggle would untick it. Skipping it gives 1 + 19 = 20
        // picks, exactly the cap, so 25 is the first one refused.
        for (qint64 id : twenty)
            if (id != 2)
                picker->toggle(id);
        picker->toggle(25);
        QTRY_VERIFY(log->shown.contains(u"最多挑 20 件"_qs));
        QCOMPARE(picker->picked().size(), 20);
        QCOMPARE(labelOf(picker, u"已挑 20 / 20 件,按点的先后排"_qs) != nullptr, true);
        // Untick everything and confirm: the list empties.
        for (qint64 id : QList<qint64>(picker->picked()))
            picker->toggle(id);
        // The loop above walks a copy of the picks, because each toggle removes from the list
        // being read. Confirming with nothing ticked is a valid answer and is not treated as a
        // cancel.
        OverlayWindow::tap(picker->findChild<QWidget *>(u"pickerConfirm"_qs));
        // The picks reach the module only once the event loop has run the waiting code, hence the
        // retry. The list of snapshots is emptied along with the ids.
        QTRY_COMPARE(textOf(m.value(u"object"_qs).toMap().value(u"source"_qs).toMap().value(u"ids"_qs)), u"[]"_qs);
        QCOMPARE(m.value(u"list"_qs).toList().size(), 0);
        QTRY_COMPARE(panel->findChild<QLabel *>(u"sourceCount"_qs)->text(), u"还没挑商品"_qs);
    }

    void pickedGoodsTheBuyerCannotSeeStandFaded()
    {
        Rig rig;
        QList<QJsonObject> goods = goodsRows(2);
        // This sets up three cases: 1 is on sale, 2 is in the catalogue but off sale, and 3 is
        // missing from the catalogue and known only from its snapshot in the list.
        goods[1].insert(u"status"_qs, 0);
        GoodsCatalog::adoptForTests(goods, {QJsonObject{{"id", 1}, {"name", "主粮"}}});
        ojson::Map m = mapOf("{\"object\": {\"source\": {\"type\": \"manual\", \"ids\": [1, 2, 3]}}, "
                             "\"list\": [{\"id\": 3, \"name\": \"旧罐头\", \"thumb\": \"http://127.0.0.1:1/old.png\"}]}");
        auto *panel = rig.place(new CommoditySourcePanel(m, rig.counter()));
        QStringList seen;
        // Rows come back in the order they were created, which is the order of the ids, so the
        // expected list below is ordered too.
        for (QWidget *row : panel->findChildren<QWidget *>(u"pickedGoods"_qs)) {
            auto *img = row->findChild<NetImg *>();
            QVERIFY(img);
            auto *fx = qobject_cast<QGraphicsOpacityEffect *>(img->graphicsEffect());
            // Both warnings begin with the same character, so one prefix finds either. A row
            // without such a label is recorded as on sale, and a picture without an effect as
            // opacity 1.
            const QLabel *second = labelOf(row, u"已"_qs, true);
            seen << (second ? second->text() : u"在售"_qs) + u'@' + QString::number(fx ? fx->opacity() : 1.0);
        }
        QCOMPARE(seen, (QStringList{u"在售@1"_qs, u"已下架,买家看不到@0.5"_qs, u"已删除,买家看不到@0.5"_qs}));
        panel->grab().save(screenshotDir(u"storefront"_qs) + u"/goods_source_gone.png"_qs);
    }

    void goodsPickerFiltersInPlaceOnSaleFirst()
    {
        Rig rig;
        QList<QJsonObject> goods = goodsRows(3);
        goods[0].insert(u"status"_qs, 0);
        GoodsCatalog::adoptForTests(goods, {QJsonObject{{"id", 1}}});
        // The returned coroutine is left running so the test can drive the picker it opens. Goods
        // 1 is passed as already picked.
        async::detach(pickGoodsMulti(&rig.w, {1}));
        MultiPicker *picker = openedPicker(rig);
        QVERIFY(picker);
        LinkRowsModel *model = picker->model();
        QCOMPARE(model->rowCount(), 3);
        // Off-sale goods sink to the end: the rows are 2, 3, 1. The badge is the position in the
        // order of picking, so goods 1 shows 1 although it stands last.
        QCOMPARE(model->rowAt(2).title, u"猫粮 1"_qs);
        QCOMPARE(model->rowAt(2).subtitle, u"¥11 · 已下架"_qs);
        QCOMPARE(model->rowAt(2).badge, 1);
        {
            // Each row's thumbnail: 34 × 34 with 6-px corners, 12 px in from the row's left.
            QListView *list = nullptr;
            QTRY_VERIFY((list = picker->findChild<QListView *>(u"multiRows"_qs)) && list->viewport()->isVisible());
            const QImage img = list->viewport()->grab().toImage();
            const qreal dpr = img.devicePixelRatio();
            const QRect row = list->visualRect(model->index(0));
            // The row is painted 3 px in from its top and bottom, and the 34 px box is centred in
            // what is left. For a row 60 px high: 3 + 27 - 17 = 13, so the box runs from 13 to 47.
            const QPoint box(row.left() + 12, row.top() + 3 + (row.height() - 6) / 2 - 17);
            // Offsets are in logical pixels from the box corner; the ratio turns them into pixels
            // of the grabbed image, so the check also holds on scaled screens.
            const auto at = [&](QPoint p) { return img.pixelColor((box + p) * dpr); };
            // The samples are compared with this one point and not with a fixed colour, so a theme
            // change does not break the test. It does need the placeholder to be one flat colour.
            const QColor fill = at(QPoint(17, 2));
            // With a 6 px radius, the middle of pixel (2, 2) is about 4.9 px from the corner's
            // centre and so inside. A 10 px radius would put it about 10.6 px away, outside. Pixel
            // (0, 0) lies about 7.8 px away and must not be filled.
            QVERIFY2(at(QPoint(2, 2)) == fill, "the thumbnail's corners are rounded wider than 6 px");
            QVERIFY2(at(QPoint(0, 0)) != fill, "the thumbnail's corners are square");
            // Pixels count from 0, so 33 is the last one inside a 34 px box and 34 the first one
            // outside.
            QVERIFY2(at(QPoint(33, 17)) == fill && at(QPoint(34, 17)) != fill, "the thumbnail is not 34 px wide");
            QVERIFY2(at(QPoint(17, 33)) == fill && at(QPoint(17, 34)) != fill, "the thumbnail is not 34 px high");
        }
        picker->toggle(3);
        // Goods 3 is the second tick and stands in the second row, after goods 2.
        QCOMPARE(model->rowAt(1).badge, 2);
        commit(picker->search(), u" 3"_qs);
        QCOMPARE(model->rowCount(), 1);
        QCOMPARE(model->rowAt(0).badge, 2); // the list is the same; filtering keeps the numbers
        // Filtering must reuse the model object: the pointer taken before the search would
        // otherwise be stale.
        QCOMPARE(picker->model(), model);
    }

    void goodsPickerFadesOnlyAnOffSaleThumbnail()
    {
        // The same goods on sale and off sale: the off-sale row's thumbnail is drawn at half
        // strength over its row, its name at full strength like the one on sale.
        Rig rig;
        rig.f.server.on("GET", "/red.png", Answer::bytes(redPng(QSize(68, 68)), "image/png"));
        QList<QJsonObject> goods = goodsRows(2);
        // Name, price and picture are made equal, so the rows differ only in what being off sale
        // changes. Without this the name strips could not be compared pixel by pixel.
        for (QJsonObject &g : goods) {
            g.insert(u"name"_qs, u"猫粮"_qs);
            g.insert(u"price"_qs, 11);
            g.insert(u"thumb"_qs, QString(rig.f.server.baseUrl() + u"/red.png"_qs));
        }
        goods[1].insert(u"status"_qs, 0);
        GoodsCatalog::adoptForTests(goods, {QJsonObject{{"id", 1}}});
        // Nothing is preselected, so no badge or tick can make the two rows look different.
        async::detach(pickGoodsMulti(&rig.w, {}));
        MultiPicker *picker = openedPicker(rig);
        QVERIFY(picker);
        QListView *list = nullptr;
        QTRY_VERIFY((list = picker->findChild<QListView *>(u"multiRows"_qs)) && list->viewport()->isVisible());
        QCOMPARE(picker->model()->rowAt(1).subtitle, u"¥11 · 已下架"_qs);
        QWidget *port = list->viewport();
        const auto rowAt = [&](int i) { return list->visualRect(picker->model()->index(i)); };
        // 12 px of margin plus half of the 34 px thumbnail.
        const auto thumbCentre = [&](int i) { return QPoint(rowAt(i).left() + 12 + 17, rowAt(i).center().y()); };
        // The picture arrives over the loopback service; until then a placeholder is drawn there.
        // The comparisons wait for it.
        QTRY_COMPARE(colourText(Drawn(&rig.w).at(port, thumbCentre(0))), colourText(QColor(Qt::red)));
        QTRY_VERIFY(Drawn(&rig.w).at(port, thumbCentre(1)).red() > 100);
        // One shot is taken after the waits, so the samples below all come from the same painting.
        const Drawn shot(&rig.w);
        const struct {
            int row;
            qreal strength;
        } rows[] = {{0, 1.0}, {1, 0.5}};
        for (const auto &r : rows) {
            // Sampled 6 px in, inside the margin before the thumbnail starts at 12. The expected
            // colour is worked out from the row's own ground: at half strength over white, red
            // would come to about 255, 128, 128.
            const QColor ground = shot.at(port, QPoint(rowAt(r.row).left() + 6, rowAt(r.row).center().y()));
            QCOMPARE(colourText(shot.at(port, thumbCentre(r.row))), colourText(Look::over(Qt::red, Look::ofOpacity(r.strength), ground)));
        }
        const auto titleStrip = [&](int i) {
            const QRect row = rowAt(i);
            // The strip starts 12 px after the thumbnail's right edge (12 + 34 + 12 = 58), stops
            // 40 px short of the row's end and stays in the upper half. The second line, which
            // does differ between the rows, is thus left out.
            const QRect strip(port->mapTo(&rig.w, QPoint(row.left() + 58, row.top() + 8)), QSize(row.width() - 58 - 40, row.height() / 2 - 10));
            const qreal dpr = shot.image().devicePixelRatio();
            return shot.image().copy(QRect(strip.topLeft() * dpr, strip.size() * dpr));
        };
        QVERIFY2(titleStrip(1) == titleStrip(0), "the off-sale row's name is not drawn at full strength");
    }

    void goodsTabsModesCapAndKinds()
    {
        Rig rig;
        GoodsCatalog::adoptForTests(goodsRows(2), {QJsonObject{{"id", 1}, {"name", "主粮"}}});
        ojson::Map o = mapOf("{}");
        auto *panel = rig.place(new GoodsTabsPanel(o, rig.counter()));
        QVERIFY(chosen(panel, u"自动用商品分类"_qs));
        // With no autoTabs key the panel is in automatic mode and counts the adopted categories.
        QTRY_COMPARE(panel->findChild<QLabel *>(u"autoCategoriesText"_qs)->text(), u"现在会显示 1 个分类"_qs);
        OverlayWindow::tap(labelOf(panel, u"自己挑"_qs));
        // Leaving automatic mode writes the flag and an empty list at once, before a tab has been
        // added.
        QCOMPARE(textOf(o), u"{\"autoTabs\":false,\"tabs\":[]}"_qs);
        QCOMPARE(shownNamed(panel, u"addTab"_qs).size(), 1);
        QVERIFY(shownNamed(panel, u"tabCard"_qs).isEmpty());

        OverlayWindow::tap(panel->findChild<QWidget *>(u"addTab"_qs));
        // This handle stays tied to the stored entry, so the checks below see the panel's edits
        // without fetching it again.
        const ojson::Map tab = o.value(u"tabs"_qs).toList().at(0).toMap();
        QCOMPARE(textOf(tab), u"{\"name\":\"\",\"type\":\"category\"}"_qs);
        QCOMPARE(panel->findChild<QLabel *>(u"pickerValue"_qs)->text(), u"选一个商品分类"_qs);
        // The handle is const, so the insert goes through a copy that shares its data. The panel
        // is not told about such edits, which is why refresh() must follow.
        ojson::Map(tab).insert(u"id"_qs, 1);
        ojson::Map(tab).insert(u"name"_qs, u"主粮"_qs);
        panel->refresh();
        QCOMPARE(panel->findChild<QLabel *>(u"pickerValue"_qs)->text(), u"主粮"_qs);
        // The first card's arrows are inert, its only card's down too.
        QVERIFY(panel->findChild<QWidget *>(u"moveUpOff"_qs));
        QVERIFY(panel->findChild<QWidget *>(u"moveDownOff"_qs));
        // The same kind changes nothing; another clears id and name.
        const int before = rig.changes;
        OverlayWindow::tap(labelOf(panel->findChild<QWidget *>(u"tabKind"_qs), u"商品分类"_qs));
        QCOMPARE(rig.changes, before);
        OverlayWindow::tap(labelOf(panel->findChild<QWidget *>(u"tabKind"_qs), u"品牌"_qs));
        // The id key is removed, not set to zero, and the entry is changed in place: a replaced
        // one would leave the handle showing the old kind.
        QCOMPARE(textOf(tab), u"{\"name\":\"\",\"type\":\"brand\"}"_qs);

        // Eight entries, maps or not, hide the add row.
        ojson::List tabs = o.value(u"tabs"_qs).toList();
        for (int i = 0; i < 6; ++i)
            tabs.append(ojson::Map{{u"name"_qs, u"x"_qs}});
        // One tab plus six makes seven maps, and the number is the eighth entry. It counts towards
        // the cap but gets no card, hence seven cards and no add row.
        tabs.append(3);
        panel->refresh();
        QVERIFY(shownNamed(panel, u"addTab"_qs).isEmpty());
        QCOMPARE(shownNamed(panel, u"tabCard"_qs).size(), 7);
        // Index 7 is the number. Without it seven entries remain, one below the cap.
        tabs.removeAt(7);
        panel->refresh();
        QCOMPARE(shownNamed(panel, u"addTab"_qs).size(), 1);
    }

    void aPickedTargetFillsTheTabName()
    {
        Rig rig;
        GoodsCatalog::adoptForTests(goodsRows(1), {QJsonObject{{"id", 1}, {"name", "主粮"}}, QJsonObject{{"id", 2}, {"name", "猫砂"}}});
        // The first tab has no type and reads as a goods category. The second has a name that does
        // not match its target, so it counts as typed by hand.
        ojson::Map o = mapOf("{\"tabs\": [{\"name\": \"\"}, {\"name\": \"我写的\", \"type\": \"category\", \"id\": 1}]}");
        auto *panel = rig.place(new GoodsTabsPanel(o, rig.counter()));
        // Opens a card's picker, clicks a row and waits for the overlay to close, so the next pick
        // does not meet the old route. A failed check in here leaves only the lambda; the test
        // goes on, already marked as failed.
        const auto pick = [&](int card, int row) {
            OverlayWindow::tap(panel->findChildren<QWidget *>(u"pickerRow-商品分类"_qs).at(card));
            QListView *list = nullptr;
            QVERIFY(QTest::qWaitFor([&] { return rig.route() && (list = visibleChild<QListView>(rig.route(), u"linkRows"_qs)); }, 5000));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
            QTRY_VERIFY(!rig.route());
        };
        pick(0, 1);
        const ojson::List tabs = o.value(u"tabs"_qs).toList();
        // Row 1 is category 2. The pick also writes the type that the entry lacked.
        QTRY_COMPARE(textOf(tabs.at(0)), u"{\"name\":\"猫砂\",\"type\":\"category\",\"id\":2}"_qs);
        // A filled name follows the next pick; a typed one stays.
        pick(0, 0);
        QTRY_COMPARE(tabs.at(0).toMap().value(u"name"_qs).toString(), u"主粮"_qs);
        // The id moves from 1 to 2 while the name written by hand is kept.
        pick(1, 1);
        QTRY_COMPARE(tabs.at(1).toMap().value(u"id"_qs).toInt(), 2);
        QCOMPARE(tabs.at(1).toMap().value(u"name"_qs).toString(), u"我写的"_qs);
    }

    void noticeItems()
    {
        Rig rig;
        // Seven entries against a cap of five: two are reported as extra and no add row is
        // offered. The first is bare text, the older shape.
        ojson::Map m = mapOf("{\"object\": {}, \"list\": [\"第一条\", {\"text\": \"b\"}, {\"text\": \"c\"}, {\"text\": \"d\"}, {\"text\": \"e\"},"
                             " {\"text\": \"f\"}, {\"text\": \"g\"}], \"defaultItem\": {\"text\": \"\", \"query\": {\"k\": 1}}}");
        auto *panel = rig.place(new NoticeItemsPanel(m, rig.counter(), {}));
        QCOMPARE(shownNamed(panel, u"noticeCard"_qs).size(), 5);
        QCOMPARE(panel->findChild<QLabel *>(u"noticeExtra"_qs)->text(), u"多出来的 2 条不显示。"_qs);
        QVERIFY(!panel->findChild<QWidget *>(u"addNotice"_qs));
        // The text entry is stored as an item made from the default item, its own query.
        const ojson::List list = m.value(u"list"_qs).toList();
        QCOMPARE(textOf(list.at(0)), u"{\"text\":\"第一条\",\"query\":{\"k\":1}}"_qs);
        // sameAs asks whether both are one stored map, not whether they are equal. A shared query
        // would let an edit to one notice change the default item.
        QVERIFY(!list.at(0).toMap().value(u"query"_qs).toMap().sameAs(m.value(u"defaultItem"_qs).toMap().value(u"query"_qs).toMap()));
        // Turning the bare text into an item happens on opening and must not be reported as a
        // change by the merchant.
        QCOMPARE(rig.changes, 0);

        // A card keeps its typed text when the one before it goes.
        ojson::List(list).removeAt(6);
        ojson::List(list).removeAt(5);
        // Removed from the back so the earlier indexes stay valid. Four items are left, and index
        // 2 is the one with "c".
        ojson::List(list).removeAt(4);
        panel->refresh();
        const ojson::Map third = list.at(2).toMap();
        // Fields are named after the identity of the item's map and not its position, so the same
        // field can be found again after the items shift.
        auto *field = panel->findChild<LimitedTextField *>(u"notice_text_"_qs + QString::number(third.identity()));
        QVERIFY(field);
        commit(field->lineEdit(), u"x"_qs);
        QCOMPARE(third.value(u"text"_qs).toString(), u"cx"_qs);
        OverlayWindow::tap(panel->findChildren<QWidget *>(u"noticeRemove"_qs).at(0));
        // The very same widget must survive the removal. A rebuilt one would lose the cursor and
        // any text still being composed.
        QCOMPARE(panel->findChild<LimitedTextField *>(u"notice_text_"_qs + QString::number(third.identity())), field);
        QCOMPARE(field->lineEdit()->text(), u"cx"_qs);

        // Added items get their own query; a single item has no remove.
        OverlayWindow::tap(panel->findChild<QWidget *>(u"addNotice"_qs));
        QCOMPARE(list.size(), 4);
        QCOMPARE(textOf(list.at(3)), u"{\"text\":\"\",\"query\":{\"k\":1}}"_qs);
        QVERIFY(!list.at(3).toMap().value(u"query"_qs).toMap().sameAs(m.value(u"defaultItem"_qs).toMap().value(u"query"_qs).toMap()));
        // With neither a list nor a default item, the panel shows its empty state and the first
        // added notice takes a built-in shape.
        ojson::Map empty = mapOf("{\"object\": {}}");
        auto *blank = rig.place(new NoticeItemsPanel(empty, rig.counter(), {}));
        QVERIFY(blank->findChild<QWidget *>(u"noticeEmpty"_qs));
        OverlayWindow::tap(blank->findChild<QWidget *>(u"addNotice"_qs));
        QCOMPARE(textOf(empty.value(u"list"_qs)), u"[{\"text\":\"\",\"linkType\":\"\",\"link\":\"\",\"query\":{}}]"_qs);
        QVERIFY(blank->findChildren<QWidget *>(u"noticeRemove"_qs).isEmpty());
    }

    void limitedFieldCutsPastesNotPreedit()
    {
        QString reported;
        LimitedTextField field(u"内容"_qs, {}, {}, 40, [&](const QString &t) { reported = t; });
        field.show();
        const QString cat = QString::fromUcs4(U"\U0001F431");
        commit(field.lineEdit(), QString(39, u'猫') + cat + u'x'); // 41 code points, 42 units
        QCOMPARE(reported, QString(QString(39, u'猫') + cat));
        // The cap counts code points but the cursor counts UTF-16 units: 39 + 2 = 41. Cutting at
        // 40 units would split the emoji in half.
        QCOMPARE(field.lineEdit()->cursorPosition(), 41);
        QCOMPARE(field.counterText(), u"40/40"_qs);
        // Composing text passes the cap until it is committed.
        LimitedTextField short_(u"电话"_qs, u"12"_qs, {}, 3, [&](const QString &t) { reported = t; });
        short_.show();
        short_.lineEdit()->setCursorPosition(2);
        // Two characters plus five being composed exceed the cap of 3, yet nothing is cut or
        // reported. Cutting here would break input by pinyin, where the letters outnumber the
        // final characters.
        commit(short_.lineEdit(), {}, u"zhong"_qs);
        QCOMPARE(short_.lineEdit()->text(), u"12"_qs);
        QCOMPARE(reported, QString(QString(39, u'猫') + cat));
        // The commit makes four characters, "12中文", and is cut to the first three.
        commit(short_.lineEdit(), u"中文"_qs);
        QCOMPARE(reported, u"12中"_qs);
    }

    void couponsReadPickAndOrder()
    {
        Rig rig;
        auto *log = new ToastLog(rig.host()->toastLayer());
        QJsonArray coupons;
        for (int i = 1; i <= 12; ++i)
            coupons.append(QJsonObject{{"id", i}, {"name", QStringLiteral("券 %1").arg(i)}, {"amount", i}, {"status", 1}, {"type", 2},
                                       {"channels", QJsonArray{"claim"}}});
        QJsonObject stopped{{"id", 5}, {"name", "停了的"}, {"amount", 3}, {"status", 0}, {"type", 2}};
        coupons.replace(4, stopped);
        // The answer has to be in place before the panel is built, as the panel relies on the
        // catalogue loaded from it.
        rig.f.server.on("GET", "/api/admin/coupons", Answer::json(QJsonObject{{"data", coupons}}));

        ojson::Map m = mapOf("{\"object\": {\"mode\": \"pick\"}, \"list\": [{\"id\": 5}, {\"template_id\": 5}, 7, \"x\", -2]}");
        auto *panel = rig.place(new CouponsPanel(m, rig.counter()));
        QTRY_VERIFY(panel->findChild<QWidget *>(u"coupon_pick_7"_qs));
        // Of five entries two remain: an id under either key and a bare number are accepted, the
        // second 5 is a repeat, and the text and the negative number are dropped.
        QCOMPARE(shownNamed(panel, u"coupon_pick_5"_qs).size() + shownNamed(panel, u"coupon_pick_7"_qs).size(), 2);
        QTRY_VERIFY(CouponCatalog::instance().coupons());
        // Whether a coupon is stopped is known only from the catalogue, so the row dims some time
        // after it first appears.
        QTRY_VERIFY(panel->findChild<QWidget *>(u"coupon_pick_5"_qs)->property("dimmed").toBool());
        OverlayWindow::tap(panel->findChild<QWidget *>(u"coupon_pick_5"_qs)->findChild<QWidget *>(u"moveDown"_qs));
        // The first edit rewrites the whole list in one shape, and the dropped entries disappear
        // from the module with it.
        QCOMPARE(textOf(m.value(u"list"_qs)), u"[{\"template_id\":7},{\"template_id\":5}]"_qs);

        // The picker lists the stopped chosen one first, ticked; the order of ticks is the order.
        OverlayWindow::tap(panel->findChild<QWidget *>(u"addCoupons"_qs));
        MultiPicker *picker = openedPicker(rig);
        QVERIFY(picker);
        QCOMPARE(picker->model()->rowAt(0).key, 5);
        QVERIFY(picker->model()->rowAt(0).subAmber);
        QCOMPARE(picker->model()->rowAt(0).badge, 2);
        {
            // Each row's coupon face: 52 × 34 with 6-px corners, 12 px in from the row's left.
            QListView *list = nullptr;
            QTRY_VERIFY((list = picker->findChild<QListView *>(u"multiRows"_qs)) && list->viewport()->isVisible());
            const QImage img = list->viewport()->grab().toImage();
            const qreal dpr = img.devicePixelRatio();
            // Row 1 is used because row 0 holds the stopped coupon, whose face may be drawn
            // differently.
            const QRect row = list->visualRect(picker->model()->index(1));
            const QPoint box(row.left() + 12, row.top() + 3 + (row.height() - 6) / 2 - 17);
            const auto at = [&](QPoint p) { return img.pixelColor((box + p) * dpr); };
            // Taken near the left edge, clear of what is written on the face.
            const QColor fill = at(QPoint(3, 17));
            QVERIFY2(at(QPoint(2, 2)) == fill, "the face's corners are rounded wider than 6 px");
            QVERIFY2(at(QPoint(0, 0)) != fill, "the face's corners are square");
            QVERIFY2(at(QPoint(51, 17)) == fill && at(QPoint(52, 17)) != fill, "the face is not 52 px wide");
            QVERIFY2(at(QPoint(26, 33)) == fill && at(QPoint(26, 34)) != fill, "the face is not 34 px high");
        }
        picker->toggle(7);
        // Both earlier picks are now unticked, so the seven ticks that follow start from nothing:
        // six fill the cap and 9 is refused.
        picker->toggle(5);
        for (qint64 id : {3, 1, 2, 4, 6, 8, 9})
            picker->toggle(id);
        QTRY_VERIFY(log->shown.contains(u"最多挑 6 张"_qs));
        QCOMPARE(picker->picked(), (QList<qint64>{3, 1, 2, 4, 6, 8}));
        picker->toggle(3);
        // Unticking the first moves the others up without reordering them.
        QCOMPARE(picker->picked(), (QList<qint64>{1, 2, 4, 6, 8}));
        OverlayWindow::tap(picker->findChild<QWidget *>(u"pickerConfirm"_qs));
        QTRY_COMPARE(textOf(m.value(u"list"_qs)),
                     u"[{\"template_id\":1},{\"template_id\":2},{\"template_id\":4},{\"template_id\":6},{\"template_id\":8}]"_qs);
        QTRY_VERIFY(labelOf(panel, u"再挑几张"_qs));

        // Automatic: twelve claimable, ten listed.
        ojson::Map autoModule = mapOf("{\"object\": {}}");
        // Coupon 5 is put back into use. The catalogue still holds the earlier answer, so it is
        // made to load again before the automatic panel is checked.
        coupons.replace(4, QJsonObject{{"id", 5}, {"name", "券 5"}, {"amount", 5}, {"status", 1}, {"type", 2}});
        rig.f.server.on("GET", "/api/admin/coupons", Answer::json(QJsonObject{{"data", coupons}}));
        async::detach(CouponCatalog::instance().ensure(true));
        auto *automatic = rig.place(new CouponsPanel(autoModule, rig.counter()));
        QTRY_COMPARE(automatic->findChild<QLabel *>(u"couponsCount"_qs)->text(), u"现在列出来 10 张"_qs);
        QCOMPARE(automatic->findChildren<QWidget *>(u"couponRow"_qs).size(), 10);
    }
};

// The class with Q_OBJECT lives in a .cpp, so the moc output must be included after it for the
// slots to be found and the file to link.
MEWSTEAD_TEST(TestShopPanels)
#include "test_shop_panels.moc"
