/*
 * Reads JSON text into a Value tree, writes such a tree back as text, and converts trees to and
 * from Qt's JSON values. Reading is recursive descent over one shared byte position: value looks
 * at the next character and hands over to the method for that kind, and lists and maps call value
 * again for their entries. The first failure records a reason and unwinds through empty optionals,
 * and run turns it into the error texts. A number's spelling decides whether it becomes an integer
 * or a real, and the writer keeps that difference visible.
 */
#include "shared/core/json/ordered_json.h"

#include "shared/core/json/json_text.h"
#include "shared/core/json/json_value.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <charconv>
#include <cmath>

namespace ojson {
namespace {

// Reads one text once: the position and the failure reason are never reset, so each text needs a
// new parser. The text is only viewed and must stay alive while run works, but strings in the
// result are copies. A parsing method that returns nothing must have called fail, or have a caller
// that does, because run judges success by the recorded reason.
class Parser {
public:
    Parser(QByteArrayView s, int maxDepth) : s(s), maxDepth(maxDepth) {}

    std::optional<Value> run(ReadError *error)
    {
        skipSpace();
        std::optional<Value> v = value(0);
        if (v) {
            skipSpace();
            if (pos != s.size())
                fail("unexpected text after the value");
        }
        // The reason is tested rather than v, because leftover text after a complete value sets a
        // reason while v still holds that value: "1 2" ends here with an error.
        if (!message.isEmpty()) {
            if (error) {
                // Nothing moves the position after a failure, so it still marks where reading
                // stopped. This text gives it as a byte offset from 0, while placeOf counts lines
                // and characters from 1.
                error->text = QStringLiteral("FormatException: %1 (at offset %2)").arg(message).arg(pos);
                error->plain = placeOf(pos) + plainReason(message);
            }
            return std::nullopt;
        }
        return v;
    }

private:
    QByteArrayView s;
    qsizetype pos = 0;
    int maxDepth;
    QString message;

    // Returns nullopt so that a method of any optional type can record the reason and leave in one
    // statement. An earlier reason is kept, since it lies closest to the cause.
    std::nullopt_t fail(const char *what)
    {
        if (message.isEmpty())
            message = QString::fromLatin1(what);
        return std::nullopt;
    }

    // "第 2 行第 5 个字:" of a byte offset, counting characters, not bytes.
    QString placeOf(qsizetype at) const
    {
        qsizetype line = 1, column = 1;
        for (qsizetype i = 0; i < at && i < s.size(); ++i) {
            const auto byte = static_cast<unsigned char>(s[i]);
            if (byte == '\n') {
                ++line;
                column = 1;
            } else if ((byte & 0xC0) != 0x80) {
                ++column;
            }
        }
        return QStringLiteral("第 %1 行第 %2 个字:").arg(line).arg(column);
    }

    static QString plainReason(const QString &reason)
    {
        // The keys must match the reasons passed to fail letter for letter. A reason with no entry
        // here still gets the general wording below, so a new one should be added in both places.
        static const QHash<QString, QString> plain{
            {QStringLiteral("unexpected text after the value"), QStringLiteral("内容已经完整,后面还有多余的字")},
            {QStringLiteral("unexpected end of input"), QStringLiteral("内容没写完就结束了")},
            {QStringLiteral("unexpected character"), QStringLiteral("这里的字认不出")},
            {QStringLiteral("nesting too deep"), QStringLiteral("括号套得太深")},
            {QStringLiteral("expected a key"), QStringLiteral("这里应是带引号的名称")},
            {QStringLiteral("expected ':'"), QStringLiteral("名称后缺少冒号 :")},
            {QStringLiteral("expected ',' or '}'"), QStringLiteral("缺少逗号 , 或右花括号 }")},
            {QStringLiteral("expected ',' or ']'"), QStringLiteral("缺少逗号 , 或右方括号 ]")},
            {QStringLiteral("unterminated string"), QStringLiteral("引号没有配对")},
            {QStringLiteral("control character in string"), QStringLiteral("引号里有不可见的控制字符")},
            {QStringLiteral("bad \\u escape"), QStringLiteral("\\u 转义写得不对")},
            {QStringLiteral("bad escape"), QStringLiteral("反斜杠转义写得不对")},
            {QStringLiteral("bad number"), QStringLiteral("数字写得不对")},
        };
        return plain.value(reason, QStringLiteral("格式不对"));
    }

