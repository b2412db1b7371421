#pragma once
// The format of a picture told from its first bytes, for QImageReader. Left to
// itself the reader asks every image plugin in turn whether it can read a device
// with no file suffix, loading them all (and the libraries they pull in); told
// the format, it loads only the plugin of that format, or none for those Qt reads
// itself (PNG, BMP).

#include <QByteArray>
#include <QSize>

class QIODevice;
class QImageReader;

namespace imageformat {
// How many leading bytes `sniff` looks at.
inline constexpr int kHeadBytes = 12;

// "png", "jpeg", "gif", "webp", "bmp", "tiff" or "ico"; empty for anything else.
QByteArray sniff(const QByteArray &head);

// How many leading bytes `pngSize` needs.
inline constexpr int kPngHeadBytes = 24;

// A PNG's size from its header (the signature and the IHDR chunk); empty for anything else.
// Where only a size is wanted this spares the first image reader of the process, which reads
// the metadata of every image plugin Qt has (some 2 ms).
QSize pngSize(const QByteArray &head);

// Gives `reader` the format that `device`'s first bytes show, with guessing off; a picture
// of another format is left to Qt's guess. `device` is open and not moved.
void pin(QImageReader &reader, QIODevice *device);
} // namespace imageformat
