#include "desktop/kit/paint/qr_code.h"

#include <QPainter>

#include <qrencode.h>

QImage renderQrCode(const QString &text, int side)
{
    const QByteArray data = text.toUtf8();
    QRcode *code = QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char *>(data.constData()), 0,
                                     QR_ECLEVEL_M);
    if (!code)
        return {};
    const int n = code->width;
    // Whole pixels per module keep the edges sharp enough for any camera.
    const int module = qMax(1, side / n);
    QImage img(n * module, n * module, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            if (code->data[y * n + x] & 1)
                p.fillRect(x * module, y * module, module, module, Qt::black);
        }
    }
    p.end();
    QRcode_free(code);
    return img;
}
