// Pictures of the recipe and drug pages, their two dialogs and the assistant's two
// treatment cards for a person to look at (build/screenshots/treatment), in the dark
// and the light look; each is also read for what it must show: the list columns'
// widths and fill, the usage days' date column, the dialogs' fills and words.
#include "desktop/features/treatment/tx_agent_cards.h"
#include "desktop/features/treatment/tx_desk.h"
#include "desktop/features/treatment/recipes/tx_drugs_page.h"
#include "desktop/features/treatment/recipes/tx_recipes_page.h"
#include "desktop/features/treatment/room/tx_room_settings_dialog.h"
#include "desktop/features/treatment/recipes/tx_spec_conflict_dialog.h"
#include "desktop/features/treatment/tx_drug_list.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/shared/domain/treatment/treatment_fixtures.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QBoxLayout>
#include <QTest>

using namespace mewstead::test;
using treatment_test::json;

namespace {

// Recipe 5 comes first and is the one the page opens by itself. It has two lines, which is why
// tx-rx-row-1, counted from 0, exists. Between them the recipes cover a dose per kg, a fixed dose
// and weight bands; a band without max_kg has no upper limit.
const char *kRecipes = "{\"recipes\": [{\"id\": 5, \"name\": \"上呼吸道(鼻支)\", \"days_min\": 5, \"days_max\": 7,"
                       " \"times_per_day\": 2, \"items\": [{\"name\": \"阿莫西林克拉维酸钾\", \"mg_per_kg\": 12.5,"
                       " \"strength_mg\": 50, \"unit\": \"片\", \"usage_note\": \"饭后\"},"
                       " {\"name\": \"益生菌\", \"rule\": \"fixed\", \"fixed\": \"1 包\"}]},"
                       " {\"id\": 6, \"name\": \"驱虫\", \"days_max\": 1, \"items\": [{\"name\": \"吡喹酮\", \"rule\": \"bands\","
                       " \"bands\": [{\"max_kg\": 2.5, \"dose\": \"1/2 片\"}, {\"dose\": \"1 片\"}]}]}]}";
// One line for each dose rule and one warning, so a single picture shows all three kinds of line
// in the draft state. The third line is the one that gets ticked below.
const char *kDraft = "{\"draft\": {\"name\": \"皮肤真菌\", \"times_per_day\": 2, \"items\": ["
                     "{\"name\": \"伊曲康唑\", \"rule\": \"per_kg\", \"mg_per_kg\": 5},"
                     "{\"name\": \"驱虫\", \"rule\": \"bands\", \"bands\": [{\"max_kg\": 3, \"dose\": \"1/2 片\"}, {\"dose\": \"1 片\"}]},"
                     "{\"name\": \"洗剂\", \"rule\": \"fixed\", \"fixed\": \"每周 2 次\"}]},"
                     " \"warnings\": [\"第一味药的规格没看清\"]}";
// One entry for each category. The later ones leave out fields such as strength_mg, active_plans
// or kind, so the page is also drawn with incomplete drugs.
const char *kLibrary = "{\"drugs\": [{\"id\": 4, \"name\": \"阿莫西林克拉维酸钾\", \"category\": \"drug\", \"kind\": \"oral\","
                       " \"strength_mg\": 50, \"unit\": \"片\", \"usage_note\": \"饭后\", \"use_count\": 14, \"active_plans\": 1},"
                       " {\"id\": 7, \"name\": \"猫三联\", \"category\": \"vaccine\", \"kind\": \"injection\", \"unit\": \"支\","
                       " \"use_count\": 6}, {\"id\": 9, \"name\": \"吡喹酮\", \"category\": \"dewormer\", \"unit\": \"片\"}]}";
// Includes an empty room and cats without a room. 房间 is the group in use; 笼位 is the last group
// offered, and the dialog test waits for its widget.
const char *kRooms = "{\"rooms\": [{\"tag_id\": 31, \"name\": \"1 号房\", \"count\": 4},"
                     " {\"tag_id\": 32, \"name\": \"2 号房\", \"count\": 0}, {\"tag_id\": 33, \"name\": \"隔离间\", \"count\": 1}],"
                     " \"unassigned\": {\"count\": 2}, \"settings\": {\"room_group\": \"房间\"},"
                     " \"tag_groups\": [{\"name\": \"房间\"}, {\"name\": \"特征\"}, {\"name\": \"笼位\"}]}";

void serve(LoopbackServer &s)
{
    s.on("GET", "/api/admin/treatment-recipes", Answer::json(json(kRecipes).toObject()));
    s.on("GET", "/api/admin/treatment-drugs", Answer::json(json(kLibrary).toObject()));
    // The wildcard answers for whichever drug the page selects. The first day is what the drug
    // picture is searched for: 2025-03-02 appears as 03-02, seq 3 as 第 3 天, and cat_count 2 as 2
    // 只.
    s.on("GET", "/api/admin/treatment-drugs/*",
         Answer::json(json("{\"days\": [{\"date\": \"2025-03-02\", \"cat_count\": 2, \"plan_title\": \"上呼吸道(鼻支)\","
                           " \"seq\": 3}, {\"date\": \"2025-03-01\", \"cat_count\": 2, \"plan_title\": \"上呼吸道(鼻支)\","
                           " \"seq\": 2}]}")
                          .toObject()));
    s.on("GET", "/api/admin/treatment-rooms", Answer::json(json(kRooms).toObject()));
}

// Content built into a shown widget shows one turn later (its layout shows it queued):
// wait until the named part is on screen, then let the rest catch up.
void settle(QWidget *root, const QString &part)
{
    // The part is looked up again on every try and its pointer is not kept, because a page may
    // rebuild its content while this waits.
    QTRY_VERIFY(root->findChild<QWidget *>(part) && root->findChild<QWidget *>(part)->isVisible());
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A page's list column: `width` wide, the panel colour under its tiles, a hairline at its right.
void listColumn(QWidget *col, int width)
{
    // The check macros return from this helper only: after a failure the test is marked as failed,
    // but the caller goes on with its next line.
    QVERIFY(col);
    QCOMPARE(col->width(), width);
    // Both samples lie 4 above the bottom edge, where the tiles do not reach as long as the list
    // is short. Longer fixture lists could cover these points.
    QCOMPARE(drawnColourAt(col, QPoint(4, col->height() - 4)).name(QColor::HexArgb), AT::panel.name(QColor::HexArgb));
    QCOMPARE(drawnColourAt(col, QPoint(col->width() - 1, col->height() - 4)).name(QColor::HexArgb),
             AT::hairline.name(QColor::HexArgb));
}

// A treatment dialog: opaque, on the surface colour.
void txFrame(QWidget *frame)
{
    QVERIFY(frame);
    // The two readers return a description of what is wrong, or empty text when nothing is, so the
    // text doubles as the failure message.
    const QString seen = seeThroughText(frame);
    QVERIFY2(seen.isEmpty(), qPrintable(seen));
    const QString fill = fillDiffers(frame, AT::surface);
    QVERIFY2(fill.isEmpty(), qPrintable(fill));
}

// For example, dark and recipe-editor give dark-recipe-editor.png, so the two looks do not
// overwrite each other's pictures.
QString shot(const QString &mode, const QString &name)
{
    return screenshotDir(QStringLiteral("treatment")) + u'/' + mode + u'-' + name + QStringLiteral(".png");
}

} // namespace

class TestTxRecipeShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void pictures()
    {
        QFETCH(QString, mode);
        // Set before any widget is built, so that the widgets are created with the colours of this
        // look.
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        {
            // The editor on a draft read from a photo: warnings, the "核对" column, the blocker.
            OverlayWindow win(WindowSetup{.size = QSize(1280, 900), .themed = true});
            TxDesk desk;
            auto *page = new TxRecipesPage(&desk, &win.w);
            page->setGeometry(win.w.rect());
            page->show();
            // No click is needed: the page opens the first recipe once the list has loaded, so
            // this also waits for the request.
            QTRY_COMPARE(page->form().openId, 5);
            settle(page, QStringLiteral("tx-rx-row-1"));
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode, QStringLiteral("recipe-editor"))));
                // A page of 900 or more keeps the list at its most, 280, on the panel colour (read
                // below the tiles) with a hairline at its right.
                QWidget *list = page->findChild<QWidget *>(QStringLiteral("tx-recipe-list"));
                // In window coordinates, unlike the samples in listColumn(), which are relative to
                // the column itself.
                const QRect r = drawn.rectOf(list);
                QCOMPARE(r.width(), 280);
                const Look &look = lookOf(mode);
                // A strip 280 - 24 = 256 wide and 28 high that starts about 40 above the bottom.
                // The 12 left free at the sides keeps the hairline out of the fill.
                QCOMPARE(drawn.fillIn(QRect(r.left() + 12, r.bottom() - 40, r.width() - 24, 28)), look.panel);
                // The line may be drawn on the last pixel column of the list or on the one just
                // after it, so both are counted together. Half the height is enough, which leaves
                // room for partly covered or blended pixels.
                QVERIFY2(drawn.countIn(QRect(r.right(), r.top(), 1, r.height()), look.hairline) + drawn.countIn(QRect(r.right() + 1, r.top(), 1, r.height()), look.hairline) >= r.height() / 2,
                         qPrintable(colourText(drawn.at(QPoint(r.right(), r.center().y()))) + u" / "_qs + colourText(drawn.at(QPoint(r.right() + 1, r.center().y())))));
            }
            listColumn(page->findChild<QWidget *>(QStringLiteral("tx-recipe-list")), 280);
            {
                // A drug line's eight cells: spec 92, rule 112, times 56, use 70, actions 56; the
                // name, amount and trial share the rest 11 : 13 : 12; 14 between the first seven,
                // the actions right after the trial.
                QWidget *line = page->findChild<QWidget *>(QStringLiteral("tx-rx-row-1"));
                QVERIFY(line && line->layout());
                QList<QRect> cells;
                // Layout items without a widget, such as spacers, are skipped; the gaps between
                // cells are measured from the geometry instead.
                for (int i = 0; i < line->layout()->count(); ++i)
                    if (QWidget *w = line->layout()->itemAt(i)->widget())
                        cells.append(w->geometry());
                QCOMPARE(cells.size(), 8);
                const int fixed[8] = {0, 92, 112, 0, 56, 70, 0, 56};
                const int shares[8] = {11, 0, 0, 13, 0, 0, 12, 0};
                const int free = line->width() - (92 + 112 + 56 + 70 + 56) - 6 * 14;
                for (int i = 0; i < 8; ++i) {
                    const int want = fixed[i] > 0 ? fixed[i] : free * shares[i] / 36;
                    QVERIFY2(qAbs(cells.at(i).width() - want) <= 1,
                             qPrintable(QStringLiteral("cell %1: %2 wide, want %3").arg(i).arg(cells.at(i).width()).arg(want)));
                    // QRect::right() is left + width - 1, so one more has to be subtracted to get
                    // the real gap. It is 14 up to cell 6 and 0 before cell 7, the actions.
                    if (i > 0)
                        QCOMPARE(cells.at(i).left() - cells.at(i - 1).right() - 1, i < 7 ? 14 : 0);
                }
                QVERIFY(line->width() >= 860 && line->width() <= 980);
            }
            const TxPhotoDraft draft = TxPhotoDraft::fromJson(json(kDraft).toObject());
            // The draft travels the way a page would pass it on: as a command on the desk, which
            // the recipes page picks up, and not by filling the form directly.
            desk.command(TxCommand{QStringLiteral("newRecipe"), {}, {}, draft.draft, draft.warnings});
            // An openId of 0 marks a recipe that has not been saved, so this waits until the draft
            // has replaced recipe 5.
            QTRY_COMPARE(page->form().openId, 0);
            // The form is plain data and does not repaint by itself, so redraw() has to follow.
            // One ticked line beside two unticked ones puts both states in the picture.
            page->form().rows[2].confirmed = true;
            page->redraw();
            settle(page, QStringLiteral("tx-rx-confirm-2"));
            QVERIFY(win.w.grab().save(shot(mode, QStringLiteral("recipe-draft"))));
            // The desk is declared after the window and so is destroyed before it. Left to its
            // parent, the page would outlive the desk it points to; deleting it here avoids that.
            delete page;
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(1100, 720), .themed = true});
            TxDesk desk;
            auto *page = new TxDrugsPage(&desk, &win.w);
            page->setGeometry(win.w.rect());
            page->show();
            QTRY_VERIFY(page->drugs());
            // The usage days come from a request of their own, so having the drugs is not enough
            // to know that they are on the page.
            QTRY_VERIFY(page->findChild<QWidget *>(QStringLiteral("tx-drug-usage")));
            page->edit(QStringLiteral("spec"));
            settle(page, QStringLiteral("tx-drug-mg"));
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, QStringLiteral("drug-editing"))));
            // The drugs' list at its most, 320; the usage days: the date in a 64-wide column, 8
            // before the day's text, the cat count after it.
            QWidget *strength = page->findChild<QWidget *>(QStringLiteral("tx-drug-mg"));
            QCOMPARE(strength->width(), 90);
            QWidget *column = nullptr;
            // Climbs from the field to the page's direct child that contains it. column ends up as
            // the part with the drug's details, which the next loop must leave out.
            for (QWidget *w = strength; w && w != page; w = w->parentWidget())
                column = w;
            // Of the remaining direct children, those narrower than half the page, 550 here, are
            // taken to be the list.
            for (QWidget *c : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
                if (c->isVisible() && c != column && c->width() < page->width() / 2)
                    QCOMPARE(c->width(), 320);
            const QRectF date = drawn.placeOf(u"03-02"), text = drawn.placeOf(u"上呼吸道(鼻支) · 第 3 天");
            QVERIFY2(!date.isNull() && !text.isNull(), qPrintable(drawn.wordsText()));
            // The distance between the two left edges is the date column plus the gap, 72, however
            // wide the date's own text is. Text positions can be fractional, so the difference is
            // rounded first.
            QCOMPARE(qRound(text.left() - date.left()), 64 + 8);
            QVERIFY(drawn.shows(u"2 只"));
            QWidget *drugs = page->findChild<TxDrugList *>();
            QVERIFY(drugs);
            // TxDrugList is only the content; the width, the fill and the hairline belong to the
            // column around it.
            listColumn(drugs->parentWidget(), 320);
            delete page;
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 760), .themed = true});
            TxDesk desk;
            // Finished before the dialog opens, so that the desk already holds the rooms and tag
            // groups to be shown.
            await(desk.loadRooms());
            auto showing = showTxRoomSettingsDialog(&win.w, &desk);
            QTRY_VERIFY(win.route());
            settle(win.route(), QStringLiteral("tx-rm-group-笼位"));
            // During the fade the dialog is blended with what lies behind it, and the opacity and
            // fill checks below would read mixed colours.
            QVERIFY(settleFor(350)); // the dialog's opening fade
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, QStringLiteral("room-settings"))));
            MEWSTEAD_VERIFY_NO_FAULTS(seeThroughText(win.route()->view()));
            for (const char *words : {"号房", "隔离间", "+ 添加房间", "删除房间不会删猫，里面的猫回到未分房", "完成"})
                QVERIFY2(drawn.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + drawn.wordsText())));
            txFrame(win.route()->view());
            // Nobody presses a button, so the dialog is closed from here. Its task has to end
            // before the desk and the window leave scope, which is why it is awaited next.
            win.route()->maybePop();
            await(std::move(showing));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(900, 600), .themed = true});
            // A fractional strength, to see that 62.5 is shown in full next to 50.
            const TxSpecConflict conflict(QStringLiteral("「阿莫西林克拉维酸钾」的规格和药品库里的不一样"),
                                          QStringLiteral("阿莫西林克拉维酸钾"), 4, QStringLiteral("50 mg/片"),
                                          QStringLiteral("62.5 mg/片"));
            auto asking = showTxSpecConflictDialog(&win.w, conflict);
            QTRY_VERIFY(win.route());
            settle(win.route(), QStringLiteral("tx-conflict-library"));
            QVERIFY(settleFor(350)); // the dialog's opening fade
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, QStringLiteral("spec-conflict"))));
            MEWSTEAD_VERIFY_NO_FAULTS(seeThroughText(win.route()->view()));
            QVERIFY2(drawn.shows(u"50 mg/片") && drawn.shows(u"62.5 mg/片"), qPrintable(drawn.wordsText()));
            txFrame(win.route()->view());
            win.route()->maybePop();
            // The answer is ignored; awaiting only makes sure that the dialog's coroutine is done
            // before its window is destroyed.
            await(std::move(asking));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(760, 300), .themed = true});
            auto *row = new QWidget(&win.w);
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(20, 20, 20, 20);
            h->setSpacing(20);
            // The long text is there to show how the card wraps. Equal stretch shares the 760 - 2
            // * 20 - 20 = 700 between the cards, 350 apiece unless one needs more, and the top
            // alignment lets them keep different heights.
            h->addWidget(new TxPlanCard(TxPlanCardData{12, QStringLiteral("团子 · 上呼吸道(鼻支)"),
                                                       QStringLiteral("团子、奶糖、可乐 3 只猫 · 每天 2 次 · 5 ~ 7 天 · 今天 09:00 起,"
                                                                      "第 5 天还流鼻涕就喂满 7 天,饭后给,吃完拍照发群里,"
                                                                      "有异常(吐、不吃)先停")}),
                         1, Qt::AlignTop);
            // Built through the lookup by tool name and result, so the picture also covers the
            // choice of card. The second item has a fixed rule but no amount, so that case is
            // drawn as well.
            h->addWidget(TxAgentCards::widgetOf(QStringLiteral("read_treatment_prescription"),
                                                json("{\"card\": {\"kind\": \"treatment_recipe_draft\","
                                                     " \"warnings\": [\"a\", \"b\"]},"
                                                     " \"draft\": {\"name\": \"皮肤真菌\", \"times_per_day\": 2,"
                                                     " \"days_max\": 14, \"items\": [{\"name\": \"伊曲康唑\", \"rule\": \"per_kg\","
                                                     " \"mg_per_kg\": 5}, {\"name\": \"洗剂\", \"rule\": \"fixed\"}]}}")),
                         1, Qt::AlignTop);
            // The window has no layout for this row, so its size has to be set by hand.
            row->setGeometry(win.w.rect());
            row->show();
            settle(row, QStringLiteral("tx-card-use"));
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode, QStringLiteral("agent-cards"))));
            for (const char *words : {"团子 · 上呼吸道(鼻支)", "皮肤真菌", "伊曲康唑"})
                QVERIFY2(drawn.shows(QString::fromUtf8(words)), qPrintable(words + (u" not in "_qs + drawn.wordsText())));
        }
        // The look is shared by the whole process and outlasts this slot, so the run ends with
        // dark set again.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included in the
// same file, after the class.
MEWSTEAD_TEST(TestTxRecipeShots)
#include "test_tx_recipe_shots.moc"
