/*
 * Reads loosely typed fields of a goods row and turns each into a plain value, keeping no state
 * between calls. A wrong type or unreadable text gives none, false or an empty string instead of
 * an error. The two price overloads meet in the double one, so a number and its text print alike.
 */
#include "shared/domain/storefront/goods_readers.h"

#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace storefront {

namespace {

QString textOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return {};
    return text::trim(jsonread::textFormOrNone(v).value_or(QString()));
}

} // namespace

std::optional<qint64> toGoodsId(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Below 9e15 a double still holds whole numbers exactly, so the cast changes nothing: 12
        // passes, 12.5 and 0 do not.
        if (std::isfinite(d) && d >= 1 && std::floor(d) == d && d < 9e15)
            return qint64(d);
        return std::nullopt;
    }
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok && n >= 1)
            return n;
    }
    return std::nullopt;
}

// A text is compared as a number, so "1" and "1.0" both count; a JSON true does not.
bool goodsOnSale(const QJsonObject &row)
{
    const QJsonValue s = row.value(QStringLiteral("status"));
    if (s.isDouble())
        return s.toDouble() == 1;
    if (s.isString()) {
        bool ok = false;
        const double d = s.toString().trimmed().toDouble(&ok);
        return ok && d == 1;
    }
    return false;
}

QString goodsThumbOf(const QJsonObject &row)
{
    const QString thumb = textOf(row.value(QStringLiteral("thumb")));
    if (!thumb.isEmpty())
        return thumb;
    const QJsonValue images = row.value(QStringLiteral("images"));
    if (images.isArray())
        for (const QJsonValue &e : images.toArray())
            if (!textOf(e).isEmpty())
                return textOf(e);
    return {};
}

QString fmtGoodsPrice(double yuan)
{
    if (!std::isfinite(yuan))
        return {};
    QLocale c = QLocale::c();
    // The C locale omits group separators by default; clearing the options brings them back, so
    // 1234.5 gives "1,234.50".
    c.setNumberOptions({});
    QString t = c.toString(std::round(yuan * 100) / 100, 'f', 2);
    if (t.contains(u'.')) {
        // Stops at the point, so "1,200.00" ends as "1,200" with its whole part untouched.
        while (t.endsWith(u'0'))
            t.chop(1);
        if (t.endsWith(u'.'))
            t.chop(1);
    }
    return t;
}

QString fmtGoodsPrice(const QJsonValue &yuan)
{
    if (yuan.isDouble())
        return fmtGoodsPrice(yuan.toDouble());
    if (yuan.isString()) {
        bool ok = false;
        const double d = yuan.toString().trimmed().toDouble(&ok);
        return ok ? fmtGoodsPrice(d) : QString();
    }
    return {};
}

} // namespace storefront
