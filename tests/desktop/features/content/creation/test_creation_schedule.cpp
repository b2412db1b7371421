// The week's schedule of the creation workspace over the loopback service: the
// fuel row and the scale bar from what the reply holds, the slots in day order
// with their chips and lines, a tapped slot handed on whole, "重排本周" and a
// failed reload, and the day and weekday of a hint under two time zones.

#include "desktop/features/content/planning/creation_schedule.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/theme/at.h"
#include "tests/desktop/app/backend_fixture.h"
#include "tests/support/screen/on_screen.h"
#include "tests/support/screen/overlay_window.h"
#include "tests/support/test_registry.h"

#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <ctime>

using mewstead::test::Answer;
using mewstead::test::BackendFixture;
using mewstead::test::OverlayWindow;

namespace {

// Tests pass the bare payload; this puts it under "data" beside code 0, the envelope the view has
// to open before it finds "fuel", "scale" or "slots".
Answer weekData(const QJsonObject &o)
{
    return Answer::json(QJsonObject{{"code", 0}, {"data", o}});
}

// One schedule view in a themed window with its own loopback server. f stands before win so that
// the server outlives the window holding the view, and picked gathers what the view hands on when
// a slot is tapped.
struct ScheduleDesk {
    BackendFixture f;
    OverlayWindow win{{.size = QSize(420, 1100), .themed = true}};
    QList<QJsonObject> picked;
    CreationSchedule *view = nullptr;

    // The route is registered here, before open() makes the view, because the view asks for the
    // week as soon as it is shown.
    explicit ScheduleDesk(const QJsonObject &reply) { f.server.on("GET", "/api/admin/content/schedule", weekData(reply)); }

    // Waits for two things: the box reporting Shown, then a visible fuel row. The fuel row is
    // drawn even for an empty reply, so it marks finished content whatever the test put into the
    // payload.
    void open()
    {
        view = new CreationSchedule(
            [this](QJsonObject slot) -> QCoro::Task<> {
                picked << slot;
                co_return;
            },
            &win.w);
        view->resize(320, win.w.height());
        view->show();
        QTRY_VERIFY(view->box()->phase() == AsyncBoxBase::Phase::Shown);
        QTRY_VERIFY(!shown("fuelRow").isEmpty());
    }
    // isVisibleTo(root) asks whether a widget would show if root did, so hidden leftovers are
    // skipped without the window having to be exposed. The order is that of findChildren, and
    // tests index cells and cards by it. Without `in` the whole view is searched.
    QList<QWidget *> shown(const char *name, QWidget *in = nullptr) const
    {
        QList<QWidget *> out;
        QWidget *root = in ? in : view;
        for (QWidget *w : root->findChildren<QWidget *>(QString::fromLatin1(name)))
            if (w->isVisibleTo(root))
                out << w;
        return out;
    }
    // The cast is unchecked, so `name` has to be an object name that the view gives to labels
    // alone; chips go through chips() instead.
    QStringList texts(const char *name, QWidget *in = nullptr) const
    {
        QStringList out;
        for (QWidget *w : shown(name, in))
            out << static_cast<QLabel *>(w)->text();
        return out;
    }
    // Reads a chip's text through its "text" property, so the helper needs no knowledge of the
    // chip's class.
    QStringList chips(QWidget *card) const
    {
        QStringList out;
        for (QWidget *w : shown("chip", card))
            out << w->property("text").toString();
        return out;
    }
};

// Sets the time zone for one scope. TZ belongs to the whole process, so it has to be put back or
// later tests would run in the wrong zone; tzset() makes the C library take up each change.
class ZoneScope {
public:
    // Both members are read before the body overwrites TZ. qgetenv gives an empty array for an
    // unset variable and for an empty one alike, so m_had keeps the two apart for the destructor.
    explicit ZoneScope(const QByteArray &zone) : m_old(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_old);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    QByteArray m_old;
    bool m_had;
};

} // namespace

