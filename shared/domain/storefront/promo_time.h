#pragma once
// The time values of promotions, coupons and after-sale records, which come as
// seconds, milliseconds, digit texts, Beijing wall-clock texts or ISO texts.

#include <QJsonValue>

namespace storefront {

// Epoch milliseconds, 0 when unreadable: numbers and digit texts below 10^11
// are seconds, larger ones milliseconds; "yyyy-M-d" with an optional
// " HH:mm[:ss]" or "THH:mm[:ss]" is Beijing wall-clock time; any other text is
// read as an ISO date-time (its first blank taken for "T", a fraction cut to
// three digits), a text without a zone as local time.
qint64 promoTimeMs(const QJsonValue &v);

} // namespace storefront