    bool atEnd() const { return pos >= s.size(); }
    // The zero character at the end matches none of the characters the callers test for, so they
    // can compare without a bounds check of their own. Where the end needs its own message, atEnd
    // is asked first.
    char peek() const { return atEnd() ? '\0' : s[pos]; }

    void skipSpace()
    {
        while (!atEnd()) {
            const char c = s[pos];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++pos;
        }
    }

    bool literal(const char *word)
    {
        const QByteArrayView w(word);
        // The position moves only on a full match. What follows the word is left to the caller: in
        // "truex" the word is taken and the "x" is then refused as extra text.
        if (s.sliced(pos).startsWith(w)) {
            pos += w.size();
            return true;
        }
        return false;
    }

    // Expects leading blanks to be skipped already. `depth` is the number of containers open
    // around this value, 0 at the top.
    std::optional<Value> value(int depth)
    {
        if (atEnd())
            return fail("unexpected end of input");
        switch (peek()) {
        case '{':
            return map(depth + 1);
        case '[':
            return list(depth + 1);
        case '"': {
            std::optional<QString> t = string();
            if (!t)
                return std::nullopt;
            return Value(std::move(*t));
        }
        case 't':
            if (literal("true"))
                return Value(true);
            break;
        case 'f':
            if (literal("false"))
                return Value(false);
            break;
        case 'n':
            if (literal("null"))
                return Value();
            break;
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9'))
                return number();
        }
        return fail("unexpected character");
    }

    std::optional<Value> map(int depth)
    {
        // Bounds the recursion, and with it the stack. With a limit of 2, "[[1]]" reads and
        // "[[[1]]]" fails at its third bracket; a limit of 0 refuses every container.
        if (depth > maxDepth)
            return fail("nesting too deep");
        ++pos; // {
        Map out;
        skipSpace();
        if (peek() == '}') {
            ++pos;
            return Value(out);
        }
        for (;;) {
            skipSpace();
            // This also refuses a comma before the closing brace: after the comma in {"a":1,} a
            // quote must follow, not '}'.
            if (peek() != '"')
                return fail("expected a key");
            std::optional<QString> key = string();
            if (!key)
                return std::nullopt;
            skipSpace();
            if (peek() != ':')
                return fail("expected ':'");
            ++pos;
            skipSpace();
            std::optional<Value> v = value(depth);
            if (!v)
                return std::nullopt;
            out.insert(*key, std::move(*v));
            skipSpace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == '}') {
                ++pos;
                return Value(out);
            }
            return fail("expected ',' or '}'");
        }
    }

    std::optional<Value> list(int depth)
    {
        if (depth > maxDepth)
            return fail("nesting too deep");
        ++pos; // [
        List out;
        skipSpace();
        if (peek() == ']') {
            ++pos;
            return Value(out);
        }
        for (;;) {
            skipSpace();
            // After a comma a value is required, so "[1,]" fails here on the ']'.
            std::optional<Value> v = value(depth);
            if (!v)
                return std::nullopt;
            out.append(std::move(*v));
            skipSpace();
            if (peek() == ',') {
                ++pos;
                continue;
            }
            if (peek() == ']') {
                ++pos;
                return Value(out);
            }
            return fail("expected ',' or ']'");
        }
    }

    std::optional<char16_t> hex4()
    {
        // On failure the position stays at the first of the four digits, because it advances only
        // once all of them have been checked. The caller records the reason.
        if (pos + 4 > s.size())
            return std::nullopt;
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int d = json::hexDigitValue(s[pos + i]);
            if (d < 0)
                return std::nullopt;
            v = v * 16 + d;
        }
        pos += 4;
        return char16_t(v);
    }

    std::optional<QString> string()
    {
        ++pos; // opening quote
        QString out;
        // Start of the bytes not yet copied. Plain text is converted a whole run at a time, and
        // runs end only at a quote or a backslash, both ASCII, so a multi-byte character is never
        // split between two conversions.
        qsizetype runStart = pos;
        auto flush = [&] {
            if (pos > runStart)
                out += QString::fromUtf8(s.sliced(runStart, pos - runStart));
        };
        for (;;) {
            if (atEnd())
                return fail("unterminated string");
            const char c = s[pos];
            if (c == '"') {
                flush();
                ++pos;
                return out;
            }
            // The cast matters where char is signed: bytes of 0x80 and up would be negative and be
            // taken for control characters.
            if (uchar(c) < 0x20)
                return fail("control character in string");
            if (c != '\\') {
                ++pos;
                continue;
            }
            flush();
            ++pos;
            if (atEnd())
                return fail("unterminated string");
            const char e = s[pos++];
            switch (e) {
            case '"': out += u'"'; break;
            case '\\': out += u'\\'; break;
            case '/': out += u'/'; break;
            case 'b': out += u'\b'; break;
            case 'f': out += u'\f'; break;
            case 'n': out += u'\n'; break;
            case 'r': out += u'\r'; break;
            case 't': out += u'\t'; break;
            case 'u': {
                const std::optional<char16_t> u = hex4();
                if (!u)
                    return fail("bad \\u escape");
                out += QChar(*u);
                break;
            }
            default:
                return fail("bad escape");
            }
            // The next run begins after the escape; otherwise its raw characters would be copied
            // as text too.
            runStart = pos;
        }
    }

