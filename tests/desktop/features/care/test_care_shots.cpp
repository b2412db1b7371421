// Pictures of the daily record form, the diet views, the cat's goods and the goods picker for a
// person to look at (build/screenshots/care), in the dark and the light look; each picture is
// also read for what it must show: the dialogs' frames, sizes and places, the words painted.
#include "desktop/features/care/care_test_page.h"
#include "desktop/features/care/cat_goods_section.h"
#include "desktop/features/care/diet_views.h"
#include "desktop/features/care/food_section.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/features/care/goods_picker.h"
#include "shared/core/async/async.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QDir>
#include <QJsonArray>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTest>

using namespace mewstead::test;

namespace {

// Builds the path of a picture in a folder next to the program's own directory, creating missing
// folders on the way. An existing folder is fine for mkpath; if it cannot be made, the save that
// follows fails and the test reports it. Callers put the mode in the name, as in "dark-form-1", so
// that the two looks do not overwrite each other.
QString shotPath(const QString &name)
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots/care");
    QDir().mkpath(dir);
    return dir + u'/' + name + QStringLiteral(".png");
}

// The record types, numbered from 1 by their place in the list. The order matters: the tests open
// forms by number, 1 for 疫苗, 2 for 驱虫 and 3 for 饮食.
QList<QJsonObject> types()
{
    QList<QJsonObject> out;
    const QStringList names{"疫苗", "驱虫", "饮食", "看病", "日常"};
    for (int i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
    return out;
}

// The answers the record form needs: a reminder for cat 12 under type 1, timed at the moment of
// the run, the list of cats bound to a parent, which holds only cat 12, and an empty list for any
// other request. The vaccine form's to-do strip and the check on the bound cats rest on these
// values.
void serve(LoopbackServer &s)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    s.on("GET", "/api/admin/common/event/reminds",
         Answer::json(QJsonObject{{"code", 0},
                                  {"data", QJsonObject{{"list", QJsonArray{QJsonObject{
                                                                    {"id", 6},
                                                                    {"name", "第二针疫苗"},
                                                                    {"event_id", 1},
                                                                    {"event_time", now},
                                                                    {"cats", QJsonArray{QJsonObject{{"id", 12}}}}}}}}}}));
    s.on("GET", "/api/admin/cats/parent-bound",
         Answer::json(QJsonObject{{"data", QJsonObject{{"bound_cat_ids", QJsonArray{12}}}}}));
    s.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"list", QJsonArray{}}}); });
}

} // namespace

namespace {
// A dialog's box: opaque, the panel colour where its padding is.
void panelFrame(QWidget *frame)
{
    // A failed check returns from this helper only: QTest records the failure, but the calling
    // test carries on. This first one keeps a null frame from reaching the checks below.
    QVERIFY(frame);
    const QString seen = mewstead::test::seeThroughText(frame);
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    const QString fill = mewstead::test::fillDiffers(frame, AT::panel);
    QVERIFY2(fill.isEmpty(), qPrintable(fill));
}
} // namespace

