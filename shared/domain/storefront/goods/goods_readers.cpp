/*
 * Reads a merchant's goods rows, loose JSON maps, into ids, numbers, picture addresses, price
 * texts, badges and a one-line summary. Numeric fields pass through goodsNum, so ids, status,
 * stock and sales share one reading of numbers and numeric texts. The summary starts at
 * goodsMetaLine: specAxes feeds specOptions, goodsStats adds the sales text, and fitLine picks the
 * wording by the width emWidth estimates. No state is kept between calls, and a field of the wrong
 * shape ends in an empty result instead of an error.
 */
#include "shared/domain/storefront/goods/goods_readers.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/figure_text.h"
#include "shared/domain/storefront/readers/decor_readers.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <cmath>

namespace storefront {

namespace goods_readers_impl {

// A scalar row value as a page value; maps and lists keep their shape.
ojson::Value pageValue(const QJsonValue &v)
{
    return ojson::fromQt(v);
}

// Keeps ids in order of first appearance: [7, "7", 3, 0] gives 7 and 3, because toGoodsId reads
// the text 7 as the same id and rejects 0.
QList<qint64> distinctIds(const QJsonArray &list)
{
    QList<qint64> out;
    QSet<qint64> seen;
    for (const QJsonValue &e : list) {
        if (e.isObject() || e.isArray())
            continue;
        const std::optional<qint64> id = toGoodsId(e);
        if (id && !seen.contains(*id)) {
            seen.insert(*id);
            out.append(*id);
        }
    }
    return out;
}

} // namespace goods_readers_impl

std::optional<double> goodsNum(const QJsonValue &v, std::optional<double> fallback)
{
    const ojson::Value fb = fallback ? _asJsNum(*fallback) : ojson::Value();
    const ojson::Value n = shop::_num(goods_readers_impl::pageValue(v), fb);
    // A result that is not a number becomes nullopt, so callers can compare straight against 1.0
    // or 0 without a separate check for unreadable input.
    return n.isNumber() ? std::optional<double>(n.toDouble()) : std::nullopt;
}

QString goodsText(const QJsonValue &v)
{
    if (v.isString())
        return text::trim(v.toString());
    return toText(goods_readers_impl::pageValue(v));
}

std::optional<qint64> toGoodsId(const QJsonValue &v)
{
    const std::optional<double> n = goodsNum(v);
    // The upper bound stays under 2^53 (about 9.007e15), below which a double holds whole numbers
    // exactly, so the cast loses nothing. It also keeps out infinity, which would pass the floor
    // test; NaN already fails the comparison with 0.
    if (n && *n > 0 && std::floor(*n) == *n && *n < 9.0e15)
        return qint64(*n);
    return std::nullopt;
}

std::optional<double> _positive(const QJsonValue &v)
{
    const std::optional<double> n = goodsNum(v);
    return n && *n > 0 ? n : std::nullopt;
}

bool goodsOnSale(const QJsonObject &row)
{
    // An unreadable status is nullopt, which never equals 1.0, so such a row counts as off sale.
    return goodsNum(row.value(QStringLiteral("status"))) == 1.0;
}

bool isGoodsSoldOut(const QJsonValue &rowV)
{
    if (!rowV.isObject())
        return false;
    const QJsonValue stock = rowV.toObject().value(QStringLiteral("stock"));
    // Missing, null and empty stock leave here, so their answer does not hang on what goodsNum
    // makes of an empty text.
    if (stock.isUndefined() || stock.isNull() || (stock.isString() && stock.toString().isEmpty()))
        return false;
    const std::optional<double> n = goodsNum(stock);
    return n && *n <= 0;
}

QString _urlOf(const ojson::Value &v)
{
    if (_jsFalsy(v))
        return {};
    if (v.isString())
        return toText(v);
    // Only the first entry is followed: a list of maps gives the first map's address, and an empty
    // first entry does not lead on to the second.
    if (v.isList()) {
        const ojson::List l = v.toList();
        return l.isEmpty() ? QString() : _urlOf(l.at(0));
    }
    if (v.isMap()) {
        const ojson::Map m = v.toMap();
        for (const QString &key : {u"url"_qs, u"file_url"_qs, u"src"_qs})
            if (const QString t = toText(m.value(key)); !t.isEmpty())
                return t;
    }
    return {};
}

QString _urlOf(const QJsonValue &v)
{
    if (v.isString())
        return text::trim(v.toString());
    return _urlOf(goods_readers_impl::pageValue(v));
}

QStringList goodsImages(const QJsonValue &rowV)
{
    const QJsonValue images = rowV.toObject().value(QStringLiteral("images"));
    QJsonValue list = images;
    if (images.isString()) {
        const QString t = text::trim(images.toString());
        if (t.isEmpty())
            return {};
        // Text without a leading bracket is taken whole as one address, commas included. With the
        // bracket it must parse as JSON; a broken list gives no images instead of passing its raw
        // text off as an address.
        if (!t.startsWith(u'['))
            return {t};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return {};
        list = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue();
    }
    if (!list.isArray())
        return {};
    QStringList out;
    // Entries without an address are dropped, so the first element is the first usable picture,
    // which goodsThumbOf relies on.
    for (const QJsonValue &e : list.toArray()) {
        const QString url = e.isString() ? text::trim(e.toString()) : _urlOf(e);
        if (!url.isEmpty())
            out.append(url);
    }
    return out;
}

QString goodsThumbOf(const QJsonObject &row)
{
    const QString thumb = goodsText(row.value(QStringLiteral("thumb")));
    if (!thumb.isEmpty())
        return thumb;
    const QStringList images = goodsImages(row);
    return images.isEmpty() ? QString() : images.first();
}

QString fmtGoodsPrice(double yuan)
{
    if (!std::isfinite(yuan))
        return std::isnan(yuan) ? QStringLiteral("NaN") : yuan > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Rounding comes before the split at the dot: 1234.567 becomes 123457 / 100, then "1234.57",
    // and leaves as "1,234.57".
    const QString t = jsNumberText(jsRoundReal(yuan * 100) / 100);
    const qsizetype dot = t.indexOf(u'.');
    QString whole = dot < 0 ? t : t.left(dot);
    const QString fraction = dot < 0 ? QString() : t.mid(dot + 1);
    const bool negative = whole.startsWith(u'-');
    if (negative)
        whole.remove(0, 1);
    // The sign is already off, so -1234.5 is grouped as 1234 and gets its minus back afterwards.
    // An exponent text such as 1e+21 is not a plain run of digits and stays ungrouped.
    if (!whole.contains(u'e'))
        whole = figure::groupedDigits(whole);
    if (negative)
        whole.prepend(u'-');
    return fraction.isEmpty() ? whole : whole + u'.' + fraction;
}

QString fmtGoodsPrice(const QJsonValue &yuan)
{
    if (yuan.isDouble())
        return fmtGoodsPrice(yuan.toDouble());
    if (yuan.isString() && !text::trim(yuan.toString()).isEmpty()) {
        const std::optional<double> d = goodsNum(yuan);
        return d ? fmtGoodsPrice(*d) : QString();
    }
    return {};
}

QList<qint64> goodsGroupIds(const QJsonObject &row)
{
    // "group_ids" wins whenever the key exists, even holding null or an empty list; "groups" is
    // read only when the key is absent.
    const QJsonValue v = row.contains(QStringLiteral("group_ids")) ? row.value(QStringLiteral("group_ids"))
                                                                   : row.value(QStringLiteral("groups"));
    if (v.isArray()) {
        QList<qint64> out;
        // Entries may be bare ids or maps with an "id". Repeats stay in this branch, while the
        // text branches below go through distinctIds.
        for (const QJsonValue &e : v.toArray())
            if (const std::optional<qint64> id = toGoodsId(e.isObject() ? e.toObject().value(QStringLiteral("id")) : e))
                out.append(*id);
        return out;
    }
    if (!v.isString() || text::trim(v.toString()).isEmpty())
        return {};
    const QString t = v.toString();
    // Wrapped in a list so that a scalar JSON text ("5") decodes too, as the script's parser takes it.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(QStringLiteral("[%1]").arg(t).toUtf8(), &error);
    // The element count tells the text forms apart: "[5,7]" wraps to one element, a list, and
    // gives 5 and 7; "5,7" wraps to two and goes on to the comma split; a lone "5" decodes to a
    // scalar and gives no ids.
    if (error.error == QJsonParseError::NoError && doc.array().size() == 1) {
        const QJsonValue decoded = doc.array().at(0);
        return decoded.isArray() ? goods_readers_impl::distinctIds(decoded.toArray()) : QList<qint64>();
    }
    QJsonArray pieces;
    for (const QString &piece : t.split(u','))
        pieces.append(text::trim(piece));
    return goods_readers_impl::distinctIds(pieces);
}

QJsonObject buyerGoodsOf(const QJsonObject &row, const QList<QJsonObject> &groups)
{
    // A row that already has a badges list is returned as it is, so applying this twice changes
    // nothing.
    if (row.value(QStringLiteral("badges")).isArray())
        return row;
    const QList<qint64> mine = goodsGroupIds(row);
    QJsonArray badges;
    // Badge order follows the groups list, not the row's own ids. Beyond this point the copy gets
    // a "badges" list even when no group matches.
    for (const QJsonObject &g : groups) {
        const QJsonValue badge = g.value(QStringLiteral("badge"));
        if (!(badge == QJsonValue(true) || goodsNum(badge, 0) == 1.0))
            continue;
        const std::optional<qint64> id = toGoodsId(g.value(QStringLiteral("id")));
        if (!id || !mine.contains(*id))
            continue;
        if (const QString name = goodsText(g.value(QStringLiteral("name"))); !name.isEmpty())
            badges.append(name);
    }
    QJsonObject copy = row;
    copy.insert(QStringLiteral("badges"), badges);
    return copy;
}

QList<QStringList> specAxes(const QJsonValue &rowV)
{
    const QJsonObject row = rowV.toObject();
    // The flag only blocks when present: a row without "is_multi_spec" still has its specs read,
    // while a present flag that is unreadable or not 1 gives no axes.
    if (row.contains(QStringLiteral("is_multi_spec")) && goodsNum(row.value(QStringLiteral("is_multi_spec"))) != 1.0)
        return {};
    QJsonValue specs = row.value(QStringLiteral("specs"));
    if (specs.isString()) {
        if (specs.toString().isEmpty())
            return {};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(specs.toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isArray())
            return {};
        specs = doc.array();
    }
    if (!specs.isArray())
        return {};
    QList<QStringList> out;
    for (const QJsonValue &e : specs.toArray()) {
        if (!e.isObject())
            continue;
        const QJsonObject axis = e.toObject();
        // "options" steps in only when "values" is missing or null; an empty "values" list is kept
        // and the axis is then dropped for having no names.
        const QJsonValue values = axis.value(QStringLiteral("values")).isNull() || axis.value(QStringLiteral("values")).isUndefined()
                                      ? axis.value(QStringLiteral("options"))
                                      : axis.value(QStringLiteral("values"));
        QStringList names;
        for (const QJsonValue &v : values.toArray()) {
            if (v.isNull() || v.isUndefined())
                continue;
            const QString t = text::trim(v.isString() ? v.toString() : _jsString(ojson::fromQt(v)));
            if (!t.isEmpty())
                names.append(t);
        }
        if (!names.isEmpty())
            out.append(names);
    }
    return out;
}

// A coarser measure than emWidth: half a unit up to code point 255, one above, so "红 / 蓝" is 1 +
// 1.5 + 1 = 3.5.
double _textWidth(const QString &text)
{
    double w = 0;
    const QList<uint> points = text.toUcs4();
    for (const uint c : points)
        w += c > 255 ? 1 : 0.5;
    return w;
}

QStringList specOptions(const QJsonValue &row)
{
    const QList<QStringList> axes = specAxes(row);
    if (axes.isEmpty())
        return {};
    // The count is the product of the axis sizes, every combination: axes of 3 and 2 values give
    // "6 种规格". A single combination has no count text.
    double count = 1;
    QStringList all;
    for (const QStringList &axis : axes) {
        count *= double(axis.size());
        all += axis;
    }
    const QString countText = count < 2 ? QString() : QString::number(qint64(count)) + QStringLiteral(" 种规格");
    QString values = all.join(QStringLiteral(" / "));
    // Values wider than 8 give way to the count, and the duplicate check below then leaves one
    // option instead of two. With a single value there is no count to fall back on, so it stays
    // however wide.
    if (_textWidth(values) > 8 && !countText.isEmpty())
        values = countText;
    QStringList out;
    for (const QString &t : {values, countText})
        if (!t.isEmpty() && !out.contains(t))
            out.append(t);
    return out;
}

QStringList goodsStats(const QJsonValue &row)
{
    const QJsonValue sales = row.toObject().value(QStringLiteral("sales_count"));
    const std::optional<double> n = goodsNum(sales);
    if (n && *n > 0)
        return {QStringLiteral("已售 ") + jsNumberText(*n)};
    return {};
}

double emWidth(const QString &text)
{
    double w = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        uint c = text.at(i).unicode();
        // A surrogate pair is merged into one code point, so an emoji counts 1.0 and not 2.0. The
        // order of the tests below matters: "1" comes before the other digits, and M and W before
        // the remaining capitals.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (c >= 256)
            w += 1.0;
        else if (c == u'1')
            w += 0.42;
        else if (c >= u'0' && c <= u'9')
            w += 0.6;
        else if (c == u' ')
            w += 0.335;
        else if (c == 0xB7 || c == u'/')
            w += 0.5;
        else if (QStringView(u".,:;'|!ijl").contains(QChar(c)))
            w += 0.3;
        else if (QStringView(u"mwMW%@").contains(QChar(c)))
            w += 0.9;
        else if ((c >= u'A' && c <= u'Z') || c == u'&' || c == u'#')
            w += 0.7;
        else
            w += 0.58;
    }
    return w;
}

