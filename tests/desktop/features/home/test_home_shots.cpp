// Pictures of the home dashboard's four layouts, the introduction, the reminder
// list and form, the completion dialog and the calendar for a person to look
// at (build/screenshots/home), dark and light; each is also read for what it must
// show: the cards' heights and fill, the dialogs' frames, the calendar's columns.
#include "desktop/features/home/calendar_view.h"
#include "desktop/features/home/home_dashboard.h"
#include "desktop/features/home/reminder_form_dialog.h"
#include "desktop/features/home/reminder_view.h"
#include "desktop/features/home/todo_complete.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/core/utils/calendar_date.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/look.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QSet>
#include <QTest>

using namespace mewstead::test;

namespace {

// Wraps a payload the way most answers below are shaped, with code 0 beside a data member. An
// endpoint that carries its value outside data, such as the cat count, builds its object by hand.
QJsonObject envelope(const QJsonValue &data)
{
    return QJsonObject{{"code", 0}, {"data", data}};
}

// Registers the answers for the requests the pages make. With empty set, the to-dos, the reminders
// and the breeding plans are empty lists and the cat total is 0, while the other endpoints answer
// as usual. Dates are counted from the current day, so an overdue or upcoming entry stays so
// whenever the test runs.
void serve(LoopbackServer &s, bool empty = false)
{
    const QDate today = QDate::currentDate();
    // Local wall-clock time on a day counted from today, in milliseconds: at(-1, 9) is 09:00
    // yesterday. It holds today by reference, so it may be called only while serve is running and
    // must not be captured by a handler that is kept.
    const auto at = [&](int days, int h) { return QDateTime(today.addDays(days), QTime(h, 0)).toMSecsSinceEpoch(); };
    const QJsonArray cats{QJsonObject{{"id", "1001"}, {"name", "奶糖"}}, QJsonObject{{"id", "1002"}, {"name", "团子"}},
                          QJsonObject{{"id", "1003"}, {"name", "黑豆"}}};
    // Three to-dos fall today, one tomorrow and one the day after. Their ids are strings, while
    // the reminder list's ids are numbers.
    QJsonArray todos{
        QJsonObject{{"id", "31"}, {"name", "第二针疫苗"}, {"event_time", at(0, 9)}, {"event_time_str", "09:00"},
                    {"cats", cats}, {"desc", "猫三联"}},
        QJsonObject{{"id", "32"}, {"name", "全舍驱虫"}, {"event_time", at(0, 15)}, {"event_time_str", "15:00"}},
        QJsonObject{{"id", "33"}, {"name", "称重"}, {"event_time", at(0, 18)}, {"event_time_str", "18:00"}},
        QJsonObject{{"id", "34"}, {"name", "洗澡"}, {"event_time", at(1, 10)}},
        QJsonObject{{"id", "35"}, {"name", "复查"}, {"event_time", at(2, 10)}},
    };
    if (empty)
        todos = {};
    // A fixed answer whatever the query says. In the empty case it is the only one registered for
    // this path, so both readers of the path get an empty list.
    s.on("GET", "/api/admin/common/event/reminds",
         Answer::json(envelope(QJsonObject{
             {"list", empty ? QJsonArray{}
                            : QJsonArray{QJsonObject{{"id", 31}, {"name", "第二针疫苗"}, {"event_time", at(-1, 9)},
                                                     {"task_status", "pending"}, {"priority", "high"}, {"desc", "猫三联"},
                                                     {"need_remind", 1}, {"notify_time", at(-2, 9)},
                                                     {"cats", QJsonArray{QJsonObject{{"id", 1001}, {"name", "奶糖"}},
                                                                         QJsonObject{{"id", 1002}, {"name", "团子"}}}},
                                                     {"completed_cat_ids", QJsonArray{1001}}},
                                         QJsonObject{{"id", 32}, {"name", "全舍驱虫"}, {"event_time", at(0, 15)},
                                                     {"task_status", "in_progress"}, {"assignee_id", 7},
                                                     {"linked_count", 2}},
                                         QJsonObject{{"id", 33}, {"name", "洗澡"}, {"event_time", at(3, 10)}},
                                         QJsonObject{{"id", 34}, {"name", "年度体检"}, {"event_status", 1},
                                                     {"event_time", at(-5, 10)}, {"task_status", "completed"}}}}})));
    // The home page's to-dos and the reminder list share the path; the list's items read either way.
    if (!empty)
        s.on("GET", "/api/admin/common/event/reminds", [todos](const RecordedRequest &r) {
            // The query tells the two readers of the path apart: with with_recheck_summary=1 the
            // answer is the short to-do list, otherwise the full reminders. The list is captured
            // by value because this handler runs after serve has returned.
            if (r.queryValue("with_recheck_summary") == u"1")
                return Answer::json(envelope(QJsonObject{{"list", todos}}));
            // One day in milliseconds, 24 × 60 × 60 × 1000. Times are worked out from the moment
            // of each request, since the at helper is gone by then: reminder 31 is a day overdue,
            // 32 is due now and 33 is three days ahead.
            const qint64 day = 86'400'000;
            const qint64 now = QDateTime::currentMSecsSinceEpoch();
            return Answer::json(envelope(QJsonObject{
                {"list", QJsonArray{QJsonObject{{"id", 31}, {"name", "第二针疫苗"}, {"event_time", now - day},
                                                {"task_status", "pending"}, {"priority", "high"}, {"desc", "猫三联"},
                                                {"need_remind", 1}, {"notify_time", now - 2 * day},
                                                {"cats", QJsonArray{QJsonObject{{"id", 1001}, {"name", "奶糖"}},
                                                                    QJsonObject{{"id", 1002}, {"name", "团子"}}}},
                                                {"completed_cat_ids", QJsonArray{1001}}},
                                    QJsonObject{{"id", 32}, {"name", "全舍驱虫"}, {"event_time", now},
                                                {"task_status", "in_progress"}, {"assignee_id", 7}, {"linked_count", 2}},
                                    QJsonObject{{"id", 33}, {"name", "洗澡"}, {"event_time", now + 3 * day}},
                                    QJsonObject{{"id", 34}, {"name", "年度体检"}, {"event_status", 1},
                                                {"event_time", now - 5 * day}, {"task_status", "completed"}}}}}));
        });
    // The total sits beside code, not inside data, so envelope is not used here.
    s.on("GET", "/api/admin/cats", Answer::json(QJsonObject{{"code", 0}, {"total", empty ? 0 : 24}}));
    // The encoded date is dereferenced without a test, so only dates that CalendarDate can encode
    // may be passed.
    const auto day = [](const QDate &d) { return QJsonValue(*CalendarDate::encode(d)); };
    // Bred 62 days ago with 65 days expected leaves 3 days to go, which agrees with the production
    // event in the calendar's day detail below.
    s.on("GET", "/api/admin/cat/bepro/planes",
         Answer::json(envelope(QJsonObject{
             {"list", empty ? QJsonArray{}
                            : QJsonArray{QJsonObject{{"id", "801"}, {"status", 1}, {"expected_production_days", 65},
                                                     {"actual_breeding_date", day(today.addDays(-62))},
                                                     {"mother", QJsonObject{{"id", "1"}, {"name", "奶糖"}}},
                                                     {"father", QJsonObject{{"id", "2"}, {"name", "黑豆"}}}}}}})));
    s.on("GET", "/api/admin/work/statis",
         Answer::json(envelope(QJsonObject{{"user_count_today", 3}, {"apply_boarding_count", 2}, {"wish_count", 7}})));
    // Six months of steadily rising income: month 7 gives 6000 + 7 × 700 = 10900 and month 12
    // gives 14400.
    QJsonArray trend;
    for (int m = 7; m <= 12; ++m)
        trend.append(QJsonObject{{"month", m}, {"total_income", 6000 + m * 700}});
    s.on("GET", "/api/admin/accounting/statistics",
         Answer::json(envelope(QJsonObject{{"net_income", 12680}, {"total_income", 18400}, {"total_expense", 5720},
                                           {"monthly_trend", trend}})));
    s.on("GET", "/api/admin/weight-alert/settings",
         Answer::json(envelope(QJsonObject{{"enabled", true}, {"min_drop_grams", 50}, {"window_days", 3}})));
    // The gap count equals the sum of the gaps in the list, 1 + 1; keep the two in step when
    // adding a cat.
    s.on("GET", "/api/admin/content/cat-ledger",
         Answer::json(envelope(QJsonObject{
             {"gap_count", 2},
             {"list", QJsonArray{QJsonObject{{"name", "奶糖"}, {"ledger", QJsonObject{{"gap", 1}}}},
                                 QJsonObject{{"name", "团子"}, {"ledger", QJsonObject{{"gap", 1}}}}}}})));
    s.on("GET", "/api/admin/hot-topics", Answer::json(envelope(QJsonArray{})));
    // Id 1 is the event_id that the edited reminder carries when the form is opened further down.
    s.on("GET", "/api/admin/common/events",
         Answer::json(envelope(QJsonArray{QJsonObject{{"id", 1}, {"name", "疫苗"}}, QJsonObject{{"id", 2}, {"name", "驱虫"}},
                                          QJsonObject{{"id", 3}, {"name", "体检"}}})));
    // Exactly one member, and the form's test waits for that count. Its admin_id 7 is also the
    // assignee_id of reminder 32.
    s.on("GET", "/api/admin/structure/members",
         Answer::json(envelope(QJsonArray{QJsonObject{{"admin_id", 7}, {"nickname", "小李"}}})));
    // Built from the year and month in the query, so whichever month the view asks for gets
    // entries under its own dates.
    s.on("GET", "/api/admin/calendar/month-data", [](const RecordedRequest &r) {
        QJsonObject days;
        const int y = r.queryValue("year").toInt(), m = r.queryValue("month").toInt();
        const QStringList kinds{"breeding", "production", "vaccine", "reminder"};
        // Days 2, 5, 8 and so on up to 26. Staying at or below 28 keeps each date valid in any
        // month, February included.
        for (int d = 2; d <= 28; d += 3) {
            QJsonArray types;
            // A day gets d % 4 + 1 kinds, starting at kind d % 4 and wrapping round. Day 8 has
            // breeding alone, day 2 has vaccine, reminder and breeding, and day 11 has all four,
            // so the picture shows cells with one to four marks.
            for (int k = 0; k <= d % 4; ++k)
                types.append(kinds.at((d + k) % 4));
            days.insert(QDate(y, m, d).toString("yyyy-MM-dd"), QJsonObject{{"event_types", types}});
        }
        // These totals are fixed figures and are not added up from the days above.
        return Answer::json(envelope(
            QJsonObject{{"daily_summary", days}, {"statistics", QJsonObject{{"total_events", 23}, {"overdue_events", 2}}}}));
    });
    // The same detail is given for any date. Its three events differ on purpose: one has a
    // short_title and related cats, one lies three days ahead, and one is marked overdue with no
    // day count.
    s.on("GET", "/api/admin/calendar/date-detail",
         Answer::json(envelope(QJsonObject{
             {"events", QJsonArray{QJsonObject{{"event_type", "vaccine"}, {"short_title", "猫三联加强针"}, {"days_until", 0},
                                               {"related_cats", QJsonArray{QJsonObject{{"name", "奶糖"}},
                                                                           QJsonObject{{"name", "团子"}}}}},
                                   QJsonObject{{"event_type", "production"}, {"title", "奶糖 预产"}, {"days_until", 3}},
                                   QJsonObject{{"event_type", "reminder"}, {"title", "称重"}, {"is_overdue", true}}}},
             {"suggestions", QJsonArray{QJsonObject{{"title", "提前备好产箱"}, {"description", "预产前 3 天放到安静角落"}}}}})));
}

// The box of the part named `name` in `root` (the part, or the nearest box holding it) shows
// `written` just inside its left edge, halfway down.
void tintOf(QWidget *root, const QString &name, const QColor &written, int inset = 6)
{
    // A failed check in this helper records the failure and returns from the helper only; the
    // calling slot carries on with its next statement.
    QWidget *box = root->findChild<QWidget *>(name);
    QVERIFY2(box && box->isVisible(), qPrintable(name));
    // Starts at the named part itself and climbs through its parents until a kit::Box is met. If
    // none is found the pointer ends as null, which the next check reports under the part's name.
    while (box && !dynamic_cast<kit::Box *>(box))
        box = box->parentWidget();
    QVERIFY2(box, qPrintable(name));
    // tintDiffers gives an empty string when the colours agree, otherwise text that goes into the
    // failure message.
    const QString differs = tintDiffers(drawnColourAt(box, QPoint(inset, box->height() / 2)), written);
    QVERIFY2(differs.isEmpty(), qPrintable(name + u": " + differs));
}

void settle(QWidget *root)
{
    // The lambda is called inside the macro, so each retry searches the tree afresh and also sees
    // boxes created since the last try. Only the Loading phase holds it back; a root with no async
    // boxes passes at once.
    QTRY_VERIFY([root] {
        for (AsyncBoxBase *b : root->findChildren<AsyncBoxBase *>())
            if (b->phase() == AsyncBoxBase::Phase::Loading)
                return false;
        return true;
    }());
    // Runs after the loading wait because findChildren sees only the effects that exist at this
    // moment, and loaded content may bring new ones. Finishing them keeps half-faded cards out of
    // the picture and the colour readings.
    for (home::FadeUp *f : root->findChildren<home::FadeUp *>())
        f->finish();
    QVERIFY(settleFor(300)); // the cards' fade-ins
}

// Turns a bare name into a path: dark-calendar becomes dark-calendar.png in the home screenshot
// folder.
QString shot(const QString &name)
{
    return screenshotDir(QStringLiteral("home")) + u'/' + name + QStringLiteral(".png");
}

} // namespace

