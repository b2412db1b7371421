/*
 * Pans over a painted still to make a clip, encodes each step as a JPEG and packs the JPEGs into
 * an AVI that can be parsed and checked again. A request for a cat's clip or film first looks in a
 * hash kept in the world's state; on a miss the picture goes through clipOf and writeMjpegAvi, and
 * the result is stored under its key. Film names carry the shape, so a name alone is enough to
 * rebuild a film or tell its length. On the reading side, aviFrames relies on readAvi having
 * accepted the bytes first.
 */
#include "tools/standin/media/standin_video.h"

#include "tools/standin/standin_routes.h"

#include <QBuffer>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <functional>

namespace standin {

namespace {

// RIFF numbers are stored low byte first whatever the host's order, so 1 goes out as 01 00 00 00.
void putU32(QByteArray &out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

void putU16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

// Overwrites four bytes already in the array and never grows it, so `at + 4` must not pass the
// end.
void setU32(QByteArray &out, qsizetype at, quint32 v)
{
    qToLittleEndian(v, out.data() + at);
}

// A read that would pass the end gives 0 instead, so header fields can be read before the length
// is known to suffice.
quint32 u32(const QByteArray &in, qsizetype at)
{
    return at + 4 <= in.size() ? qFromLittleEndian<quint32>(in.constData() + at) : 0;
}

// Opens a chunk ("LIST" with its type, or a plain one); `close` writes its size.
qsizetype open(QByteArray &out, const char *id, const char *listType = nullptr)
{
    out.append(id, 4);
    const qsizetype sizeAt = out.size();
    putU32(out, 0);
    if (listType)
        out.append(listType, 4);
    return sizeAt;
}

// The size counts what follows the size field, including a list's type. With sizeAt 4 and a 5-byte
// body the array holds 13 bytes, so 13 - 4 - 4 = 5 is written and one pad byte follows. Inner
// chunks must be closed before their list, or the list's size would miss their pads.
void close(QByteArray &out, qsizetype sizeAt)
{
    setU32(out, sizeAt, quint32(out.size() - sizeAt - 4));
    if (out.size() % 2)
        out.append('\0'); // chunks start on even offsets; the pad is not counted
}

// Equal values for different fields: the first goes into the main header's flags, the second into
// each index entry.
constexpr quint32 kHasIndex = 0x10;
constexpr quint32 kKeyFrame = 0x10;

} // namespace

// Divides by `fps`, which must not be zero. `frame` is written to the headers as given and not
// compared with the JPEGs. An empty list still gives a complete file, with counts of 0 and an
// empty index.
QByteArray writeMjpegAvi(const QList<QByteArray> &jpegFrames, QSize frame, int fps)
{
    const quint32 count = quint32(jpegFrames.size());
    quint32 largest = 0;
    for (const QByteArray &f : jpegFrames)
        largest = std::max(largest, quint32(f.size()));
    QByteArray out;
    const qsizetype riff = open(out, "RIFF", "AVI ");

    const qsizetype hdrl = open(out, "LIST", "hdrl");
    const qsizetype avih = open(out, "avih");
    putU32(out, quint32(1'000'000 / fps)); // microseconds per frame
    putU32(out, largest * quint32(fps));   // max bytes per second
    putU32(out, 0);                        // padding granularity
    putU32(out, kHasIndex);
    putU32(out, count);
    putU32(out, 0); // initial frames
    putU32(out, 1); // streams
    putU32(out, largest);
    putU32(out, quint32(frame.width()));
    putU32(out, quint32(frame.height()));
    for (int i = 0; i < 4; ++i)
        putU32(out, 0);
    close(out, avih);

    const qsizetype strl = open(out, "LIST", "strl");
    const qsizetype strh = open(out, "strh");
    out.append("vidsMJPG", 8);
    putU32(out, 0); // flags
    putU16(out, 0); // priority
    putU16(out, 0); // language
    putU32(out, 0); // initial frames
    // Rate divided by scale is the frames per second, so with a scale of 1 the rate is `fps`
    // itself.
    putU32(out, 1); // scale
    putU32(out, quint32(fps));
    putU32(out, 0); // start
    putU32(out, count);
    putU32(out, largest);
    putU32(out, 0xFFFFFFFF); // quality: the default
    putU32(out, 0);          // sample size: varies
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, quint16(frame.width()));
    putU16(out, quint16(frame.height()));
    close(out, strh);
    const qsizetype strf = open(out, "strf");
    // The length of this format header, counting this field: the fields up to the last zero add up
    // to 40 bytes.
    putU32(out, 40);
    putU32(out, quint32(frame.width()));
    putU32(out, quint32(frame.height()));
    putU16(out, 1);  // planes
    putU16(out, 24); // bits per pixel once decoded
    out.append("MJPG", 4);
    putU32(out, quint32(frame.width() * frame.height() * 3));
    for (int i = 0; i < 4; ++i)
        putU32(out, 0);
    close(out, strf);
    close(out, strl);
    close(out, hdrl);

