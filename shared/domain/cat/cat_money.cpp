/*
 * Reads price texts as numbers and writes them back in the forms the views use. `decimalOf`
 * decides what counts as a number, and its callers differ in what they make of a text that fails:
 * `money` hands it back, `priceNum` gives 0 and `salePriceInit` gives an empty text.
 */
#include "shared/domain/cat/cat_money.h"

#include "shared/core/utils/money_fen.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/core/utils/loose_json.h"

#include <QRegularExpression>
#include <QLocale>
#include <cmath>

namespace cat_money {

std::optional<double> decimalOf(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[+-]?([0-9]+(\\.[0-9]*)?|\\.[0-9]+)$"));
    const QString t = text::trim(text);
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double d = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return d;
}

namespace {
QString grouped(const QString &digits)
{
    return figure::groupedDigits(digits);
}
} // namespace

QString money(const QString &text)
{
    const std::optional<double> v = decimalOf(text);
    if (!v)
        return text;
    const double x = *v;
    const bool whole = x == std::floor(x);
    // The sign is taken off here and put back at the end, so that grouping sees digits only:
    // -1234.5 becomes "1234.50", then "1,234.50", then "-1,234.50".
    const QString fixed = QString::number(std::fabs(x), 'f', whole ? 0 : 2);
    const qsizetype dot = fixed.indexOf(u'.');
    QString out = grouped(dot < 0 ? fixed : fixed.left(dot));
    if (dot >= 0)
        out += fixed.mid(dot);
    return (x < 0 ? QStringLiteral("-") : QString()) + out;
}

QString yuan(const QString &text)
{
    return QStringLiteral("¥") + money(text);
}

double priceNum(const QJsonObject &cat)
{
    const QJsonValue v = cat.value(QStringLiteral("price"));
    QString s = v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
    s.remove(u',');
    return decimalOf(s).value_or(0);
}

qint64 birthMs(const QJsonObject &cat)
{
    const qint64 b = mapInt(cat, QStringLiteral("birthday"));
    return b > 0 ? b : (qint64(1) << 62);
}

QString fmtPrice(double x)
{
    // From 1e21 on, the shortest form is used even for a whole number, which gives "1e+21" in
    // place of a long row of digits.
    if (std::isfinite(x) && x == std::floor(x) && std::fabs(x) < 1e21)
        return QString::number(x, 'f', 0);
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

QString salePriceInit(const QString &text)
{
    const QString t = text::trim(text);
    if (t.isEmpty())
        return {};
    const std::optional<double> v = decimalOf(t);
    return v && *v > 0 ? fmtPrice(*v) : QString();
}

QString formPriceInit(const QString &text)
{
    // Only the exact text "0" is blanked; "0.00" stays as stored.
    return text.isEmpty() || text == u"0" ? QString() : text;
}

} // namespace cat_money

namespace cat_money {

std::optional<QString> priceRefusal(const QString &field, const QString &typed)
{
    if (const std::optional<QString> why = MoneyFen::refusal(typed))
        return field + *why;
    return std::nullopt;
}

} // namespace cat_money
