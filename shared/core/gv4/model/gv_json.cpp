/*
 * Turns loosely typed JSON values into plain typed ones, giving nothing, an empty container or the
 * caller's fallback when the kind does not fit, and copies, merges and compares whole trees.
 * Texts, numbers and choices go through one text form, so a reader may accept a value that was not
 * written as a text. gvExtra and gvWithExtra work as a pair: the first sets aside the entries a
 * record does not know, the second puts them back beneath the known fields.
 */
#include "shared/core/gv4/model/gv_json.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

#include <cmath>

ojson::Map gvMap(const ojson::Value &v)
{
    return v.toMap();
}

QList<ojson::Map> gvMapList(const ojson::Value &v)
{
    QList<ojson::Map> out;
    if (!v.isList())
        return out;
    for (const ojson::Value &e : v.toList()) {
        if (e.isMap())
            out.append(e.toMap());
    }
    return out;
}

QStringList gvStrList(const ojson::Value &v)
{
    QStringList out;
    if (!v.isList())
        return out;
    for (const ojson::Value &e : v.toList()) {
        if (e.isNull())
            continue;
        QString t = ojson::textForm(e);
        if (!t.isEmpty())
            out.append(std::move(t));
    }
    return out;
}

std::optional<qint64> gvInt(const ojson::Value &v)
{
    // Integers leave before the real branch, since a trip through double would lose digits above
    // 2^53.
    if (v.isInt())
        return v.toInt();
    // 3.9 reads as 3: the fraction is cut off, not rounded.
    if (v.isDouble())
        return jsonread::truncate(v.toDouble());
    const QString t = v.isNull() ? QString() : ojson::textForm(v);
    return integer_text::decimal(text::trim(t));
}

std::optional<double> gvDouble(const ojson::Value &v)
{
    // Integers are accepted too, so one beyond 2^53 may come back slightly rounded.
    if (v.isNumber()) {
        const double d = v.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    const QString t = v.isNull() ? QString() : ojson::textForm(v);
    return jsonread::finiteDecimal(t);
}

std::optional<QString> gvStr(const ojson::Value &v)
{
    if (v.isNull())
        return std::nullopt;
    QString t = ojson::textForm(v);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

QString gvStrOrEmpty(const ojson::Value &v)
{
    return v.isNull() ? QString() : ojson::textForm(v);
}

bool gvBool(const ojson::Value &v, bool fallback)
{
    return v.isBool() ? v.toBool() : fallback;
}

QString gvOneOf(const ojson::Value &v, std::initializer_list<const char16_t *> values, const QString &fallback)
{
    const std::optional<QString> s = gvStr(v);
    if (!s)
        return fallback;
    for (const char16_t *c : values) {
        if (*s == QStringView(c))
            return *s;
    }
    return fallback;
}

qint64 gvClampInt(qint64 v, qint64 lo, qint64 hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// NaN fails both comparisons and is returned unchanged, so callers that need a real bound must
// rule it out first, as gvDouble does.
double gvClampDouble(double v, double lo, double hi)
{
    return v < lo ? lo : (v > hi ? hi : v);
}

// Copied deeply so that later changes to containers nested in `m` do not reach the kept entries.
ojson::Map gvExtra(const ojson::Map &m, const QSet<QString> &known)
{
    ojson::Map out;
    for (const auto &[k, v] : m) {
        if (!known.contains(k))
            out.insert(k, gvJsonCopy(v));
    }
    return out;
}

// The order of the two loops decides who wins: extra {a:1, b:2} with fields {b:3, c:4} gives {a:1,
// b:3, c:4}.
ojson::Map gvWithExtra(const ojson::Map &extra, const ojson::Map &fields)
{
    ojson::Map out;
    for (const auto &[k, v] : extra)
        out.insert(k, v);
    for (const auto &[k, v] : fields)
        out.insert(k, v);
    return out;
}

ojson::Value gvJsonCopy(const ojson::Value &v)
{
    return ojson::deepCopy(v);
}

bool gvJsonEquals(const ojson::Value &a, const ojson::Value &b)
{
    using T = ojson::Value::Type;
    // Numbers come before the type check, which would tell Int 1 from Double 1.0. Two integers are
    // compared as integers, so neighbours above 2^53 stay distinct.
    if (a.isNumber() && b.isNumber()) {
        if (a.isInt() && b.isInt())
            return a.toInt() == b.toInt();
        return a.toDouble() == b.toDouble();
    }
    if (a.type() != b.type())
        return false;
    switch (a.type()) {
    case T::Null:
        return true;
    case T::Bool:
        return a.toBool() == b.toBool();
    case T::String:
        return a.toString() == b.toString();
    case T::List: {
        const ojson::List x = a.toList(), y = b.toList();
        if (x.sameAs(y))
            return true;
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!gvJsonEquals(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    case T::Map: {
        const ojson::Map x = a.toMap(), y = b.toMap();
        if (x.sameAs(y))
            return true;
        if (x.size() != y.size())
            return false;
        // With equal sizes, finding each key of x in y is enough to prove the key sets equal.
        // `contains` is asked first so that an absent key is told apart from one holding null.
        for (const auto &[k, v] : x) {
            if (!y.contains(k) || !gvJsonEquals(v, y.value(k)))
                return false;
        }
        return true;
    }
    // Two numbers were already settled at the top; the cases stand here to complete the switch.
    case T::Int:
    case T::Double:
        break;
    }
    return false;
}

ojson::List gvTextList(const QStringList &l)
{
    ojson::List out;
    for (const QString &s : l)
        out.append(s);
    return out;
}