// One data-driven test: Qt runs pictures once for each row of pictures_data, so the whole sequence
// of windows is built, saved and checked once in dark and once in light.
class TestHomeShots : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pictures_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    // The steps run in order within one slot, so a failed check made directly here ends the row,
    // and the pictures after it are not taken.
    void pictures()
    {
        QFETCH(QString, mode);
        // Set before any window is built, so the widgets are created under this mode and the AT
        // colours used as expected values below belong to it too.
        AT::applyMode(mode);
        BackendFixture f;
        serve(f.server);
        // One size for each layout, with more height as the width shrinks. The name goes into the
        // picture's file name and picks the height checks below.
        for (const auto &[name, size] : QList<std::pair<QString, QSize>>{{"wide", QSize(1440, 860)},
                                                                         {"tri", QSize(1000, 1500)},
                                                                         {"mid", QSize(720, 1800)},
                                                                         {"narrow", QSize(560, 2500)}}) {
            // Made anew on each pass, so each layout starts from a fresh dashboard. The window is
            // the dashboard's parent and deletes it at the end of the pass.
            OverlayWindow win(WindowSetup{.size = size, .themed = true});
            auto *dash = new HomeDashboard(&win.w);
            dash->setGeometry(QRect(QPoint(), size));
            dash->show();
            settle(dash);
            // Draws the dashboard's own block when there is a scroll area and a block, and falls
            // back to the window otherwise.
            QWidget *root = dash->findChild<QWidget *>(QStringLiteral("home-scroll")) && dash->block() ? dash->block() : &win.w;
            // The saved picture and the colour readings below come from this one capture, so what
            // a person sees is what was measured.
            const Drawn drawn(root);
            QVERIFY(drawn.save(shot(mode + QStringLiteral("-dashboard-") + name)));
            // Read in the strip above a card's content (its top margin is 16): the week card is the
            // standard card, the surface at 40 % over the page; the to-do card has its own frame,
            // the surface at 75 % (dark) or 90 % (light).
            // (The named widgets are the cards' contents; their frames hold them.)
            QWidget *todo = visibleChild<QWidget>(dash, QStringLiteral("home-todo-card"));
            QWidget *week = visibleChild<QWidget>(dash, QStringLiteral("home-week-card"));
            QVERIFY(todo && week);
            todo = todo->parentWidget(), week = week->parentWidget();
            // Reads a band 4 to 12 px below the card's top edge and 24 px in from each side, clear
            // of the edges and above the content. A card 300 px wide is read over 252 px.
            const auto topStrip = [&](QWidget *card) {
                const QRect r = drawn.rectOf(card);
                return drawn.fillIn(QRect(r.left() + 24, r.top() + 4, r.width() - 48, 8));
            };
            // The expected colours here come from the test support's Look for the mode, blended
            // over the page colour. The tintOf calls below compare with the AT theme values
            // instead, so the cards are held to both.
            const Look &look = lookOf(mode);
            const bool light = mode == u"light";
            QCOMPARE(topStrip(week), Look::over(look.surface, 0.4, look.bg));
            QCOMPARE(topStrip(todo), Look::over(look.surface, light ? 0.9 : 0.75, look.bg));
            // The tri and mid layouts give the to-do and the week card their heights.
            if (name == u"tri") {
                // Exact heights are checked for these two layouts only; wide and narrow are left
                // to their content.
                QCOMPARE(todo->height(), 366);
                QCOMPARE(week->height(), 290);
            } else if (name == u"mid") {
                QCOMPARE(todo->height(), 320);
                QCOMPARE(week->height(), 300);
            }
            // tintOf is given the translucent colour itself, not its blend with the page, unlike
            // the strip readings above.
            tintOf(dash, QStringLiteral("home-todo-card"), kit::withAlpha(AT::surface, AT::isDark() ? 0.75 : 0.9));
            tintOf(dash, QStringLiteral("home-ring-card"), kit::withAlpha(AT::surface, 0.4));
            tintOf(dash, QStringLiteral("home-week-today"), AT::selectWash, 3);
        }
        {
            // A separate backend with empty data, so the full answers used for the layouts cannot
            // reach this dashboard.
            BackendFixture e;
            serve(e.server, true);
            OverlayWindow win(WindowSetup{.size = QSize(1200, 800), .themed = true});
            auto *dash = new HomeDashboard(&win.w);
            dash->setGeometry(0, 0, 1200, 800);
            dash->show();
            // The introduction is waited for by name instead of through settle, since it can
            // appear only after the dashboard has judged its data.
            QTRY_VERIFY(dash->showsIntro());
            QVERIFY(settleFor(200));
            win.w.grab().save(shot(mode + QStringLiteral("-introduction")));
        }
        // Serves both the reminder and the calendar windows, so it is declared outside their
        // scopes and outlives them.
        BackendFixture g;
        serve(g.server);
        {
            OverlayWindow win(WindowSetup{.size = QSize(1000, 1100), .themed = true});
            auto *view = new ReminderView(&win.w);
            // Leaves a 24 px margin all round: 1000 − 48 = 952 and 1100 − 48 = 1052.
            view->setGeometry(24, 24, 952, 1052);
            view->show();
            settle(view);
            win.w.grab().save(shot(mode + QStringLiteral("-reminders")));
            // The call returns while the dialog is still open, and its result is kept in showing
            // so that it can be awaited after the dialog is closed.
            auto showing = ReminderFormDialog::show(view, {}, QJsonObject{{"id", 31}, {"name", "第二针疫苗"},
                                                                          {"event_time", QDateTime::currentMSecsSinceEpoch()},
                                                                          {"priority", "high"}, {"event_id", 1},
                                                                          {"cats", QJsonArray{QJsonObject{{"id", 1001}, {"name", "奶糖"}}}}});
            QTRY_VERIFY(win.inRoute<ReminderFormDialog>());
            // Waits until the one member served above has arrived, so the picture does not catch
            // the form before its people are loaded.
            QTRY_COMPARE(win.inRoute<ReminderFormDialog>()->members().size(), 1);
            QVERIFY(settleFor(350));
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode + QStringLiteral("-reminder-form"))));
                MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(drawn, win.route()->findChild<DialogShell *>(), 680, mode, u"编辑待办"_qs));
            }
            // Both helpers return an empty string when there is nothing to report, and otherwise
            // the text that becomes the failure message.
            const QString seen = seeThroughText(win.route()->view());
            QVERIFY2(seen.isEmpty(), qPrintable(seen));
            const QString fill = fillDiffers(win.route()->view(), AT::panel);
            QVERIFY2(fill.isEmpty(), qPrintable(fill));
            // Close first, then await the pending result, then wait for the route to go. The
            // completion dialog below is looked up through win.route(), so the form must have left
            // before that dialog is asked for.
            win.route()->pop();
            (void)await(std::move(showing));
            QTRY_VERIFY(!win.route());
            // Three cats with string ids; the toggle below names one of them by such a string.
            TodoItem todo = TodoItem::fromJson(QJsonObject{
                {"id", "31"}, {"name", "第二针疫苗"},
                {"cats", QJsonArray{QJsonObject{{"id", "1001"}, {"name", "奶糖"}}, QJsonObject{{"id", "1002"}, {"name", "团子"}},
                                    QJsonObject{{"id", "1003"}, {"name", "黑豆"}}}}});
            auto completing = TodoCompleteDialog::ask(view, todo);
            QTRY_VERIFY(win.inRoute<TodoCompleteDialog>());
            // Flips one cat's tick. The counts below rest on all three starting ticked: 3 − 1
            // leaves two done and one to be reminded again.
            win.inRoute<TodoCompleteDialog>()->toggle(QStringLiteral("1003"));
            QVERIFY(settleFor(350));
            {
                const Drawn drawn(&win.w);
                QVERIFY(drawn.save(shot(mode + QStringLiteral("-completion"))));
                MEWSTEAD_VERIFY_NO_FAULTS(dialogShellFaults(drawn, win.route()->findChild<DialogShell *>(), 480, mode, u"完成「第二针疫苗」"_qs));
                // Two cats ticked ("做完了"), the one unticked asks again ("再提醒").
                int done = 0, again = 0;
                // Each comparison adds 1 or 0. Only a text equal to the whole label counts, so a
                // longer sentence containing the same words does not.
                for (const ScreenText &t : drawn.words())
                    done += t.text == u"做完了", again += t.text == u"再提醒";
                QCOMPARE(done, 2);
                QCOMPARE(again, 1);
            }
            win.route()->pop();
            (void)await(std::move(completing));
        }
        {
            OverlayWindow win(WindowSetup{.size = QSize(1200, 820), .themed = true});
            auto *view = new CalendarView(&win.w);
            view->setGeometry(24, 24, 1152, 772);
            view->show();
            settle(view);
            // Taken once after settling; the panel positions, the weekday texts and the legend
            // colours are all read from it.
            const Drawn drawn(&win.w);
            QVERIFY(drawn.save(shot(mode + QStringLiteral("-calendar"))));
            // The month panel takes two thirds of the row, 24 px before the day panel's third.
            const QRect month = drawn.rectOf(view->findChild<QWidget *>(QStringLiteral("calendar-month")));
            const QRect day = drawn.rectOf(view->findChild<QWidget *>(QStringLiteral("calendar-day")));
            // QRect::right() is left + width − 1, so one more is taken off to get the true gap: a
            // panel from 0 with width 700 has right 699, and a neighbour at 724 gives 724 − 699 −
            // 1 = 24.
            QCOMPARE(day.left() - month.right() - 1, 24);
            // Two pixels of slack allow for rounding when the row is split; widths of 752 and 376
            // match exactly.
            QVERIFY2(qAbs(month.width() - 2 * day.width()) <= 2, qPrintable(u"%1 and %2"_qs.arg(month.width()).arg(day.width())));
            // The weekdays from Monday, each centred in one of seven equal columns.
            QList<qreal> centres;
            for (const QString &d : {u"一"_qs, u"二"_qs, u"三"_qs, u"四"_qs, u"五"_qs, u"六"_qs, u"日"_qs}) {
                // The value −1 stands for not found. Only texts centred inside the month panel
                // count, because the same single characters could also be drawn elsewhere in the
                // window.
                qreal at = -1;
                for (const ScreenText &t : drawn.words())
                    if (t.text == d && month.contains(t.rect.center().toPoint()))
                        at = t.rect.center().x();
                QVERIFY2(at >= 0, qPrintable(d));
                centres << at;
            }
            // Seven centres have six gaps between them. With the first at 60 and the last at 660
            // the step is 100, so the third is expected at 260, give or take 1.5 px.
            const qreal step = (centres.last() - centres.first()) / 6;
            for (int i = 1; i < 7; ++i)
                QVERIFY2(qAbs(centres.at(i) - centres.at(0) - i * step) <= 1.5, qPrintable(u"weekday %1 at %2"_qs.arg(i).arg(centres.at(i))));
            // The legend tells its four kinds by four colours (health and reminders were one green).
            QSet<QRgb> tones;
            const QList<QWidget *> dots = view->findChildren<QWidget *>(QStringLiteral("calendar-legend-dot"));
            QCOMPARE(dots.size(), 4);
            // The set drops repeats, so four entries remain only if no two dots share a colour at
            // their centre.
            for (const QWidget *d : dots)
                tones.insert(drawn.at(d, d->rect().center()).rgb());
            QCOMPARE(tones.size(), 4);
        }
        // Puts the theme back to dark after a row, so that a light row does not leave its mode to
        // whatever runs next.
        AT::applyMode(QStringLiteral("dark"));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included here, after the
// class definition.
MEWSTEAD_TEST(TestHomeShots)
#include "test_home_shots.moc"