class TestCreationSchedule : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One flag serves the first two cells because in each row they are both zero (grey) or both
    // above zero (coloured).
    void fuelRow_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QStringList>("values");
        QTest::addColumn<bool>("firstTwoGrey");
        // Without a "fuel" object the counts read 0 and the total of genres falls back to 12,
        // hence "0/12".
        QTest::newRow("no fuel") << QJsonObject{} << QStringList{"0", "0", "0/12", "0"} << true;
        // A total of -4 falls back to 12 as a missing one does, and series_due arrives as the
        // string "1" yet is read as 1.
        QTest::newRow("a negative total")
            << QJsonObject{{"fuel", QJsonObject{{"events_pending", 2}, {"series_due", "1"}, {"genres_fresh", 3}, {"genres_total", -4}, {"hot_fresh", 5}}}}
            << QStringList{"2", "1", "3/12", "5"} << false;
        // The fresh count is not capped at the total: 9 of 6 is shown as "9/6".
        QTest::newRow("more fresh than total") << QJsonObject{{"fuel", QJsonObject{{"genres_fresh", 9}, {"genres_total", 6}}}}
                                               << QStringList{"0", "0", "9/6", "0"} << true;
    }
    void fuelRow()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, values);
        QFETCH(bool, firstTwoGrey);
        ScheduleDesk d(reply);
        d.open();
        const QList<QWidget *> cells = d.shown("fuelCell");
        QStringList got;
        for (QWidget *c : cells)
            got << c->property("value").toString();
        QCOMPARE(got, values);
        QCOMPARE(cells.at(0)->property("valueColor").value<QColor>(), firstTwoGrey ? AT::zinc400 : AT::amber);
        QCOMPARE(cells.at(1)->property("valueColor").value<QColor>(), firstTwoGrey ? AT::zinc400 : AT::accent);
        QCOMPARE(cells.at(2)->property("valueColor").value<QColor>(), AT::zinc100);
        // Equal widths, as high as the tallest.
        QVERIFY(qAbs(cells.at(0)->width() - cells.at(3)->width()) <= 1);
        QCOMPARE(cells.at(0)->height(), cells.at(2)->height());
    }

    void scaleBar_data()
    {
        QTest::addColumn<QJsonObject>("scale");
        QTest::addColumn<bool>("bar");
        QTest::addColumn<bool>("weekly");
        QTest::addColumn<bool>("budget");
        // The label decides over the whole bar: slots and budget are both given here, but without
        // a label nothing is drawn.
        QTest::newRow("no label hides it all") << QJsonObject{{"weekly_slots", 4}, {"shoot_budget", "每周 3 小时"}} << false << false << false;
        QTest::newRow("whole") << QJsonObject{{"label", "起步期"}, {"weekly_slots", 4}, {"shoot_budget", "每周 3 小时"}} << true << true << true;
        QTest::newRow("no weekly slots") << QJsonObject{{"label", "起步期"}, {"weekly_slots", 0}} << true << false << false;
    }
    void scaleBar()
    {
        QFETCH(QJsonObject, scale);
        QFETCH(bool, bar);
        QFETCH(bool, weekly);
        QFETCH(bool, budget);
        ScheduleDesk d(QJsonObject{{"scale", scale}});
        d.open();
        QCOMPARE(d.shown("scaleBar").size(), bar ? 1 : 0);
        QCOMPARE(d.texts("weeklySlots"), weekly ? QStringList{"每周 4 格"} : QStringList{});
        QCOMPARE(d.shown("shootBudget").size(), budget ? 1 : 0);
        // The tooltip goes with the budget: filled when there is one, empty when not. The guard is
        // needed because first() must not be called on an empty list.
        if (bar)
            QCOMPARE(d.shown("scaleBar").first()->toolTip().isEmpty(), !budget);
        // With no slots: the empty state under the board's head, and no tail note.
        QCOMPARE(d.shown("scheduleEmpty").size(), 1);
        QCOMPARE(d.shown("scheduleTail").size(), 0);
    }

    void slotsInDayOrderHandedOnWhole()
    {
        // The reply is out of day order on purpose. Sorted, the undated entry leads, then 05-05,
        // 05-06, 05-07, 05-08 and 05-11, so card 2 is slots[1] and card 5 is slots[0]. The plain
        // string at the end is dropped: seven entries, six cards.
        const QJsonArray slots{
            QJsonObject{{"source", "free"}, {"date_hint", "2025-05-11"}, {"label", ""}},
            QJsonObject{{"source", "series"}, {"date_hint", "2025-05-06T23:30:00Z"}, {"label", "第 4 集"}, {"finale", 1},
                        {"must_recover_hook", "下楼梯"}, {"series_id", 3}, {"extra", "kept"}},
            QJsonObject{{"date_hint", ""}, {"label", "没日子"}, {"finale", "true"}},
            QJsonObject{{"source", "event"}, {"date_hint", "2025-05-05"}, {"label", "满月"}, {"node", "满月"}, {"days_old", 30}, {"finale", true}},
            QJsonObject{{"source", "event"}, {"date_hint", "2025-05-07"}, {"label", "无节点"}, {"node", ""}, {"days_old", 9}},
            QJsonObject{{"source", "surprise"}, {"date_hint", "2025-05-08"}, {"label", "怪来源"}},
            "not a slot"};
        ScheduleDesk d(QJsonObject{{"slots", slots}});
        d.open();
        QTRY_COMPARE(d.shown("slotCard").size(), 6);
        // The last title comes from a slot whose label is empty: it takes the name of its source,
        // "自由选题".
        QCOMPARE(d.texts("slotLabel"), (QStringList{"没日子", "满月", "第 4 集", "无节点", "怪来源", "自由选题"}));
        QCOMPARE(d.texts("slotDate"), (QStringList{"", "05-05", "05-06", "05-07", "05-08", "05-11"}));
        QCOMPARE(d.texts("slotWeekday"), (QStringList{"", "周一", "周二", "周三", "周四", "周日"}));
        const QList<QWidget *> cards = d.shown("slotCard");
        QCOMPARE(d.chips(cards.at(0)), QStringList{"自由选题"});              // no source: free; "true" is no finale
        QCOMPARE(d.chips(cards.at(1)), (QStringList{"繁育节点 · 错过不再来", "毕业集"}));
        QCOMPARE(d.chips(cards.at(2)), QStringList{"连载 · 有观众在等"});      // 1 is no finale
        QCOMPARE(d.chips(cards.at(4)), QStringList{"自由选题"});
        QVERIFY(!d.shown("chip", cards.at(4)).first()->property("outline").toBool()); // an unknown source: filled
        QVERIFY(d.shown("chip", cards.at(5)).first()->property("outline").toBool());  // free: outline
        // One line for two event slots: the one with an empty node shows no age although it has
        // days_old 9.
        QCOMPARE(d.texts("slotAge"), QStringList{"满月 · 出生第 30 天"});
        QCOMPARE(d.texts("slotHook"), QStringList{"上集埋的钩:下楼梯 · 本集要回收"});
        QCOMPARE(d.shown("scheduleTail").size(), 1);
        d.view->grab().save(mewstead::test::screenshotDir(QStringLiteral("content")) + QStringLiteral("/schedule-slots.png"));

        OverlayWindow::tap(cards.at(2));
        QTRY_COMPARE(d.picked.size(), 1);
        // The comparison covers keys the view has no use for, such as "extra", so a slot rebuilt
        // from its known fields would fail here.
        QCOMPARE(d.picked.first(), slots.at(1).toObject());
        OverlayWindow::tap(cards.at(5));
        QTRY_COMPARE(d.picked.size(), 2);
        QCOMPARE(d.picked.last(), slots.at(0).toObject());
    }

    void rescheduleKeepsTheBoard()
    {
        ScheduleDesk d(QJsonObject{{"slots", QJsonArray{QJsonObject{{"label", "一格"}}}}});
        d.open();
        OverlayWindow::tap(d.shown("reschedule").first());
        // The count includes the load made by open(): 1 and the tap make 2. The same counting
        // gives 3 after the failed reload below.
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/schedule"), 2);
        QCOMPARE(d.f.server.requestsTo("/api/admin/content/schedule").last().rawQuery, QByteArray());
        QTRY_COMPARE(d.texts("slotLabel"), QStringList{"一格"});
        d.f.server.on("GET", "/api/admin/content/schedule", Answer::status(500));
        d.view->reschedule();
        QTRY_COMPARE(d.f.server.count("GET", "/api/admin/content/schedule"), 3);
        // The server has counted the request, but its 500 may still be on the way to the view. The
        // old board is up already, so a check without this pause could pass before the failure is
        // handled.
        QTest::qWait(50);
        QCOMPARE(d.view->box()->phase(), AsyncBoxBase::Phase::Shown);
        QCOMPARE(d.texts("slotLabel"), QStringList{"一格"});
    }

    // Each hint is tried in a zone east and one west of UTC with the same expectation: the day is
    // the one written in the hint. 23:30Z on the 6th is already the 7th in Shanghai, and
    // 01:00+08:00 on the 6th is still the 5th in Los Angeles, yet both give 05-06.
    void dateParts_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("weekday");
        for (const QByteArray &zone : {QByteArray("Asia/Shanghai"), QByteArray("America/Los_Angeles")}) {
            QTest::addRow("%s date", zone.constData()) << zone << "2025-05-06" << "05-06" << "周二";
            QTest::addRow("%s late UTC", zone.constData()) << zone << "2025-05-06T23:30:00Z" << "05-06" << "周二";
            QTest::addRow("%s early +08", zone.constData()) << zone << "2025-05-06T01:00:00+08:00" << "05-06" << "周二";
            QTest::addRow("%s Sunday", zone.constData()) << zone << "2025-05-11" << "05-11" << "周日";
            QTest::addRow("%s bad", zone.constData()) << zone << "bad" << "" << "";
            QTest::addRow("%s empty", zone.constData()) << zone << "" << "" << "";
        }
    }
    void dateParts()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, hint);
        QFETCH(QString, date);
        QFETCH(QString, weekday);
        // Lives to the end of the function, so TZ is restored even when a QCOMPARE below returns
        // early.
        ZoneScope z(zone);
        const auto [d, w] = CreationSchedule::dateParts(hint);
        QCOMPARE(d, date);
        QCOMPARE(w, weekday);
    }
};

// The class carries Q_OBJECT inside a .cpp, so the .moc include below has to follow its
// definition.
MEWSTEAD_TEST(TestCreationSchedule)
#include "test_creation_schedule.moc"