    std::optional<Value> number()
    {
        const qsizetype begin = pos;
        // Set by the spelling, not the value: "12.0" and "1e2" become reals although they are
        // whole.
        bool real = false;
        if (peek() == '-')
            ++pos;
        // A leading zero stands alone. In "012" the number ends after the 0, and the caller then
        // refuses the "1".
        if (peek() == '0') {
            ++pos;
        } else if (peek() >= '1' && peek() <= '9') {
            while (peek() >= '0' && peek() <= '9')
                ++pos;
        } else {
            return fail("bad number");
        }
        if (peek() == '.') {
            real = true;
            ++pos;
            if (!(peek() >= '0' && peek() <= '9'))
                return fail("bad number");
            while (peek() >= '0' && peek() <= '9')
                ++pos;
        }
        if (peek() == 'e' || peek() == 'E') {
            real = true;
            ++pos;
            if (peek() == '+' || peek() == '-')
                ++pos;
            if (!(peek() >= '0' && peek() <= '9'))
                return fail("bad number");
            while (peek() >= '0' && peek() <= '9')
                ++pos;
        }
        const char *first = s.data() + begin;
        const char *last = s.data() + pos;
        // An integer too large for 64 bits falls through and is read as a real:
        // 9223372036854775807 stays an integer, 9223372036854775808 does not.
        if (!real) {
            qint64 i = 0;
            const auto r = std::from_chars(first, last, i);
            if (r.ec == std::errc() && r.ptr == last)
                return Value(i);
        }
        double d = 0;
        const auto r = std::from_chars(first, last, d);
        if (r.ptr != last || (r.ec != std::errc() && r.ec != std::errc::result_out_of_range))
            return fail("bad number");
        // from_chars leaves `d` untouched when the number is out of range, so strtod supplies the
        // value: infinity for 1e400, zero for 1e-400. It needs a terminated string, which the view
        // does not promise, hence the copy.
        if (r.ec == std::errc::result_out_of_range) {
            // Beyond the range of reals: the nearest one, as other JSON readers do.
            d = std::strtod(QByteArray(first, last - first).constData(), nullptr);
        }
        return Value(d);
    }
};

// Works on UTF-16 units and appends UTF-8. In the switch, `continue` moves on to the next unit,
// while the default leaves it to the general handling below. Everything that is neither escaped
// nor a broken half goes out as itself, so non-ASCII text stays readable.
void writeString(QByteArray &out, const QString &t)
{
    static const char hex[] = "0123456789abcdef";
    out += '"';
    const qsizetype n = t.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = t.at(i).unicode();
        switch (c) {
        case u'"': out += "\\\""; continue;
        case u'\\': out += "\\\\"; continue;
        case u'\b': out += "\\b"; continue;
        case u'\f': out += "\\f"; continue;
        case u'\n': out += "\\n"; continue;
        case u'\r': out += "\\r"; continue;
        case u'\t': out += "\\t"; continue;
        default: break;
        }
        // A high half counts as a pair only if a low half follows directly; the index test keeps a
        // high half at the very end from reading past the text.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < n && t.at(i + 1).isLowSurrogate();
        if (c < 0x20 || (QChar::isSurrogate(c) && !pair)) {
            // Control characters, and halves of a broken pair, which UTF-8 cannot hold.
            out += "\\u";
            out += hex[(c >> 12) & 15];
            out += hex[(c >> 8) & 15];
            out += hex[(c >> 4) & 15];
            out += hex[c & 15];
            continue;
        }
        if (c < 0x80) {
            out += char(c);
            continue;
        }
        // Both halves must be converted together to give one four-byte sequence, and the low half
        // is then skipped so that it is not taken for a broken one.
        out += QStringView(t).mid(i, pair ? 2 : 1).toUtf8();
        if (pair)
            ++i;
    }
    out += '"';
}

