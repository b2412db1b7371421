/*
 * Prepares both ends of a pick-up check: it cleans the entered text before parsing it, and orders
 * and words the rows that a lookup returns. The row functions take plain JSON maps and keep no
 * state. Empty parts are left out of the joined texts, so a sparse row gives a shorter line.
 */
#include "shared/domain/shop/pickup.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace shop {

std::optional<PickupScan> readPickupInput(const QString &field)
{
    static const QRegularExpression blanks = text::jsRegex(QStringLiteral("\\s+"));
    QString t = text::trim(field);
    t.remove(blanks);
    // Tested after the blanks are gone, so a field of spaces alone also gives none; "12 34"
    // reaches the parser as "1234".
    if (t.isEmpty())
        return std::nullopt;
    return parsePickupQr(t);
}

QList<QJsonObject> pickupLookupRows(const QJsonValue &answer, const QString &orderNo)
{
    QList<QJsonObject> first, rest;
    if (!answer.isArray())
        return {};
    for (const QJsonValue &v : answer.toArray()) {
        if (!v.isObject())
            continue;
        const QJsonObject row = v.toObject();
        // Without the emptiness test, an empty orderNo would equal the empty text of rows lacking
        // a number and move those to the front. Rows keep their relative order within both lists.
        if (!orderNo.isEmpty() && mapStr(row, QStringLiteral("order_no")) == orderNo)
            first.append(row);
        else
            rest.append(row);
    }
    return first + rest;
}

QString pickupRowId(const QJsonObject &row)
{
    return mapStr(row, QStringLiteral("id"));
}

QString pickupRowTitle(const QJsonObject &row)
{
    const QString t = joinNonEmpty({mapStr(row, QStringLiteral("contact_name")), mapStr(row, QStringLiteral("contact_phone"))},
                             QStringLiteral(" · "));
    return t.isEmpty() ? QString(QStringLiteral("订单 #") + pickupRowId(row)) : t;
}

QString pickupRowMeta(const QJsonObject &row)
{
    const QString time = mapStr(row, QStringLiteral("pickup_time"));
    const QString day = mapDate(row, QStringLiteral("created_at"));
    // The wording around a time or day is added only when the value exists; otherwise the part
    // would not be empty and the join would keep bare words.
    return joinNonEmpty({mapStr(row, QStringLiteral("order_no")),
                   time.isEmpty() ? QString() : QString(QStringLiteral("约 ") + time + QStringLiteral(" 来取")),
                   day.isEmpty() ? QString() : QString(day + QStringLiteral(" 下单"))},
                  QStringLiteral(" · "));
}

QString pickupConfirmMessage(const QJsonObject &order)
{
    const QString code = pickupCodeOf(order);
    const QString contact = joinNonEmpty(
        {mapStr(order, QStringLiteral("contact_name")), mapStr(order, QStringLiteral("contact_phone"))}, QStringLiteral(" "));
    const QString first =
        joinNonEmpty({code.isEmpty() ? QString() : QString(QStringLiteral("取货码 ") + code), contact}, QStringLiteral(" · "));
    const QString tail = QStringLiteral("买家报的取货码对上了再核销。核销后订单变成已完成,不能撤回。");
    // Code and contact stand on a line above the warning; with neither, the warning stands alone
    // without a leading line break.
    return first.isEmpty() ? tail : first + u'\n' + tail;
}

} // namespace shop
