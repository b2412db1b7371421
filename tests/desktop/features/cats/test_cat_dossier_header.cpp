/*
 * Opens a cat's dossier panel against a fake server and checks what its header shows and sends. A
 * test hands the cat record, and where needed its weights, plans and offspring count, to a
 * DossierWindow, lets the window load, then compares the header's facts, labels and buttons with
 * exact text. Tests of actions go on to start a menu entry or method, answer the sheet or
 * confirmation it opens, wait for it to finish and read the requests the server recorded.
 * Process-wide state such as the weight unit, the poster hook and an environment variable is set
 * or put back by the tests themselves, so that one case does not colour the next.
 */
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_header.h"
#include "desktop/app/prefs/weight_unit_pref.h"
#include "desktop/app/hooks/poster_hooks.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/theme/at.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/form_sheet.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "tests/support/screen/icon_names.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/screen/screen_texts.h"
#include "tests/desktop/features/cats/dossier_fixture.h"
#include "tests/support/test_registry.h"

#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QGuiApplication>
#include <QTest>

using namespace mewstead::test;
using namespace dossier_test;

namespace {

// Builds one weight record. The tests pass created_at values such as 1 and 2 because only their
// order matters: the larger one is the latest weighing.
QJsonObject weight(double grams, qint64 at)
{
    return QJsonObject{{"weight", grams}, {"created_at", at}};
}

} // namespace

