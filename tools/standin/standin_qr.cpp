/*
 * Encodes a text with libqrencode, paints its modules into a Qt image and returns that image in
 * the asked format.
 */
#include "tools/standin/standin_qr.h"
#include "tools/standin/standin_routes.h"

#include <QImage>
#include <QPainter>
#include <memory>
#include <qrencode.h>

namespace standin {

QByteArray qrPicture(const QString &text, const char *format, int side)
{
    const QByteArray bytes = text.toUtf8();
    const std::unique_ptr<QRinput, decltype(&QRinput_free)> input(QRinput_new2(0, QR_ECLEVEL_M), &QRinput_free);
    if (!input || QRinput_appendECIheader(input.get(), 26) != 0 ||
        QRinput_append(input.get(), QR_MODE_8, int(bytes.size()), reinterpret_cast<const unsigned char *>(bytes.constData())) != 0)
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(QRcode_encodeInput(input.get()), &QRcode_free);
    if (!code)
        return {};
    const int width = code->width;
    // Whole pixels per module keep the edges sharp, so the picture may come out smaller than
    // asked: 25 modules at side 480 give 480 / 33 = 14 pixels each and an edge of 462.
    const int cell = std::max(1, side / (width + 8));
    const int edge = cell * (width + 8);
    QImage image(edge, edge, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is encoded.
        QPainter p(&image);
        for (int y = 0; y < width; ++y)
            for (int x = 0; x < width; ++x)
                if (code->data[y * width + x] & 1)
                    p.fillRect((x + 4) * cell, (y + 4) * cell, cell, cell, Qt::black);
    }
    return imageBytes(image, format, 95);
}

} // namespace standin
