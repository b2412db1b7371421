/*
 * Splits the query once, then tests a row's name before parsing the row, so rows that miss cost no
 * brief. Matches go into two lists joined at the end, which keeps the catalogue's order within
 * both halves without a sort.
 */
#include "shared/domain/care/goods_pick.h"

#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/storefront/goods/goods_readers.h"

namespace care {

QStringList goodsQueryPieces(const QString &query)
{
    QStringList out;
    QString piece;
    // Every white space character lies in the basic plane: halves of a pair never match.
    for (const QChar ch : query) {
        if (text::isSpace(ch.unicode())) {
            if (!piece.isEmpty())
                out << piece.toLower();
            piece.clear();
        } else {
            piece.append(ch);
        }
    }
    // The last piece has no white space after it, so the loop leaves it pending: "Cat Food" yields
    // "cat" inside the loop and "food" here.
    if (!piece.isEmpty())
        out << piece.toLower();
    return out;
}

bool goodsNameHit(const QJsonObject &row, const QStringList &pieces)
{
    if (pieces.isEmpty())
        return true;
    const QJsonValue v = row.value(QStringLiteral("name"));
    // A missing, null or unreadable name becomes empty text, so such a row is listed only for a
    // blank query.
    const QString name =
        (v.isUndefined() || v.isNull()) ? QString() : jsonread::textFormOrNone(v).value_or(QString()).toLower();
    for (const QString &p : pieces)
        if (!name.contains(p))
            return false;
    return true;
}

QList<GoodsBrief> goodsPickRows(const QList<QJsonObject> &rows, const QString &query)
{
    const QStringList pieces = goodsQueryPieces(query);
    QList<GoodsBrief> onSale, offSale;
    for (const QJsonObject &row : rows) {
        if (!goodsNameHit(row, pieces))
            continue;
        const std::optional<GoodsBrief> b = GoodsBrief::tryParse(row);
        if (!b)
            continue;
        (storefront::goodsOnSale(row) ? onSale : offSale).append(*b);
    }
    return onSale + offSale;
}

} // namespace care
