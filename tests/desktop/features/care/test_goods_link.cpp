#include "desktop/app/backend/backend.h"
#include "desktop/app/care/goods_catalog.h"
#include "desktop/features/care/food_section.h"
#include "desktop/features/care/goods_picker.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "shared/core/async/async.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace mewstead::test;

namespace {

struct Window : OverlayWindow {
    Window() : OverlayWindow(WindowSetup{.size = QSize(1000, 900)}) {}
    RecordFormDialog *form() const { return route() ? route()->findChild<RecordFormDialog *>() : nullptr; }
    GoodsOnePicker *picker() const { return opened<GoodsOnePicker>(); }
};

QJsonObject goodsRow(qint64 id, const char *name, int status = 1)
{
    return QJsonObject{{"id", id}, {"name", QString::fromUtf8(name)}, {"status", status}, {"price", 99}};
}

void serveEvents(LoopbackServer &s)
{
    QJsonArray events;
    const QStringList names{"疫苗", "驱虫", "饮食", "看病", "日常"};
    for (int i = 0; i < names.size(); ++i)
        events.append(QJsonObject{{"id", i + 1}, {"name", names.at(i)}});
    s.on("GET", "/api/admin/common/events", Answer::json(QJsonObject{{"data", events}}));
    s.on("GET", "/api/admin/common/event/reminds", Answer::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{}}}}}));
    s.on("GET", "/api/admin/cats/parent-bound", Answer::json(QJsonObject{{"data", QJsonObject{}}}));
    s.on("POST", "/api/admin/cat/record/v2", Answer::json(QJsonObject{{"data", QJsonObject{{"id", 77}}}}));
}

void serveShop(LoopbackServer &s)
{
    s.on("GET", "/api/admin/goods",
         Answer::json(QJsonObject{{"data", QJsonArray{goodsRow(11, "甲牌鸡肉粮"), goodsRow(12, "乙牌鹿肉罐"),
                                                      goodsRow(13, "丙牌冻干", 0)}}}));
    for (const char *path : {"/api/admin/goods/categories", "/api/admin/goods/brands", "/api/admin/goods/groups"})
        s.on("GET", QString::fromLatin1(path), Answer::json(QJsonObject{{"data", QJsonArray{}}}));
    s.on("GET", "/api/admin/goods/match-food", [](const RecordedRequest &r) {
        QJsonArray list;
        if (r.queryValue("text").contains(u"甲牌"))
            list = QJsonArray{goodsRow(11, "甲牌鸡肉粮"), goodsRow(12, "乙牌鹿肉罐")};
        return Answer::json(QJsonObject{{"data", QJsonObject{{"list", list}}}});
    });
}

QJsonObject cat(qint64 id)
{
    return QJsonObject{{"id", id}, {"name", "团子"}, {"thumb", ""}};
}

FoodSection *openDietForm(Window &win, std::optional<QJsonObject> record = std::nullopt)
{
    auto showing = RecordFormDialog::show(&win.w, RecordFormArgs{.record = record,
                                                                 .preselectedCats = {cat(4)},
                                                                 .initialEventId = 3});
    async::detach(std::move(showing));
    if (!QTest::qWaitFor([&] { return win.form() != nullptr; }))
        return nullptr;
    return win.form()->food();
}

void typeName(FoodSection *food, const QString &name)
{
    food->nameText()->setText(name);
    QVERIFY(food->goodsSearchPending());
    QCOMPARE(food->goodsSearchDelayMs(), 450);
    food->flushGoodsSearch();
}

} // namespace

class TestGoodsLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aTypedNameLinksTheFirstMatchUntilTheUserSaysOtherwise()
    {
        BackendFixture f;
        serveEvents(f.server);
        serveShop(f.server);
        Window win;
        FoodSection *food = openDietForm(win);
        QVERIFY(food);
        QTRY_VERIFY(GoodsCatalog::instance().loaded());
        QTRY_COMPARE(food->goodsRowText(), u"填了「叫什么」就按名字找店里卖的那件"_qs);
        QCOMPARE(f.server.count("/api/admin/goods/match-food"), 0); // a blank name asks nothing

        // Nothing is asked before the delay has passed.
        food->nameText()->setText(u"甲"_qs);
        food->nameText()->setText(u" 甲牌 "_qs);
        QCOMPARE(f.server.count("/api/admin/goods/match-food"), 0);
        food->flushGoodsSearch();
        QTRY_COMPARE(food->goodsId(), std::optional<qint64>(11));
        QCOMPARE(f.server.requestsTo("/api/admin/goods/match-food").first().queryValue("text"), u"甲牌"_qs);
        QVERIFY(food->goodsAuto());
        QCOMPARE(food->goodsRowText(), u"甲牌鸡肉粮"_qs);
        QVERIFY(win.form()->findChild<QWidget *>("food_goods_auto"));

        // A name without matches takes the automatic link away.
        typeName(food, u"无此粮"_qs);
        QTRY_COMPARE(food->goodsRowText(), u"店里没找到同名的商品"_qs);
        QVERIFY(!food->goodsId());

        // "不关联": searches still run but never link.
        food->optOutFoodGoods();
        typeName(food, u"甲牌猫粮"_qs);
        QTRY_COMPARE(f.server.count("/api/admin/goods/match-food"), 3);
        QTRY_COMPARE(food->goodsRowText(), u"不关联本店商品"_qs);
        QVERIFY(!food->goodsId());

        // A link by hand ends the opt-out and outlives later names.
        QVERIFY(win.form()->findChild<QWidget *>("food_goods_pick"));
        food->linkFoodGoods(*catalogBrief(12));
        QVERIFY(!food->goodsOptOut());
        typeName(food, u"无此粮"_qs);
        QTRY_COMPARE(f.server.count("/api/admin/goods/match-food"), 4);
        QTRY_COMPARE(food->goodsRowText(), u"乙牌鹿肉罐"_qs);
        QCOMPARE(food->goodsId(), std::optional<qint64>(12));

        QCOMPARE(food->resolve().goodsId(), std::optional<qint64>(12));
    }

    void aServiceWithoutTheSearchHidesTheRow_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("shown");
        QTest::newRow("404") << 404 << false;
        QTest::newRow("405") << 405 << false;
        QTest::newRow("501") << 501 << false;
        QTest::newRow("a failure is an empty answer") << 500 << true;
    }
    void aServiceWithoutTheSearchHidesTheRow()
    {
        QFETCH(int, status);
        QFETCH(bool, shown);
        BackendFixture f;
        serveEvents(f.server);
        serveShop(f.server);
        f.server.on("GET", "/api/admin/goods/match-food", Answer::json(QJsonObject{{"message", "x"}}, status));
        Window win;
        FoodSection *food = openDietForm(win);
        QVERIFY(food);
        QTRY_VERIFY(GoodsCatalog::instance().loaded());
        QVERIFY(food->goodsRowShown());
        typeName(food, u"甲牌"_qs);
        QTRY_COMPARE(f.server.count("/api/admin/goods/match-food"), 1);
        if (shown)
            QTRY_COMPARE(food->goodsRowText(), u"店里没找到同名的商品"_qs);
        else
            QTRY_VERIFY(!food->goodsRowShown());
    }

    void aShopWithoutGoodsHidesTheRow()
    {
        BackendFixture f;
        serveEvents(f.server);
        serveShop(f.server);
        f.server.on("GET", "/api/admin/goods", Answer::json(QJsonObject{{"data", QJsonArray{}}}));
        Window win;
        FoodSection *food = openDietForm(win);
        QVERIFY(food);
        QTRY_VERIFY(GoodsCatalog::instance().loaded());
        QTRY_VERIFY(!food->goodsRowShown());
    }

    void pickingWithAnEmptyNameFillsTheNameWithoutASearch()
    {
        BackendFixture f;
        serveEvents(f.server);
        serveShop(f.server);
        Window win;
        FoodSection *food = openDietForm(win);
        QVERIFY(food);
        async::detach(food->pickFoodGoods());
        QTRY_VERIFY(win.picker());
        QTRY_COMPARE(win.picker()->rowIds(), (QList<qint64>{11, 12, 13}));
        QVERIFY(win.picker()->tapRow(12));
        QTRY_COMPARE(food->goodsId(), std::optional<qint64>(12));
        QCOMPARE(food->nameText()->text(), u"乙牌鹿肉罐"_qs);
        QVERIFY(!food->goodsSearchPending());
        QCOMPARE(f.server.count("/api/admin/goods/match-food"), 0);
        QTRY_VERIFY(win.form()->findChild<QWidget *>("food_goods_unlink"));
    }

    void anEditKeepsItsStoredLink()
    {
        BackendFixture f;
        serveEvents(f.server);
        serveShop(f.server);
        const QJsonObject extra{{"food_v", 2}, {"food_kind", "commercial"}, {"food_brand", "甲牌"},
                                {"food_proteins", QJsonArray{"chicken"}}, {"food_goods_id", 13}};
        const QJsonObject record{{"id", "12"},
                                 {"cat", QJsonObject{{"id", 4}, {"name", "a"}}},
                                 {"event_id", 3},
                                 {"event_name", "饮食"},
                                 {"extra", QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact))}};
        Window win;
        FoodSection *food = openDietForm(win, record);
        QVERIFY(food);
        QCOMPARE(food->goodsId(), std::optional<qint64>(13));
        QTRY_COMPARE(f.server.count("/api/admin/goods/match-food"), 1);
        QTRY_COMPARE(food->goodsRowText(), u"丙牌冻干"_qs);
        QCOMPARE(food->goodsId(), std::optional<qint64>(13));
        QVERIFY(!food->goodsAuto());
    }

    void aLateAnswerIsDroppedWhenTheNameWasCleared()
    {
        BackendFixture f;
        serveEvents(f.server);
        serveShop(f.server);
        auto pending = std::make_shared<DeferredAnswer>();
        f.server.on("GET", "/api/admin/goods/match-food", Answer::later(pending));
        Window win;
        FoodSection *food = openDietForm(win);
        QVERIFY(food);
        typeName(food, u"甲牌"_qs);
        QTRY_VERIFY(pending->isAttached());
        QCOMPARE(food->goodsRowText(), u"正在按名字找店里的商品…"_qs);
        typeName(food, QString());
        QCOMPARE(food->goodsRowText(), u"填了「叫什么」就按名字找店里卖的那件"_qs);
        pending->complete(Answer::json(QJsonObject{{"data", QJsonObject{{"list", QJsonArray{goodsRow(11, "甲牌鸡肉粮")}}}}}));
        QTRY_COMPARE(food->goodsAnswersSeen(), 1);
        QVERIFY(!food->goodsId());
        QCOMPARE(food->goodsRowText(), u"填了「叫什么」就按名字找店里卖的那件"_qs);
    }

    void theCatPickerDimsWhatIsAttachedUnderTheChosenKind()
    {
        BackendFixture f;
        serveShop(f.server);
        Window win;
        auto picking = pickCatGoods(&win.w, u"团子"_qs, GoodsTaken{{"eat", {11}}});
        QTRY_VERIFY(win.picker());
        GoodsOnePicker *picker = win.picker();
        QCOMPARE(picker->findChild<QLabel *>("pickerTitle")->text(), u"给团子加一件本店商品"_qs);
        QTRY_COMPARE(picker->rowIds(), (QList<qint64>{11, 12, 13}));
        QVERIFY(picker->rowTaken(11));
        QVERIFY(!picker->tapRow(11));
        picker->search()->setText(u"牌 鸡肉"_qs);
        QCOMPARE(picker->rowIds(), QList<qint64>{11});
        picker->search()->setText(u"牛"_qs);
        QCOMPARE(picker->bodyText(), u"没有名字里带「牛」的商品。"_qs);
        picker->search()->setText(QString());
        picker->setKind("use");
        QVERIFY(picker->tapRow(11));
        const std::optional<GoodsPickResult> picked = await(std::move(picking));
        QVERIFY(picked);
        QCOMPARE(picked->brief.id, 11);
        QCOMPARE(picked->kind, u"use"_qs);
    }

    void aCatalogueThatFailedShowsItsError()
    {
        BackendFixture f;
        serveShop(f.server);
        f.server.on("GET", "/api/admin/goods", Answer::status(500));
        Window win;
        auto picking = pickOneGoods(&win.w, std::nullopt);
        QTRY_VERIFY(win.picker());
        QTRY_COMPARE(win.picker()->bodyText(), u"商品没读到,检查网络后重试"_qs);
        QVERIFY(win.picker()->rowIds().isEmpty());
        win.route()->pop();
        QVERIFY(!await(std::move(picking)));
    }
};
MEWSTEAD_TEST(TestGoodsLink)
#include "test_goods_link.moc"
