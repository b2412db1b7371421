#pragma once
// The texts and numbers of the review player's captions and clock: what the
// stage draws over a clip must match what the composed film will carry.

#include <QList>
#include <QString>
#include <QStringList>

namespace review {

// "m:ss.s": minutes unpadded, seconds with one decimal padded to four characters.
// Rounded to tenths first, so 59960 ms reads "1:00.0".
QString fmtClock(qint64 ms);
// A line without its leading "字幕:"/"旁白:"/"口播:"/"台词:" label, trimmed.
QString stripSayPrefix(const QString &line);
// The karaoke units of a line: ASCII words, single characters, punctuation attached
// to the chunk before it, and pairs of single ideographs.
QStringList previewChunkWords(const QString &line);
// The relative speaking time of a chunk (at least 0.3).
double previewWordWeight(const QString &chunk);
// The chunk lit at `tSec` of a shot whose clip plays `effSec` seconds; -1 without chunks.
int karaokeActive(const QStringList &chunks, double effSec, double tSec);
// The caption base size for a stage `width` wide (13..30 px).
double captionBaseSize(double width);
// Seconds with one decimal and "s" ("3.0s").
QString secText(qint64 ms);

} // namespace review
