/*
 * Shows a dialog with two calendars side by side and returns the chosen first and last day, or
 * nothing when it is dismissed. The settings are normalised first, then either the test hook
 * answers or a desktop dialog is built around the two calendars. The first calendar drives the
 * second: its selection becomes the second's minimum, and a change in either rewrites the summary
 * line. The buttons close the dialog route with a variant, which the coroutine unpacks and checks
 * after the await. The month arrows and week start are set by a separate function that other
 * calendars can call too.
 */
#include "desktop/kit/overlay/date_range_picker.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/utils/calendar_date.h"

#include <QAbstractScrollArea>
#include <QCalendarWidget>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTextCharFormat>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QColor kBackground(0xFF121212);
const QColor kSecondary(0xFF03DAC6);
const QColor kError(0xFFCF6679);

// Roles are written for all three colour groups, so the calendar looks the same when its window
// loses focus.
QPalette rangePalette()
{
    // The theme's panel colour may be unset; an invalid colour falls back to a fixed dark grey.
    const QColor surface = AT::panel.isValid() ? AT::panel : QColor(0xFF1E1E1E);
    QPalette pal;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, kBackground);
        pal.setColor(group, QPalette::Base, surface);
        pal.setColor(group, QPalette::AlternateBase, surface);
        pal.setColor(group, QPalette::Button, surface);
        pal.setColor(group, QPalette::WindowText, Qt::white);
        pal.setColor(group, QPalette::Text, Qt::white);
        pal.setColor(group, QPalette::ButtonText, Qt::white);
        pal.setColor(group, QPalette::Highlight, AT::accent);
        pal.setColor(group, QPalette::HighlightedText, Qt::black);
        pal.setColor(group, QPalette::BrightText, kError);
        pal.setColor(group, QPalette::Link, kSecondary);
    }
    // Must follow the loop, which sets white text for the disabled group as well. Alpha 90 of 255
    // leaves about 35% white, so disabled text reads as dimmed.
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(255, 255, 255, 90));
    return pal;
}

class RangeFrame : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kBackground);
        p.drawRoundedRect(QRectF(rect()), 16, 16);
    }
};

// Returns a calendar without a parent; the layout it is added to takes it into the dialog. `first`
// must not be after `last`, since std::clamp requires ordered bounds. A selection outside the
// range moves to the nearer end.
QCalendarWidget *calendar(const QString &name, QDate first, QDate last, QDate selected)
{
    auto *cal = new QCalendarWidget;
    cal->setObjectName(name);
    cal->setPalette(rangePalette());
    cal->setGridVisible(false);
    cal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    for (QAbstractScrollArea *grid : cal->findChildren<QAbstractScrollArea *>())
        kit::scrollLook(grid);
    cal->setDateRange(first, last);
    cal->setSelectedDate(std::clamp(selected, first, last));
    // Qt draws weekend days in red by default; this gives them the same white as the other days.
    QTextCharFormat weekday;
    weekday.setForeground(Qt::white);
    cal->setWeekdayTextFormat(Qt::Saturday, weekday);
    cal->setWeekdayTextFormat(Qt::Sunday, weekday);
    kit::dressCalendar(cal, Qt::white);
    return cal;
}

} // namespace

