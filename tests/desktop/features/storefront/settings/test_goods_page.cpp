/*
 * Runs the goods-page settings view against a loopback service that merges each saved key into its
 * configuration, and checks the bodies sent, the values shown and the preview. Unlike a page that
 * writes its document whole, this one sends only what changed, so the order and the content of the
 * PUT bodies are the main evidence. Rig's constructor only registers routes; load() builds the
 * view, so a slot can change answers first or open the page a second time. Changes show at once,
 * are saved one after another, and fall back to the last accepted value on failure. Two
 * process-wide settings, read-only and the colour mode, are put back after use.
 */
#include "desktop/app/backend/backend.h"
#include "desktop/features/storefront/page_previews/pc_mini_previews.h"
#include "desktop/features/storefront/settings/goods_page.h"
#include "desktop/features/storefront/settings/turning_caret.h"
#include "desktop/kit/settings/pt_choices.h"
#include "desktop/kit/settings/pt_input.h"
#include "desktop/kit/settings/pt_row.h"
#include "desktop/kit/settings/pt_save.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/test_registry.h"

#include <QApplication>
#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace mewstead::test;

namespace {

// The nine values of a shop that never stored its page. The page compares with all of them:
// changing or removing a single one makes the shop count as configured.
QJsonObject pristine()
{
    return QJsonObject{{"show_sales", 0},     {"show_stock", 0},       {"list_layout", "vertical"},
                       {"card_style", "card"}, {"default_sort", "created_at"}, {"page_size", 20},
                       {"title_en", "PREMIUM SELECTION"}, {"title_zh", "甄选好物"}, {"show_title", 1}};
}

// The goods view over a loopback service that keeps what is written to it.
struct Rig {
    BackendFixture f;
    std::unique_ptr<QWidget> view;
    GoodsPage *page = nullptr;
    QJsonObject config;
    // Says 1 where pristine() says 0, so the sold count on screen tells which of the two sides was
    // read.
    QJsonObject buyer{{"show_sales", 1}};
    // One name needs trimming and one is empty: the preview shows "主粮" and leaves the other out.
    QJsonArray categories{QJsonObject{{"id", 1}, {"name", " 主粮 "}}, QJsonObject{{"id", 2}, {"name", ""}}};

    explicit Rig(QJsonObject start, bool readOnly = false) : config(std::move(start))
    {
        f.server.on("GET", "/api/admin/goods/config", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", config}});
        });
        // Merges key by key, as the page sends only the keys that changed; keys not in the body
        // stay as they were.
        f.server.on("PUT", "/api/admin/goods/config", [this](const RecordedRequest &r) {
            const QJsonObject body = r.jsonObject();
            for (auto it = body.begin(); it != body.end(); ++it)
                config.insert(it.key(), it.value());
            return Answer::json(QJsonObject{{"code", 0}});
        });
        f.server.on("GET", "/api/mini/goods/config", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", buyer}});
        });
        // The first item has four specs, the second a price given as text and a sold count;
        // previewReadsTheLoadedGoods expects a different second line for each.
        f.server.on("GET", "/api/admin/goods",
                    Answer::json(QJsonObject{{"code", 0},
                                             {"data", QJsonArray{QJsonObject{{"name", "猫粮"}, {"price", 99.5}, {"skus", QJsonArray{1, 2, 3, 4}}},
                                                                 QJsonObject{{"name", "猫砂"}, {"price", "128"}, {"sales_count", 7}}}}}));
        f.server.on("GET", "/api/admin/goods/categories", [this](const RecordedRequest &) {
            return Answer::json(QJsonObject{{"code", 0}, {"data", categories}});
        });
        Backend::setReadOnly(readOnly);
    }
    ~Rig() { Backend::setReadOnly(false); }
    // Can be called again to reopen the page: the old view is deleted and page is set to the new
    // one. Pointers taken from the earlier page are dangling afterwards.
    bool load()
    {
        view.reset(miniGoodsView(nullptr));
        view->resize(1200, 860);
        return QTest::qWaitFor([&] { return (page = view->findChild<GoodsPage *>()) != nullptr; }, 5000);
    }
    // The saved bodies in the order they arrived. Reads use the same path, so they are filtered
    // out by method.
    QList<QJsonObject> puts() const
    {
        QList<QJsonObject> out;
        for (const RecordedRequest &r : f.server.requestsTo("/api/admin/goods/config"))
            if (r.method == "PUT")
                out << r.jsonObject();
        return out;
    }
    QList<PtChoiceTile *> cardTiles() const { return page->findChildren<PtChoiceTile *>(QStringLiteral("goodsCardTile")); }
    // Takes the first matching top-level window, so just one goods view may be alive when this is
    // used.
    const pc::Node *preview() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *v = qobject_cast<pc::MiniPageView *>(w); v && v->objectName() == u"goodsPreview" && v->root())
                return v->root();
        return nullptr;
    }
    // Gives an empty list while there is no preview, so callers can poll it.
    QStringList previewTexts(const QString &tag) const
    {
        QStringList out;
        if (const pc::Node *root = preview())
            for (const pc::Node *n : pc::findAll(*root, tag))
                out << n->text;
        return out;
    }
};

} // namespace

class TestGoodsPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The buyer side is asked only for a shop whose nine values are all the first ones.
    void pristineShopsAskTheBuyerSide_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<int>("buyerAsked");
        QTest::addColumn<bool>("sales");
        QTest::newRow("pristine") << pristine() << 1 << true;
        QJsonObject titled = pristine();
        // A different title is enough to make the shop a configured one: its own show_sales of 0
        // counts, and the buyer side is not asked.
        titled.insert("title_zh", "好物");
        QTest::newRow("one value changed") << titled << 0 << false;
        // An empty configuration is not a pristine one. Without the key the sold count reads as
        // on, with no question to the buyer side.
        QTest::newRow("empty configuration") << QJsonObject{} << 0 << true;
    }
    void pristineShopsAskTheBuyerSide()
    {
        QFETCH(QJsonObject, config);
        Rig rig(config);
        QVERIFY(rig.load());
        QTEST(rig.f.server.count("GET", "/api/mini/goods/config"), "buyerAsked");
        QTEST(rig.page->settings().showSales, "sales");
        QVERIFY(!rig.page->settings().showStock);
        // Opening the page must not store anything, even where the shown value came from the buyer
        // side.
        QCOMPARE(rig.puts().size(), 0);
    }

    void previewReadsTheLoadedGoods()
    {
        {
            Rig rig(pristine());
            QVERIFY(rig.load());
            QTRY_COMPARE(rig.previewTexts("goods-tab"), (QStringList{"全部", "主粮"}));
            // The second line of an item depends on its data: four specs win for the first, the
            // sold count is used for the second.
            QCOMPARE(rig.previewTexts("goods-name"), (QStringList{"猫粮", "猫砂"}));
            // Sales on (from the buyer side): "已售 7"; four specs whatever the switches.
            QCOMPARE(rig.previewTexts("goods-meta"), (QStringList{"4 种规格", "已售 7"}));
            QCOMPARE(rig.previewTexts("goods-title"), QStringList{"甄选好物"});
        }
        // The previews are found among the top-level windows: the first view is gone by now.
        Rig bare(pristine());
        // Without any category from the service the tabs fall back to sample names.
        bare.categories = {};
        QVERIFY(bare.load());
        QTRY_COMPARE(bare.previewTexts("goods-tab"), (QStringList{"全部", "主粮", "零食", "用品"}));
    }

    // Every change sends exactly its own key, integers for the switches.
    void oneKeyBodies()
    {
        QJsonObject stored = pristine();
        // The changed title keeps the shop from being pristine; otherwise the first save would
        // carry show_sales along and no longer hold a single key.
        stored.insert("title_zh", "旧标题");
        Rig rig(stored);
        QVERIFY(rig.load());
        rig.page->commitTitle(QStringLiteral(" 好物 "));
        // The stored value is 0 already, and it is sent all the same: setting a switch does not
        // compare first.
        rig.page->setShowSales(false);
        rig.page->setShowStock(true);
        rig.page->toggleChooser(QStringLiteral("card"));
        QCOMPARE(rig.page->openChooser(), u"card"_qs);
        // The second tile is the "list" style; choosing it saves and folds the chooser.
        rig.cardTiles()[1]->tap();
        QCOMPARE(rig.page->openChooser(), QString());
        rig.page->chooseLayout(QStringLiteral("horizontal"));
        QTRY_VERIFY(!rig.page->saving());
        const QList<QJsonObject> puts = rig.puts();
        QCOMPARE(puts, (QList<QJsonObject>{QJsonObject{{"title_zh", "好物"}}, QJsonObject{{"show_sales", 0}},
                                           QJsonObject{{"show_stock", 1}}, QJsonObject{{"card_style", "list"}},
                                           QJsonObject{{"list_layout", "horizontal"}}}));
        // Integers, not booleans.
        QVERIFY(puts[1].value("show_sales").isDouble());
        QCOMPARE(rig.page->saver()->state(), PtSaveState::saved);
        QCOMPARE(rig.page->titleInput()->lineEdit()->text(), u"好物"_qs);
    }

    // The sold count shows what buyers see, opening writes nothing, and saving another setting never
    // turns it off: a configuration without the key shows it (and keeps it absent); a shop that never
    // stored its page shows the buyer side's, and its first save stores that along.
    void theSoldCountStaysWhatBuyersSee_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QJsonObject>("firstBody");
        QJsonObject withoutSales = pristine();
        // With the key gone the nine values no longer match, so this shop counts as configured:
        // the count shows as on, and the first body holds the stock key alone.
        withoutSales.remove("show_sales");
        QTest::newRow("served without the key") << withoutSales << QJsonObject{{"show_stock", 1}};
        // The stored 0 is not what buyers see. The first save must bring the 1 with it, because
        // storing the page ends the buyer side's default.
        QTest::newRow("never stored") << pristine() << QJsonObject{{"show_stock", 1}, {"show_sales", 1}};
    }
    void theSoldCountStaysWhatBuyersSee()
    {
        QFETCH(QJsonObject, config);
        Rig rig(config);
        // The buyer side keeps its default only until the shop stores its page.
        rig.f.server.on("GET", "/api/mini/goods/config", [&rig](const RecordedRequest &) {
            // After the first PUT buyers get the stored configuration. Had that save left
            // show_sales out, the pristine 0 would now reach them and the sold count would vanish.
            QJsonObject mini = rig.config;
            if (rig.puts().isEmpty())
                mini.insert("show_sales", 1);
            return Answer::json(QJsonObject{{"code", 0}, {"data", mini}});
        });
        QVERIFY(rig.load());
        QVERIFY(rig.page->salesSwitch()->value());
        QCOMPARE(rig.puts().size(), 0);
        // The switch is clicked with the mouse below, so the window has to be on screen first.
        QVERIFY(showExposed(*rig.view, QSize(1200, 860)));
        QTRY_VERIFY(rig.page->stockSwitch()->isVisible());
        QTest::mouseClick(rig.page->stockSwitch(), Qt::LeftButton, {}, rig.page->stockSwitch()->rect().center());
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.puts().size(), 1);
        QTEST(rig.puts().first(), "firstBody");
        rig.page->commitTitle(QStringLiteral("好物"));
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.puts().last(), (QJsonObject{{"title_zh", "好物"}})); // only the first save carries it
        // Opened again, the switch is still on.
        QVERIFY(rig.load());
        QVERIFY(rig.page->settings().showSales);
        QVERIFY(rig.page->salesSwitch()->value());
    }

    // A selected tile folds its chooser and sends nothing; left side dims the card tiles and keeps the style.
    void selectedTilesAndTheLeftSide()
    {
        QJsonObject c = pristine();
        c.insert("card_style", "list");
        Rig rig(c);
        QVERIFY(rig.load());
        rig.page->toggleChooser(QStringLiteral("layout"));
        // Opening one chooser closes the other: a single key says which is open.
        rig.page->toggleChooser(QStringLiteral("card"));
        QCOMPARE(rig.page->openChooser(), u"card"_qs);
        rig.page->toggleChooser(QStringLiteral("layout"));
        // "vertical" is the stored layout, so this only folds the chooser.
        rig.page->chooseLayout(QStringLiteral("vertical"));
        QCOMPARE(rig.page->openChooser(), QString());
        rig.page->chooseCard(QStringLiteral("list"));
        // Gives a stray save time to arrive before the count is taken as zero.
        QTest::qWait(30);
        QCOMPARE(rig.puts().size(), 0);

        auto *cardRow = rig.page->findChild<PtRow *>(QStringLiteral("goodsCardRow"));
        QCOMPARE(cardRow->valueLine()->text(), u"单列大图"_qs);
        rig.page->chooseLayout(QStringLiteral("horizontal"));
        // With the picture on the left the card style has no effect, so the row names the one form
        // there is, whatever style is stored.
        QCOMPARE(cardRow->valueLine()->text(), u"一行一个"_qs);
        QCOMPARE(rig.cardTiles().size(), 2);
        // Neither tile is marked as chosen while the layout overrules them, and a tap on either
        // changes nothing.
        for (PtChoiceTile *t : rig.cardTiles()) {
            QVERIFY(!t->selected());
            QCOMPARE(t->contentOpacity(), 0.45);
            t->tap();
        }
        QVERIFY(rig.page->findChild<PtChoiceTiles *>(QStringLiteral("goodsCardTiles"))->hasNote());
        // A direct call is refused too; "list" stays stored for the way back to the vertical
        // layout.
        rig.page->chooseCard(QStringLiteral("card"));
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.puts(), (QList<QJsonObject>{QJsonObject{{"list_layout", "horizontal"}}}));
        QCOMPARE(rig.page->settings().card, u"list"_qs);
        // The preview is redrawn after the change, so its new rows are waited for.
        QTRY_VERIFY(rig.preview() && pc::find(*rig.preview(), u"goods-row"_qs));
        QVERIFY(!pc::find(*rig.preview(), u"goods-big"_qs));
        rig.page->chooseLayout(QStringLiteral("vertical"));
        QCOMPARE(cardRow->valueLine()->text(), u"单列大图"_qs);
        // The style kept through the horizontal layout is selected again.
        QCOMPARE(rig.cardTiles()[1]->selected(), true);
    }

    // A chooser row's caret turns while its chooser is open; opening the other folds it back.
    void theChooserCaretsTurn()
    {
        Rig rig(pristine());
        QVERIFY(rig.load());
        auto *layoutRow = rig.page->findChild<PtRow *>(QStringLiteral("goodsLayoutRow"));
        auto *cardRow = rig.page->findChild<PtRow *>(QStringLiteral("goodsCardRow"));
        auto *layoutCaret = rig.page->findChild<TurningCaret *>(QStringLiteral("goodsLayoutCaret"));
        auto *cardCaret = rig.page->findChild<TurningCaret *>(QStringLiteral("goodsCardCaret"));
        // The rows show no chevron of their own, as the caret takes its place.
        QVERIFY(layoutCaret && cardCaret && !layoutRow->showsChevron() && !cardRow->showsChevron());
        layoutRow->tap();
        // The turn runs from 0 to 1 in an animation, so the end value is polled for.
        QTRY_COMPARE(layoutCaret->turn(), 1.0);
        QCOMPARE(cardCaret->turn(), 0.0);
        cardRow->tap();
        QTRY_COMPARE(cardCaret->turn(), 1.0);
        QTRY_COMPARE(layoutCaret->turn(), 0.0);
        // A second tap on the same row folds its chooser.
        cardRow->tap();
        QTRY_COMPARE(cardCaret->turn(), 0.0);
    }

    // Changes made while a save is on its way: those of one key go out as one save of its newest
    // value (each still its own key's body), in the order the keys were first changed.
    void changesWaitingTogetherGoInOneSavePerKey_data()
    {
        QTest::addColumn<int>("changes");
        QTest::newRow("ten") << 10;
        QTest::newRow("a hundred") << 100;
    }
    void changesWaitingTogetherGoInOneSavePerKey()
    {
        QFETCH(int, changes);
        Rig rig(QJsonObject{{"show_sales", 1}, {"title_zh", "甲"}});
        QVERIFY(rig.load());
        // The first save is held without an answer, which keeps every later change waiting behind
        // it.
        rig.f.server.queue("PUT", "/api/admin/goods/config",
                           {Answer::json(QJsonObject{{"code", 0}}).held(), Answer::json(QJsonObject{{"code", 0}})});
        rig.page->setShowStock(true);
        // Only once the first save has reached the service do the changes below count as waiting.
        QTRY_COMPARE(rig.f.server.heldCount(), 1);
        // Even steps flip the switch and odd ones set the title, so both keys change again and
        // again while they wait.
        for (int i = 0; i < changes; ++i) {
            if (i % 2 == 0)
                rig.page->setShowSales(i % 4 != 0);
            else
                rig.page->commitTitle(QStringLiteral("标题%1").arg(i));
        }
        // With 10 changes the last even step is 8, and 8 % 4 is 0: the switch ends off, with the
        // title "标题9". With 100 it is 98, and 98 % 4 is 2: on, with "标题99". The count has to be
        // even for this to hold.
        const bool lastSales = ((changes - 2) % 4) != 0;
        const QString lastTitle = QStringLiteral("标题%1").arg(changes - 1);
        rig.f.server.releaseHeld();
        QTRY_VERIFY(!rig.page->saving());
        // However many changes there were, three saves go out: the held one and one for each
        // waiting key, the switch first because it was changed first.
        QCOMPARE(rig.puts(), (QList<QJsonObject>{QJsonObject{{"show_stock", 1}}, QJsonObject{{"show_sales", lastSales ? 1 : 0}},
                                                 QJsonObject{{"title_zh", lastTitle}}}));
        QCOMPARE(rig.page->settings().showSales, lastSales);
        QCOMPARE(rig.page->settings().title, lastTitle);
        QCOMPARE(rig.page->saver()->state(), PtSaveState::saved);
        // A change after the queue drained goes out on its own again.
        rig.page->setShowSales(!lastSales);
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.puts().size(), 4);
    }

    // Changes that joined a save that fails all go back to what the service holds.
    void aFailedJoinedSavePutsBackWhatWasAccepted()
    {
        Rig rig(QJsonObject{{"show_sales", 1}, {"title_zh", "甲"}});
        QVERIFY(rig.load());
        rig.f.server.queue("PUT", "/api/admin/goods/config",
                           {Answer::json(QJsonObject{{"code", 0}}).held(), Answer::status(500)});
        // This save is accepted after its release, so the stock switch stays on although the next
        // save fails.
        rig.page->setShowStock(true);
        QTRY_COMPARE(rig.f.server.heldCount(), 1);
        rig.page->commitTitle(QStringLiteral("乙"));
        rig.page->commitTitle(QStringLiteral("丙"));
        rig.f.server.releaseHeld();
        QTRY_VERIFY(!rig.page->saving());
        QCOMPARE(rig.puts().size(), 2);
        // 乙 and 丙 went out as one body, which failed. 乙 was never accepted, so the title goes back
        // to 甲 and not to the value before the last.
        QCOMPARE(rig.page->settings().title, u"甲"_qs);
        QCOMPARE(rig.page->titleInput()->lineEdit()->text(), u"甲"_qs);
        QVERIFY(rig.page->settings().showStock);
    }

    // A→B, then B→C on one switch, saved one after another.
    void failedSavesPutBackWhatWasAccepted_data()
    {
        QTest::addColumn<QList<int>>("statuses");
        QTest::addColumn<bool>("shown");
        QTest::newRow("first fails, second passes") << QList<int>{500, 200} << true;
        QTest::newRow("both fail") << QList<int>{500, 500} << true;
        // The one row that tells the accepted value from the loaded one: off was accepted, on then
        // failed, so the switch ends off although the page was loaded with it on.
        QTest::newRow("second fails") << QList<int>{200, 500} << false;
    }
    void failedSavesPutBackWhatWasAccepted()
    {
        QFETCH(QList<int>, statuses);
        Rig rig(QJsonObject{{"show_sales", 1}});
        QVERIFY(rig.load());
        QList<Answer> answers;
        for (int s : statuses)
            answers << (s == 200 ? Answer::json(QJsonObject{{"code", 0}}) : Answer::status(s)).delayed(40);
        // The answers are used in the order of the saves: the first belongs to off, the second to
        // on.
        rig.f.server.queue("PUT", "/api/admin/goods/config", answers);
        rig.page->setShowSales(false);
        rig.page->setShowSales(true);
        // A later switch flip of the other field does not stop either.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.page->saving(), 10000);
        QTEST(rig.page->settings().showSales, "shown");
        // The settings and the widget are checked separately, since a fallback has to reach both.
        QTEST(rig.page->salesSwitch()->value(), "shown");
    }

    void failedTitleShowsTheOldTitle()
    {
        Rig rig(QJsonObject{{"title_zh", "甲"}});
        QVERIFY(rig.load());
        // Replaces the route only after the load, so just the save fails.
        rig.f.server.on("PUT", "/api/admin/goods/config", Answer::status(500));
        rig.page->commitTitle(QStringLiteral("乙"));
        // The new title shows before the answer arrives; the old one returns with the failure.
        QCOMPARE(rig.page->settings().title, u"乙"_qs);
        QTRY_COMPARE(rig.page->settings().title, u"甲"_qs);
        QCOMPARE(rig.page->titleInput()->lineEdit()->text(), u"甲"_qs);
        QCOMPARE(rig.page->saver()->state(), PtSaveState::failed);
    }

    void readOnlyWritesNothing()
    {
        Rig rig(pristine(), true);
        QVERIFY(rig.load());
        QVERIFY(!rig.page->titleInput()->lineEdit()->isEnabled());
        QVERIFY(!rig.page->salesSwitch()->isActive());
        rig.page->findChild<PtRow *>(QStringLiteral("goodsLayoutRow"))->tap();
        // Choosers still open in read-only mode, so the choices can be looked at.
        QCOMPARE(rig.page->openChooser(), u"layout"_qs);
        for (PtChoiceTile *t : rig.page->findChildren<PtChoiceTile *>(QStringLiteral("goodsLayoutTile")))
            t->tap();
        // After the taps the setters are called directly, so the page itself has to refuse them.
        rig.page->chooseLayout(QStringLiteral("horizontal"));
        rig.page->setShowStock(true);
        rig.page->commitTitle(QStringLiteral("x"));
        QTest::qWait(50);
        QCOMPARE(rig.page->settings().layout, u"vertical"_qs);
        QCOMPARE(rig.puts().size(), 0);
    }

    void aFailedConfigurationFailsTheLoad()
    {
        Rig rig(pristine());
        rig.f.server.on("GET", "/api/admin/goods/config", Answer::status(404));
        // The side reads failing too changes nothing of that.
        rig.f.server.on("GET", "/api/admin/goods", Answer::status(500));
        // Built by hand because load() waits for a GoodsPage, which does not appear when the
        // configuration fails.
        rig.view.reset(miniGoodsView(nullptr));
        auto *retry = static_cast<PtRow *>(nullptr);
        QTRY_VERIFY((retry = rig.view->findChild<PtRow *>(QStringLiteral("ptRetryRow"))) != nullptr);
        QCOMPARE(retry->settings().title, u"没拉到商品页设置,点这里重试"_qs);
        // The 404 gets wording of its own: the service lacks the feature.
        QCOMPARE(retry->settings().subtitle, u"服务没有这项功能"_qs);
    }

    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        // Applied before the view is built, so it is drawn in this mode from the start.
        AT::applyMode(mode);
        QJsonObject c = pristine();
        c.insert("show_stock", 1);
        Rig rig(c);
        QVERIFY(rig.load());
        QVERIFY(showExposed(*rig.view, QSize(1200, 860)));
        rig.page->toggleChooser(QStringLiteral("layout"));
        QTest::qWait(300);
        QVERIFY(rig.view->grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/goods_page_") + mode + QStringLiteral(".png")));
        // The second picture shows the left-side layout with the card chooser open, its tiles
        // dimmed.
        rig.page->chooseLayout(QStringLiteral("horizontal"));
        rig.page->toggleChooser(QStringLiteral("card"));
        QTest::qWait(300);
        QVERIFY(rig.view->grab().save(screenshotDir(QStringLiteral("storefront")) + QStringLiteral("/goods_page_side_") + mode + QStringLiteral(".png")));
        // The layout change started a save; it is waited for before the Rig goes away.
        QTRY_VERIFY(!rig.page->saving());
        // The mode is process-wide, so the slots that follow get the dark one again.
        AT::applyMode(QStringLiteral("dark"));
    }
};

MEWSTEAD_TEST(TestGoodsPage)
#include "test_goods_page.moc"
