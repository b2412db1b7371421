// The content calendar over the loopback service: the month's load and grid,
// the day panel, month steps, the generation (one at a time, the wizard first),
// the item form's bodies, the review panel and what a read-only account sees.

#include "desktop/app/backend/backend.h"
#include "desktop/features/content/planning/calendar_board.h"
#include "desktop/app/hooks/care_hooks.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/content/planning/calendar_convert.h"
#include "desktop/features/content/planning/calendar_dialogs.h"
#include "desktop/features/content/planning/shot_table_editor.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/pieces/cards.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/planning/calendar_rules.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/fakes/fake_clock.h"
#include "desktop/theme/at.h"
#include "tests/support/screen/opaque.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "desktop/kit/base/kit_paint.h"
#include "tests/support/screen/look.h"
#include "tests/support/test_registry.h"
#include "tests/support/screen/toast_log.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::FakeClock;
using mewstead::test::OverlayWindow;
using mewstead::test::RecordedRequest;
using mewstead::test::ToastLog;
using mewstead::test::settleFor;

namespace {

// The envelope of the calendar's admin answers. Some admin routes here, such as creating a
// project, are stubbed bare through Answer::json instead, so check the expected shape before
// swapping one for the other.
Answer data(const QJsonObject &o)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", o}});
}

// The desk's clock stands at 31 March 17:00 UTC: 1 April in Beijing, still March in UTC and west.
const QDateTime kNow(QDate(2027, 3, 31), QTime(17, 0), Qt::UTC);
// Has to agree with kNow: 17:00 UTC plus the eight hours of Beijing is 01:00 on 1 April. Change
// one and the other must follow. The date is written out and not derived, so that a mistake in the
// board's conversion can't slip into the expectation too.
const QDate kToday(2027, 4, 1);

// Today's key in the calendar's own notation, 2027-04-01, used both for the items' cal_date and
// for finding a cell.
QString todayKey()
{
    const QDate t = kToday;
    return calendar::dateKey(t.year(), t.month(), t.day());
}

// The plainest calendar entry: a planned video. The title is made from the id, so 选题21 on screen
// tells which item a card shows. Tests insert further keys or overwrite the format.
QJsonObject item(int id, const QString &day, const char *source, const char *status = "planned")
{
    return QJsonObject{{"id", id}, {"cal_date", day}, {"title", QStringLiteral("选题%1").arg(id)}, {"source", source}, {"status", status}, {"format", "video"}};
}

// A day's items of every shape a card takes (pillar, event, search words, brief, each status and
// format, an unknown source), and another day's of other shapes in another order, one item more.
QJsonArray pickedDay(const QString &day)
{
    // Item 21 is the fullest card, with a pillar, a brief long enough to fold, search words and an
    // event. It comes first, so a tap on the first skip, delete or edit control lands on it.
    QJsonObject a = item(21, day, "pillar");
    a.insert("format", "image_text");
    a.insert("pillar", "science");
    a.insert("brief", "一句话讲清楚,还要长到能折成两行才看得出折行的高度对不对");
    a.insert("keywords", QJsonArray{"布偶", "洗澡"});
    a.insert("event_ref", QJsonObject{{"label", "墨砚 满月"}, {"cat_id", 3}});
    QJsonObject b = item(22, day, "manual", "skipped");
    QJsonObject c = item(23, day, "event", "converted");
    // The only item of this day that is converted and has a project, so it alone offers to open a
    // work; item 22, the only skipped one, alone offers to be restored.
    c.insert("format", "image_text");
    c.insert("project_id", 501);
    QJsonObject e = item(24, day, "somewhere", "done");
    e.insert("brief", "短");
    return QJsonArray{a, b, c, e, item(25, day, "hot")};
}

// Six items against the five of pickedDay, and at the same position the two differ in source,
// status or extra parts. A card that kept anything of its earlier item would therefore paint
// differently, and one card has to fall out of use.
QJsonArray firstDay(const QString &day)
{
    QJsonObject a = item(11, day, "event", "converted");
    a.insert("project_id", 400);
    a.insert("keywords", QJsonArray{"幼猫"});
    QJsonObject b = item(12, day, "hot");
    b.insert("pillar", "daily");
    b.insert("brief", "讲清楚");
    QJsonObject c = item(13, day, "pillar");
    c.insert("format", "image_text");
    c.insert("event_ref", QJsonObject{{"label", "待产"}});
    QJsonObject e = item(14, day, "manual", "skipped");
    e.insert("keywords", QJsonArray{"a", "b", "c"});
    QJsonObject f = item(15, day, "event", "done");
    f.insert("format", "image_text");
    return QJsonArray{a, b, c, e, f, item(16, day, "pillar", "skipped")};
}

// A day of the same month that isn't today: the 1st, or the 2nd when today is itself the 1st. With
// kToday it gives 2 April, and it never leaves the month shown.
QString otherDay()
{
    const QDate t = kToday;
    return calendar::dateKey(t.year(), t.month(), t.day() == 1 ? 2 : 1);
}

// One test's setting for the board. The clock is declared first, so the fake time stands before
// anything else is built and outlasts it. The board comes later, in open(), after the test has
// added its own routes.
struct CalendarDesk {
    FakeClock clock{kNow};
    BackendFixture f;
    OverlayWindow win{{.size = QSize(1300, 900), .themed = true}};
    ToastLog *log = new ToastLog(win.host()->toastLayer());
    CalendarBoard *board = nullptr;

    // Both routes answer as soon as the board opens. `configured` decides what pressing generate
    // leads to: true goes straight to the request, false brings up the account wizard first.
    explicit CalendarDesk(QJsonArray items = {}, bool configured = true)
    {
        f.server.on("GET", "/api/admin/content/calendar", data({{"list", items}, {"pillar_labels", QJsonObject{{"science", "科普"}}}}));
        f.server.on("GET", "/api/admin/content/account-plan",
                    data({{"configured", configured}, {"plan", QJsonObject{{"archetype", "owner_ip"}}}, {"presets", QJsonArray{}}}));
    }
    // The flag is static, so a read-only test would otherwise leave it on for the tests after it.
    ~CalendarDesk() { Backend::setReadOnly(false); }