QString fitLine(const QStringList &options, const QStringList &stats, double width)
{
    const QStringList heads = options.isEmpty() ? QStringList{QString()} : options;
    const auto candidate = [&stats](const QString &head, qsizetype n) {
        QStringList parts;
        if (!head.isEmpty())
            parts.append(head);
        for (qsizetype i = 0; i < n; ++i)
            if (!stats.at(i).isEmpty())
                parts.append(stats.at(i));
        return parts.join(QStringLiteral(" · "));
    };
    // Without options the head is empty, and a candidate with no stats would be empty too, so the
    // loop stops at one stat.
    const qsizetype lowest = options.isEmpty() ? 1 : 0;
    // Keeping more stats outranks a fuller head. For width 8, options "红 / 蓝" and "2 种规格" and stat
    // "已售 120", both joined lines are too wide (8.295 and 9.06 em), so the stat is dropped and "红
    // / 蓝" at 3.17 fits.
    for (qsizetype n = stats.size(); n >= lowest; --n)
        for (const QString &head : heads) {
            const QString c = candidate(head, n);
            if (!c.isEmpty() && emWidth(c) <= width)
                return c;
        }
    // When nothing fits, the last option with all stats is returned although it exceeds the width,
    // so the caller must still be ready to clip.
    return candidate(heads.last(), stats.size());
}

QString goodsMetaLine(const QJsonValue &row, double width)
{
    const QStringList options = specOptions(row);
    const QStringList stats = goodsStats(row);
    if (options.isEmpty() && stats.isEmpty())
        return {};
    return fitLine(options, stats, width);
}

} // namespace storefront