    const qsizetype movi = open(out, "LIST", "movi");
    const qsizetype moviType = movi + 4; // index offsets count from the list's type
    QList<std::pair<quint32, quint32>> index;
    for (const QByteArray &f : jpegFrames) {
        // Taken before the chunk is opened, so it points at the chunk's id. The first frame gets
        // offset 4, just past "movi"; if it holds 101 bytes, the next gets 4 + 8 + 101 + 1 pad =
        // 114.
        index.append({quint32(out.size() - moviType), quint32(f.size())});
        const qsizetype chunk = open(out, "00dc");
        out.append(f);
        close(out, chunk);
    }
    close(out, movi);

    const qsizetype idx1 = open(out, "idx1");
    for (const auto &[offset, length] : index) {
        out.append("00dc", 4);
        putU32(out, kKeyFrame);
        putU32(out, offset);
        putU32(out, length);
    }
    close(out, idx1);
    close(out, riff);
    return out;
}

// Fields are filled in as chunks are met, so a rejected file may leave some set; check `valid`
// before using them. The header's frame count and the chunks found are reported side by side, not
// compared here.
AviInfo readAvi(const QByteArray &bytes)
{
    AviInfo info;
    // The size field leaves out its own four bytes and the "RIFF" id, hence the 8; a cut file or
    // one with extra bytes at the end is refused.
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "AVI " || u32(bytes, 4) + 8 != quint32(bytes.size()))
        return info;
    qsizetype moviType = -1;
    bool sawHeader = false;
    bool sawStream = false;
    // Walks the chunks of [from, to); lists are entered.
    std::function<bool(qsizetype, qsizetype)> walk = [&](qsizetype from, qsizetype to) {
        qsizetype at = from;
        while (at + 8 <= to) {
            const QByteArray id = bytes.mid(at, 4);
            const qsizetype size = u32(bytes, at + 4);
            const qsizetype body = at + 8;
            if (body + size > to)
                return false;
            if (id == "LIST") {
                const QByteArray type = bytes.mid(body, 4);
                if (type == "movi")
                    moviType = body;
                if (!walk(body + 4, body + size))
                    return false;
            } else if (id == "avih" && size >= 56) {
                const quint32 us = u32(bytes, body);
                // Rounding undoes the writer's whole-number division: 30 fps is stored as 33333
                // microseconds, and 1,000,000 / 33333 = 30.0003 gives 30 again.
                info.fps = us ? int(qRound(1'000'000.0 / us)) : 0;
                info.frames = int(u32(bytes, body + 16));
                info.frame = QSize(int(u32(bytes, body + 32)), int(u32(bytes, body + 36)));
                sawHeader = true;
            } else if (id == "strh" && size >= 48) {
                sawStream = bytes.mid(body, 4) == "vids";
                info.codec = bytes.mid(body + 4, 4);
            } else if (id == "00dc") {
                if (!bytes.mid(body, 2).startsWith("\xFF\xD8"))
                    return false;
                ++info.chunks;
            } else if (id == "idx1") {
                for (qsizetype e = body; e + 16 <= body + size; e += 16) {
                    const qsizetype chunk = moviType + qsizetype(u32(bytes, e + 8));
                    // An index met before the movie list fails on the first test, before the
                    // meaningless offset is used. After that the id, the length and the JPEG start
                    // must all match the chunk pointed at.
                    if (moviType < 0 || bytes.mid(chunk, 4) != bytes.mid(e, 4) || u32(bytes, chunk + 4) != u32(bytes, e + 12) ||
                        !bytes.mid(chunk + 8, 2).startsWith("\xFF\xD8"))
                        return false;
                    ++info.indexEntries;
                }
            }
            // Steps over the pad byte that an odd size leaves out; without it the next id would be
            // read one byte early.
            at = body + size + (size % 2);
        }
        return true;
    };
    info.valid = walk(12, bytes.size()) && sawHeader && sawStream;
    return info;
}

// The walk has no bounds checks of its own, because readAvi has already refused files whose chunks
// overrun. Pads are left out, so each frame comes back with the bytes that were packed.
QList<QByteArray> aviFrames(const QByteArray &bytes)
{
    QList<QByteArray> frames;
    if (!readAvi(bytes).valid)
        return frames;
    // The movie list's "00dc" chunks, in file order (lists entered, as readAvi walks them).
    std::function<void(qsizetype, qsizetype)> walk = [&](qsizetype from, qsizetype to) {
        for (qsizetype at = from; at + 8 <= to;) {
            const QByteArray id = bytes.mid(at, 4);
            const qsizetype size = u32(bytes, at + 4);
            if (id == "LIST")
                walk(at + 12, at + 8 + size);
            else if (id == "00dc")
                frames.append(bytes.mid(at + 8, size));
            at += 8 + size + (size % 2);
        }
    };
    walk(12, bytes.size());
    return frames;
}

