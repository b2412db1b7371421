#pragma once
// Figures shown from service data. A value that no figure can hold (not a finite number,
// beyond what 64 bits hold once rounded, a sum that overflows) is never wrapped, rounded
// out of range or given a second sign: the figure shows the "too large" text instead.
// Money has its own wording of it (the order money's lines use the same); every other
// figure (a count, a share, points) the plain one.

#include <QString>

#include <optional>

namespace figure {

// "金额过大,无法显示".
QString tooLargeMoney();
// "数值过大,无法显示".
QString tooLarge();

// The nearest integer, halves away from zero; nothing for a value not finite or beyond 64 bits.
std::optional<qint64> rounded(double x);
// Towards zero; nothing for a value not finite or beyond 64 bits.
std::optional<qint64> truncated(double x);
// a + b; nothing when either is nothing or the sum overflows.
std::optional<qint64> add(std::optional<qint64> a, std::optional<qint64> b);
// The decimal digits of |n|, the most negative integer included (it has no positive counterpart).
QString magnitude(qint64 n);
// The rounded value with "," between groups of three ("-1,234,568"); nothing when `rounded` gives none.
std::optional<QString> grouped(double x);
// A run of digits with a comma every three from the right ("1234567" → "1,234,567").
QString groupedDigits(QString digits);
// "¥" and the grouped whole yuan ("¥1,235", "¥-5"), or the money's "too large" text alone.
QString wholeYuan(double yuan);
// A rounded share, "33%", or the "too large" text.
QString percent(double p);
// The same with "+" before a value not below 0: "+12%", "-5%", "0%" for -0.3.
QString signedPercent(double p);

} // namespace figure
