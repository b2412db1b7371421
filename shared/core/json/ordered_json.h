#pragma once
// Reading and writing JSON text as order-keeping values (ordered_value.h).
//
// The reader is strict JSON (RFC 8259) over UTF-8 with a nesting cap, so a
// hostile document cannot exhaust the stack. A number without fraction or
// exponent that fits in 64 bits reads as an integer, any other as a real.
// The writer is compact, writes keys in their order, integers as integers and
// reals always with a fraction or exponent ("1.0", "1e+21"); a real that is
// not finite has no JSON form and is written as null. With an `indent` above 0
// it writes each entry on its own line, that many spaces deeper per level, and
// ": " after each key, keys still in their order.

#include "shared/core/json/ordered_value.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QJsonValue;

namespace ojson {

constexpr int kMaxDepth = 200;

// The value of a JSON text; nothing on a syntax error or when lists and maps nest
// deeper than `maxDepth`, with a message naming the offset in `error`.
std::optional<Value> read(QByteArrayView utf8, QString *error = nullptr, int maxDepth = kMaxDepth);
// A syntax error twice: `text` for logs as above, `plain` in a merchant's words with the line and
// character it was met at ("第 1 行第 4 个字:内容已经完整,后面还有多余的字").
struct ReadError {
    QString text;
    QString plain;
};
std::optional<Value> read(QByteArrayView utf8, ReadError *error, int maxDepth = kMaxDepth);
QByteArray write(const Value &v, int indent = 0);

// Bridges to Qt JSON for the service clients. Qt loses the key order and reads
// whole reals as integers; these keep what each side can hold.
Value fromQt(const QJsonValue &v);
QJsonValue toQt(const Value &v);

} // namespace ojson
