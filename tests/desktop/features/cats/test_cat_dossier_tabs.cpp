/*
 * Drives a cat dossier window against a loopback server and checks what its tabs show and where a
 * press in them leads. The server belongs to the window fixture, so a test builds a DossierWindow
 * for cat 12 first, then adds its routes, calls settle(), and switches the panel to a tab by its
 * key. What the tab shows is read back through label texts, accessible names and object names,
 * with waiting checks where an answer may still be on its way. Navigation is read from a
 * WorkbenchController that is registered as the current one just before the press.
 */
#include "desktop/features/cats/dossier/dossier_pedigree_deal.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/pieces/monogram_seal.h"
#include "shared/core/utils/calendar_date.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>

using namespace dossier_test;

namespace {
// Takes the text of all QLabels below the root, hidden ones too, since findChildren() does not
// look at visibility. The result is a list of whole texts, so contains() on it matches a complete
// label and not a part of one.
QStringList texts(QWidget *root)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>())
        out << l->text();
    return out;
}
} // namespace

class TestCatDossierTabs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pedigreeTabRows()
    {
        const qint64 day = *CalendarDate::encode(QDate(2026, 3, 1));
        // Plan 1 names cat 12 on both sides and must come out once, as sire, with the mother's
        // name as partner. Plan 2 has the cat as mother and no father, so the partner falls back
        // to "种公" and the litter count takes the place of the date. Plan 3 belongs to cats 99 and
        // 98 and must drop out, which leaves the two rows and the "2 条" checked below.
        const QJsonArray plans{
            QJsonObject{{"id", 1}, {"status", 1}, {"father", QJsonObject{{"id", 12}}},
                        {"mother", QJsonObject{{"id", 12}, {"name", "自己"}}}, {"plane_breeding_date", day}},
            QJsonObject{{"id", 2}, {"status", 2}, {"mother", QJsonObject{{"id", 12}}}, {"production_count", 3}},
            QJsonObject{{"id", 3}, {"status", 0}, {"father", QJsonObject{{"id", 99}}}, {"mother", QJsonObject{{"id", 98}}}},
        };
        DossierWindow win("12", QJsonObject{{"id", 12}}, {}, plans, 0);
        // The kitten has an id and nothing else, so its tile has to fall back to "幼猫" for a name
        // and to a placeholder for a picture.
        win.f.server.on("GET", "/api/admin/cat/12/offspring-wall",
                        Answer::json(QJsonObject{{"generations", QJsonArray{QJsonObject{
                                                                     {"offspring", QJsonArray{QJsonObject{{"id", 40}}}}}}}}));
        win.settle();
        win.panel->setCurrentTab("pedigree");
        QWidget *tab = win.panel->tabBody();
        // The object name proves that the switch took place before the rows are searched for in
        // this body.
        QCOMPARE(tab->objectName(), QStringLiteral("dossier-tab-pedigree"));
        QStringList rows;
        for (QWidget *r : tab->findChildren<QWidget *>(QStringLiteral("dossier-breeding-record")))
            rows << r->accessibleName();
        // The accessible name packs partner, date or litter size, state and role into one string.
        // Comparing lists also fixes the order of the rows and fails on an extra one.
        QCOMPARE(rows, (QStringList{"与 自己|2026-03-01|待生产|sire", "与 种公|3 仔|已生产|dam"}));
        QVERIFY(texts(tab).contains(QStringLiteral("2 条")));
        QWidget *kitten = tab->findChild<QWidget *>(QStringLiteral("dossier-offspring"));
        QVERIFY(kitten);
        QCOMPARE(kitten->accessibleName(), QStringLiteral("幼猫"));
        // Without a picture the tile shows the cat thumbnail's placeholder, not a seal of the name.
        QVERIFY(kitten->findChild<NetImg *>(QStringLiteral("dossier-offspring-thumb")));
        QVERIFY(!kitten->findChild<MonogramSeal *>());
        // A kitten opens the list on itself, by its id.
        WorkbenchController controller;
        // Registered before the tap, so that the navigation lands on a controller the test can
        // read.
        controller.registerAsCurrent();
        OverlayWindow::tap(kitten);
        QCOMPARE(controller.intent().viewId, QStringLiteral("cats"));
        QCOMPARE(controller.stageSelection(), std::optional<QString>(QStringLiteral("40")));
        // The kitten's id travels as the stage selection, with no pick left waiting beside it.
        QVERIFY(!controller.pendingPick());
    }

    // Qt Test calls this before dealTab() and runs that once per row. A row holds only the fields
    // that decide the deal tab's state; the texts under "shown" must be present, and other texts
    // in the tab are not looked at.
    void dealTab_data()
    {
        QTest::addColumn<QJsonObject>("cat");
        QTest::addColumn<QStringList>("shown");
        // The icons the tab's buttons draw, by the font's names.
        QTest::addColumn<QStringList>("icons");
        // A price of "0" on a cat for sale counts as no price yet. The row "sold for 0" below is
        // the opposite case: there "0" is a real amount and shows as "¥0".
        QTest::newRow("for sale unpriced") << QJsonObject{{"category", 1}, {"price", "0"}}
                                           << QStringList{"未定价", "定价后才好上架"} << QStringList{"handshake"};
        // The service's decimal text is shown grouped and without empty decimals: "3500.00"
        // becomes "¥3,500".
        QTest::newRow("for sale") << QJsonObject{{"category", 1}, {"price", "3500.00"}}
                                  << QStringList{"¥3,500", "小程序按发布设置对外展示"} << QStringList{"handshake"};
        QTest::newRow("sold") << QJsonObject{{"category", 5}, {"sold_price", "8800"}} << QStringList{"¥8,800"}
                              << QStringList{};
        // With no sale date and no customer in the record, the tab says so in words and still
        // names the buyer's city.
        QTest::newRow("sold for 0") << QJsonObject{{"category", 5}, {"sold_price", "0"}, {"buyer_city", "杭州"}}
                                    << QStringList{"¥0", "成交日未登记 · 去了 杭州", "还没有登记家长"} << QStringList{};
        QTest::newRow("breeding") << QJsonObject{{"category", 3}} << QStringList{"种猫不上架"} << QStringList{};
        QTest::newRow("retired, priced") << QJsonObject{{"category", 4}, {"price", "800"}}
                                         << QStringList{"已定价,未上架"} << QStringList{};
        QTest::newRow("growing") << QJsonObject{{"category", 0}} << QStringList{"还没定价"} << QStringList{};
    }
    void dealTab()
    {
        QFETCH(QJsonObject, cat);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, icons);
        cat.insert("id", 12);
        DossierWindow win("12", cat);
        // No customer's file binds the cat.
        win.f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        win.settle();
        win.panel->setCurrentTab("deal");
        // The tab body is asked for again on each attempt, so a text that comes with a late
        // answer, or in a rebuilt body, is still found. The failure message lists what the tab did
        // show.
        for (const QString &t : shown)
            QTRY_VERIFY2(texts(win.panel->tabBody()).contains(t), qPrintable(t + u" in " + texts(win.panel->tabBody()).join(u'/')));
        QVERIFY(mewstead::test::settleFor(0));
        // An icon is drawn as a text of one character in the icon font, so longer texts are
        // skipped and the single character is compared with the named glyph. An icon drawn twice
        // is added twice and fails the comparison: two "handshake" glyphs do not equal a list of
        // one.
        QStringList drawn;
        for (const ScreenText &t : mewstead::test::screenTexts(win.panel->tabBody()))
            for (const QString &icon : icons)
                if (t.text.size() == 1 && mewstead::test::drawsIcon(t.text.at(0).unicode(), icon))
                    drawn << icon;
        QCOMPARE(drawn, icons);
    }

    // Every section's action link draws its 12-px glyph before its words.
    void sectionLinksDrawTheirGlyph_data()
    {
        // A row names the tab, the cat's category, the link's words and its glyph. The deal rows
        // need their own categories, because "改价" is looked for on a cat for sale (1) and "补录" on
        // a sold one (5).
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("icon");
        QTest::newRow("pedigree") << "pedigree" << 2 << "查看完整血统树" << "account_tree";
        QTest::newRow("records") << "records" << 2 << "记一笔" << "add";
        QTest::newRow("weights") << "health" << 2 << "记录体重" << "monitor_weight";
        QTest::newRow("diet") << "health" << 2 << "记口粮" << "add";
        QTest::newRow("price") << "deal" << 1 << "改价" << "sell";
        QTest::newRow("sale") << "deal" << 5 << "补录" << "edit_note";
        QTest::newRow("batch retouch") << "album" << 2 << "批量修图" << "auto_fix_high";
        QTest::newRow("ledger") << "album" << 2 << "去创作台拍它" << "videocam";
        QTest::newRow("record media add") << "album" << 2 << "随手记" << "add";
        QTest::newRow("record media wall") << "album" << 2 << "查看全部" << "arrow_forward";
    }
    void sectionLinksDrawTheirGlyph()
    {
        QFETCH(QString, tab);
        QFETCH(int, category);
        QFETCH(QString, link);
        QFETCH(QString, icon);
        const QJsonArray weights{QJsonObject{{"weight", "4000"}, {"created_at", kNow - 2 * kDayMs}},
                                 QJsonObject{{"weight", "4100"}, {"created_at", kNow - kDayMs}}};
        DossierWindow win("12", QJsonObject{{"id", 12}, {"category", category}}, weights);
        win.f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        win.settle();
        win.panel->setCurrentTab(tab);
        Clickable *found = nullptr;
        // The lambda is called anew on each attempt, so a link that is built after an answer
        // arrives is found as well. It matches by accessible name, which holds the words without
        // the glyph.
        QTRY_VERIFY([&] {
            for (Clickable *c : win.panel->tabBody()->findChildren<Clickable *>())
                if (c->accessibleName() == link)
                    found = c;
            return found != nullptr;
        }());
        // The glyph sits in a label of its own with a single character. The size check comes
        // first, so at(0) is not reached for an empty label.
        bool drawn = false;
        for (QLabel *l : found->findChildren<QLabel *>())
            drawn = drawn || (l->text().size() == 1 && mewstead::test::drawsIcon(l->text().at(0).unicode(), icon));
        QVERIFY2(drawn, qPrintable(link + u" without " + icon));
    }

    // A sold cat's 家长 is the customer whose file binds it: named in the deal tab (never
    // "还没有登记家长" then), opening that file; a bind or unbind told by the customers reads again.
    void aSoldCatNamesItsParent()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"category", 5}, {"sold_price", "8800"}});
        // A service that does not narrow by "cat_id" answers others too: only the cat's own count.
        const QJsonArray users{QJsonObject{{"id", 201}, {"user_name", "林女士"}, {"phone", "13812345600"},
                                           {"cats", QJsonArray{QJsonObject{{"id", 12}, {"name", "松饼"}}}}},
                               QJsonObject{{"id", 202}, {"user_name", "周先生"}, {"cats", QJsonArray{QJsonObject{{"id", 13}}}}}};
        win.f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"code", 0}, {"list", users}}));
        win.settle();
        win.panel->setCurrentTab("deal");
        QWidget *tab = win.panel->tabBody();
        // The parent is shown after the customers' answer is in, hence the wait. Exactly one card
        // means that customer 202, whose file holds cat 13, was left out.
        QTRY_COMPARE(tab->findChildren<QWidget *>("dossier-parent").size(), 1);
        QVERIFY(texts(tab).contains(u"林女士"_qs));
        QVERIFY(!texts(tab).contains(u"周先生"_qs));
        QVERIFY(!texts(tab).contains(u"还没有登记家长"_qs));
        // The request still asks for this cat's customers, although the tab also sorts out the
        // answer by itself.
        QCOMPARE(win.f.server.requestsTo("/api/admin/users").last().queryValue("cat_id"), u"12"_qs);
        WorkbenchController controller;
        controller.registerAsCurrent();
        QWidget *parent = tab->findChild<QWidget *>("dossier-parent");
        // The press goes to the card's place on screen, so the card must be visible first.
        QTRY_VERIFY(parent->isVisible());
        win.clickOn(parent);
        QTRY_COMPARE(controller.intent().viewId, u"userDetail"_qs);
        QCOMPARE(controller.intent().params.value("id").toString(), u"201"_qs);

        // The customer unbinds it: the tab reads its 家长 again and has none.
        win.f.server.on("GET", "/api/admin/users", Answer::json(QJsonObject{{"code", 0}, {"list", QJsonArray{}}}));
        // The empty answer is in place before the change is told; the other way round, the tab
        // could read the old list again. The change carries the customer's id, 201, and not the
        // cat's.
        RecordChanges::instance().tell(RecordChanges::customer, u"201"_qs);
        // tabBody() is asked for again here, so the check does not rely on the body held in `tab`
        // still being the one shown.
        QTRY_VERIFY(texts(win.panel->tabBody()).contains(u"还没有登记家长"_qs));
    }
};

// The test class is declared in a .cpp, so its generated meta-object code has to be included here;
// Qt Test finds the test slots through it.
MEWSTEAD_TEST(TestCatDossierTabs)
#include "test_cat_dossier_tabs.moc"
