#pragma once
// A calendar day travels as the epoch milliseconds of its 00:00 in UTC+8,
// whatever the machine's zone. Values below 10^11 are seconds.

#include <QDate>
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
    // Today in Beijing, from the process clock.
    static QDate beijingToday();
};