    // More than 27 day cells means a complete month, as the shortest has 28; the exact number is
    // left to the tests.
    void open()
    {
        board = new CalendarBoard(&win.w);
        board->resize(win.w.size());
        board->show();
        QTRY_VERIFY(shown("dayCell").size() > 27);
    }
    // Widgets of one name that aren't hidden within the board, or within `in` when a dialog is
    // meant, since dialogs don't lie inside the board.
    QList<QWidget *> shown(const char *name, QWidget *in = nullptr) const
    {
        QList<QWidget *> out;
        QWidget *root = in ? in : board;
        for (QWidget *w : root->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(root))
                out << w;
        return out;
    }
    // Finds a day by its date key and not by position, because blank cells before the 1st shift
    // positions from month to month. Null when the shown month lacks the day.
    QWidget *cell(const QString &key) const
    {
        for (QWidget *c : shown("dayCell"))
            if (c->property("key").toString() == key)
                return c;
        return nullptr;
    }
    // The dots a cell paints.
    int dots(const QString &key) const
    {
        // The number is a property of the inner "dayFace". A missing cell gives -1, which keeps it
        // apart from a day that is there and has 0 dots.
        QWidget *c = cell(key);
        QWidget *face = c ? c->findChild<QWidget *>(QStringLiteral("dayFace")) : nullptr;
        return face ? face->property("dots").toInt() : -1;
    }
    // The days whose cell bears the today mark.
    QStringList todayMarks() const
    {
        // Returns every marked day and not just one, so a test can prove both that a single day is
        // marked and, with an empty list, that none is.
        QStringList out;
        for (QWidget *c : shown("dayCell"))
            if (QWidget *face = c->findChild<QWidget *>(QStringLiteral("dayFace")); face && face->property("today").toBool())
                out << c->property("key").toString();
        return out;
    }
    // False also for a day that isn't shown, so a negative check says something only about a cell
    // known to exist.
    bool marked(const QString &key) const
    {
        QWidget *c = cell(key);
        QWidget *face = c ? c->findChild<QWidget *>(QStringLiteral("dayFace")) : nullptr;
        return face && face->property("selected").toBool();
    }
    // Waits until the control is there, then looks it up again for the tap, as the panel may be
    // filled anew between polls.
    void tapOn(const char *name, int index = 0)
    {
        QTRY_VERIFY2(shown(name).size() > index, name);
        OverlayWindow::tap(shown(name).at(index));
    }
    // The day panel as it paints, once the month's fade-in is over.
    QImage dayPicture() const { return board->findChild<QWidget *>(QStringLiteral("calendarDayScroll"))->grab().toImage(); }
    QList<RecordedRequest> generations() const { return f.server.requestsTo("/api/agent/content/calendar/generate"); }
};

} // namespace

