#pragma once
// Storefront dates and ages in Beijing time (a fixed UTC+8, never the zone database),
// whatever the machine's zone, because the phone computes them so. The date texts the
// phone reads as "local time" are Beijing's wall clock too; that zone is injectable.

#include "shared/core/json/ordered_value.h"

#include <QString>
#include <QTimeZone>
#include <optional>

namespace storefront {

// An instant with its Beijing wall-clock fields.
struct BjDateTime {
    qint64 ms = 0; // epoch milliseconds of the instant
    int year = 1970, month = 1, day = 1, hour = 8, minute = 0, second = 0, msec = 0;

    static BjDateTime fromFields(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int msec = 0);
    BjDateTime startOfDay() const;
    // "YYYY-MM-DD".
    QString calendarText() const;
    bool operator==(const BjDateTime &o) const { return ms == o.ms; }
};

// "Now" is the process clock (shared/core/time/clock.h).
// The zone the phone's "local time" readings use; Beijing's (UTC+8) unless set.
QTimeZone storefrontLocalZone();
void setStorefrontLocalZone(const QTimeZone &zone);
// Back to Beijing's.
void resetStorefrontLocalZone();

BjDateTime toBeijingLocalDate(qint64 ms);
BjDateTime bjNow(std::optional<qint64> ms = std::nullopt);
// The Beijing calendar day of a date setting (a number or a text), at its midnight.
std::optional<BjDateTime> bj(const ojson::Value &v);
// The Beijing midnight of a calendar-day value; values that are no positive number come back.
double normalizeCalendarMs(double t);
std::optional<double> toMs(const ojson::Value &v);
std::optional<qint64> _jsDateParseMs(const QString &text);
QString toCalendarStr(const ojson::Value &v);
QString formatRecordDate(const ojson::Value &v);
std::optional<qint64> recordTimeMs(const ojson::Value &v);
// "N岁", "N天" (negative for a birthday to come), "N个月"; "NaN天" when the birthday does not read.
QString ageTextFromBirthday(const QString &birthday, std::optional<qint64> nowMs = std::nullopt);

BjDateTime _addMonthsClamped(const BjDateTime &d, qint64 months);
double _monthDiff(const BjDateTime &a, const BjDateTime &b);
qint64 _diffMonths(const BjDateTime &a, const BjDateTime &b);
qint64 _diffYears(const BjDateTime &a, const BjDateTime &b);
qint64 _diffDays(const BjDateTime &a, const BjDateTime &b);
QString _pad2(qint64 n);
QString _resolveBirthdayText(const ojson::Value &v);

} // namespace storefront
