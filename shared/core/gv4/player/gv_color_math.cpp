#include "shared/core/gv4/player/gv_color_math.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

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

namespace {

// A matrix that leaves alpha as it is and reads no alpha into the colours, in 16.16 fixed point
// as tables per channel and input: each output channel is three lookups and a shift.
struct GvColorTables {
    std::array<std::array<std::array<qint32, 256>, 3>, 3> t;
    std::array<qint32, 3> offset;

    explicit GvColorTables(const float f[20])
    {
        for (int c = 0; c < 3; ++c) {
            for (int k = 0; k < 3; ++k)
                for (int v = 0; v < 256; ++v)
                    t[c][k][v] = qint32(std::lround(double(f[c * 5 + k]) * v * 65536.0));
            // + 0.5: rounded to the nearest, as the float path does.
            offset[c] = qint32(std::lround((double(f[c * 5 + 4]) + 0.5) * 65536.0));
        }
    }
    static int clamp8(qint32 v) { return std::clamp(v >> 16, 0, 255); }
    // One straight (not premultiplied) colour.
    QRgb map(int r, int g, int b, int a) const
    {
        return qRgba(clamp8(t[0][0][r] + t[0][1][g] + t[0][2][b] + offset[0]),
                     clamp8(t[1][0][r] + t[1][1][g] + t[1][2][b] + offset[1]),
                     clamp8(t[2][0][r] + t[2][1][g] + t[2][2][b] + offset[2]), a);
    }
};

bool keepsAlpha(const float f[20])
{
    return f[3] == 0 && f[8] == 0 && f[13] == 0 && f[15] == 0 && f[16] == 0 && f[17] == 0 && f[18] == 1 && f[19] == 0;
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define GV_AVX2_GRADE 1
// The eq grade's sums for the opaque pixels of a row eight at a time, on processors with AVX2
// (chosen when the program runs): the same table entries added and clamped as one at a time;
// returns the first pixel not done (the row's tail, or eight with a translucent one, are the
// caller's).
// One channel: the shared mix plus the channel's own entry, shifted down and clamped to a byte.
__attribute__((target("avx2"))) inline __m256i gradeChannel8(__m256i mix, const qint32 *own, __m256i v, __m256i zero,
                                                             __m256i byte)
{
    const __m256i sum = _mm256_add_epi32(mix, _mm256_i32gather_epi32(reinterpret_cast<const int *>(own), v, 4));
    return _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(sum, 16), zero), byte);
}

__attribute__((target("avx2"))) int gradeOpaqueAvx2(QRgb *line, int x, int end, const qint32 *mixR,
                                                    const qint32 *mixG, const qint32 *mixB, const qint32 *ownR,
                                                    const qint32 *ownG, const qint32 *ownB)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
    const __m256i byte = _mm256_set1_epi32(0xff);
    const __m256i zero = _mm256_setzero_si256();
    for (; x + 8 <= end; x += 8) {
        const __m256i px = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(line + x));
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(px, alpha), alpha)) != -1)
            return x;
        const __m256i r = _mm256_and_si256(_mm256_srli_epi32(px, 16), byte);
        const __m256i g = _mm256_and_si256(_mm256_srli_epi32(px, 8), byte);
        const __m256i b = _mm256_and_si256(px, byte);
        const __m256i mix = _mm256_add_epi32(
            _mm256_add_epi32(_mm256_i32gather_epi32(reinterpret_cast<const int *>(mixR), r, 4),
                             _mm256_i32gather_epi32(reinterpret_cast<const int *>(mixG), g, 4)),
            _mm256_i32gather_epi32(reinterpret_cast<const int *>(mixB), b, 4));
        const __m256i out = _mm256_or_si256(
            _mm256_or_si256(alpha, _mm256_slli_epi32(gradeChannel8(mix, ownR, r, zero, byte), 16)),
            _mm256_or_si256(_mm256_slli_epi32(gradeChannel8(mix, ownG, g, zero, byte), 8),
                            gradeChannel8(mix, ownB, b, zero, byte)));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(line + x), out);
    }
    return x;
}