// Each test applies a look, sets the service's answers, opens the real views in an offscreen-sized
// window and waits until data and fades have settled. It then takes one Drawn picture, which is
// both saved for a person and searched for words, places and faults, so the checks speak of the
// very picture on disk. The look is global state: each test sets its own before building widgets
// and goes back to dark at the end. All tests take their dark and light rows from pictures_data.
class TestCareShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    // Photographs the new-record form for types 1, 2 and 3, each in a window of its own so that
    // nothing from one form is left in the next picture.
    void pictures()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        for (qint64 type : {1, 2, 3}) {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1100), .themed = true});
            // The page lives on the stack but has the window as its parent, so it must be declared
            // after the window. Locals are destroyed in reverse, and the page then leaves its
            // parent before the parent deletes its children.
            CareTestPage page(CareTestPage::Setup{.cats = {QJsonObject{{"id", 12}, {"name", "团子"}},
                                                           QJsonObject{{"id", 13}, {"name", "奶糖"}}},
                                                  .types = types()},
                              &win.w);
            page.show();
            page.openNew(type);
            // There is no route until the dialog opens, so the pointer is tested first on every
            // round of the wait.
            QTRY_VERIFY(win.route() && win.route()->findChild<RecordFormDialog *>());
            RecordFormDialog *form = win.route()->findChild<RecordFormDialog *>();
            if (type == 1) {
                // The strip depends on the reminder from serve(), which arrives after the form has
                // opened. Waiting for it keeps it from being missed in the picture.
                QTRY_VERIFY(form->todoStripShown());
                form->setChoice("vaccine_type", "传染病疫苗");
                form->setChoice("vaccine_name", "自定义");
                form->setRemind(true, 21);
            }
            if (type == 2)
                form->setChoice("deworm_type", "内外同驱");
            // Of the two cats on the page only 12 is bound. Waiting for that answer means that the
            // form is drawn with it, whatever the type.
            QTRY_COMPARE(form->parentBoundIds().size(), 1);
            QVERIFY(settleFor(350)); // the dialog's opening fade
            const Drawn shot(&win.w);
            QVERIFY(shot.save(shotPath(mode + QStringLiteral("-form-%1").arg(type))));
            MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, form->findChild<DialogShell *>(), 720, mode, u"新增日常记录"_qs));
            // The texts stay plain char pointers because QVERIFY2 takes its message in that form;
            // they are converted from UTF-8 only for the search.
            for (const char *section : {"记录对象", "记录内容", "保存记录"})
                QVERIFY2(shot.shows(QString::fromUtf8(section)), section);
            // Read from the live dialog and not from the saved picture, so it has to come before
            // the pop.
            panelFrame(win.route()->view());
            win.route()->pop();
        }
        // Tests that run later in the same process find the dark look again.
        AT::applyMode(QStringLiteral("dark"));
    }

    // QTest looks for a data function under each test's own name, so the shared rows are passed on
    // from here.
    void dietFormWithShopItem_data() { pictures_data(); }
    // Fills in the diet form with a food the shop sells: typing part of its name must link the
    // shop's item by itself. The picture is then taken with the protein picker open.
    void dietFormWithShopItem()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        // The same item answers both the goods list and the food match, so either request leads to
        // 501.
        const QJsonObject item{{"id", 501}, {"name", "渴望 六种鱼 全猫粮"}, {"status", 1}, {"price_fen", 45800}, {"net_weight_g", 5400}};
        f.server.on("GET", "/api/admin/goods", Answer::json(QJsonObject{{"data", QJsonArray{item}}}));
        f.server.on("GET", "/api/admin/goods/match-food",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{item}}}}}));
        serve(f.server);
        OverlayWindow win(WindowSetup{.size = QSize(1000, 2000), .themed = true});
        CareTestPage page(CareTestPage::Setup{.cats = {QJsonObject{{"id", 12}, {"name", "团子"}}}, .types = types()}, &win.w);
        page.show();
        page.openNew(3);
        QTRY_VERIFY(win.route() && win.route()->findChild<RecordFormDialog *>());
        FoodSection *food = win.route()->findChild<RecordFormDialog *>()->food();
        // The row for shop goods depends on the service's answer, so the name is entered only once
        // it is there.
        QTRY_VERIFY(food->goodsRowShown());
        food->nameText()->setText(u"渴望 六种鱼"_qs);
        // Has the search for the name just entered run now, so the test need not sit out a typing
        // delay.
        food->flushGoodsSearch();
        // No row is clicked: the match alone sets the id, going from "渴望 六种鱼" to item 501.
        QTRY_COMPARE(food->goodsId(), std::optional<qint64>(501));
        // One protein known by its code and one in free words, so both kinds are in the picture.
        food->toggleProtein(u"salmon"_qs);
        food->toggleCustom(u"鹅肝"_qs);
        QVERIFY(settleFor(350)); // the dialog's opening fade
        QWidget *panel = win.route()->findChild<RecordFormDialog *>()->findChild<QWidget *>("proteinPanel");
        QTRY_VERIFY(panel && panel->isVisible());
        win.clickOn(panel);
        // The picker is looked for under the food section: it opens inside the form, not as a
        // route of its own.
        QTRY_VERIFY(food->findChild<QWidget *>("FoodPicker"));
        QVERIFY(settleFor(100));
        const Drawn shot(&win.w);
        QVERIFY(shot.save(shotPath(mode + QStringLiteral("-form-diet-shop-item"))));
        MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(shot, win.route()->findChild<DialogShell *>(), 720, mode, u"新增日常记录"_qs));
        // The typed name lacks the ending "全猫粮". Finding the full name shows that the linked item
        // is painted, not just the text that was entered.
        QVERIFY2(shot.shows(u"渴望 六种鱼 全猫粮"), qPrintable(shot.wordsText()));
        win.route()->pop();
        AT::applyMode(QStringLiteral("dark"));
    }

    void dietViews_data() { pictures_data(); }
    // Shows one cat's diet summary above a litter's diet section, both fed with the same foods,
    // and then measures the litter's matrix in the picture to see that each kitten's name stands
    // in its own column.
    void dietViews()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Times are in milliseconds, with 86,400,000 to a day: the bought food was recorded one
        // day ago, the homemade one three days ago.
        const QJsonArray current{QJsonObject{{"kind", "commercial"}, {"brand", "渴望"}, {"name", "六种鱼"},
                                             {"proteins", QJsonArray{"salmon", "cod"}}, {"grams", 40}, {"meals", 2},
                                             {"at", now - 86'400'000LL}, {"cats", 4}},
                                 QJsonObject{{"kind", "homemade"}, {"style", "raw"}, {"proteins", QJsonArray{"chicken", "duck"}},
                                             {"custom", QJsonArray{"鹅肝"}}, {"at", now - 3 * 86'400'000LL}, {"cats", 2}}};
        // The totals agree with the litter's matrix below: chicken 4 + 3 + 5 = 12, salmon 2 + 6 =
        // 8, duck 3. Cod has a total of 2 but no kitten's count.
        const QJsonArray proteins{QJsonObject{{"code", "chicken"}, {"count", 12}, {"last_at", now}},
                                  QJsonObject{{"code", "salmon"}, {"count", 8}, {"last_at", now - 86'400'000LL}},
                                  QJsonObject{{"code", "duck"}, {"count", 3}, {"last_at", now - 9 * 86'400'000LL}},
                                  QJsonObject{{"code", "cod"}, {"count", 2}, {"last_at", now - 20 * 86'400'000LL}}};
        const QJsonArray custom{QJsonObject{{"name", "鹅肝"}, {"count", 4}, {"last_at", now}, {"cats_covered", 2}},
                                QJsonObject{{"name", "南瓜泥"}, {"count", 1}, {"last_at", now}}};
        f.server.on("GET", "/api/admin/cat/diet/summary",
                    Answer::json(QJsonObject{{"cats", QJsonArray{QJsonObject{{"cat_id", "12"},
                                                                             {"proteins", proteins},
                                                                             {"custom", custom},
                                                                             {"current", current},
                                                                             {"current_anchor_at", now}}}}}));
        // Four kittens belong to the litter, but the matrix has counts for three. The fourth must
        // still get its column.
        f.server.on("GET", "/api/admin/cat/planes/8/diet/summary",
                    Answer::json(QJsonObject{{"cat_ids", QJsonArray{"1", "2", "3", "4"}},
                                             {"proteins", proteins},
                                             {"matrix", QJsonArray{QJsonObject{{"cat_id", "1"}, {"counts", QJsonObject{{"chicken", 4}, {"salmon", 2}}}},
                                                                   QJsonObject{{"cat_id", "2"}, {"counts", QJsonObject{{"chicken", 3}, {"duck", 3}}}},
                                                                   QJsonObject{{"cat_id", "3"}, {"counts", QJsonObject{{"chicken", 5}, {"salmon", 6}}}}}},
                                             {"custom", custom},
                                             {"current", current},
                                             {"current_anchor_at", now}}));
        OverlayWindow win(WindowSetup{.size = QSize(900, 1000), .themed = true});
        auto *page = new QWidget(&win.w);
        auto *l = new QVBoxLayout(page);
        l->setContentsMargins(24, 24, 24, 24);
        l->setSpacing(28);
        auto *summary = new DietSummaryBody("12", 0, {});
        // Adding a view to the layout makes the page its parent, and the page belongs to the
        // window, so none of them is deleted by hand.
        l->addWidget(summary);
        // One name for each rule of shortening: a number with "号" in front, a Latin name longer
        // than four letters, and no name at all.
        const QList<QJsonObject> kittens{QJsonObject{{"id", 1}, {"name", "1号 小白"}}, QJsonObject{{"id", 2}, {"name", "2号 奶茶"}},
                                         QJsonObject{{"id", 3}, {"name", "Snowball"}}, QJsonObject{{"id", 4}}};
        auto *litter = new LitterDietSection("8", kittens);
        l->addWidget(litter);
        // The stretch takes the spare height, so the two views are not pulled apart over the whole
        // window.
        l->addStretch(1);
        page->setGeometry(0, 0, 900, 1000);
        page->show();
        // Each view loads by its own request, so one loaded part of each is waited for.
        QTRY_VERIFY(summary->findChild<QWidget *>("dietUnrecorded") && litter->findChild<QWidget *>("litterMatrix"));
        QVERIFY(settleFor(500)); // the loaded views' fade-in
        const Drawn shot(&win.w);
        QVERIFY(shot.save(shotPath(mode + QStringLiteral("-diet-summary-and-litter"))));
        // The litter's matrix: a first column 150 wide, 56 per kitten, the total last, a 48-high
        // header; the kittens go by their short names (the number and "号" dropped, four
        // characters at most, "幼猫" for none).
        const QRect matrix = shot.rectOf(litter->findChild<QWidget *>("litterMatrix"));
        // Gives the number of the column, or -1 if the words are not painted or stand more than 6
        // px off a column's centre. For 奶茶 the centre should lie 234 px from the matrix's left
        // edge: 234 - 150 = 84, 84 / 56 gives column 1, and that column's centre is 56 + 28 = 84.
        const auto column = [&](const QString &words) { // the 56-px column the words are centred in
            const QRectF at = shot.placeOf(words);
            const qreal x = at.center().x() - matrix.left() - 150;
            const int i = qFloor(x / 56);
            return !at.isNull() && qAbs(x - (56 * i + 28)) <= 6 ? i : -1;
        };
        // The corner caption has to lie within the first column's 150 px and the header's 48 px.
        const QRectF corner = shot.placeOf(u"肉源 / 幼崽");
        QVERIFY2(!corner.isNull(), qPrintable(shot.wordsText()));
        QVERIFY(corner.center().x() < matrix.left() + 150 && corner.center().y() < matrix.top() + 48);
        QCOMPARE(column(u"小白"_qs), 0);
        QCOMPARE(column(u"奶茶"_qs), 1);
        QCOMPARE(column(u"Snow"_qs), 2);
        // Finding "Snow" alone would also succeed on an uncut "Snowball"; the fifth letter must be
        // absent.
        QVERIFY(!shot.shows(u"Snowb"));
        QCOMPARE(column(u"幼猫"_qs), 3);
        // Four kittens take columns 0 to 3, which puts the total in column 4.
        QCOMPARE(column(u"合计"_qs), 4);
        AT::applyMode(QStringLiteral("dark"));
    }

    void catGoods_data() { pictures_data(); }
    // Takes two pictures: the goods already attached to a cat, with a hint from its diet record,
    // and then the picker that adds another from the shop.
    void catGoods()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        BackendFixture f;
        // The id is written under both "goods_id" and "id", so one builder serves the cat's goods,
        // the hint and the shop's list. Status is 1 unless given.
        const auto goods = [](qint64 id, const char *name, const char *source, int grams, int fen, int status = 1) {
            return QJsonObject{{"goods_id", id},      {"id", id},   {"name", QString::fromUtf8(name)},
                               {"source", source},   {"price_fen", fen}, {"net_weight_g", grams},
                               {"status", status}};
        };
        f.server.on("GET", "/api/admin/cats/12/goods",
                    Answer::json(QJsonObject{
                        {"data", QJsonObject{{"eat", QJsonArray{goods(501, "渴望 六种鱼 全猫粮", "diet", 5400, 45800),
                                                                goods(503, "巅峰 鸡肉 主食罐", "manual", 85, 2350)}},
                                             {"use", QJsonArray{goods(506, "豆腐猫砂 原味", "manual", 6000, 3990)}}}}}));
        // The current food's record carries a hint to item 504, which is not among the cat's
        // goods. The hint's widget is named after the record, hence cat_goods_hint_9 below.
        f.server.on("GET", "/api/admin/cat/diet/summary",
                    Answer::json(QJsonObject{{"data", QJsonObject{{"current", QJsonArray{QJsonObject{
                                                                      {"record_id", "9"}, {"brand", "爱肯拿"}, {"name", "农场盛宴"},
                                                                      {"link_hint", goods(504, "爱肯拿 农场盛宴 猫粮", "diet", 1800, 32900)}}}}}}}));
        // The shop's list mixes the cases the picker must show: 501 and 503 already belong to the
        // cat, 502 is new, and 508 has status 0.
        QJsonArray rows;
        rows.append(goods(501, "渴望 六种鱼 全猫粮", "", 5400, 45800));
        rows.append(goods(502, "Ziwi Peak 鹿肉 风干猫粮", "", 1000, 39900));
        rows.append(goods(503, "巅峰 鸡肉 主食罐", "", 85, 2350));
        rows.append(goods(508, "老款 鱼肉 幼猫粮", "", 1000, 19800, 0));
        f.server.on("GET", "/api/admin/goods", Answer::json(QJsonObject{{"data", rows}}));
        f.server.onAny([](const RecordedRequest &) { return Answer::json(QJsonObject{{"data", QJsonArray{}}}); });
        OverlayWindow win(WindowSetup{.size = QSize(900, 760), .themed = true});
        CareTestPage page(CareTestPage::Setup{.cats = {QJsonObject{{"id", 12}, {"name", "团子"}}}, .catGoods = true},
                          &win.w);
        page.setGeometry(0, 0, 900, 760);
        page.show();
        auto *section = static_cast<CatGoodsSection *>(page.catGoods());
        // Goods and diet summary come from two requests; the picture needs both the list and the
        // hint.
        QTRY_VERIFY(section->loaded() && section->findChild<QWidget *>("cat_goods_hint_9"));
        {
            const Drawn shot(&win.w);
            QVERIFY(shot.save(shotPath(mode + QStringLiteral("-cat-goods"))));
            for (const char *name : {"渴望 六种鱼 全猫粮", "巅峰 鸡肉 主食罐", "豆腐猫砂 原味"})
                QVERIFY2(shot.shows(QString::fromUtf8(name)), qPrintable(shot.wordsText()));
        }
        // The task is detached, not waited for, because the test itself has to go on and work with
        // the picker that add() opens.
        async::detach(section->add());
        QTRY_VERIFY(win.route() && win.route()->findChild<GoodsOnePicker *>());
        // All four items are listed, including the two the cat already has and the one with status
        // 0.
        QTRY_COMPARE(win.route()->findChild<GoodsOnePicker *>()->rowIds().size(), 4);
        QVERIFY(settleFor(350)); // the dialog's opening fade
        const Drawn shot(&win.w);
        QVERIFY(shot.save(shotPath(mode + QStringLiteral("-goods-picker"))));
        // A dialog 520 × 560 in the middle of the window, its title and every goods' name painted.
        MEWSTEAD_VERIFY_NO_FAULTS(boxFaults(shot, win.route()->findChild<GoodsOnePicker *>(), QSize(520, 560)));
        for (const char *words : {"给团子加一件本店商品", "在吃", "在用", "渴望 六种鱼 全猫粮", "鹿肉 风干猫粮", "老款 鱼肉 幼猫粮", "已挂上"})
            QVERIFY2(shot.shows(QString::fromUtf8(words)), qPrintable(words + (u" in: "_qs + shot.wordsText())));
        panelFrame(win.route()->view());
        // Below the last row a list must show the dialog's panel colour; a scroll area with a
        // background of its own would stand out there as a patch.
        for (QScrollArea *list : win.route()->view()->findChildren<QScrollArea *>()) {
            if (!list->isVisible() || !list->widget())
                continue;
            QWidget *rows = list->widget();
            // Only a list taller than its rows has bare ground to read; elsewhere the sampled
            // point could fall on a row.
            if (rows->height() >= list->viewport()->height())
                continue; // no room below the rows
            // A point 4 px in from the left and 4 px up from the bottom of the visible part,
            // translated to the dialog's coordinates, because the colour is read from the whole
            // dialog.
            const QPoint below = list->viewport()->mapTo(win.route()->view(), QPoint(4, list->viewport()->height() - 4));
            // The names include alpha, so a see-through pixel of the right colour fails too, and a
            // failure prints both colours in readable form.
            QCOMPARE(mewstead::test::drawnColourAt(win.route()->view(), below).name(QColor::HexArgb),
                     AT::panel.name(QColor::HexArgb));
        }
        win.route()->pop();
        AT::applyMode(QStringLiteral("dark"));
    }
};
MEWSTEAD_TEST(TestCareShots)
#include "test_care_shots.moc"
