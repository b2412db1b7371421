#pragma once
// The short Beijing time of a visitor's or a lead's last activity.

#include <QString>

namespace finance {

// An ISO-8601 date-time ("T" or a blank between day and time; no zone: Beijing's
// wall clock; "Z" or an offset: converted to Beijing time) as "03-08 14:05"; any other
// text as it is, cut to its first 16 characters (code points, never half of
// a surrogate pair).
QString shortVisitTime(const QString &text);

} // namespace finance
