#pragma once
// Reading JSON text without building Qt's values, for texts too large to hold twice
// (the assistant's streamed events): a syntax check and a read of one member's text.
//
// Both take the rules of QJsonDocument::fromJson, so that what they accept and give is
// what Qt's object would hold: a UTF-8 byte order mark may open the text; blanks are
// space, tab, CR and LF; a number is whatever Qt's own scan takes and converts (".5" and
// "1." read, "1e400" does not); an unknown escape stands for its character; containers
// nest at most 1024 deep. Neither recurses nor allocates beyond the text it gives: a
// malformed or hostile text costs time in step with its size and no memory.

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <initializer_list>

namespace json {

// True when `utf8` is exactly one JSON object (blanks around it allowed), as
// QJsonDocument::fromJson would read it without error.
bool isObjectText(QByteArrayView utf8);

// The first of `keys` whose top-level member of the object text `utf8` is a non-empty
// string, as QJsonObject::value would give it (of a key written twice, the last one);
// the empty text when none is. Only the string given is decoded, straight into the
// result. `utf8` is a text isObjectText accepts; any other gives some text or none,
// never a read outside it.
QString firstText(QByteArrayView utf8, std::initializer_list<QLatin1StringView> keys);

// The value of one hexadecimal digit of a \u escape, or -1.
int hexDigitValue(char c);

} // namespace json
