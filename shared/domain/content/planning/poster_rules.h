#pragma once
// The rules of the poster dialog that need no widget: the photo addresses the
// service sends in loose forms, what a saved preset's style becomes once the
// style it names is no longer offered, and how a trait's score is read.

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace poster {

// The http(s) photo addresses of a value: a list of maps ("url", else "file_url"),
// or a JSON text of such a list; anything else gives none.
QStringList urlsOf(const QJsonValue &value);

struct ResolvedStyle {
    QString style;       // the key to choose, or "custom"
    QString description; // the text for the free style field
    QString retired;     // the preset's key that is no longer offered; empty when none
};

// A preset's style against the keys offered now: a key no longer offered (or none) becomes
// "custom", described by the preset's own text or, without one, the old key itself.
ResolvedStyle resolvePresetStyle(const QString &customStyle, const QStringList &keys, const QString &style);

// A trait's score: a number's integer part, else the decimal integer a text spells, else 3;
// clamped to 0..5.
int clampScore(const QJsonValue &value);

} // namespace poster
