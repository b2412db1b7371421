#include "shared/core/utils/figure_text.h"

#include <cmath>

namespace figure {

namespace {
// 2^63 is exactly representable; every whole double below it in magnitude fits (and -2^63 too).
constexpr double kTwo63 = 9223372036854775808.0;

std::optional<qint64> whole(double t)
{
    if (!std::isfinite(t) || t >= kTwo63 || t < -kTwo63)
        return std::nullopt;
    return qint64(t);
}
} // namespace

QString tooLargeMoney()
{
    return QStringLiteral("金额过大,无法显示");
}

QString tooLarge()
{
    return QStringLiteral("数值过大,无法显示");
}

std::optional<qint64> rounded(double x)
{
    // std::round halves away from zero and is exact (no x + 0.5 that rounds on its own).
    return whole(std::round(x));
}

std::optional<qint64> truncated(double x)
{
    return whole(std::trunc(x));
}

std::optional<qint64> add(std::optional<qint64> a, std::optional<qint64> b)
{
    qint64 r = 0;
    if (!a || !b || __builtin_add_overflow(*a, *b, &r))
        return std::nullopt;
    return r;
}

QString magnitude(qint64 n)
{
    return QString::number(n < 0 ? 0 - quint64(n) : quint64(n));
}

std::optional<QString> grouped(double x)
{
    const std::optional<qint64> n = rounded(x);
    if (!n)
        return std::nullopt;
    const QString digits = groupedDigits(magnitude(*n));
    return *n < 0 ? QString(u'-' + digits) : digits;
}

QString groupedDigits(QString digits)
{
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return digits;
}

QString wholeYuan(double yuan)
{
    const std::optional<QString> digits = grouped(yuan);
    return digits ? QString(u'¥' + *digits) : tooLargeMoney();
}

QString percent(double p)
{
    const std::optional<qint64> n = rounded(p);
    return n ? QString(QString::number(*n) + u'%') : tooLarge();
}

QString signedPercent(double p)
{
    const std::optional<qint64> n = rounded(p);
    if (!n)
        return tooLarge();
    // The sign is the value's: a fall that rounds to nothing reads "0%".
    return (p >= 0 ? QStringLiteral("+") : QString()) + QString::number(*n) + u'%';
}

} // namespace figure
