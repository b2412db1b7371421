#pragma once
// Calendar days of the treatment views. "Today" is the date in Beijing (UTC+8, a
// fixed offset, never the zone database) whatever the machine's zone, and day
// differences are counted on dates, never on elapsed hours.

#include <QDate>
#include <QDateTime>
#include <QJsonValue>
#include <QString>
#include <optional>

class TreatmentDates {
public:
    TreatmentDates() = delete;

    // Today in Beijing by the process clock.
    static QDate beijingToday();
    // The calendar date of an instant seen in UTC+8.
    static QDate beijingToday(const QDateTime &now);

    // Whole days from one calendar date to another (positive when `to` is later).
    static qint64 daysBetween(const QDate &from, const QDate &to);
    // Each moment contributes the date it shows in its own zone; the time of day plays no part.
    static qint64 daysBetween(const QDateTime &from, const QDateTime &to);

    // A day from a day text ("2024-3-5", "2024-03-05T23:30:00Z": the written day, no
    // zone conversion, out-of-range fields carried like a calendar) or an epoch number
    // in seconds or milliseconds (also as an integer text: the Beijing date of it).
    // Throws std::range_error for milliseconds beyond the range of dates.
    static std::optional<QDate> parse(const QJsonValue &value);

    // "YYYY-MM-DD", the form in which requests send days.
    static QString encode(const QDate &date);
    // "MM-DD", the short day label.
    static QString md(const QDate &date);

    // The date of year, month and day, with months and days outside their range carried
    // into the neighbouring month or year. Year 0 is the year before year 1.
    static QDate build(qint64 year, qint64 month, qint64 day);

    // The instant of an epoch number (above 99,999,999,999 milliseconds, else seconds);
    // nothing for zero and below. Throws std::range_error beyond the range of dates.
    static std::optional<qint64> epochMs(qint64 n);
};