// Each test makes its own CalendarDesk with the clock fixed, so the month on screen never depends
// on the day of the run. Expected dates come from the calendar rules or are written out, and the
// recorded requests show what was saved, reloaded or held back.
class TestCalendarBoard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void monthGridAndDayPanel()
    {
        const QString today = todayKey();
        QJsonArray items;
        // The third item has a source the board doesn't know, so an unknown one must still get a
        // card and not upset the dots.
        for (int i = 1; i <= 5; ++i)
            items.append(item(i, today, i == 3 ? "other" : "event"));
        const QDate t = kToday;
        // Another day of the month, holding only a skipped item.
        const QString other = calendar::dateKey(t.year(), t.month(), t.day() == 1 ? 2 : 1);
        items.append(item(9, other, "manual", "skipped"));
        QJsonObject pillar = item(10, today, "pillar", "converted");
        pillar.insert("pillar", "science");
        items.append(pillar);
        CalendarDesk d(items);
        d.open();
        // The month, the picked day and the today mark are Beijing's, whatever the machine's zone.
        QCOMPARE(std::pair(d.board->year(), d.board->month()), std::pair(2027, 4));
        QCOMPARE(d.board->selected(), u"2027-04-01"_qs);
        QCOMPARE(d.todayMarks(), QStringList{u"2027-04-01"_qs});
        // The first load must ask for exactly the shown month, with both bounds given by the
        // calendar rules.
        const auto [from, to] = calendar::monthRange(t.year(), t.month());
        const RecordedRequest load = d.f.server.requestsTo("/api/admin/content/calendar").first();
        QCOMPARE(load.queryValue("from"), from);
        QCOMPARE(load.queryValue("to"), to);
        QCOMPARE(d.shown("dayCell").size(), t.daysInMonth());
        // The blank cells before the 1st are widgets of their own name, so they aren't counted
        // among the days.
        QCOMPARE(d.shown("leadCell").size(), calendar::leadingCells(t.year(), t.month()));
        // Each weekday name stands centred over its column of cells.
        {
            // Layouts react to posted events. Delivering them now puts names and cells in their
            // final places before anything is measured.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QList<QWidget *> names = d.shown("weekday");
            QCOMPARE(names.size(), 7);
            // Both centres are mapped into the board's coordinates, because the names and the
            // cells may have different parents.
            const auto centre = [&d](const QWidget *w) { return w->mapTo(d.board, QPointF(w->width() / 2.0, 0)).x(); };
            const int lead = calendar::leadingCells(t.year(), t.month());
            // Gathers every misplaced day, so one run reports the whole row and not just the first
            // fault.
            QString faults;
            const QList<QWidget *> cells = d.shown("dayCell");
            for (int i = 0; i < cells.size(); ++i) {
                // Column of day i + 1: with a lead of 3, the 5th has i = 4 and (3 + 4) % 7 = 0, so
                // it stands under the first name.
                const QWidget *name = names.at((lead + i) % 7);
                // One pixel is allowed because the columns needn't share the width evenly in whole
                // pixels.
                if (qAbs(centre(cells.at(i)) - centre(name)) > 1)
                    faults += static_cast<const QLabel *>(name)->text() + u": the name at "_qs + QString::number(centre(name)) +
                              u", day "_qs + QString::number(i + 1) + u" at "_qs + QString::number(centre(cells.at(i))) + u"\n"_qs;
            }
            MEWSTEAD_VERIFY_NO_FAULTS(faults);
        }
        // Five items give three dots; a skipped one none.
        QCOMPARE(d.dots(today), 3);
        QCOMPARE(d.dots(other), 0);
        // The five items of the loop and the converted one make six cards, though the cell stops
        // at three dots.
        QCOMPARE(d.shown("itemCard").size(), 6);
        QCOMPARE(d.shown("openWork").size(), 0); // converted without a project id
        // The skipped item is listed, struck through.
        OverlayWindow::tap(d.cell(other));
        QTRY_COMPARE(d.shown("itemCard").size(), 1);
        auto *title = d.board->findChild<QLabel *>("itemTitle");
        QVERIFY(title && title->font().strikeOut());
        // A skipped item offers the way back to planned.
        QCOMPARE(d.shown("restoreItem").size(), 1);
        QCOMPARE(d.f.server.count("/api/admin/content/calendar"), 1); // selecting loads nothing
    }

    // A picked day repaints the two cells whose selection moves and rebuilds the day panel, nothing
    // else; a day of many items builds the cards near the screen, not all of them.
    void pickingADayChangesTheTwoCellsAndThePanel()
    {
        const QString today = todayKey();
        const QDate t = kToday;
        const QString other = calendar::dateKey(t.year(), t.month(), t.day() == 1 ? 2 : 1);
        QJsonArray items;
        // Sixty cards are far more than the panel can show at once, which brings out whether they
        // are built as needed.
        for (int i = 1; i <= 60; ++i)
            items.append(item(i, today, "pillar"));
        items.append(item(99, other, "hot"));
        CalendarDesk d(items);
        d.open();
        // The cells and the grid are remembered by pointer. Comparing them after the tap shows
        // that the same widgets are still in use; a rebuilt month would look alike but fail.
        const QList<QWidget *> cells = d.shown("dayCell");
        QWidget *grid = d.board->findChild<QWidget *>(QStringLiteral("calendarGrid"));
        QVERIFY(d.marked(today));
        QTRY_VERIFY(!d.shown("itemCard").isEmpty());
        // Counts the hidden cards too, since the point is how many were built and not how many can
        // be seen.
        QVERIFY2(d.board->findChildren<QWidget *>(QStringLiteral("itemCard")).size() < 30,
                 "a day's cards are built as they come near the screen");
        OverlayWindow::tap(d.cell(other));
        QTRY_COMPARE(d.shown("itemCard").size(), 1);
        QCOMPARE(d.shown("itemTitle").first()->property("text").toString(), u"选题99"_qs);
        QVERIFY(d.marked(other));
        QVERIFY(!d.marked(today));
        QCOMPARE(d.shown("dayCell"), cells); // the same cells, in the same grid
        QCOMPARE(d.board->findChild<QWidget *>(QStringLiteral("calendarGrid")), grid);
        QCOMPARE(d.dots(other), 1);
        // Sixty items still give three dots, while the other day's single item gives one.
        QCOMPARE(d.dots(today), 3);
        QCOMPARE(d.f.server.count("/api/admin/content/calendar"), 1);
    }

    // A picked day fills the cards the panel already has: it paints as a panel made for that day
    // from the start, and makes no card while the panel has enough.
    void aPickFillsTheCardsItHas_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void aPickFillsTheCardsItHas()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        // The reference picture comes from a desk whose cards were first made for the picked day.
        // The block ends that desk before the next one sets up its own clock, server and window.
        QImage fresh;
        {
            // Without items for today the panel has no cards to reuse, so the tap below has to
            // make them.
            CalendarDesk d(pickedDay(otherDay())); // today has nothing: the day's cards are made for it
            d.open();
            // The picture is compared pixel for pixel, so a grab in the middle of the fade would
            // never match.
            QVERIFY(settleFor(400)); // the fade-in ends
            OverlayWindow::tap(d.cell(otherDay()));
            QTRY_COMPARE(d.shown("itemCard").size(), 5);
            QVERIFY(settleFor(50)); // the picture to match, at rest
            fresh = d.dayPicture();
        }
        // This desk holds both days: six cards are built for today and then have to be filled with
        // the five items of the other day.
        QJsonArray items = firstDay(todayKey());
        for (const QJsonValue &v : pickedDay(otherDay()))
            items.append(v);
        CalendarDesk d(items);
        d.open();
        QVERIFY(settleFor(400));
        QTRY_COMPARE(d.shown("itemCard").size(), 6);
        // Taken with findChildren, so it holds every card built, shown or not.
        const QList<QWidget *> before = d.board->findChildren<QWidget *>(QStringLiteral("itemCard"));
        OverlayWindow::tap(d.cell(otherDay()));
        QTRY_COMPARE(d.shown("itemCard").size(), 5);
        for (QWidget *card : d.shown("itemCard"))
            QVERIFY2(before.contains(card), "a card the panel had");
        // Polled, as the panel needs a moment to settle. Equality of the whole image catches a
        // leftover chip, a wrong height or an old strike-through alike.
        QTRY_VERIFY(d.dayPicture() == fresh);
        // Five cards are shown but six still exist: the spare one is hidden, and no new one was
        // made.
        QCOMPARE(d.board->findChildren<QWidget *>(QStringLiteral("itemCard")).size(), before.size());
        // The theme is shared by the whole process, so the light run has to hand it back as dark.
        AT::applyMode(QStringLiteral("dark"));
    }

    // The cards a pick filled act on their new items, through the real taps.
    void aFilledCardActsOnItsNewItem_data()
    {
        // An empty `method` marks the rows that send nothing and open something. Skip, delete and
        // edit expect item 21, the first card offering them; restore expects 22 and open expects
        // project 501 of item 23.
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("skip") << "skipItem" << "PUT" << "/api/admin/content/calendar/21" << QJsonObject{{"status", "skipped"}};
        QTest::newRow("restore") << "restoreItem" << "PUT" << "/api/admin/content/calendar/22" << QJsonObject{{"status", "planned"}};
        QTest::newRow("delete") << "deleteItem" << "DELETE" << "/api/admin/content/calendar/21" << QJsonObject{};
        QTest::newRow("open") << "openWork" << "" << "" << QJsonObject{};
        QTest::newRow("edit") << "itemEdit" << "" << "" << QJsonObject{};
    }
    void aFilledCardActsOnItsNewItem()
    {
        QFETCH(QString, control);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        QJsonArray items = firstDay(todayKey());
        for (const QJsonValue &v : pickedDay(otherDay()))
            items.append(v);
        CalendarDesk d(items);
        WorkbenchController controller;
        controller.registerAsCurrent();
        d.f.server.on("PUT", "/api/admin/content/calendar/21", data({}));
        d.f.server.on("PUT", "/api/admin/content/calendar/22", data({}));
        d.f.server.on("DELETE", "/api/admin/content/calendar/21", data({}));
        d.open();
        QTRY_COMPARE(d.shown("itemCard").size(), 6);
        const QList<QWidget *> before = d.board->findChildren<QWidget *>(QStringLiteral("itemCard"));
        OverlayWindow::tap(d.cell(otherDay()));
        QTRY_COMPARE(d.shown("itemCard").size(), 5);
        // Makes sure the case is the intended one: the first card was already there for the first
        // day and has only been filled again.
        QVERIFY(before.contains(d.shown("itemCard").first()));
        d.tapOn(control.toLatin1().constData());
        if (!method.isEmpty()) {
            QTRY_COMPARE(d.f.server.count(method.toLatin1(), path), 1);
            // The delete row expects an empty object, which is also what a request without a body
            // reads as.
            QCOMPARE(d.f.server.requestsTo(path).first().jsonObject(), body);
        } else if (control == u"openWork") {
            QTRY_COMPARE(controller.intent().viewId, u"creationNote"_qs);
            QCOMPARE(controller.intent().params.value("id"), QJsonValue(501));
            // Id and title must both be those of item 23. The first day had a converted card too,
            // with project 400, so an old handler would open that one.
            QCOMPARE(controller.intent().params.value("title"), QJsonValue(u"选题23"_qs));
        } else {
            CalendarItemForm *form = nullptr;
            QTRY_VERIFY((form = d.win.inRoute<CalendarItemForm>()));
            QCOMPARE(form->title()->text(), u"选题21"_qs);
        }
        // Item 11 was the first card's item before the pick. A request for it would mean a control
        // still bound to what the card used to show.
        QCOMPARE(d.f.server.count("PUT", "/api/admin/content/calendar/11") + d.f.server.count("DELETE", "/api/admin/content/calendar/11"), 0);
    }

    void screenshots_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::newRow("dark") << "dark";
        QTest::newRow("light") << "light";
    }
    void screenshots()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        const QDate t = kToday;
        QJsonArray items;
        const char *sources[] = {"event", "pillar", "hot", "manual"};
        // The days run 8, 15, 22, 29, 6 and so on. Since 7 and the 30 days of April share no
        // divisor, the first thirty items reach each day once and the last ten give ten days a
        // second one.
        for (int i = 1; i <= 40; ++i)
            items.append(item(i, calendar::dateKey(t.year(), t.month(), 1 + (i * 7) % t.daysInMonth()), sources[i % 4]));
        CalendarDesk d(items);
        d.open();
        QVERIFY(settleFor(400)); // the fade-in ends
        d.board->grab().save(QStringLiteral("%1/calendar-%2.png").arg(mewstead::test::screenshotDir(QStringLiteral("content")), mode));
        // The chosen day on the selection wash with a border of the primary colour at 35 %, the
        // others on a faint fill with a hairline, read at full precision off each face alone.
        QStringList faults;
        const QList<QWidget *> faces = d.board->findChildren<QWidget *>(QStringLiteral("dayFace"));
        QVERIFY(faces.size() >= 28);
        for (QWidget *face : faces) {
            const bool chosen = face->property("selected").toBool();
            // Today, when not chosen, is left out, because the two colour pairs expected below
            // describe only chosen and ordinary days.
            if (!chosen && face->property("today").toBool())
                continue;
            const QString day = face->parentWidget()->property("key").toString();
            // The border is read at the middle of the top edge, away from the corners; the fill
            // six pixels in from the lower right, clear of the border.
            const QColor edge = mewstead::test::drawnColourAt(face, QPoint(face->width() / 2, 0));
            const QColor fill = mewstead::test::drawnColourAt(face, QPoint(face->width() - 6, face->height() - 6));
            // The border is stroked over the box's own fill, whose edge covers half of that pixel.
            const auto over = [](const QColor &top, const QColor &under) {
                // Source-over blending of colours that aren't premultiplied. A top alpha of 0.35
                // over 0.10 gives 0.35 + 0.10 * 0.65 = 0.415, and each channel is weighted the
                // same way, then divided by that sum.
                const qreal a = top.alphaF() + under.alphaF() * (1 - top.alphaF());
                const auto mix = [&](qreal t, qreal u) { return (t * top.alphaF() + u * under.alphaF() * (1 - top.alphaF())) / a; };
                return QColor::fromRgbF(mix(top.redF(), under.redF()), mix(top.greenF(), under.greenF()), mix(top.blueF(), under.blueF()), a);
            };
            const QColor wash = chosen ? AT::selectWash : AT::whiteA05;
            const QColor border = chosen ? kit::withAlpha(AT::primary, 0.35) : AT::hairline;
            QColor halfWash = wash;
            // Half coverage is expressed as half the alpha, so a wash of 0.10 counts as 0.05 under
            // the border.
            halfWash.setAlphaF(wash.alphaF() / 2);
            const QColor written = over(border, halfWash);
            // Alpha may be off by 2 and the colour channels by 4, out of 255. A colour read back
            // from a faint alpha carries coarser rounding than the alpha itself.
            if (qAbs(edge.alpha() - written.alpha()) > 2 || qAbs(edge.red() - written.red()) > 4
                || qAbs(edge.green() - written.green()) > 4 || qAbs(edge.blue() - written.blue()) > 4)
                faults << day + u" border: "_qs + edge.name(QColor::HexArgb) + u" drawn where "_qs + written.name(QColor::HexArgb) + u" is written"_qs;
            if (const QString e = mewstead::test::tintDiffers(fill, wash); !e.isEmpty())
                faults << day + u" fill: "_qs + e;
        }
        // Without a chosen face the loop would have compared ordinary days only and passed without
        // testing the selection colours.
        QVERIFY(std::any_of(faces.begin(), faces.end(), [](QWidget *f) { return f->property("selected").toBool(); }));
        // The mode goes back to dark before the faults are reported, because a failing check
        // leaves the function at once.
        AT::applyMode(QStringLiteral("dark"));
        MEWSTEAD_VERIFY_NO_FAULTS(faults.join(u'\n'));
    }

    void monthSteps()
    {
        CalendarDesk d;
        d.open();
        const QDate t = kToday;
        d.tapOn("prevMonth");
        // One step back from April 2027 is March, and the selection moves to the 1st of the month
        // arrived at.
        const auto [y, m] = calendar::shiftMonth(t.year(), t.month(), -1);
        QTRY_COMPARE(d.board->month(), m);
        QCOMPARE(d.board->year(), y);
        QCOMPARE(d.board->selected(), calendar::dateKey(y, m, 1));
        // A month step loads again, and the second request starts at the new month's first day.
        QTRY_COMPARE(d.f.server.count("/api/admin/content/calendar"), 2);
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/calendar").last().queryValue("from"), calendar::dateKey(y, m, 1));
        // March's last day is the machine's date in UTC and west, never marked as today.
        QTRY_COMPARE(d.shown("dayCell").size(), 31);
        // Checked after the 31 cells of March are there, as an empty result would mean nothing
        // while April was still shown.
        QCOMPARE(d.todayMarks(), QStringList{});
        // Goes back to today's month and day together; the mark returns with it.
        d.tapOn("jumpToday");
        QTRY_COMPARE(d.board->selected(), todayKey());
        QTRY_COMPARE(d.todayMarks(), QStringList{todayKey()});
    }

    void generationOneAtATime()
    {
        CalendarDesk d;
        // The answer is held back so that the generation is still running when the button is
        // pressed a second time.
        auto pending = std::make_shared<mewstead::test::DeferredAnswer>();
        d.f.server.on("POST", "/api/agent/content/calendar/generate", Answer::later(pending));
        d.open();
        d.tapOn("generateMonth");
        OverlayWindow::tap(d.shown("generateMonth").value(0));
        QTRY_VERIFY(pending->isAttached());
        QVERIFY(d.board->generating());
        // Leaves a second request time to arrive, since its absence can't be waited for.
        QTest::qWait(50);
        QCOMPARE(d.generations().size(), 1);
        const QDate t = kToday;
        QCOMPARE(d.generations().first().jsonObject().value("month").toString(), calendar::monthKey(t.year(), t.month()));
        // Read while the generation is still open, so the one extra load expected below can only
        // be the reload that follows its answer.
        const int loads = d.f.server.count("/api/admin/content/calendar");
        // The toast takes both figures from the answer: 4 inserted, 1 of them a breeding event.
        pending->complete(Answer::json(QJsonObject{{"inserted", 4}, {"events", 1}}));
        QTRY_VERIFY(d.log->shown.contains(u"已编排 4 条(繁育事件 1 条,保留手动/已转条目)"_qs));
        QTRY_COMPARE(d.f.server.count("/api/admin/content/calendar"), loads + 1);
        QVERIFY(!d.board->generating());
    }

    // The toast is the answer's "error" when it has one. A "message" alone isn't shown here; the
    // general 编排失败 stands in its place.
    void generationFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("toast");
        QTest::newRow("error") << 500 << QJsonObject{{"error", "配额用完"}} << "配额用完";
        QTest::newRow("map without error") << 500 << QJsonObject{{"message", "m"}} << "编排失败";
    }
    void generationFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, toast);
        CalendarDesk d;
        d.f.server.on("POST", "/api/agent/content/calendar/generate", Answer::json(reply, status));
        d.open();
        d.tapOn("generateMonth");
        QTRY_VERIFY2(d.log->shown.contains(toast), qPrintable(d.log->shown.join(u'|')));
        QTRY_VERIFY(!d.board->generating());
    }

    // Leaving the wizard with Escape gives the generation up. The busy flag has to fall as well,
    // or the board would go on counting as generating, and no request may have been sent.
    void unplannedAccountMeetsTheWizardFirst()
    {
        CalendarDesk d({}, false);
        d.open();
        QTRY_COMPARE(d.shown("calendarEmpty").size(), 1);
        d.tapOn("ctaGenerate");
        QTRY_VERIFY(d.win.route());
        QTest::keyClick(d.win.route(), Qt::Key_Escape);
        QTRY_VERIFY(!d.win.route());
        QTRY_VERIFY(!d.board->generating());
        QCOMPARE(d.generations().size(), 0);
    }

    // A plan saved in the wizard shows on the chip even when the generation after it fails, and the
    // next press does not ask for the plan again.
    void aPlanSavedBeforeAFailedGenerationShows()
    {
        CalendarDesk d({}, false);
        // Plays the service's memory: the PUT sets the flag and later GETs answer with it as
        // "configured". Both handlers hold a copy of the shared pointer, so it lives as long as
        // either route.
        auto saved = std::make_shared<bool>(false);
        d.f.server.on("GET", "/api/admin/content/account-plan", [saved](const RecordedRequest &) {
            const QJsonArray presets{QJsonObject{{"key", "owner_ip"}, {"label", "主理人"}, {"cadence_per_week", 5},
                                                 {"pillars", QJsonArray{QJsonObject{{"key", "a"}, {"ratio", 10}}}}}};
            return data({{"configured", *saved}, {"plan", QJsonObject{{"archetype", "owner_ip"}}}, {"presets", presets}});
        });
        d.f.server.on("PUT", "/api/admin/content/account-plan", [saved](const RecordedRequest &) {
            *saved = true;
            return Answer::json(QJsonObject{{"ok", true}});
        });
        // The context fails on purpose here; the wizard must still open and be able to save.
        d.f.server.on("GET", "/api/admin/content/context", Answer::status(500));
        d.f.server.on("GET", "/api/admin/content/persona", data({{"persona", QJsonObject{{"persona_key", "pro"}}}}));
        d.f.server.on("PUT", "/api/admin/content/persona", Answer::json(QJsonObject{{"ok", true}}));
        d.f.server.on("POST", "/api/agent/content/calendar/generate", Answer::json(QJsonObject{{"error", "配额用完"}}, 500));
        d.open();
        d.tapOn("generateMonth");
        // The platform chips show that the wizard has its content. Tapping the primary button
        // before that could come too early.
        QTRY_VERIFY(d.win.route() && !d.win.route()->findChildren<QWidget *>(QStringLiteral("platformChip")).isEmpty());
        auto *shell = d.win.inRoute<DialogShell>();
        QVERIFY(shell);
        OverlayWindow::tap(shell->primaryButton());
        QTRY_VERIFY2(d.log->shown.contains(u"配额用完"_qs), qPrintable(d.log->shown.join(u'|')));
        QTRY_VERIFY(!d.board->generating());
        // The chip is looked up on each poll and may be missing for a while, which gives an empty
        // text and another try, not a null access.
        QTRY_COMPARE(d.shown("planChip").value(0) ? d.shown("planChip").value(0)->property("text").toString() : QString(),
                     u"主理人 IP 号"_qs);
        d.tapOn("generateMonth");
        // The second press goes straight to a second generation. An open route here would mean
        // that the board still took the account for unplanned.
        QTRY_COMPARE(d.generations().size(), 2);
        QVERIFY(!d.win.route());
    }

    void readOnlySeesNoEditing()
    {
        QJsonArray items{item(1, todayKey(), "event")};
        CalendarDesk d(items);
        // Set before open(), so that the board is built for a read-only account. The plan and
        // review chips stay, as both can be used just to look.
        Backend::setReadOnly(true);
        d.open();
        QTRY_COMPARE(d.shown("itemCard").size(), 1);
        for (const char *name : {"itemActions", "generateMonth", "itemEdit"})
            QVERIFY2(d.shown(name).isEmpty(), name);
        QVERIFY(d.shown("planChip").size() == 1 && d.shown("reviewChip").size() == 1);
    }

    void itemFormBodies()
    {
        QJsonArray items{item(4, todayKey(), "manual")};
        CalendarDesk d(items);
        d.f.server.on("POST", "/api/admin/content/calendar", data({{"id", 5}}));
        d.f.server.on("PUT", "/api/admin/content/calendar/4", data({}));
        d.open();
        d.tapOn("addItem");
        CalendarItemForm *form = nullptr;
        QTRY_VERIFY((form = d.win.inRoute<CalendarItemForm>()));
        // A title of blanks counts as empty. The error appears in the dialog, which stays open,
        // and nothing is sent.
        form->title()->setText(u"   "_qs);
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_COMPARE(d.win.inRoute<DialogShell>()->error(), u"标题不能为空"_qs);
        QCOMPARE(d.f.server.count("POST", "/api/admin/content/calendar"), 0);
        // The surrounding blanks must be gone from the body that is sent.
        form->title()->setText(u" 满月照 "_qs);
        form->setFormat(u"image_text"_qs);
        // Loads and saves share one path, so the number of requests so far is also the index of
        // the next one: after a single load it is 1, and at(1) is the POST.
        const int loads = d.f.server.count("/api/admin/content/calendar");
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_VERIFY(d.log->shown.contains(u"已加入日历"_qs));
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/calendar").at(loads).jsonObject(),
                 (QJsonObject{{"cal_date", todayKey()}, {"title", "满月照"}, {"brief", ""}, {"format", "image_text"}}));
        // Counted by method, as the POST went to the same path: the opening load and the reload
        // after saving.
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/calendar"), 2);
        QTRY_VERIFY(!d.win.route());
        // Editing sends no day.
        d.tapOn("itemEdit");
        // `form` is fetched again because the pointer belonged to the dialog that has just closed.
        QTRY_VERIFY((form = d.win.inRoute<CalendarItemForm>()));
        QCOMPARE(form->title()->text(), u"选题4"_qs);
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_COMPARE(d.f.server.count("PUT", "/api/admin/content/calendar/4"), 1);
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/calendar/4").first().jsonObject(),
                 (QJsonObject{{"title", "选题4"}, {"brief", ""}, {"format", "video"}}));
    }

    // A failed skip gives only a toast and leaves the list as it was. Deletion goes ahead without
    // asking, and it alone causes the second load counted at the end.
    void statusAndDelete()
    {
        QJsonArray items{item(4, todayKey(), "manual")};
        CalendarDesk d(items);
        d.f.server.on("PUT", "/api/admin/content/calendar/4", Answer::status(500));
        d.f.server.on("DELETE", "/api/admin/content/calendar/4", data({}));
        d.open();
        d.tapOn("skipItem");
        QTRY_VERIFY(d.log->shown.contains(u"操作失败"_qs));
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/calendar/4").first().jsonObject(), (QJsonObject{{"status", "skipped"}}));
        d.tapOn("deleteItem");
        QTRY_VERIFY(d.log->shown.contains(u"已删除"_qs));
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/calendar"), 2);
    }

    void convertsANoteAndOpensIt()
    {
        QJsonObject it = item(4, todayKey(), "pillar");
        it.insert("format", "image_text");
        it.insert("brief", "讲清楚");
        // The number among the search words has to reach the note request as the string "3".
        it.insert("keywords", QJsonArray{"布偶", 3});
        CalendarDesk d(QJsonArray{it});
        WorkbenchController controller;
        controller.registerAsCurrent();
        d.f.server.on("POST", "/api/agent/content/note",
                      Answer::json(QJsonObject{{"note", QJsonObject{{"body", "正文"}, {"titles", QJsonArray{"标题一"}}, {"tags", QJsonArray{"a"}}}}}));
        d.f.server.on("POST", "/api/admin/content/projects", Answer::json(QJsonObject{{"id", 77}}));
        d.f.server.on("PUT", "/api/admin/content/calendar/4", Answer::status(500)); // ignored: the work exists
        d.open();
        d.tapOn("convertItem");
        QTRY_VERIFY(d.win.inRoute<CalendarConvertDialog>());
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_COMPARE(controller.intent().viewId, u"creationNote"_qs);
        QCOMPARE(controller.intent().params.value("id"), QJsonValue(77));
        QCOMPARE(controller.intent().params.value("title"), QJsonValue(u"选题4"_qs));
        QCOMPARE(d.f.server.requestsTo("/api/agent/content/note").first().jsonObject().value("keywords"), QJsonValue(QJsonArray{"布偶", "3"}));
        // Compares the raw text because key order matters, and a parsed QJsonObject would sort it
        // away. The note's own keys come first and "title", the first of its "titles", is added
        // after them.
        QCOMPARE(QString::fromUtf8(d.f.server.requestsTo("/api/admin/content/projects").first().body),
                 u"{\"topic_title\":\"选题4\",\"angle\":\"讲清楚\",\"kind\":\"note\",\"script\":{\"body\":\"正文\",\"tags\":[\"a\"],\"titles\":[\"标题一\"],\"title\":\"标题一\"}}"_qs);
        // The item is tied to its new work by status and project id together. The stub refuses
        // this request, yet the work opens all the same.
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/calendar/4").first().jsonObject(), (QJsonObject{{"status", "converted"}, {"project_id", 77}}));
        QTRY_VERIFY(d.log->shown.contains(u"已生成图文稿"_qs));
    }

    // `created` counts the requests to create a project. A note whose body is only blanks stops
    // before that with 0; an answer without an id, or with id 0, comes after one request and
    // counts as a failure.
    void noteFailures_data()
    {
        QTest::addColumn<QJsonObject>("note");
        QTest::addColumn<QJsonObject>("project");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("created");
        QTest::newRow("blank body") << QJsonObject{{"note", QJsonObject{{"body", "  "}}}} << QJsonObject{{"id", 1}} << "图文稿生成失败,请重试" << 0;
        QTest::newRow("no id") << QJsonObject{{"note", QJsonObject{{"body", "正文"}}}} << QJsonObject{{"ok", true}} << "生成失败" << 1;
        QTest::newRow("id 0") << QJsonObject{{"note", QJsonObject{{"body", "正文"}}}} << QJsonObject{{"id", 0}} << "生成失败" << 1;
    }
    void noteFailures()
    {
        QFETCH(QJsonObject, note);
        QFETCH(QJsonObject, project);
        QFETCH(QString, error);
        QFETCH(int, created);
        QJsonObject it = item(4, todayKey(), "pillar");
        it.insert("format", "image_text");
        CalendarDesk d(QJsonArray{it});
        WorkbenchController controller;
        controller.registerAsCurrent();
        d.f.server.on("POST", "/api/agent/content/note", Answer::json(note));
        d.f.server.on("POST", "/api/admin/content/projects", Answer::json(project));
        d.open();
        d.tapOn("convertItem");
        QTRY_VERIFY(d.win.inRoute<CalendarConvertDialog>());
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        // The error is read from the dialog that is still open, so the user can try again from
        // there. The item isn't marked as converted and no view opens.
        QTRY_COMPARE(d.win.inRoute<CalendarConvertDialog>()->error(), error);
        QCOMPARE(d.f.server.count("/api/admin/content/projects"), created);
        QCOMPARE(d.f.server.count("PUT", "/api/admin/content/calendar/4"), 0);
        QVERIFY(controller.intent().viewId != u"creationNote");
    }

    void convertsAShootWithItsEditedShots()
    {
        CalendarDesk d(QJsonArray{item(4, todayKey(), "event")});
        WorkbenchController controller;
        controller.registerAsCurrent();
        // The answers are served in turn: first a script without shots, then a usable one. The
        // test asks three times, so it relies on the last answer being given again. They are raw
        // bytes because key order and the 1.0 are checked later and wouldn't survive a
        // QJsonObject.
        d.f.server.queue("POST", "/api/agent/content/script",
                         {Answer::bytes("{\"script\":{\"hook\":\"钩子\",\"shots\":[]}}", "application/json"),
                          Answer::bytes("{\"script\":{\"hook\":\"钩子\",\"shots\":[{\"no\":1,\"dur\":3,\"say\":\"a\"},{\"no\":2,\"say\":\"b\"}],\"extra\":1.0}}",
                                        "application/json")});
        d.f.server.on("POST", "/api/admin/content/projects", Answer::json(QJsonObject{{"id", 12}}));
        d.f.server.on("PUT", "/api/admin/content/calendar/4", data({}));
        QList<QJsonObject> picked{QJsonObject{{"id", 1001}, {"name", "墨砚"}, {"variety", "布偶"}}};
        // CareServices is one shared instance, so its picker is kept and put back at the end. The
        // replacement reads the local `picked` by reference and mustn't be called after this test.
        const auto previous = CareServices::instance().pickCats;
        CareServices::instance().pickCats = [&picked](QWidget *, QString, QList<QJsonObject>) -> QCoro::Task<std::optional<QList<QJsonObject>>> {
            std::optional<QList<QJsonObject>> out = picked;
            co_return out;
        };
        d.open();
        d.tapOn("convertItem");
        CalendarConvertDialog *dlg = nullptr;
        QTRY_VERIFY((dlg = d.win.inRoute<CalendarConvertDialog>()));
        // Empty shots: an error, still no script.
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_COMPARE(dlg->error(), u"脚本生成失败,请重试"_qs);
        // A script without shots isn't kept, so the primary button still asks for a script and
        // doesn't create the work.
        QVERIFY(!dlg->script());
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_VERIFY(dlg->script() && dlg->editor());
        // A new cat choice drops the script.
        QTRY_VERIFY(d.shown("pickCats", dlg).size() == 1);
        OverlayWindow::tap(d.shown("pickCats", dlg).first());
        // The script was written without this cat. Dropping it turns the primary button back into
        // asking, and the next request must name the cat as 墨砚(布偶).
        QTRY_VERIFY(!dlg->script());
        QCOMPARE(dlg->catLabels(), QStringList{u"墨砚(布偶)"_qs});
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_VERIFY(dlg->script() && dlg->editor());
        QCOMPARE(d.f.server.requestsTo("/api/agent/content/script").last().jsonObject().value("matched_cats"), QJsonValue(QJsonArray{"墨砚(布偶)"}));
        // The cell key is made of the shot and the field: "1:say" is what is said in shot 1. The
        // change must show up in the project that is sent, not just in the editor.
        dlg->editor()->cell("1:say")->setText(u"改过"_qs);
        // The second button is there once a script is, so waiting for it makes sure the next tap
        // creates the work.
        QTRY_VERIFY(d.win.inRoute<DialogShell>()->secondaryButton());
        OverlayWindow::tap(d.win.inRoute<DialogShell>()->primaryButton());
        QTRY_COMPARE(controller.intent().viewId, u"creationShoot"_qs);
        QCOMPARE(controller.intent().params.value("id"), QJsonValue(12));
        // The hook, the edited shots without "_k", every other key as it came.
        QCOMPARE(QString::fromUtf8(d.f.server.requestsTo("/api/admin/content/projects").first().body),
                 u"{\"topic_title\":\"选题4\",\"hook\":\"钩子\",\"script\":{\"hook\":\"钩子\",\"shots\":[{\"no\":1,\"dur\":3,\"say\":\"改过\"},"
                 "{\"no\":2,\"say\":\"b\"}],\"extra\":1.0}}"_qs);
        QTRY_VERIFY(d.log->shown.contains(u"已建拍摄任务"_qs));
        CareServices::instance().pickCats = previous;
    }

    // The review is a dialog: its panel hides the page under it in both looks.
    void reviewPanelIsOpaque_data()
    {
        mewstead::test::addBothLooks();
    }
    void reviewPanelIsOpaque()
    {
        QFETCH(QString, mode);
        AT::applyMode(mode);
        std::unique_ptr<QWidget> panel(monthReviewPanel(u"2025-12"_qs, QJsonObject{{"enough", false}}));
        // The panel is never shown, so no layout would give it a size; it takes the one it asks
        // for before it is painted.
        panel->resize(panel->sizeHint());
        const QString seen = mewstead::test::seeThroughText(panel.get());
        // The look is put back before the check, which may leave the function.
        AT::applyMode(u"dark"_qs);
        QVERIFY2(seen.isEmpty(), qPrintable(seen));
    }

    void reviewPanel()
    {
        // Made to pull in several ways: "enough" is false, so the adjustment given must not
        // appear; there is no total, which reads as 0 though the pillars add up to 3; and 日常
        // claims a hit rate of 0.8 with nothing published.
        const QJsonObject reply{{"enough", false},
                                {"adjustments", QJsonArray{QJsonObject{{"label", "科普"}, {"delta", 1}}}},
                                {"pillars", QJsonArray{QJsonObject{{"label", "日常"}, {"published", 0}, {"hit_rate", 0.8}},
                                                       QJsonObject{{"label", "科普"}, {"published", 3}, {"hit_rate", 0.5}, {"planned", 4}, {"hits", 1}}}}};
        std::unique_ptr<QWidget> panel(monthReviewPanel(u"2025-12"_qs, reply));
        QCOMPARE(panel->findChild<QLabel *>("reviewTitle")->text(), u"2025-12 发布复盘"_qs);
        QCOMPARE(panel->findChild<QLabel *>("reviewTotal")->text(), u"已发布 0 条"_qs);
        QVERIFY(panel->findChild<QWidget *>("notEnough"));
        QVERIFY(!panel->findChild<QWidget *>("adjustment"));
        const auto bars = panel->findChildren<ShareTrack *>("hitBar");
        QCOMPARE(bars.size(), 2);
        // Sorted by published: 科普 first, filled; 日常 published nothing, empty.
        QCOMPARE(bars.at(0)->fraction(), 0.5);
        // With nothing published there is nothing to have hit, so the 0.8 is ignored and the bar
        // stays empty.
        QCOMPARE(bars.at(1)->fraction(), 0.0);
        // Planned 4, published 3, hits 1, in this order. The pillar lacking those figures comes
        // second.
        QCOMPARE(panel->findChildren<QLabel *>("reviewFigures").at(0)->text(), u"排4 · 发3 · 爆1"_qs);

        // From the board: the month before the shown one.
        CalendarDesk d;
        d.f.server.on("GET", "/api/admin/content/review", data(reply));
        d.open();
        d.tapOn("reviewChip");
        QTRY_VERIFY(d.win.route() && d.win.route()->findChild<QWidget *>("monthReview"));
        const QDate t = kToday;
        // The board shows April 2027, so the review asked for is that of March; the current month
        // isn't over yet.
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/review").first().queryValue("month"), calendar::prevMonthKey(t.year(), t.month()));
    }
};

MEWSTEAD_TEST(TestCalendarBoard)

#include "test_calendar_board.moc"
