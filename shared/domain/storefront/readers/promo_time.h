#pragma once
// The time values of promotions, coupons and after-sale records, which come as
// seconds, milliseconds, digit texts, Beijing wall-clock texts or ISO texts.

#include <QJsonValue>

#include <optional>

namespace storefront {

// Epoch milliseconds, 0 when unreadable: numbers and digit texts below 10^11
// are seconds, larger ones milliseconds; "yyyy-M-d" with an optional
// " HH:mm[:ss]" or "THH:mm[:ss]" is Beijing wall-clock time (parts out of range
// roll over as the calendar does); any other text is read as an ISO date-time
// ("T" or a blank, a fraction cut to three digits), a text without a zone as
// Beijing wall-clock time too.
qint64 promoTimeMs(const QJsonValue &v);

// The shop's own date reading of promotion ends and creation times: a bare
// "yyyy-MM-dd" is midnight UTC; otherwise a date (yyyy-MM-dd or yyyyMMdd),
// optionally "T" or a blank and a time (HH, HH:mm, HH:mm:ss, colons optional,
// a fraction after "." or ","), optionally "Z" or an offset; a text without a
// zone is read in `storefrontLocalZone()` (Beijing's unless set). Epoch ms rounded down, none when
// the text does not read (a plain number among them).
std::optional<qint64> _dateParseMs(const QJsonValue &v);

} // namespace storefront
