#pragma once
// The stand-in's music: short melodies made in code and written as WAV files (16-bit PCM,
// mono, 16 kHz), so that what the growth drafts and the review desk offer plays without any
// encoder. Each sample has its own tune and length, the same bytes on every run.

#include <QByteArray>
#include <QJsonArray>
#include <QString>

namespace standin {

struct State;

// The sample tunes: "morning", "nap" and "hop"; another name gets "morning".
QByteArray melodyWav(const QString &name);
// How long a tune plays, in seconds.
double melodySeconds(const QString &name);
// Its beats (seconds from the start), one per quarter note.
QJsonArray melodyBeats(const QString &name);
// Where the stand-in serves a tune: "<base>/oss/mewstead-mini/sample/<name>.wav".
QString melodyUrl(const State &state, const QString &name);

} // namespace standin
