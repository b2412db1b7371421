#pragma once
// The parts of an ISO 8601 date or date-time ("2024-01-02", "2024-01-02T03:04:05.678+08:00"),
// checked for a real calendar day and clock time. Readers build their own value from them.

#include <QDate>
#include <QString>
#include <optional>

struct IsoTimeParts {
    QDate day;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    // Seconds east of UTC when the text names a zone ("Z" gives 0); none without one.
    std::optional<int> offsetSeconds;
};

std::optional<IsoTimeParts> parseIsoTimeParts(const QString &text);
