#pragma once
// A calendar day travels as the epoch milliseconds of its 00:00 in UTC+8,
// whatever the machine's zone. Values below 10^11 are seconds.

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <optional>

class CalendarDate {
public:
    static constexpr qint64 kOffsetMs = 28'800'000;
    static constexpr qint64 kDayMs = 86'400'000;

    static std::optional<qint64> encode(std::optional<QDate> date);
    static std::optional<QDate> decode(std::optional<qint64> value);
    static std::optional<QDate> decodeLoose(const QJsonValue &value);
    static qint64 normalize(qint64 value);
    // The business day: today in Beijing, from the process clock, whatever the machine's zone.
    // Every "today" of the program (form defaults, the home's today and overdue, the calendar's
    // mark) is this day.
    static QDate beijingToday();
    // The Beijing day of an instant (epoch milliseconds, or a moment in any zone): how a time the
    // service sends or the program stamps is read into a day.
    static QDate beijingDay(qint64 instantMs);
    static QDate beijingDay(const QDateTime &instant);
    // An instant as Beijing's wall clock (offset UTC+8), for times of day shown beside such days.
    static QDateTime beijingTime(qint64 instantMs);
    // The process clock's now as Beijing's wall clock: for a moment written with its day and time.
    static QDateTime beijingNow();
    // The instant of a time of day on a Beijing day (the day's first moment by default).
    static qint64 beijingMs(const QDate &day, const QTime &time = QTime(0, 0));
    // A moment the service sends as text ("2026-12-28 21:30:00", "2026-12-28T21:30:00.000",
    // "...Z", "...+08:00"): without a zone it is Beijing's wall clock, whatever the machine's
    // zone; with "Z" or an offset it is that instant; a day alone is that day's first moment in
    // Beijing. None for an empty or unreadable text.
    static std::optional<qint64> serviceMs(const QString &text);
    // The same moment on Beijing's wall clock (offset UTC+8); invalid when none.
    static QDateTime serviceTime(const QString &text);
};