QByteArray clipOf(const QImage &still, int variant, const ClipShape &shape)
{
    const QSize frame = shape.frame;
    // The still covers the frame with room to travel.
    const QImage cover = still.scaled(frame * 1.3, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // The distance the still can travel. For a 320x320 still and a 240x180 frame the cover is
    // 312x312, leaving 72 by 132: x moves over the full 72, y only from 39.6 to 92.4. An odd
    // variant runs the same path in reverse.
    const QPointF room(cover.width() - frame.width(), cover.height() - frame.height());
    const bool backwards = variant % 2;
    QList<QByteArray> frames;
    for (int i = 0; i < shape.frames; ++i) {
        // The last frame lands exactly on 1.0; a single frame stays at 0 rather than dividing by
        // zero.
        const double t = shape.frames > 1 ? double(i) / (shape.frames - 1) : 0.0;
        const double along = backwards ? 1.0 - t : t;
        // A new QImage has undefined pixels. A loaded still covers them all, since the offset
        // never exceeds the room.
        QImage image(frame, QImage::Format_RGB32);
        QPainter p(&image);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QPointF(-room.x() * along, -room.y() * (0.3 + 0.4 * along)), cover);
        p.fillRect(QRectF(0, frame.height() - 6, frame.width(), 6), QColor(0, 0, 0, 110));
        // Counts from i + 1, so the bar shows from the first frame (12 of 240 pixels with 20
        // frames) and is full on the last.
        p.fillRect(QRectF(0, frame.height() - 6, frame.width() * (i + 1) / double(shape.frames), 6), QColor(0xFF, 0xE7, 0xB8));
        p.end();
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG", 75);
        frames.append(jpeg);
    }
    return writeMjpegAvi(frames, frame, shape.fps);
}

// The reference points into the hash, where a later insertion may move entries; copy the bytes if
// they must outlast another call.
const QByteArray &videoOf(State &state, const QString &seed, int variant)
{
    auto &made = slot<QHash<QString, QByteArray>>(state, QStringLiteral("videos"));
    // Only the variant's parity matters, so variants 1 and 3 share one clip.
    const QString key = seed + u'#' + QString::number(variant % 2);
    auto it = made.find(key);
    if (it == made.end()) {
        QImage still;
        still.loadFromData(pictureOf(seed, QString(), variant % 2, 320, 320), "JPG");
        it = made.insert(key, clipOf(still, variant));
    }
    return *it;
}

const QByteArray &filmOf(State &state, const QString &seed, const ClipShape &shape)
{
    auto &made = slot<QHash<QString, QByteArray>>(state, QStringLiteral("films"));
    // The name serves only to put the size and frame count into the key; the cat id is a fixed 0
    // because the seed already tells cats apart.
    const QString key = seed + u'#' + filmName(0, shape);
    auto it = made.find(key);
    if (it == made.end()) {
        QImage still;
        still.loadFromData(pictureOf(seed, QString(), 0, 320, 320), "JPG");
        it = made.insert(key, clipOf(still, 0, shape));
    }
    return *it;
}

// The frame rate is not in the name; filmShape reads every film back at ClipShape's default.
QString filmName(qint64 catId, const ClipShape &shape)
{
    return QStringLiteral("film_%1_%2x%3_%4.avi").arg(catId).arg(shape.frame.width()).arg(shape.frame.height()).arg(shape.frames);
}

std::optional<std::pair<qint64, ClipShape>> filmShape(const QString &name)
{
    static const QRegularExpression film(QStringLiteral("^film_(\\d+)_(\\d+)x(\\d+)_(\\d+)\\.(avi|mp4)$"));
    const QRegularExpressionMatch m = film.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    ClipShape shape;
    // Bounds what a name can ask to be painted: "film_5_9000x8_0.avi" becomes 640x16 with one
    // frame. Digits too large for an int read as 0 and so end at the lower bound.
    shape.frame = QSize(std::clamp(m.captured(2).toInt(), 16, 640), std::clamp(m.captured(3).toInt(), 16, 640));
    // At most the 180 s a growth film holds.
    shape.frames = std::clamp(m.captured(4).toInt(), 1, 180 * shape.fps);
    return std::pair{m.captured(1).toLongLong(), shape};
}

std::optional<double> clipSeconds(const QString &fileName)
{
    static const QRegularExpression clip(QStringLiteral("^[A-Za-z0-9_-]+\\.(avi|mp4)$"));
    if (!clip.match(fileName).hasMatch())
        return std::nullopt;
    // "film_1001_180x320_75.avi" gives 75 / 10 = 7.5 seconds; a name such as "v_1001_3.mp4" falls
    // back to the default shape, 20 / 10 = 2. Whether such a clip has been made is not looked up.
    const ClipShape shape = filmShape(fileName).value_or(std::pair{qint64(0), ClipShape{}}).second;
    return double(shape.frames) / shape.fps;
}

} // namespace standin
