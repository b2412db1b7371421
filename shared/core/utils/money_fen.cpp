/*
 * Converts between fen and yuan text and reads prices from records. Typed text and the record's
 * "price" both go through parseYuan, which cleans the text and works on digit strings, so no
 * binary fraction enters the sum. refusal runs parseYuan first and names a reason only for what it
 * turned down.
 */
#include "shared/core/utils/money_fen.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// JavaScript's \s also takes U+FEFF, which PCRE's Unicode white space leaves out.
const QRegularExpression &noise()
{
    static const QRegularExpression re = text::jsRegex(QStringLiteral("[¥￥\\s\\x{FEFF},，]"));
    return re;
}

const QRegularExpression &yuanPattern()
{
    // Both parts may be empty, so the pattern also accepts "" and "."; callers exclude these
    // themselves.
    static const QRegularExpression re = text::jsRegex(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?\\z"));
    return re;
}

std::optional<qint64> roundedFen(double d)
{
    // Half away from zero; a value past the 64-bit range is no price.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return std::nullopt;
    return qint64(std::llround(d));
}

} // namespace

QString MoneyFen::yuan(qint64 fen)
{
    // Unsigned magnitude: the most negative amount has no positive counterpart.
    const quint64 magnitude = fen < 0 ? 0 - quint64(fen) : quint64(fen);
    // The padding keeps small amounts right: -5 fen gives 0 and "05", hence "-0.05".
    const QString body = QString::number(magnitude / 100) + u'.'
        + QString::number(magnitude % 100).rightJustified(2, u'0');
    return fen < 0 ? u'-' + body : body;
}

std::optional<qint64> MoneyFen::read(const QJsonObject &map)
{
    // "price_fen" wins when it is readable; otherwise the yuan in "price" are tried. Only the
    // latter are held to parseYuan's limits.
    const QJsonValue fen = map.value(QLatin1String("price_fen"));
    if (json::isInteger(fen))
        return fen.toInteger();
    if (fen.isDouble()) {
        if (const auto rounded = roundedFen(fen.toDouble()))
            return rounded;
    } else if (fen.isString()) {
        if (const auto parsed = integer_text::decimal(text::trim(fen.toString())))
            return parsed;
    }
    const QJsonValue price = map.value(QLatin1String("price"));
    // Two fixed decimals make 19.9 into "19.90", read as 1990 fen; a negative number fails the
    // pattern and gives none.
    if (price.isDouble())
        return parseYuan(QString::number(price.toDouble(), 'f', 2));
    if (price.isString())
        return parseYuan(price.toString());
    return std::nullopt;
}

namespace {
QString cleaned(const QString &typed)
{
    QString s = text::trim(typed);
    // "￥1,234。5" ends up as "1234.5".
    s.remove(noise());
    s.replace(u'。', u'.').replace(u'．', u'.');
    return s;
}
} // namespace

std::optional<QString> MoneyFen::refusal(const QString &typed)
{
    const QString s = cleaned(typed);
    if (s.isEmpty() || parseYuan(typed))
        return std::nullopt;
    const QRegularExpressionMatch m = yuanPattern().match(s);
    if (!m.hasMatch() || s == QLatin1String("."))
        return QStringLiteral("不是有效金额");
    // The whole part is judged first, so "12345678.999" gets this reason and not the one about
    // decimals. Leading zeros count as digits.
    if (m.captured(1).size() > 7)
        return QStringLiteral("最多 9,999,999.99 元");
    return QStringLiteral("最多两位小数(到分)");
}

std::optional<qint64> MoneyFen::parseYuan(const QString &typed)
{
    const QString s = cleaned(typed);
    if (s.isEmpty() || s == QLatin1String("."))
        return std::nullopt;
    const QRegularExpressionMatch m = yuanPattern().match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QString whole = m.captured(1);
    const QString decimals = m.captured(2);
    if (whole.size() > 7 || decimals.size() > 2)
        return std::nullopt;
    // At most seven digits arrive here, so neither the conversion nor the sum can overflow; the
    // largest result is kMaxFen.
    const qint64 yuan = whole.isEmpty() ? 0 : whole.toLongLong();
    // Padding on the right makes ".5" 50 fen, while ".05" stays 5.
    const qint64 cents = decimals.isEmpty() ? 0 : decimals.leftJustified(2, u'0').toLongLong();
    return yuan * 100 + cents;
}
