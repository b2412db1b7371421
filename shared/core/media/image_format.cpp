/*
 * Matches a picture's leading bytes against fixed signatures and hands the resulting format name
 * to an image reader. The match in sniff also guards pngSize, which reads fixed header offsets
 * only once the PNG signature has been found.
 */
#include "shared/core/media/image_format.h"

#include <QIODevice>
#include <QImageReader>
#include <QtEndian>

namespace imageformat {

QByteArray sniff(const QByteArray &head)
{
    // The length is explicit because some signatures contain zero bytes, where a plain C string
    // would end.
    const auto starts = [&head](const char *magic, qsizetype length) {
        return head.size() >= length && head.startsWith(QByteArrayView(magic, length));
    };
    if (starts("\x89PNG\r\n\x1a\n", 8))
        return "png";
    if (starts("\xff\xd8\xff", 3))
        return "jpeg";
    if (starts("GIF87a", 6) || starts("GIF89a", 6))
        return "gif";
    // RIFF opens other containers too, such as WAV, so bytes 8 to 11 must also match.
    if (starts("RIFF", 4) && head.size() >= 12 && head.mid(8, 4) == "WEBP")
        return "webp";
    if (starts("BM", 2) && head.size() >= 6)
        return "bmp";
    if (starts("II*\0", 4) || starts("MM\0*", 4))
        return "tiff";
    if (starts("\0\0\1\0", 4))
        return "ico";
    return {};
}

QSize pngSize(const QByteArray &head)
{
    if (head.size() < kPngHeadBytes || sniff(head) != "png" || head.mid(12, 4) != "IHDR")
        return {};
    const auto *bytes = reinterpret_cast<const uchar *>(head.constData());
    const quint32 width = qFromBigEndian<quint32>(bytes + 16);
    const quint32 height = qFromBigEndian<quint32>(bytes + 20);
    // QSize holds signed ints, so a larger value would turn negative in the casts below.
    if (width == 0 || height == 0 || width > 0x7fffffff || height > 0x7fffffff)
        return {};
    return QSize(int(width), int(height));
}

void pin(QImageReader &reader, QIODevice *device)
{
    const QByteArray format = device ? sniff(device->peek(kHeadBytes)) : QByteArray();
    if (format.isEmpty())
        return;
    reader.setFormat(format);
    reader.setAutoDetectImageFormat(false);
}

} // namespace imageformat
