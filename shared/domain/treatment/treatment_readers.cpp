/*
 * Turns loosely typed JSON values into optionals, lists and local date-times, and shapes drug
 * names into titles. A field is picked by key and passed to a scalar reader, which gives nothing
 * for null or missing input, so the default is left to the caller. parseIntText is the integer
 * rule behind _int and both epoch readers, so a change to it reaches ids and dates alike.
 * Envelopes are opened by treatmentUnwrap and treatmentList before fields are read.
 */
#include "shared/domain/treatment/treatment_readers.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace treatment {

std::optional<qint64> parseIntText(const QString &raw)
{
    const QString s = text::trim(raw);
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    int base = 10;
    if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    // Catches an empty text, a lone sign and a bare "0x", which would otherwise come out as 0.
    if (i >= s.size())
        return std::nullopt;
    // Accumulate the magnitude unsigned so that the most negative value still fits.
    quint64 magnitude = 0;
    const quint64 limit = negative ? quint64(std::numeric_limits<qint64>::max()) + 1
                                   : quint64(std::numeric_limits<qint64>::max());
    for (; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return std::nullopt;
        // Tests before multiplying, since afterwards the unsigned value could already have wrapped
        // round. For a positive decimal and digit 8 the quotient is 922337203685477579, so a
        // magnitude of 922337203685477580 is refused.
        if (magnitude > (limit - quint64(digit)) / quint64(base))
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    // The lowest value is returned directly, because its magnitude does not fit in qint64 and
    // could not be negated there.
    if (negative)
        return magnitude == quint64(std::numeric_limits<qint64>::max()) + 1
                   ? std::numeric_limits<qint64>::min()
                   : -qint64(magnitude);
    return qint64(magnitude);
}

std::optional<QString> _str(const QJsonValue &v)
{
    if (isNone(v))
        return std::nullopt;
    const QString s = text::trim(json::textForm(v));
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

std::optional<qint64> _int(const QJsonValue &v)
{
    if (isNone(v))
        return std::nullopt;
    // Integers are taken before the real branch so that large ones do not lose digits through a
    // double.
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isDouble()) {
        // Cuts toward zero, 2.9 to 2 and -2.9 to -2; the text "2.9" gives nothing, as parseIntText
        // takes no fraction.
        const double d = std::trunc(v.toDouble());
        // Beyond 64 bits there is no integer to give.
        if (!(d >= -9.2e18 && d <= 9.2e18))
            return std::nullopt;
        return qint64(d);
    }
    return parseIntText(json::textForm(v));
}

std::optional<double> _double(const QJsonValue &v)
{
    if (isNone(v))
        return std::nullopt;
    if (v.isDouble())
        return v.toDouble();
    return jsonread::finiteDecimal(json::textForm(v));
}

bool _bool(const QJsonValue &v, bool fallback)
{
    return jsonread::lenientFlag(v, fallback);
}

QJsonValue _pick(const QJsonObject &m, std::initializer_list<const char *> keys)
{
    return jsonread::firstPresent(m, keys).value_or(QJsonValue(QJsonValue::Undefined));
}

QJsonObject _map(const QJsonValue &v)
{
    return v.isObject() ? v.toObject() : QJsonObject();
}

QList<QJsonObject> _maps(const QJsonValue &v)
{
    return jsonread::mapElements(v);
}

QStringList strList(const QJsonValue &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (std::optional<QString> s = _str(e))
            out.append(*s);
    }
    return out;
}

QList<qint64> intList(const QJsonValue &v)
{
    QList<qint64> out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (std::optional<qint64> n = _int(e))
            out.append(*n);
    }
    return out;
}

} // namespace treatment

using namespace treatment;

QJsonObject treatmentUnwrap(const QJsonValue &answer)
{
    const QJsonObject top = _map(answer);
    const QJsonValue data = top.value(QLatin1String("data"));
    // A top-level id marks the record itself, whose own "data" field must then not be taken for an
    // envelope.
    if (data.isObject() && !top.contains(QLatin1String("id")))
        return data.toObject();
    return top;
}

namespace {
// Tries the keys in order, depth first. An array ends the search even when empty, while a map that
// yields nothing lets the next key have its turn. With the keys "data" and "items", {"data":
// {"items": [...]}} gives the inner list.
QList<QJsonObject> listIn(const QJsonObject &m, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QJsonValue v = m.value(QLatin1String(k));
        if (v.isArray())
            return _maps(v);
        if (v.isObject()) {
            QList<QJsonObject> inner = listIn(v.toObject(), keys);
            if (!inner.isEmpty())
                return inner;
        }
    }
    return {};
}
} // namespace

QList<QJsonObject> treatmentList(const QJsonValue &answer, std::initializer_list<const char *> keys)
{
    if (answer.isArray())
        return _maps(answer);
    return listIn(_map(answer), keys);
}