bool gradesWide()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void GvColorMath::applyRect(QImage &image, const QList<double> &m, const QRect &area)
{
    float f[20];
    for (int i = 0; i < 20; ++i)
        f[i] = float(m.value(i));
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    if (!keepsAlpha(f) || !(premultiplied || format == QImage::Format_ARGB32 || format == QImage::Format_RGB32)) {
        apply(image, m);
        return;
    }
    const QRect r = area & image.rect();
    if (r.isEmpty())
        return;
    const GvColorTables tables(f);
    const int x0 = r.left(), x1 = r.right() + 1;
    if (f[1] == 0 && f[2] == 0 && f[5] == 0 && f[7] == 0 && f[10] == 0 && f[11] == 0) {
        // Each channel on its own (a fade through black or white): one byte table per channel.
        std::array<std::array<uchar, 256>, 3> lut;
        for (int c = 0; c < 3; ++c)
            for (int v = 0; v < 256; ++v)
                lut[c][v] = uchar(GvColorTables::clamp8(tables.t[c][c][v] + tables.offset[c]));
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = x0; x < x1; ++x) {
                const QRgb p = line[x];
                const int a = qAlpha(p);
                if (!premultiplied || a == 255) {
                    line[x] = qRgba(lut[0][qRed(p)], lut[1][qGreen(p)], lut[2][qBlue(p)], a);
                } else if (a > 0) {
                    const QRgb q = qUnpremultiply(p);
                    line[x] = qPremultiply(qRgba(lut[0][qRed(q)], lut[1][qGreen(q)], lut[2][qBlue(q)], a));
                }
            }
        }
        return;
    }
    if (f[5] == f[10] && f[1] == f[11] && f[2] == f[7]) {
        // Each channel is its own term plus one mix of all three shared by the three (the eq
        // filter's saturation and contrast: the grades): three lookups for the mix and one a
        // channel, the same sums as nine.
        std::array<std::array<qint32, 256>, 3> own;
        for (int v = 0; v < 256; ++v) {
            own[0][v] = tables.t[0][0][v] - tables.t[1][0][v] + tables.offset[0];
            own[1][v] = tables.t[1][1][v] - tables.t[0][1][v] + tables.offset[1];
            own[2][v] = tables.t[2][2][v] - tables.t[0][2][v] + tables.offset[2];
        }
        const auto &mixR = tables.t[1][0], &mixG = tables.t[0][1], &mixB = tables.t[0][2];
        const auto map = [&](int r, int g, int b, int a) {
            const qint32 mix = mixR[r] + mixG[g] + mixB[b];
            return qRgba(GvColorTables::clamp8(mix + own[0][r]), GvColorTables::clamp8(mix + own[1][g]),
                         GvColorTables::clamp8(mix + own[2][b]), a);
        };
#if defined(GV_AVX2_GRADE)
        const bool wide = gradesWide();
#endif
        for (int y = r.top(); y <= r.bottom(); ++y) {
            QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = x0; x < x1; ++x) {
#if defined(GV_AVX2_GRADE)
                if (wide && x + 8 <= x1) {
                    x = gradeOpaqueAvx2(line, x, x1, mixR.data(), mixG.data(), mixB.data(), own[0].data(),
                                        own[1].data(), own[2].data());
                    if (x >= x1)
                        break;
                }
#endif
                const QRgb p = line[x];
                const int a = qAlpha(p);
                if (!premultiplied || a == 255) {
                    line[x] = map(qRed(p), qGreen(p), qBlue(p), a);
                } else if (a > 0) {
                    const QRgb straight = qUnpremultiply(p);
                    line[x] = qPremultiply(map(qRed(straight), qGreen(straight), qBlue(straight), a));
                }
            }
        }
        return;
    }
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb p = line[x];
            const int a = qAlpha(p);
            if (!premultiplied || a == 255) {
                line[x] = tables.map(qRed(p), qGreen(p), qBlue(p), a);
            } else if (a > 0) {
                const QRgb straight = qUnpremultiply(p);
                line[x] = qPremultiply(tables.map(qRed(straight), qGreen(straight), qBlue(straight), a));
            }
        }
    }
}

void GvColorMath::apply(QImage &image, const QList<double> &m)
{
    float f[20];
    for (int i = 0; i < 20; ++i)
        f[i] = float(m.value(i));
    const QImage::Format format = image.format();
    const bool premultiplied = format == QImage::Format_ARGB32_Premultiplied;
    if (keepsAlpha(f) && (premultiplied || format == QImage::Format_ARGB32 || format == QImage::Format_RGB32)) {
        // In place in the image's own format: the preview's frames are premultiplied and kept
        // from one frame to the next, so a conversion would cost a fresh image each time.
        applyRect(image, m, image.rect());
        return;
    }
    if (image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);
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
    // Hexadecimal digits only: Qt's reading also takes a "0x", a sign and white space around, and
    // "0x1A2B3C" (eight characters, so no "FF" in front) came out wholly transparent.
    const bool digits = !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    bool ok = false;
    const quint64 v = digits ? t.toULongLong(&ok, 16) : 0;
    if (!ok || v > 0xFFFFFFFFull)
        return QColor::fromRgba(0xFF15130Fu);
    return QColor::fromRgba(QRgb(v));
}

int GvColorMath::photoEdge(double longerSide, double scale)
{
    // Held to the largest edge before it becomes an int: a placement of a picture the facts size
    // absurdly reaches past what an int holds.
    const double px = longerSide * scale;
    if (!(px > 256.0))
        return 256;
    return int(std::ceil(std::min(px, 4096.0) / 256.0)) * 256;
}
