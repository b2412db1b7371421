/*
 * Converts a member level's discount between the stored value and the figure typed in the form,
 * where 9.5 means paying 95 percent. discountZheOf produces the form's text and
 * discountRateFromZhe reads it back; levelBody uses both to tell whether the discount was edited
 * before it builds the body to save.
 */
#include "shared/domain/customers/member_levels.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_money.h"

#include <QRegularExpression>

#include <cmath>

namespace customers {

namespace {

// Null, a missing value or another JSON type gives no number, which the callers treat as no
// discount.
std::optional<double> realOf(const QJsonValue &v)
{
    if (v.isDouble())
        return v.toDouble();
    if (v.isString())
        return cat_money::decimalOf(v.toString());
    return std::nullopt;
}

const QString kRefusal = QStringLiteral("几折填 0.1 到 9.9 之间的数,比如 9.5 是九五折;不打折留空");

} // namespace

QString discountZheOf(const QJsonValue &stored)
{
    const std::optional<double> read = realOf(stored);
    if (!read)
        return {};
    double v = *read;
    // Written as !(v > 0) so that NaN is refused as well. Both 1 and 10 mean full price, one on
    // each scale.
    if (!(v > 0) || v > 10 || v == 1 || v == 10)
        return {};
    // Values below 1 are rates and are scaled up, so 0.95 becomes 9.5; values between 1 and 10
    // already are on the typed scale.
    if (v < 1)
        v *= 10;
    QString text = QString::number(v, 'f', 2);
    // Strips padding zeros and a bare point: "9.50" becomes "9.5" and "9.00" becomes "9".
    static const QRegularExpression trailing(QStringLiteral("\\.?0+$"));
    const QRegularExpressionMatch m = trailing.match(text);
    if (m.hasMatch())
        text.remove(m.capturedStart(), m.capturedLength());
    return text;
}

QString discountLabelOf(const QJsonValue &stored)
{
    // Out-of-range values are caught first, because discountZheOf returns empty text for them too
    // and they would read as no discount.
    if (const std::optional<double> v = realOf(stored); v && (*v > 10 || !(*v > 0)))
        return QStringLiteral("折扣填错了,点编辑重填");
    const QString z = discountZheOf(stored);
    if (z.isEmpty())
        return QStringLiteral("不打折");
    static const QString digits = QStringLiteral("零一二三四五六七八九");
    const qsizetype dot = z.indexOf(u'.');
    bool ok = false;
    const int i = z.left(dot < 0 ? z.size() : dot).toInt(&ok);
    // Chinese digits are used for at most one decimal: "8" gives "八折" and "9.5" gives "九五折", but
    // "8.88" stays "8.88 折".
    if (ok && i >= 1 && i <= 9) {
        if (dot < 0)
            return digits.at(i) + QStringLiteral("折");
        const QString decimals = z.mid(dot + 1);
        if (decimals.size() == 1 && decimals.at(0).isDigit())
            return QString(digits.at(i)) + digits.at(decimals.at(0).digitValue()) + QStringLiteral("折");
    }
    return z + QStringLiteral(" 折");
}

DiscountRate discountRateFromZhe(const QString &typed)
{
    const QString t = text::trim(typed);
    if (t.isEmpty())
        return {};
    const std::optional<double> v = cat_money::decimalOf(t);
    if (!v || !(*v > 0) || *v > 10)
        return {std::nullopt, kRefusal};
    // Ten is full price, so it gives neither a rate nor a refusal, just like a blank field.
    if (*v == 10)
        return {};
    return {QString::number(*v / 10, 'f', 4).toDouble(), {}};
}

std::variant<QJsonObject, QString> levelBody(const QJsonObject &values, const std::optional<QJsonObject> &existing)
{
    const QString name = text::trim(values.value(QStringLiteral("name")).toString());
    if (name.isEmpty())
        return QStringLiteral("请输入等级名称");
    const QString minSpent = text::trim(values.value(QStringLiteral("min_spent")).toString());
    const QJsonObject old = existing.value_or(QJsonObject());
    // Colour, icon and sort come from the existing level, not from `values`, so an edit keeps
    // them; a new level gets the defaults.
    QJsonObject body{{QStringLiteral("name"), name},
                     {QStringLiteral("min_spent"), minSpent.isEmpty() ? QStringLiteral("0") : minSpent},
                     {QStringLiteral("benefits"), values.value(QStringLiteral("benefits")).toString()},
                     {QStringLiteral("color"), mapStr(old, QStringLiteral("color"), QStringLiteral("#A8843A"))},
                     {QStringLiteral("icon"), mapStr(old, QStringLiteral("icon"), QStringLiteral("crown"))},
                     {QStringLiteral("sort"), existing ? mapInt(old, QStringLiteral("sort")) : 0}};
    const QString typed = text::trim(values.value(QStringLiteral("discount")).toString());
    const QJsonValue storedRate = old.value(QStringLiteral("discount_rate"));
    // An untouched discount is not converted again, which would lose digits: a stored 0.9512 shows
    // as "9.51", and reading that back would give 0.951.
    if (!existing || typed != discountZheOf(storedRate)) {
        const DiscountRate rate = discountRateFromZhe(typed);
        if (!rate.refusal.isEmpty())
            return rate.refusal;
        body.insert(QStringLiteral("discount_rate"), rate.rate ? QJsonValue(*rate.rate) : QJsonValue(QJsonValue::Null));
    } else if (const std::optional<double> v = realOf(storedRate); v && *v > 0 && *v <= 10) {
        body.insert(QStringLiteral("discount_rate"), *v);
    }
    return body;
}

} // namespace customers