// Qt Test runs the private slots by name: a slot ending in _data fills the table for the slot with
// the same name, which then runs once per row. A renamed test therefore needs its _data slot
// renamed with it.
class TestCatDossierHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test row. The expected texts are written in grams, so a unit
    // left over from elsewhere would break them.
    void init() { WeightUnitPref::setUnit(WeightUnit::grams); }

    // Rows spell a fact as label=value, with an optional part after a bar: the change since the
    // previous weighing, or the action offered when there is no value.
    void factStrip_data()
    {
        QTest::addColumn<QJsonObject>("cat");
        QTest::addColumn<QJsonArray>("weights");
        QTest::addColumn<QJsonArray>("plans");
        QTest::addColumn<int>("offspring");
        QTest::addColumn<QString>("weightFact");
        QTest::addColumn<QString>("stateFact");
        // The base record for the female rows. A price of "0" counts as no price, hence 未定价
        // wherever a row leaves it alone.
        const QJsonObject female{{"id", 12}, {"name", "雪球"}, {"sex", 2}, {"category", 2}, {"price", "0"}};
        QTest::newRow("no weights, unpriced")
            << female << QJsonArray{} << QJsonArray{} << 0 << "最近体重=未称|记一笔" << "售价=未定价";
        // 3000.3 − 3000 is 0.3 g, which would round to a change of zero, so the fact carries no
        // change part and the weight itself is rounded to 3000 g.
        QTest::newRow("a change under half a gram")
            << female << QJsonArray{weight(3000, 1), weight(3000.3, 2)} << QJsonArray{} << 0 << "最近体重=3000 g"
            << "售价=未定价";
        // The newest weight is listed first here and last in the loss row, so the result must come
        // from created_at and not from list position: 3200 − 3000 gives +200 g. The price
        // "3500.00" loses its empty decimals and gains a thousands separator.
        QTest::newRow("a gain")
            << withKeys(female, {{"price", "3500.00"}}) << QJsonArray{weight(3200, 2), weight(3000, 1)} << QJsonArray{}
            << 0 << "最近体重=3200 g|+200 g" << "售价=¥3,500";
        // The later weighing is 3000 g, so the change is 3000 − 3200 = −200 g. The sign is the
        // typographic minus, not a hyphen, and the comparison is exact.
        QTest::newRow("a loss") << female << QJsonArray{weight(3200, 1), weight(3000, 2)} << QJsonArray{} << 0
                                << "最近体重=3000 g|−200 g" << "售价=未定价";
        // The breeding day counts as day 1, so a date 40 days back is day 41. The plan belongs to
        // this cat through its mother's id, and the pregnancy takes the cell that otherwise shows
        // the price.
        QTest::newRow("pregnant on day 41")
            << female << QJsonArray{weight(3000, 1)}
            << QJsonArray{QJsonObject{{"status", 1}, {"actual_breeding_date", kNow - 40 * kDayMs},
                                      {"mother", QJsonObject{{"id", 12}}}}}
            << 0 << "最近体重=3000 g" << "妊娠=第 41 天";
        // The plan is matched through the father's id this time, and the mate's name from the plan
        // is put before the label. 13 days back gives day 14.
        QTest::newRow("a stud whose mate is pregnant")
            << QJsonObject{{"id", 12}, {"sex", 1}, {"category", 3}} << QJsonArray{}
            << QJsonArray{QJsonObject{{"status", 1}, {"actual_breeding_date", kNow - 13 * kDayMs},
                                      {"father", QJsonObject{{"id", 12}}}, {"mother", QJsonObject{{"id", 30}, {"name", "珍珠"}}}}}
            << 0 << "最近体重=未称|记一笔" << "珍珠 妊娠=第 14 天";
        QTest::newRow("a stud with seven kittens")
            << QJsonObject{{"id", 12}, {"sex", 1}, {"category", 3}} << QJsonArray{} << QJsonArray{} << 7
            << "最近体重=未称|记一笔" << "后代=7 只";
        // Category 5 changes the label from 售价 to 成交价, and a missing price then reads 未登记 instead
        // of 未定价.
        QTest::newRow("sold without a price")
            << QJsonObject{{"id", 12}, {"category", 5}} << QJsonArray{} << QJsonArray{} << 0 << "最近体重=未称|记一笔"
            << "成交价=未登记";
    }
    void factStrip()
    {
        QFETCH(QJsonObject, cat);
        QFETCH(QJsonArray, weights);
        QFETCH(QJsonArray, plans);
        QFETCH(int, offspring);
        QFETCH(QString, weightFact);
        QFETCH(QString, stateFact);
        DossierWindow win("12", cat, weights, plans, offspring);
        win.settle();
        const QStringList facts = win.facts();
        // The size is checked first because at() needs a valid index; a failed QCOMPARE leaves the
        // test here. The order of the five cells is fixed, with the state-dependent one last.
        QCOMPARE(facts.size(), 5);
        QCOMPARE(facts.at(0), QStringLiteral("年龄=未登记"));
        QCOMPARE(facts.at(1), weightFact);
        QCOMPARE(facts.at(2), QStringLiteral("品种=未设置"));
        QCOMPARE(facts.at(3), QStringLiteral("血统定级=待定"));
        QCOMPARE(facts.at(4), stateFact);
        // The pill beside the name says the same: the mate's pregnancy on a sire's dossier.
        if (stateFact.contains(u"妊娠")) {
            QWidget *pill = win.panel->findChild<QWidget *>(QStringLiteral("dossier-status"));
            QVERIFY(pill);
            // Both sides are booleans: a male's pill must start with 配偶, and a female's must not,
            // since the pregnancy is her own.
            QCOMPARE(pill->accessibleName().startsWith(u"配偶"), cat.value("sex").toInt() == 1);
        }
    }

    // A cell too narrow for the weight and its change draws the weight whole and lets the change
    // go (it drew "5344…").
    void aNarrowCellKeepsTheFigureWhole()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}}, QJsonArray{weight(5344, 2), weight(3000, 1)});
        win.settle();
        // The fact still holds both parts, 5344 − 3000 = 2344. What gives way in a narrow cell is
        // only the drawing, so the test goes on to read the painted text.
        QCOMPARE(win.facts().at(1), QStringLiteral("最近体重=5344 g|+2344 g"));
        QWidget *cell = nullptr;
        for (QWidget *c : win.panel->header()->findChildren<QWidget *>(QStringLiteral("dossier-fact")))
            if (c->accessibleName() == u"最近体重")
                cell = c;
        QVERIFY(cell);
        cell->resize(96, cell->height());
        QStringList painted;
        for (const mewstead::test::ScreenText &t : mewstead::test::screenTexts(cell))
            painted << t.text;
        QVERIFY2(painted.contains(QStringLiteral("5344 g")), qPrintable(painted.join(u" | ")));
        // The pieces are joined without a separator and searched as one string, so an ellipsis in
        // whichever piece fails the test.
        QVERIFY(!painted.join(QString()).contains(u'…'));
    }

    // Until the side lists answer, the facts they feed are loading bars and the timeline a
    // skeleton, never "未称" or "还没有任何记录"; then the answer shows (a failed list: "没读到").
    void sideListsLateOrFailing_data()
    {
        // The status is what the weight list answers with once released. The other lists answer
        // normally in both rows, which is why the price and the empty timeline are expected either
        // way.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("weightFact");
        QTest::newRow("late") << 200 << "最近体重=未称|记一笔";
        QTest::newRow("failing") << 500 << "最近体重=没读到|重试";
    }
    void sideListsLateOrFailing()
    {
        QFETCH(int, status);
        QFETCH(QString, weightFact);
        DossierWindow d(u"12"_qs, QJsonObject{{"id", 12}, {"name", "团子"}, {"category", 1}, {"price", "3000"}}, {}, {}, 0, 760,
                        false, status, true);
        // The record has to be in while a side-list request is still held back; only then does the
        // header exist with some of its facts still waiting.
        QTRY_VERIFY(d.panel->hasRecord());
        QCOMPARE(d.f.server.heldCount(), 1);
        // Reads the header's facts afresh on each call, so the same lambda serves before and after
        // the release.
        const auto loadingFacts = [&d] {
            QStringList out;
            for (const DossierFact &fact : d.panel->header()->facts())
                if (fact.loading)
                    out << fact.label;
            return out;
        };
        // The price came with the record, yet its cell still loads: that cell may turn out to show
        // a pregnancy or an offspring count, which the side lists decide.
        QCOMPARE(loadingFacts(), (QStringList{u"最近体重"_qs, u"售价"_qs}));
        const auto saysNone = [&d] {
            // isVisibleTo asks whether the widget would show if the panel did, so a hidden empty
            // state does not count and the result does not hang on the window being on screen.
            for (EmptyState *e : d.panel->findChildren<EmptyState *>())
                if (e->isVisibleTo(d.panel) && e->titleText() == u"还没有任何记录"_qs)
                    return true;
            return false;
        };
        QVERIFY(!saysNone());
        d.f.server.releaseHeld();
        // A round with a failed list is stored as well, so this reaches 1 in both rows. The plain
        // checks that follow do not retry and rely on this wait.
        QTRY_COMPARE(d.panel->auxStored(), 1);
        QVERIFY(loadingFacts().isEmpty());
        QVERIFY(d.facts().contains(weightFact));
        QVERIFY(d.facts().contains(u"售价=¥3,000"_qs));
        QTRY_VERIFY(saysNone()); // the care records answered, empty (a failed weight list adds no moment)
    }

    void unreadPlansShowUnderPregnancy()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"category", 0}});
        // Set before settle() so that the first reading of the plans fails. Without the plans the
        // panel cannot tell whether the cat is pregnant, so the cell must not fall back to the
        // price.
        win.f.server.on("GET", "/api/admin/cat/planes", Answer::status(500));
        win.settle();
        QCOMPARE(win.facts().at(4), QStringLiteral("妊娠=没读到|重试"));
        // Tapping the cell runs all four side lists again.
        win.f.server.on("GET", "/api/admin/cat/planes", Answer::json(QJsonObject{{"list", QJsonArray{}}}));
        // Calls the cell's handler directly. The first load stored one round, so the retry brings
        // the count to 2; with an empty plan list the cell then goes back to the price.
        win.panel->header()->facts().at(4).onTap();
        QTRY_COMPARE(win.panel->auxStored(), 2);
        QCOMPARE(win.facts().at(4), QStringLiteral("售价=未定价"));
    }

    void narrowWidthsStackTheHeader_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        // The two rows sit on either side of the switch: 520 is still wide, 519 is stacked.
        QTest::newRow("520") << 520 << true;
        QTest::newRow("519") << 519 << false;
    }
    void narrowWidthsStackTheHeader()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
        win.settle();
        // The panel's margins are 28 on each side.
        win.panel->resize(width + 56, win.panel->height());
        QTRY_COMPARE(win.panel->header()->width(), width);
        QTRY_COMPARE(win.panel->header()->wide(), wide);
        QWidget *cover = win.panel->header()->findChild<QWidget *>(QStringLiteral("dossier-cover"));
        QVERIFY(cover);
        // The cover is looked up again on each retry, so the check follows the widget that is
        // current after the layout has changed. Stacked, the cover is larger (300) than beside the
        // text (219).
        QTRY_COMPARE(win.panel->header()->findChild<QWidget *>(QStringLiteral("dossier-cover"))->width(), wide ? 219 : 300);
    }

    // A name longer than its row is cut with an ellipsis; the sex mark and the pill stay in view.
    void longNameIsCut()
    {
        // Sixty characters, far more than the row can hold.
        const QString longName = QStringLiteral("雪球").repeated(30);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", longName}, {"sex", 2}, {"category", 1}});
        win.settle();
        DossierHeader *h = win.panel->header();
        auto *name = qobject_cast<QLabel *>(h->findChild<QWidget *>(QStringLiteral("dossier-name")));
        QWidget *sex = h->findChild<QWidget *>(QStringLiteral("dossier-sex"));
        QWidget *pill = h->findChild<QWidget *>(QStringLiteral("dossier-status"));
        QVERIFY(name && sex && pill);
        QTRY_VERIFY(name->isVisible() && pill->isVisible());
        // text() keeps the full name while shownText() gives what is drawn, so the cut must happen
        // in painting and not by shortening the label's text.
        QCOMPARE(name->text(), longName);
        auto *shown = dynamic_cast<DossierName *>(name);
        QVERIFY(shown);
        QTRY_VERIFY(shown->shownText().endsWith(u'…'));
        QVERIFY(shown->shownText().startsWith(QStringLiteral("雪球")));
        // Edges are mapped into the header's coordinates because the widgets may have different
        // parents: the pill's right edge must lie within the header, and the sex mark must start
        // at or after the name's right edge.
        QVERIFY(pill->mapTo(h, QPoint(pill->width(), 0)).x() <= h->width());
        QVERIFY(sex->mapTo(h, QPoint(0, 0)).x() >= name->mapTo(h, QPoint(name->width(), 0)).x());
    }

    // The tab bar pinned over a scrolling dossier paints its ground: what scrolls under it stays hidden.
    void pinnedTabBarHidesWhatScrollsUnder()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}}, {}, {}, 0, 760, true);
        win.settle();
        QWidget *bar = win.panel->tabBar();
        QTRY_VERIFY(bar->isVisible());
        QImage img(bar->size(), QImage::Format_ARGB32);
        // Magenta stands for content scrolling underneath. DrawChildren without
        // DrawWindowBackground keeps render() from filling in a background by itself, so the
        // magenta disappears only where the bar paints its own ground.
        img.fill(Qt::magenta);
        bar->render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        // Samples a point near the right edge. rgb() reports an opaque colour, so alpha plays no
        // part in the comparison.
        QCOMPARE(img.pixelColor(bar->width() - 3, 20).rgb(), AT::bg.rgb());
    }

    // "生成介绍图" opens the poster area's dialog: no button until it is installed.
    void posterButtonOnlyWithItsDialog()
    {
        {
            DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
            win.settle();
            QVERIFY(win.panel->header()->findChild<QWidget *>(QStringLiteral("dossier-edit")));
            QVERIFY(!win.panel->header()->findChild<QWidget *>(QStringLiteral("dossier-poster")));
        }
        QStringList opened;
        // The hook is shared by the whole process, so it must be set before the second window is
        // built. The co_return makes the lambda a coroutine, as its Task return type requires.
        PosterDialogHook::opener() = [&opened](QWidget *, qint64 id, QString name, QStringList) -> QCoro::Task<> {
            opened << QString::number(id) + u'|' + name;
            co_return;
        };
        {
            DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
            win.settle();
            QWidget *button = nullptr;
            // The button is assigned inside the retried expression, so the pointer clicked below
            // is the one found on the last, successful try.
            QTRY_VERIFY((button = win.panel->header()->findChild<QWidget *>(QStringLiteral("dossier-poster")))
                        && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
            QTRY_COMPARE(opened, QStringList{"12|雪球"});
        }
        // The installed lambda refers to the local list, so it must not outlive this test;
        // clearing it also takes the poster button away again for later windows.
        PosterDialogHook::opener() = {};
    }

    // The action row's buttons are the dossier's icon-and-label buttons: the primary action's glyph
    // follows what it does.
    void actionButtonsDrawTheirGlyph_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("icon");
        QTest::newRow("register sale") << 1 << "dossier-primary" << "handshake";
        QTest::newRow("new plan") << 2 << "dossier-primary" << "add";
        QTest::newRow("sale info") << 5 << "dossier-primary" << "edit_note";
        QTest::newRow("price") << 4 << "dossier-primary" << "sell";
        // Shares category 1 with the sale row but looks at the other button, whose glyph is the
        // pencil while the primary one shows the handshake.
        QTest::newRow("edit") << 1 << "dossier-edit" << "edit";
    }
    void actionButtonsDrawTheirGlyph()
    {
        QFETCH(int, category);
        QFETCH(QString, button);
        QFETCH(QString, icon);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}, {"sex", 1}, {"category", category}});
        win.settle();
        QWidget *found = win.panel->header()->findChild<QWidget *>(button);
        QVERIFY(found);
        bool drawn = false;
        // The glyph sits in a label of its own as a single character, so longer texts such as the
        // caption are skipped before the character is compared with the named icon.
        for (QLabel *l : found->findChildren<QLabel *>())
            drawn = drawn || (l->text().size() == 1 && mewstead::test::drawsIcon(l->text().at(0).unicode(), icon));
        QVERIFY2(drawn, qPrintable(button + u" without " + icon));
    }

    // The facts line shows the birthday through the shared date reader, sent as a timestamp or
    // as a day in text; a birthday of 0 (in either form) is none. The age counts from that day.
    void factsLineReadsTheBirthday_data()
    {
        // A QJsonValue column lets a number and a string go through the same test unchanged.
        QTest::addColumn<QJsonValue>("birthday");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("age");
        // From 5 March to 1 June two full months have passed; the third would be complete on 5
        // June, so the age is 2 个月.
        QTest::newRow("milliseconds") << QJsonValue(*CalendarDate::encode(QDate(2024, 3, 5))) << "A1  ·  生于 2024-03-05"
                                      << "年龄=2 个月";
        QTest::newRow("a day as text") << QJsonValue("2024-03-05") << "A1  ·  生于 2024-03-05" << "年龄=2 个月";
        QTest::newRow("zero") << QJsonValue(0) << "A1" << "年龄=未登记";
        QTest::newRow("zero as text") << QJsonValue("0") << "A1" << "年龄=未登记";
    }
    void factsLineReadsTheBirthday()
    {
        QFETCH(QJsonValue, birthday);
        QFETCH(QString, line);
        QFETCH(QString, age);
        // Must be in place before the window is built and last until the end of the test, since
        // the expected ages depend on this date.
        FakeClock clock; // 2024-06-01 in Beijing
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}, {"cat_no", "A1"}, {"birthday", birthday}});
        win.settle();
        auto *facts = win.panel->header()->findChild<QLabel *>(QStringLiteral("dossier-facts"));
        QVERIFY(facts);
        QCOMPARE(facts->text(), line);
        QCOMPARE(win.facts().value(0), age);
    }

    void headerLines()
    {
        // One record that sets off several optional lines at once: sold, renamed by its owner,
        // only one parent known, no birthday and deceased.
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}, {"category", 5}, {"user_name", "团子"},
                                            {"father", QJsonObject{{"name", "大黄"}}}, {"birthday", 0},
                                            {"deceased_at", kNow}, {"deceased_reason", "年老"}});
        win.settle();
        DossierHeader *h = win.panel->header();
        // With neither a cat number nor a birthday there is nothing to write, so the label is
        // absent and not merely empty.
        QVERIFY(!h->findChild<QLabel *>(QStringLiteral("dossier-facts")));
        QCOMPARE(h->findChild<QLabel *>(QStringLiteral("dossier-origin"))->text(),
                 QStringLiteral("— × 大黄  ·  家长改名「团子」"));
        QVERIFY(h->findChild<QWidget *>(QStringLiteral("dossier-deal-seal")));
        QCOMPARE(h->findChild<QLabel *>(QStringLiteral("dossier-deceased-text"))->text(),
                 QStringLiteral("已记录离世 · 年老"));
        QVERIFY(h->findChild<QWidget *>(QStringLiteral("dossier-cover-seal")));
        // The menu offers either recording a death or undoing it, depending on deceased_at; the
        // next test checks the opposite case.
        QVERIFY(win.panel->moreMenuValues().contains("revive"));
        QVERIFY(!win.panel->moreMenuValues().contains("deceased"));
    }

    void markingADeathSendsTheStartTimeUntouched()
    {
        DossierWindow win("12", QJsonObject{{"id", 12}, {"name", "雪球"}});
        win.f.server.on("PUT", "/api/admin/cats/12/deceased", Answer::json(QJsonObject{}));
        win.settle();
        QVERIFY(win.panel->moreMenuValues().contains("deceased"));
        QVERIFY(!win.panel->moreMenuValues().contains("revive"));
        // The task is kept and not awaited yet: it finishes only after the sheet is submitted, so
        // waiting here would block the steps that submit it.
        auto marking = win.panel->runMenuEntry("deceased");
        QTRY_VERIFY(win.sheet());
        QCOMPARE(win.sheet()->title(), QStringLiteral("记录「雪球」离世"));
        win.sheet()->controller("deceased_reason")->setText(QStringLiteral(" 疾病 "));
        win.sheet()->submit();
        await(std::move(marking));
        // The date field was left alone, so the exact starting time goes out, not the start of its
        // day. The reason is trimmed: " 疾病 " is sent as "疾病".
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/deceased").last().jsonObject(),
                 (QJsonObject{{"deceased_at", kNow}, {"deceased_reason", "疾病"}}));
        // A successful write reloads the side lists, making this the second stored round after the
        // one from opening.
        QTRY_COMPARE(win.panel->auxStored(), 2);
        // A picked day goes as that calendar day.
        auto again = win.panel->markDeceased();
        QTRY_VERIFY(win.sheet());
        win.sheet()->pickDate("deceased_at", QDate(2025, 5, 3));
        win.sheet()->submit();
        await(std::move(again));
        QCOMPARE(win.f.server.requestsTo("/api/admin/cats/12/deceased").last().jsonObject().value("deceased_at").toInteger(),
                 *CalendarDate::encode(QDate(2025, 5, 3)));
    }

    void confirmations_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("status");
        // An empty value means that no write may reach the server, which is what declining must
        // lead to.
        QTest::addColumn<QString>("sent");
        QTest::addColumn<QString>("toastText");
        QTest::newRow("revive declined") << "revive" << false << 200 << "" << "";
        QTest::newRow("revive") << "revive" << true << 200 << "DELETE /api/admin/cats/12/deceased" << "已撤销";
        QTest::newRow("revive fails") << "revive" << true << 500 << "DELETE /api/admin/cats/12/deceased" << "撤销失败";
        QTest::newRow("delete declined") << "delete" << false << 200 << "" << "";
        QTest::newRow("delete") << "delete" << true << 200 << "DELETE /api/admin/cats/delete/12" << "已删除";
        QTest::newRow("delete fails") << "delete" << true << 500 << "DELETE /api/admin/cats/delete/12" << "删除失败";
    }
    void confirmations()
    {
        QFETCH(QString, entry);
        QFETCH(bool, confirm);
        QFETCH(int, status);
        QFETCH(QString, sent);
        QFETCH(QString, toastText);
        DossierWindow win("12", QJsonObject{{"id", 12}, {"deceased_at", 5}});
        // The wildcard covers both addresses used here, 12/deceased and delete/12, so one route
        // serves undoing and deleting.
        win.f.server.on("DELETE", "/api/admin/cats/*",
                        status == 200 ? Answer::json(QJsonObject{}) : Answer::status(status));
        win.settle();
        auto running = win.panel->runMenuEntry(entry);
        win.answerConfirm(confirm);
        await(std::move(running));
        QCOMPARE(win.writes(), sent.isEmpty() ? QStringList{} : QStringList{sent});
        if (!toastText.isEmpty())
            QTRY_VERIFY(win.toastTexts().contains(toastText));
        // Only an undo that succeeded moves the detail version on from 0. A declined or failed
        // undo leaves it, and so does a deletion, even a successful one.
        const bool bumped = entry == u"revive" && confirm && status == 200;
        QCOMPARE(win.panel->detailVersion(), bumped ? 1 : 0);
    }

    // A cat deleted from its peek takes the peek with it: nothing offers to edit it any more.
    void deletingClosesThePeekOnTheCat()
    {
        // Registered as current before the window exists, so that the deletion can reach this
        // controller's peek.
        WorkbenchController controller;
        controller.registerAsCurrent();
        controller.openPeek(QStringLiteral("cats"), QStringLiteral("12"), QStringLiteral("雪球"));
        DossierWindow win("12", QJsonObject{{"id", 12}});
        // The signal comes from a shared instance, so the spy counts from here on: none after the
        // failed attempt, one after the successful one.
        QSignalSpy removed(&RecordChanges::instance(), &RecordChanges::removed);
        win.f.server.on("DELETE", "/api/admin/cats/*", Answer::status(500));
        win.settle();
        auto failing = win.panel->deleteCat();
        win.answerConfirm(true);
        await(std::move(failing));
        QCOMPARE(removed.count(), 0);
        QVERIFY(controller.peek()); // still there: nothing was deleted

        win.f.server.on("DELETE", "/api/admin/cats/*", Answer::json(QJsonObject{}));
        auto deleting = win.panel->deleteCat();
        win.answerConfirm(true);
        await(std::move(deleting));
        QCOMPARE(removed.count(), 1);
        // The signal carries the kind and the id as text, although the record holds the id as a
        // number.
        QCOMPARE(removed.first(), (QVariantList{QStringLiteral("cat"), QStringLiteral("12")}));
        QVERIFY(!controller.peek());
    }

    void hostileIdsStayInTheCatPaths()
    {
        DossierWindow win("1/../../merchant", QJsonObject{{"id", 1}});
        win.f.server.on("DELETE", "/api/admin/cats/*", Answer::json(QJsonObject{}));
        win.settle();
        auto running = win.panel->deleteCat();
        win.answerConfirm(true);
        await(std::move(running));
        // The slashes in the id are percent-encoded, so the whole id stays one path segment. Left
        // as they are, the two .. steps would resolve the path to /api/admin/cats/merchant.
        QCOMPARE(win.writes(), QStringList{"DELETE /api/admin/cats/delete/1%2F..%2F..%2Fmerchant"});
    }

    void copyLinkPutsTheStorefrontAddress()
    {
        // The origin must be set before copyLink() builds the address. It is unset right after the
        // call and ahead of the checks, so a failing check cannot leave it behind for other tests.
        qputenv("MEWSTEAD_SITE_ORIGIN", "https://shop.example");
        DossierWindow win("12", QJsonObject{{"id", 12}});
        win.settle();
        win.panel->copyLink();
        qunsetenv("MEWSTEAD_SITE_ORIGIN");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("https://shop.example/cat/12"));
        QTRY_VERIFY(win.toastTexts().contains(QStringLiteral("公开链接已复制")));
    }
};

// The moc include after this is needed because the Q_OBJECT class is defined in a .cpp file, where
// its generated code has to be compiled in.
MEWSTEAD_TEST(TestCatDossierHeader)
#include "test_cat_dossier_header.moc"
