/*
 * Turns typed units and raw amounts into the text and numbers of a prescription line. The number
 * forms and the text forms share the same rounding helpers, so shownAmount and dose agree for the
 * same input. Units pass through normalize first, except in defaultStep, which trims but matches
 * only the canonical spelling. Nothing is kept between calls.
 */
#include "shared/core/treatment_ticket/rx_format.h"

#include "shared/core/text/text.h"

#include <cmath>
#include <utility>

namespace {

// A value too large to scale is already whole at every scale we print: it stays
// as it is (scaling it would give infinity).
double roundTo(double x, double scale)
{
    const double scaled = x * scale;
    if (!std::isfinite(scaled))
        return x;
    // Half up holds below zero too: -0.25 at scale 10 is -2.5, the floor of -2.0 is -2, and the
    // result is -0.2, not -0.3.
    return std::floor(scaled + 0.5) / scale;
}

// Whole values print without a fraction. Going through 'f' keeps huge or odd
// values from ever reaching an integer conversion.
QString wholeText(double x)
{
    if (x == 0)
        return QStringLiteral("0"); // no "-0"
    return QString::number(x, 'f', 0);
}

bool isWhole(double x)
{
    return std::isfinite(x) && x == std::floor(x);
}

} // namespace

QString RxUnit::normalize(const QString &unit)
{
    const QString u = text::trim(unit);
    if (u == u"片")
        return QStringLiteral("片");
    if (u == u"ml" || u == u"mL" || u == u"ML" || u == u"Ml" || u == u"毫升")
        return QStringLiteral("ml");
    if (u == u"粒" || u == u"颗")
        return QStringLiteral("粒");
    if (u == u"滴")
        return QStringLiteral("滴");
    if (u == u"包" || u == u"袋")
        return QStringLiteral("包");
    if (u == u"支")
        return QStringLiteral("支");
    return {};
}

double RxUnit::defaultStep(const QString &unit)
{
    const QString u = text::trim(unit);
    if (u == u"片")
        return 0.25;
    if (u == u"包")
        return 0.5;
    if (u == u"ml")
        return 0.1;
    return 1;
}

bool RxUnit::showsStep(const QString &unit, double step)
{
    const QString u = normalize(unit);
    if (u != u"片" && u != u"包")
        return true;
    // A step of 0.25 gives 1 and passes; 0.1 gives 0.4, too far from a whole number. The tolerance
    // only absorbs floating-point residue.
    const double quarters = step * 4;
    return std::isfinite(quarters) && quarters > 0 && std::fabs(quarters - std::round(quarters)) < 1e-9;
}

namespace {

// Whole and quarters of an amount of 片 or 包, as printed.
std::pair<double, int> quartersOf(double amount)
{
    // The tiny addend lifts 2.9999999999 to 3 before the floor. The remainder is then slightly
    // negative and still rounds to 0 quarters.
    double whole = std::floor(amount + 0.000000001);
    double quarters = std::floor((amount - whole) * 4 + 0.5);
    // 2.9 leaves 0.9, and 0.9 * 4 + 0.5 floors to 4: the full quarter count carries over, giving 3
    // and 0.
    if (quarters >= 4) {
        quarters = 0;
        whole += 1;
    }
    return {whole, (quarters >= 1 && quarters <= 3) ? int(quarters) : 0};
}

} // namespace

double RxFormat::shownAmount(const QString &unit, double amount)
{
    const QString u = RxUnit::normalize(unit);
    if (u == u"片" || u == u"包") {
        const auto [whole, q] = quartersOf(amount);
        return whole + q / 4.0;
    }
    if (u == u"ml")
        return roundTo(amount, 10);
    if (u == u"粒" || u == u"滴" || u == u"支")
        return std::floor(amount + 0.5);
    return roundTo(amount, 100);
}

QString RxFormat::dose(const QString &unit, double amount)
{
    const QString u = RxUnit::normalize(unit);
    const QString suffix = u.isEmpty() ? QString() : u' ' + u;
    if (u == u"片" || u == u"包") {
        const auto [whole, q] = quartersOf(amount);
        static const QString fractions[] = {QString(), QStringLiteral("1/4"), QStringLiteral("1/2"),
                                            QStringLiteral("3/4")};
        QString body;
        // 1.5 prints "1 又 1/2" and 0.5 just "1/2". Zero has no quarters, so it takes the middle
        // branch and prints "0" instead of nothing.
        if (whole != 0 && q != 0)
            body = wholeText(whole) + QStringLiteral(" 又 ") + fractions[q];
        else if (q == 0)
            body = wholeText(whole);
        else
            body = fractions[q];
        return body + suffix;
    }
    if (u == u"ml")
        return num1(amount) + suffix;
    if (u == u"粒" || u == u"滴" || u == u"支")
        return wholeText(std::floor(amount + 0.5)) + suffix;
    return num2(amount) + suffix;
}

double RxFormat::hundredths(double x)
{
    return roundTo(x, 100);
}

QString RxFormat::kg(double weight)
{
    const double r = hundredths(weight);
    return QString::number(r == 0 ? 0.0 : r, 'f', 2);
}

QString RxFormat::num1(double x)
{
    const double r = roundTo(x, 10);
    if (isWhole(r))
        return wholeText(r);
    return QString::number(r, 'f', 1);
}

QString RxFormat::num2(double x)
{
    const double r = hundredths(x);
    if (isWhole(r))
        return wholeText(r);
    QString s = QString::number(r, 'f', 2);
    // Whole values have already returned, so at most one zero can end the text: 12.50 becomes
    // 12.5.
    if (s.endsWith(u'0'))
        s.chop(1);
    return s;
}

std::optional<QString> RxFormat::spec(std::optional<double> strengthMg, const QString &unit)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // strengths.
    if (!strengthMg || !(*strengthMg > 0))
        return std::nullopt;
    const QString u = RxUnit::normalize(unit);
    return num2(*strengthMg) + (u.isEmpty() ? QStringLiteral(" mg") : QStringLiteral(" mg/") + u);
}
