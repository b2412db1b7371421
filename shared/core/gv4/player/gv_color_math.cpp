#include "shared/core/gv4/player/gv_color_math.h"

#include <algorithm>
#include <cmath>

namespace {

double asFloat(double v)
{
    return double(float(v));
}

// (offset, gain) of one plane of the eq filter.
std::pair<double, double> plane(double p, double q)
{
    const double P = asFloat(p);
    const double Q = asFloat(q);
    const qint64 ci = qint64(std::trunc(P * 256 * 16));
    const qint64 bi = qint64(std::trunc(Q * 100 + 100));
    const double gain = double(ci) / 4096.0;
    double offset = double((bi * 511) / 200 - 128 - ci / 32);
    if (ci != 4096)
        offset -= 0.5;
    return {offset, gain};
}

} // namespace

QList<double> GvColorMath::eqMatrix(double saturation, double brightness, double contrast)
{
    const auto [oY, gY] = plane(contrast, brightness);
    const auto [oC, gC] = plane(saturation, 0);
    const double shY = ((gY - 1) * 16 + oY) * 1.1643835616438356;
    const double shC = 128 * gC + oC - 128;
    const double d = gY - gC;
    return {gC + 0.2126 * d, 0.7152 * d, 0.0722 * d, 0, shY + 1.792741 * shC,
            0.2126 * d, gC + 0.7152 * d, 0.0722 * d, 0, shY - 0.746158 * shC,
            0.2126 * d, 0.7152 * d, gC + 0.0722 * d, 0, shY + 2.112402 * shC,
            0, 0, 0, 1, 0};
}

const QList<double> &GvColorMath::film()
{
    static const QList<double> m = eqMatrix(0.9, 0.0, 1.04);
    return m;
}

const QList<double> &GvColorMath::blurBackground()
{
    static const QList<double> m = eqMatrix(0.85, -0.07);
    return m;
}

void GvColorMath::apply(QImage &image, const QList<double> &m)
{
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
    float f[20];
    for (int i = 0; i < 20; ++i)
        f[i] = float(m.value(i));
    auto clamp8 = [](float v) { return int(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
    for (int y = 0; y < image.height(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = line[x];
            const float r = qRed(p), g = qGreen(p), b = qBlue(p), a = qAlpha(p);
            line[x] = qRgba(clamp8(f[0] * r + f[1] * g + f[2] * b + f[3] * a + f[4]),
                            clamp8(f[5] * r + f[6] * g + f[7] * b + f[8] * a + f[9]),
                            clamp8(f[10] * r + f[11] * g + f[12] * b + f[13] * a + f[14]),
                            clamp8(f[15] * r + f[16] * g + f[17] * b + f[18] * a + f[19]));
        }
    }
}

QColor GvColorMath::parseColor(const std::optional<QString> &text)
{
    QString t = text.value_or(QString());
    const qsizetype hash = t.indexOf(u'#');
    if (hash >= 0)
        t.remove(hash, 1);
    if (t.size() == 6)
        t.prepend(QStringLiteral("FF"));
    bool ok = false;
    const quint64 v = t.toULongLong(&ok, 16);
    if (!ok || t.isEmpty() || v > 0xFFFFFFFFull)
        return QColor::fromRgba(0xFF15130Fu);
    return QColor::fromRgba(QRgb(v));
}

int GvColorMath::photoEdge(double longerSide, double scale)
{
    const double px = longerSide * scale;
    const int steps = int(std::ceil(px / 256.0));
    return std::clamp(steps * 256, 256, 4096);
}
