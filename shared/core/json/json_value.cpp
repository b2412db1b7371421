/*
 * Sorts Qt numbers into integers and reals, renders values as text, and reads lists and maps that
 * may arrive either as JSON values or as text. The text form of a number rests on the integer
 * test: textForm prints an integer directly and passes a real to realText, while lists and maps
 * are walked recursively. The functions that parse text report no error to the caller; a failed
 * parse gives the same empty result as a value of the wrong kind. Nothing is kept between calls.
 */
#include "shared/core/json/json_value.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaType>
#include <QVariant>
#include <cmath>

namespace json {

bool isInteger(const QJsonValue &v)
{
    // isDouble holds for both kinds of number, so the type of the variant has to tell which one Qt
    // stores.
    return v.isDouble() && v.toVariant().typeId() == QMetaType::LongLong;
}

bool isReal(const QJsonValue &v)
{
    return v.isDouble() && !isInteger(v);
}

QString realText(double d)
{
    if (std::isnan(d))
        return QStringLiteral("NaN");
    if (std::isinf(d))
        return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    // Zero must leave before the size test, where 0 < 1e-6 would send it to the exponent form.
    // Since -0.0 == 0 is true, only signbit can tell the two zeros apart.
    if (d == 0)
        return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    const double a = std::fabs(d);
    if (a >= 1e21 || a < 1e-6) {
        // Exponent form: shortest mantissa, "e+21" / "e-7".
        QString s = QString::number(d, 'e', QLocale::FloatingPointShortest);
        const int e = s.indexOf(u'e');
        QString mant = s.left(e);
        QString exp = s.mid(e + 1);
        const QChar sign = exp.at(0);
        exp = exp.mid(1);
        // Qt pads the exponent to two digits: 1e-7 arrives as "1e-07", is split into "1", '-' and
        // "07", and leaves as "1e-7". The size check keeps at least one digit.
        while (exp.size() > 1 && exp.startsWith(u'0'))
            exp.remove(0, 1);
        return mant + u'e' + (sign == u'-' ? u'-' : u'+') + exp;
    }
    QString s = QString::number(d, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 12.0 is "12", which would read like the integer; the suffix keeps them
    // apart.
    if (!s.contains(u'.'))
        s += QStringLiteral(".0");
    return s;
}

QString textForm(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        if (isInteger(v))
            return QString::number(v.toInteger());
        return realText(v.toDouble());
    case QJsonValue::String:
        // Texts go in bare, even inside a list, so ["a, b"] and ["a", "b"] both become [a, b]; the
        // result cannot be parsed back.
        return v.toString();
    case QJsonValue::Array: {
        QStringList parts;
        for (const QJsonValue &e : v.toArray())
            parts << textForm(e);
        return u'[' + parts.join(QStringLiteral(", ")) + u']';
    }
    case QJsonValue::Object: {
        QStringList parts;
        const QJsonObject o = v.toObject();
        // QJsonObject iterates in key order, so the text does not depend on the order of
        // insertion.
        for (auto it = o.begin(); it != o.end(); ++it)
            parts << it.key() + QStringLiteral(": ") + textForm(it.value());
        return u'{' + parts.join(QStringLiteral(", ")) + u'}';
    }
    }
    return {};
}

QString textOrEmpty(const QJsonValue &v)
{
    return isAbsent(v) ? QString() : textForm(v);
}

std::optional<QJsonObject> objectOrJsonText(const QJsonValue &v)
{
    if (v.isObject())
        return v.toObject();
    if (!v.isString())
        return std::nullopt;
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

QString compact(const QJsonValue &v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    // QJsonDocument holds only an object or an array, so a scalar travels inside a one-element
    // array and the two brackets are cut off again: 12 becomes "[12]", then "12".
    const QByteArray wrapped = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QJsonArray listOrJsonText(const QJsonValue &v)
{
    if (v.isArray())
        return v.toArray();
    if (!v.isString())
        return {};
    QJsonParseError err{};
    // trimmed also drops Unicode spaces, such as a no-break space, that the JSON parser would
    // refuse.
    const QJsonDocument doc = QJsonDocument::fromJson(v.toString().trimmed().toUtf8(), &err);
    if (err.error != QJsonParseError::NoError || !doc.isArray())
        return {};
    return doc.array();
}

QList<QJsonObject> mapElements(const QJsonValue &v)
{
    QList<QJsonObject> out;
    if (!v.isArray())
        return out;
    const QJsonArray a = v.toArray();
    out.reserve(a.size());
    for (const QJsonValue &e : a) {
        // Skipped elements leave no gap, so an index in the result need not match the index in the
        // list.
        if (e.isObject())
            out.append(e.toObject());
    }
    return out;
}

} // namespace json