// Writes `v`; with `indent` above 0 every list entry and map entry stands on its own line,
// `indent` spaces deeper per level, with ": " after a key (empty lists and maps stay "[]", "{}").
void writeValue(QByteArray &out, const Value &v, int indent, int depth)
{
    const auto newline = [&](int level) {
        out += '\n';
        out += QByteArray(qsizetype(indent) * level, ' ');
    };
    switch (v.type()) {
    case Value::Type::Null:
        out += "null";
        return;
    case Value::Type::Bool:
        out += v.toBool() ? "true" : "false";
        return;
    case Value::Type::Int:
        out += QByteArray::number(v.toInt());
        return;
    case Value::Type::Double: {
        const double d = v.toDouble();
        // JSON has no literal for infinity or not-a-number.
        if (!std::isfinite(d))
            out += "null";
        else
            out += json::realText(d).toLatin1();
        return;
    }
    case Value::Type::String:
        writeString(out, v.toString());
        return;
    case Value::Type::List: {
        const List list = v.toList();
        out += '[';
        bool first = true;
        for (const Value &e : list) {
            if (!first)
                out += ',';
            first = false;
            if (indent > 0)
                newline(depth + 1);
            writeValue(out, e, indent, depth + 1);
        }
        // The closing bracket returns to the level of the line that opened the list. With an
        // indent of 2 at the top level, entries start after two spaces and the bracket at the
        // margin.
        if (indent > 0 && !list.isEmpty())
            newline(depth);
        out += ']';
        return;
    }
    case Value::Type::Map: {
        const Map map = v.toMap();
        out += '{';
        bool first = true;
        for (const auto &[k, e] : map) {
            if (!first)
                out += ',';
            first = false;
            if (indent > 0)
                newline(depth + 1);
            writeString(out, k);
            out += indent > 0 ? ": " : ":";
            writeValue(out, e, indent, depth + 1);
        }
        if (indent > 0 && !map.isEmpty())
            newline(depth);
        out += '}';
        return;
    }
    }
}

} // namespace

std::optional<Value> read(QByteArrayView utf8, ReadError *error, int maxDepth)
{
    return Parser(utf8, maxDepth).run(error);
}

std::optional<Value> read(QByteArrayView utf8, QString *error, int maxDepth)
{
    ReadError e;
    // Goes through the fuller error and passes on only its technical text. The caller's string is
    // written on failure alone, so after a success it still holds what it held before.
    std::optional<Value> v = read(utf8, &e, maxDepth);
    if (!v && error)
        *error = e.text;
    return v;
}

QByteArray write(const Value &v, int indent)
{
    QByteArray out;
    // A negative indent counts as 0, which gives the compact form on one line.
    writeValue(out, v, qMax(0, indent), 0);
    return out;
}

Value fromQt(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        if (json::isInteger(v))
            return v.toInteger();
        return v.toDouble();
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Array: {
        List out;
        for (const QJsonValue &e : v.toArray())
            out.append(fromQt(e));
        return out;
    }
    case QJsonValue::Object: {
        Map out;
        const QJsonObject o = v.toObject();
        // QJsonObject hands out its keys sorted, so the map gets that order and not the one of the
        // text the object was read from.
        for (auto it = o.begin(); it != o.end(); ++it)
            out.insert(it.key(), fromQt(it.value()));
        return out;
    }
    // Both become the null value; a missing member can no longer be told from a null one
    // afterwards.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

QJsonValue toQt(const Value &v)
{
    switch (v.type()) {
    case Value::Type::Null:
        return QJsonValue::Null;
    case Value::Type::Bool:
        return v.toBool();
    case Value::Type::Int:
        return v.toInt();
    case Value::Type::Double:
        // Non-finite reals become null, as they do in the written text.
        return std::isfinite(v.toDouble()) ? QJsonValue(v.toDouble()) : QJsonValue(QJsonValue::Null);
    case Value::Type::String:
        return v.toString();
    case Value::Type::List: {
        QJsonArray out;
        for (const Value &e : v.toList())
            out.append(toQt(e));
        return out;
    }
    case Value::Type::Map: {
        QJsonObject out;
        // The order of the keys is lost here, since QJsonObject sorts them; converting back with
        // fromQt does not restore it.
        for (const auto &[k, e] : v.toMap())
            out.insert(k, toQt(e));
        return out;
    }
    }
    return {};
}

} // namespace ojson