QString treatmentTitleOf(const QStringList &names)
{
    QStringList n;
    for (const QString &name : names) {
        const QString t = text::trim(name);
        if (!t.isEmpty())
            n.append(t);
    }
    const QString joined = n.join(QStringLiteral(" + "));
    if (n.size() < 2)
        return joined;

    // Endings are compared by code point, not by UTF-16 unit, so the cut cannot split a surrogate
    // pair.
    QList<QList<uint>> points;
    points.reserve(n.size());
    for (const QString &s : std::as_const(n))
        points.append(s.toUcs4());
    // Every name keeps at least one code point in front of the shared ending.
    qsizetype i = 0;
    for (;;) {
        bool same = true;
        // i counts the code points already shared. The 0 is only a placeholder: when the first
        // name is too short, the length test below ends the loop.
        const uint c = points.first().size() > i + 1 ? points.first().at(points.first().size() - 1 - i) : 0;
        for (const QList<uint> &p : std::as_const(points)) {
            if (!(p.size() > i + 1) || p.at(p.size() - 1 - i) != c) {
                same = false;
                break;
            }
        }
        if (!same)
            break;
        ++i;
    }
    // The ending needs two code points, before and after trimming: 头孢克肟颗粒 and 蒙脱石颗粒 share 颗粒 and
    // become "头孢克肟 + 蒙脱石 颗粒".
    if (i >= 2) {
        const QList<uint> &first = points.first();
        const QString ending = text::trim(
            QString::fromUcs4(reinterpret_cast<const char32_t *>(first.constData()) + (first.size() - i), i));
        if (text::codePoints(ending) >= 2) {
            QStringList cut;
            bool anyEmpty = false;
            for (const QList<uint> &p : std::as_const(points)) {
                const QString head = text::trim(
                    QString::fromUcs4(reinterpret_cast<const char32_t *>(p.constData()), p.size() - i));
                anyEmpty = anyEmpty || head.isEmpty();
                cut.append(head);
            }
            if (!anyEmpty)
                return cut.join(QStringLiteral(" + ")) + u' ' + ending;
        }
    }
    return joined;
}

QString treatmentShortTitle(const QString &title)
{
    static const QRegularExpression plus = text::jsRegex(QStringLiteral("\\s*\\+\\s*"));
    QStringList out;
    for (const QString &part : title.split(plus)) {
        QString t = text::trim(part);
        // Parts of four or more code points are cut to two, shorter ones stay whole: "阿莫西林 + 益生菌"
        // gives "阿莫 + 益生菌".
        if (text::codePoints(t) >= 4)
            t = text::leftCodePoints(t, 2);
        if (!t.isEmpty())
            out.append(t);
    }
    return out.join(QStringLiteral(" + "));
}

namespace {

std::optional<QDateTime> localMoment(qint64 n)
{
    const std::optional<qint64> ms = TreatmentDates::epochMs(n);
    if (!ms)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(*ms);
}

// Numbers are truncated; a real beyond the range of dates fails like a too large integer.
std::optional<QDateTime> momentOfNumber(const QJsonValue &v)
{
    if (json::isInteger(v))
        return localMoment(v.toInteger());
    const double d = v.toDouble();
    // The range is tested on the real itself, because converting one outside qint64 is undefined
    // behaviour.
    if (d > 8.64e15)
        throw std::range_error("epoch milliseconds out of the range of dates");
    // The negated test also turns away NaN, along with 0, negatives and fractions below 1.
    if (!(d >= 1))
        return std::nullopt;
    return localMoment(qint64(std::trunc(d)));
}

// ISO 8601 date or date-time. Without a zone the text names local time; with "Z" or an
// offset it names an instant. Fields out of range carry over as a calendar would.
std::optional<QDateTime> parseIso(const QString &s)
{
    static const QRegularExpression iso =
        text::jsRegex(QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
                                     "(?:[ T]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
                                     "( ?[zZ]| ?([-+])([0-9]{2})(?::?([0-9]{2}))?)?)?$"));
    const QRegularExpressionMatch m = iso.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate day =
        TreatmentDates::build(m.captured(1).toLongLong(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!day.isValid())
        return std::nullopt;
    // The fraction is cut or padded to three digits: ".5" counts 500 ms and ".123456" counts 123
    // ms. Groups that did not match are empty and read as 0.
    const qint64 timeMs = m.captured(4).toLongLong() * 3'600'000 + m.captured(5).toLongLong() * 60'000 +
                          m.captured(6).toLongLong() * 1000 +
                          m.captured(7).left(3).leftJustified(3, u'0').toLongLong();
    if (m.captured(8).isEmpty()) {
        // A QTime holds less than 24 hours, so "24:00" and later are added to the start of the day
        // and can carry into the next.
        if (timeMs < 86'400'000)
            return QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(timeMs)));
        return day.startOfDay().addMSecs(timeMs);
    }
    qint64 offsetMs = 0;
    if (!m.captured(9).isEmpty()) {
        offsetMs = (m.captured(10).toLongLong() * 60 + m.captured(11).toLongLong()) * 60'000;
        if (m.captured(9) == u"-")
            offsetMs = -offsetMs;
    }
    // Subtracting the offset gives UTC: 2024-05-01T00:30+08:00 is 30 minus 480 minutes, so
    // 2024-04-30 16:30 UTC, which is then expressed in local time.
    const QDateTime utc = QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(timeMs - offsetMs);
    return utc.toLocalTime();
}

} // namespace

std::optional<QDateTime> treatmentMoment(const QJsonValue &value)
{
    if (value.isDouble())
        return momentOfNumber(value);
    if (!value.isString())
        return std::nullopt;
    const QString s = text::trim(value.toString());
    if (s.isEmpty())
        return std::nullopt;
    // The integer rule goes first, so a text of digits alone is an epoch number and only other
    // texts are tried as ISO 8601.
    if (const std::optional<qint64> n = parseIntText(s))
        return localMoment(*n);
    return parseIso(s);
}

std::optional<QDateTime> treatmentBirthday(const QJsonValue &value)
{
    if (value.isDouble())
        return momentOfNumber(value);
    // A day text such as "2020-01-02" fails the integer rule at its first dash, and a missing
    // value becomes an empty text; both give no birthday.
    const QString s = isNone(value) ? QString() : json::textForm(value);
    if (const std::optional<qint64> n = parseIntText(s))
        return localMoment(*n);
    return std::nullopt;
}