namespace kit {

void dressCalendar(QCalendarWidget *cal, const QColor &ink)
{
    cal->setFirstDayOfWeek(Qt::Monday);
    const auto arrow = [&ink](char32_t cp) {
        constexpr int kSide = 20;
        constexpr qreal kRatio = 2;
        // The pixmap holds 40 by 40 device pixels at ratio 2, so the painter below works in a 20
        // by 20 logical square and the glyph stays sharp on dense screens.
        QPixmap pm(int(kSide * kRatio), int(kSide * kRatio));
        pm.setDevicePixelRatio(kRatio);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(Glyphs::font(kSide));
        p.setPen(ink);
        p.drawText(QRectF(0, 0, kSide, kSide), Qt::AlignCenter, Glyphs::text(cp));
        return QIcon(pm);
    };
    // The buttons are found by the object names Qt gives them inside its calendar. If a lookup
    // finds nothing, that arrow keeps the style's icon.
    if (auto *prev = cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_prevmonth")))
        prev->setIcon(arrow(0xE5CB)); // chevron_left
    if (auto *next = cal->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth")))
        next->setIcon(arrow(0xE5CC)); // chevron_right
}

} // namespace kit

namespace {

QString dayText(const QDate &d)
{
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

} // namespace

// One process-wide slot, empty until something is assigned through the returned reference; while
// empty, the picker shows its dialog.
DateRangeAnswer &dateRangeAnswerForTests()
{
    static DateRangeAnswer answer;
    return answer;
}

QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget *context, DateRangePickerSettings s)
{
    if (!s.lastDay.isValid())
        s.lastDay = CalendarDate::beijingToday();
    // Keeps the range ordered for the clamp in `calendar`. With a first day of 2015-01-01 and a
    // last day of 2014-06-01, both become 2015-01-01 and one day is selectable.
    if (s.lastDay < s.firstDay)
        s.lastDay = s.firstDay;
    // The function is copied into the coroutine, so replacing the hook during the await does not
    // destroy the one in use. It receives the normalised settings, and its result is returned
    // without the checks applied to the dialog's answer.
    if (const DateRangeAnswer answer = dateRangeAnswerForTests()) {
        auto answering = answer(s);
        const std::optional<DateRange> r = co_await std::move(answering);
        co_return r;
    }
    auto shown = showDesktopDialog(context, [s](DialogRoute *route) -> QWidget * {
        auto *frame = new RangeFrame;
        frame->setObjectName(QStringLiteral("DateRangePicker"));
        frame->setPalette(rangePalette());
        auto *col = new QVBoxLayout(frame);
        col->setContentsMargins(16, 16, 16, 12);
        col->setSpacing(10);
        const QDate from = s.initial ? s.initial->first : s.lastDay;
        const QDate to = s.initial ? s.initial->last : s.lastDay;
        QLabel *summary = kit::text(QString(), 14, 500, Qt::white);
        summary->setObjectName(QStringLiteral("rangeText"));
        col->addWidget(summary);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        QCalendarWidget *first = calendar(QStringLiteral("firstDay"), s.firstDay, s.lastDay, from);
        // A reversed preselection collapses to its later day: from the 10th to the 5th, both
        // calendars start on the 10th, range permitting.
        QCalendarWidget *last = calendar(QStringLiteral("lastDay"), s.firstDay, s.lastDay, std::max(from, to));
        // Reads the calendar's own selection rather than `from`, which may have been clamped.
        last->setMinimumDate(first->selectedDate());
        const auto refresh = [summary, first, last] {
            summary->setText(QStringLiteral("开始 ") + dayText(first->selectedDate()) + QStringLiteral("  ~  结束 ") +
                             dayText(last->selectedDate()));
        };
        // Raising the minimum carries an earlier last day along: with 3 to 5 March chosen, picking
        // the 9th as first day moves the last to the 9th. Moving the first day back lowers the
        // minimum but leaves the last day where it is.
        QObject::connect(first, &QCalendarWidget::selectionChanged, frame, [first, last, refresh] {
            // The last day never lies before the first.
            last->setMinimumDate(first->selectedDate());
            // Needed even though the other calendar is connected too: that one signals only when
            // its own selection changes.
            refresh();
        });
        QObject::connect(last, &QCalendarWidget::selectionChanged, frame, refresh);
        refresh();
        auto *firstCol = new QVBoxLayout;
        firstCol->addWidget(kit::text(QStringLiteral("开始日期"), 12, 400, QColor(255, 255, 255, 170)));
        firstCol->addWidget(first);
        auto *lastCol = new QVBoxLayout;
        lastCol->addWidget(kit::text(QStringLiteral("结束日期"), 12, 400, QColor(255, 255, 255, 170)));
        lastCol->addWidget(last);
        row->addLayout(firstCol);
        row->addLayout(lastCol);
        col->addLayout(row);
        auto *buttons = new QHBoxLayout;
        buttons->addStretch(1);
        // Pops without a value, which unpacks to an empty list below and so to no range.
        auto *cancel = new Clickable(kit::text(QStringLiteral("取消"), 13, 500, AT::accent), [route] { route->pop(); });
        cancel->setObjectName(QStringLiteral("cancel"));
        auto *ok = new Clickable(kit::text(QStringLiteral("确定"), 13, 500, AT::accent), [route, first, last] {
            // The order in the list matters: the code after the await reads index 0 as the first
            // day and index 1 as the last.
            route->pop(QVariant::fromValue(QList<QVariant>{first->selectedDate(), last->selectedDate()}));
        });
        ok->setObjectName(QStringLiteral("ok"));
        buttons->addWidget(cancel);
        buttons->addSpacing(16);
        buttons->addWidget(ok);
        col->addLayout(buttons);
        return escDismissible(frame);
    });
    const QVariant r = co_await std::move(shown);
    const QList<QVariant> days = r.toList();
    // Cancel, Escape, a press on the barrier and a route destroyed unanswered all arrive as an
    // empty variant, whose list has size 0.
    if (days.size() != 2 || !days.at(0).toDate().isValid() || !days.at(1).toDate().isValid())
        co_return std::nullopt;
    QDate a = days.at(0).toDate(), b = days.at(1).toDate();
    if (b < a)
        std::swap(a, b);
    co_return DateRange{a, b};
}
