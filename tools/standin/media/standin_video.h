#pragma once
// Short clips the stand-in serves as its videos: Motion-JPEG in an AVI (RIFF)
// file, written by hand from painted frames, so that the player and the exports
// get a real video without any tool or codec library. The same seed gives the
// same bytes on every run.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

#include <optional>
#include <utility>

namespace standin {

struct State;

struct ClipShape {
    QSize frame{240, 180};
    int fps = 10;
    int frames = 20; // two seconds
};

// A clip panning over `still` (any size; it is scaled to cover the frame), with a
// bar that runs along the bottom as the clip plays.
QByteArray clipOf(const QImage &still, int variant, const ClipShape &shape = {});
// The clip of a painted cat ("cat-1001") or of any other seed, made once per world and kept in it.
const QByteArray &videoOf(State &state, const QString &seed, int variant = 0);

// A rendered film of a cat: its clip at the shape a render asked for, made once per world.
const QByteArray &filmOf(State &state, const QString &seed, const ClipShape &shape);
// The film's name under /standin-media/ ("film_1001_180x320_75.avi") and the shape read back from
// one (none for any other name).
QString filmName(qint64 catId, const ClipShape &shape);
std::optional<std::pair<qint64, ClipShape>> filmShape(const QString &name);
// How long the clip under /standin-media/ of that file name runs, in seconds: a film its frames,
// any other clip the two seconds a cat's clip runs; none for a name that is no clip.
std::optional<double> clipSeconds(const QString &fileName);

// The bytes of a video under /standin-media/ by its file name ("v_1001_3.mp4", a film's name):
// the clip of its cat (of the name's seed for any other name) or the film, made once per world.
const QByteArray &clipBytes(State &state, const QString &fileName);

// Motion-JPEG frames as an AVI file: one video stream, every frame a key frame, with an index.
QByteArray writeMjpegAvi(const QList<QByteArray> &jpegFrames, QSize frame, int fps);

// What an AVI file says of itself, read back from its headers; `valid` only when every
// chunk fits, the movie chunks are JPEGs and each index entry points at its chunk.
struct AviInfo {
    bool valid = false;
    QSize frame;
    int fps = 0;
    int frames = 0;        // the main header's count
    int chunks = 0;        // "00dc" chunks in the movie list
    int indexEntries = 0;  // entries of "idx1" that point at a JPEG
    QByteArray codec;      // the stream's handler, "MJPG"
};
AviInfo readAvi(const QByteArray &bytes);
// The JPEG frames of such a file, in their order (empty when it is not one).
QList<QByteArray> aviFrames(const QByteArray &bytes);

} // namespace standin
