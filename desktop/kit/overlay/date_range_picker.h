#pragma once
// The kit's date-range picker: two calendars, the first day and the last,
// in a fixed dark look (the theme's accent with black text on it, the panel
// colour with white text). It completes with the chosen days, or none when
// cancelled. Tests answer it through `dateRangeAnswerForTests` instead of the
// dialog.

#include <QColor>
#include <QDate>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCalendarWidget;
class QWidget;

struct DateRange {
    QDate first;
    QDate last;
    bool operator==(const DateRange &) const = default;
};

struct DateRangePickerSettings {
    QDate firstDay = QDate(2015, 1, 1); // the earliest selectable day
    QDate lastDay;                      // the latest; invalid: today
    std::optional<DateRange> initial;   // preselected
};

QCoro::Task<std::optional<DateRange>> showDateRangePicker(QWidget *context, DateRangePickerSettings settings);

// Set, it answers every picker in place of the dialog (tests).
using DateRangeAnswer = std::function<QCoro::Task<std::optional<DateRange>>(const DateRangePickerSettings &)>;
DateRangeAnswer &dateRangeAnswerForTests();

namespace kit {
// The program's calendar look on Qt's calendar (the date picker's and the range picker's): weeks
// start on Monday, as the program's own month view does, and the month arrows are the icon font's
// chevrons in `ink`, not the style's.
void dressCalendar(QCalendarWidget *calendar, const QColor &ink);
} // namespace kit
