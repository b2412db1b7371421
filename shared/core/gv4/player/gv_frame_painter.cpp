#include "shared/core/gv4/player/gv_frame_painter.h"

#include "shared/core/gv4/player/gv_color_math.h"

#include <QFuture>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#include <immintrin.h>
#endif

namespace {

QImage canvasLike(const QImage &a, int w, int h)
{
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(a.devicePixelRatio());
    out.fill(Qt::transparent);
    return out;
}

struct Compositor {
    const QImage &a;
    const QImage &b;
    QImage operator()(const GvXfadeMix &m) const
    {
        QImage out = canvasLike(a, m.w, m.h);
        {
            QPainter p(&out);
            p.drawImage(0, 0, a);
            const double s = m.a + m.b;
            const double o = s > 1e-9 ? m.b / s : 1.0;
            p.setOpacity(std::clamp(o, 0.0, 1.0));
            p.drawImage(0, 0, b);
        }
        if (m.bgLuma) {
            const double s = m.a + m.b;
            const std::array<double, 3> rgb = m.bgRgb();
            const QList<double> matrix{s, 0, 0, 0, rgb[0] * m.bg, 0, s, 0, 0, rgb[1] * m.bg,
                                       0, 0, s, 0, rgb[2] * m.bg, 0, 0, 0, 1, 0};
            GvColorMath::apply(out, matrix);
            out = out.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        }
        return out;
    }
    QImage operator()(const GvXfadeWipe &w) const
    {
        QImage out = canvasLike(a, w.w, w.h);
        QPainter p(&out);
        p.drawImage(0, 0, w.aLeft ? b : a);
        p.setClipRect(QRect(0, 0, std::clamp(w.split, 0, w.w), w.h));
        p.drawImage(0, 0, w.aLeft ? a : b);
        return out;
    }
    QImage operator()(const GvXfadeSlide &s) const
    {
        QImage out = canvasLike(a, s.w, s.h);
        QPainter p(&out);
        p.drawImage(s.ax, s.ay, a);
        p.drawImage(s.bx, s.by, b);
        return out;
    }
    QImage operator()(const GvXfadeRadial &r) const
    {
        QImage out = canvasLike(a, r.w, r.h);
        QImage masked = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        {
            QPainter m(&masked);
            m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QRadialGradient g(QPointF(540, r.h / 2), r.radius());
            const auto [values, stops] = r.gradient();
            for (qsizetype i = 0; i < stops.size(); ++i)
                g.setColorAt(stops.at(i), QColor(255, 255, 255, int(std::lround(std::clamp(values.at(i), 0.0, 1.0) * 255))));
            g.setSpread(QGradient::PadSpread);
            m.fillRect(QRect(0, 0, masked.width(), masked.height()), g);
        }
        QPainter p(&out);
        p.drawImage(0, 0, b);
        p.drawImage(0, 0, masked);
        return out;
    }
    QImage operator()(const GvXfadeZoom &z) const
    {
        QImage out = canvasLike(a, z.w, z.h);
        const double zz = std::max(z.zoom, 1.0 / 4096);
        const double h = z.h;
        const double sx = 1 / (1079 * zz / 1080);
        const double sy = 1 / (zz * (h - 1) / h);
        const double tx = (1 - sx) * 540.5 + sx * 0.001;
        const double ty = ((h + 1) / 2) * (1 - sy) + 0.001 * sy;
        QPainter p(&out);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setTransform(QTransform(sx, 0, 0, sy, tx, ty));
        p.drawImage(0, 0, a);
        p.resetTransform();
        p.setOpacity(std::clamp(1 - z.mix, 0.0, 1.0));
        p.drawImage(0, 0, b);
        return out;
    }
};

} // namespace

namespace {

// Qt's own rounding of a channel times an alpha (its BYTE_MUL), so a mask applied here leaves
// the pixels the raster engine's destination-in would leave.
inline uint byteMul(uint x, uint a)
{
    quint64 t = ((quint64(x) | (quint64(x) << 24)) & 0x00ff00ff00ff00ffULL) * a;
    t = (t + ((t >> 8) & 0x00ff00ff00ff00ffULL) + 0x0080008000800080ULL) >> 8;
    t &= 0x00ff00ff00ff00ffULL;
    return uint(t) | uint(t >> 24);
}

// The alpha of each of the raster engine's 1024 colour-table entries of a gradient with these
// stops: a linear gradient over 1024 pixels puts entry i at pixel i.
std::array<uchar, 1024> gradientTable(const QGradientStops &stops)
{
    QImage strip(1024, 1, QImage::Format_ARGB32_Premultiplied);
    {
        QLinearGradient g(QPointF(0.5, 0), QPointF(1023.5, 0));
        g.setStops(stops);
        g.setSpread(QGradient::PadSpread);
        QPainter q(&strip);
        q.setCompositionMode(QPainter::CompositionMode_Source);
        q.fillRect(strip.rect(), g);
    }
    std::array<uchar, 1024> out{};
    const QRgb *line = reinterpret_cast<const QRgb *>(strip.constScanLine(0));
    for (int i = 0; i < 1024; ++i)
        out[size_t(i)] = uchar(qAlpha(line[i]));
    return out;
}

QGradientStops radialStops(const GvXfadeRadial &r)
{
    QGradientStops out;
    const auto [values, stops] = r.gradient();
    for (qsizetype i = 0; i < stops.size(); ++i)
        out.append({stops.at(i), QColor(255, 255, 255, int(std::lround(std::clamp(values.at(i), 0.0, 1.0) * 255)))});
    return out;
}

// `line[i]` times `alpha[i]` for `n` pixels, in Qt's rounding, four pixels at a time where the
// processor allows (the same sums in 16-bit lanes: no product of two bytes overflows them).
void multiplyRow(QRgb *line, const uchar *alpha, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    for (; i + 4 <= n; i += 4) {
        quint32 four;
        std::memcpy(&four, alpha + i, 4);
        if (four == 0xffffffffu)
            continue;
        __m128i *at = reinterpret_cast<__m128i *>(line + i);
        if (four == 0) {
            _mm_storeu_si128(at, zero);
            continue;
        }
        const __m128i px = _mm_loadu_si128(at);
        __m128i av = _mm_cvtsi32_si128(int(four));
        av = _mm_unpacklo_epi8(av, av);
        av = _mm_unpacklo_epi16(av, av); // each pixel's alpha in its four bytes
        __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi8(av, zero));
        __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi8(av, zero));
        lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
        _mm_storeu_si128(at, _mm_packus_epi16(lo, hi));
    }
#endif
    for (; i < n; ++i) {
        if (alpha[i] == 0)
            line[i] = 0;
        else if (alpha[i] != 255)
            line[i] = byteMul(line[i], alpha[i]);
    }
}

// Each pixel's alpha of the radial mask, a row at a time: the table entry of its distance from
// `centre` in 1023rds of `radius`, rounded (the engine's lookup), the distance in single precision
// as the engine computes it. The engine reaches it by sums along the row, so a pixel on an entry's
// edge may take the neighbouring entry: one step of alpha at most (neighbouring entries differ by
// one at most on this ramp). Reads only what it was made of: rows on several threads at once.
class RadialRows {
public:
    RadialRows(const std::array<uchar, 1024> &table, QPointF centre, double radius, int width)
        : m_table(table), m_centre(centre), m_scale(float(1023.0 / radius)), m_width(width),
          m_dx2(size_t(std::max(width, 0)) + 3, 0.0f) // padded to whole fours
    {
        for (int x = 0; x < width; ++x) {
            const float dx = float(x + 0.5 - centre.x());
            m_dx2[size_t(x)] = dx * dx;
        }
    }
    // Row `y`'s alphas into `alpha` (`width` of them); `index` holds `width` + 3 ints of scratch.
    void alphas(int y, uchar *alpha, int *index) const
    {
        const float dy = float(y + 0.5 - m_centre.y());
        const float dy2 = dy * dy;
        const int w = m_width;
        int x = 0;
#if defined(__SSE2__)
        for (; x < w; x += 4) {
            const __m128 d2 = _mm_add_ps(_mm_loadu_ps(&m_dx2[size_t(x)]), _mm_set1_ps(dy2));
            const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_sqrt_ps(d2), _mm_set1_ps(m_scale)), _mm_set1_ps(0.5f));
            const __m128i i4 = _mm_cvttps_epi32(_mm_min_ps(t, _mm_set1_ps(1023.0f)));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(index + x), i4);
        }
#else
        for (; x < w; ++x)
            index[x] = std::min(int(std::sqrt(m_dx2[size_t(x)] + dy2) * m_scale + 0.5f), 1023);
#endif
        for (int i = 0; i < w; ++i)
            alpha[i] = m_table[size_t(index[i])];
    }

private:
    const std::array<uchar, 1024> &m_table;
    QPointF m_centre;
    float m_scale;
    int m_width;
    std::vector<float> m_dx2;
};

// `image` (premultiplied ARGB) times the radial gradient's alpha, as destination-in with the
// gradient fills it, without the engine's per-pixel gradient fetch (`RadialRows`). Rows mirrored
// about the centre share their alphas.
void maskRadial(QImage &image, const std::array<uchar, 1024> &table, QPointF centre, double radius)
{
    const int w = image.width();
    const int h = image.height();
    if (w < 1 || h < 1 || radius <= 0)
        return;
    const RadialRows rows(table, centre, radius, w);
    std::vector<int> index(size_t(w) + 3, 0);
    std::vector<uchar> alpha(size_t(w), 0);
    const bool mirrored = 2 * centre.y() == h;
    const int count = mirrored ? (h + 1) / 2 : h;
    for (int y = 0; y < count; ++y) {
        rows.alphas(y, alpha.data(), index.data());
        multiplyRow(reinterpret_cast<QRgb *>(image.scanLine(y)), alpha.data(), w);
        if (mirrored && h - 1 - y != y)
            multiplyRow(reinterpret_cast<QRgb *>(image.scanLine(h - 1 - y)), alpha.data(), w);
    }
}

// Source-over of premultiplied `s` onto `d` in Qt's rounding (its blend of one premultiplied
// image onto another: s + d times the inverse of s's alpha).
inline QRgb over(QRgb s, QRgb d)
{
    const uint a = qAlpha(s);
    if (a == 255)
        return s;
    if (a == 0)
        return d;
    return s + byteMul(d, 255 - a);
}

#if defined(__SSE2__)
// Four pixels times four alphas (each repeated in its pixel's four bytes), in Qt's rounding.
inline __m128i byteMul4(__m128i px, __m128i av)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_set1_epi16(0x80);
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(px, zero), _mm_unpacklo_epi8(av, zero));
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(px, zero), _mm_unpackhi_epi8(av, zero));
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), half), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), half), 8);
    return _mm_packus_epi16(lo, hi);
}

// Four premultiplied pixels `s` over `d`: s + d times the inverse of each s's alpha.
inline __m128i over4(__m128i s, __m128i d)
{
    __m128i a = _mm_srli_epi32(s, 24);
    a = _mm_or_si128(a, _mm_slli_epi32(a, 8));
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i inverse = _mm_xor_si128(a, _mm_set1_epi32(-1));
    return _mm_add_epi8(s, byteMul4(d, inverse));
}
#endif

#if defined(__SSE2__)
// Whether all four pixels are opaque.
inline bool opaque4(__m128i px)
{
    const __m128i alpha = _mm_set1_epi32(int(0xff000000u));
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(px, alpha), alpha)) == 0xffff;
}
#endif

// One row of the opening circle drawn onto the frame's row `d`: B over what it holds, then A
// times the row's mask alphas over that.
void circleRow(QRgb *d, const QRgb *pa, const QRgb *pb, const uchar *alpha, int w)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= w; x += 4) {
        const __m128i sb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pb + x));
        __m128i out = opaque4(sb) ? sb : over4(sb, _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + x)));
        quint32 four;
        std::memcpy(&four, alpha + x, 4);
        if (four != 0) {
            const __m128i pxa = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pa + x));
            __m128i masked = pxa;
            if (four != 0xffffffffu) {
                __m128i av = _mm_cvtsi32_si128(int(four));
                av = _mm_unpacklo_epi8(av, av);
                av = _mm_unpacklo_epi16(av, av); // each pixel's alpha in its four bytes
                masked = byteMul4(pxa, av);
            }
            out = opaque4(masked) ? masked : over4(masked, out);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + x), out);
    }
#endif
    for (; x < w; ++x) {
        const uint m = alpha[x];
        const QRgb masked = m == 0 ? 0u : m == 255 ? pa[x] : byteMul(pa[x], m);
        d[x] = over(masked, over(pb[x], d[x]));
    }
}

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define GV_AVX2_ROWS 1
// The same sums eight pixels at a time, on processors with AVX2 (chosen when the program runs).
__attribute__((target("avx2"))) inline __m256i byteMul8(__m256i px, __m256i av)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i half = _mm256_set1_epi16(0x80);
    __m256i lo = _mm256_mullo_epi16(_mm256_unpacklo_epi8(px, zero), _mm256_unpacklo_epi8(av, zero));
    __m256i hi = _mm256_mullo_epi16(_mm256_unpackhi_epi8(px, zero), _mm256_unpackhi_epi8(av, zero));
    lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(lo, _mm256_srli_epi16(lo, 8)), half), 8);
    hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(hi, _mm256_srli_epi16(hi, 8)), half), 8);
    return _mm256_packus_epi16(lo, hi); // lane by lane, as unpacked
}

__attribute__((target("avx2"))) inline bool opaque8(__m256i px)
{
    const __m256i alpha = _mm256_set1_epi32(int(0xff000000u));
    return _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(px, alpha), alpha)) == -1;
}

// Each pixel's own alpha (or `alpha`'s bytes, one a pixel) in its four bytes.
__attribute__((target("avx2"))) inline __m256i spread8(__m256i alphas)
{
    alphas = _mm256_or_si256(alphas, _mm256_slli_epi32(alphas, 8));
    return _mm256_or_si256(alphas, _mm256_slli_epi32(alphas, 16));
}

__attribute__((target("avx2"))) inline __m256i over8(__m256i s, __m256i d)
{
    const __m256i inverse = _mm256_xor_si256(spread8(_mm256_srli_epi32(s, 24)), _mm256_set1_epi32(-1));
    return _mm256_add_epi8(s, byteMul8(d, inverse));
}

__attribute__((target("avx2"))) void circleRowAvx2(QRgb *d, const QRgb *pa, const QRgb *pb, const uchar *alpha, int w)
{
    int x = 0;
    for (; x + 8 <= w; x += 8) {
        const __m256i sb = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pb + x));
        __m256i out = opaque8(sb) ? sb : over8(sb, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + x)));
        quint64 eight;
        std::memcpy(&eight, alpha + x, 8);
        if (eight != 0) {
            const __m256i pxa = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(pa + x));
            __m256i masked = pxa;
            if (eight != ~quint64(0))
                masked = byteMul8(pxa, spread8(_mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i *>(alpha + x)))));
            out = opaque8(masked) ? masked : over8(masked, out);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + x), out);
    }
    if (x < w)
        circleRow(d + x, pa + x, pb + x, alpha + x, w - x);
}

bool hasAvx2()
{
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// Rows [y0, y1) of the opening circle drawn onto `frame` in one pass: B over what the frame holds,
// then A times the mask over that, each step as the engine's source-over of the whole picture
// would leave it (the same sums, pixel by pixel), without writing the masked A anywhere. With
// `mirrored` each row's mirror about the middle too, with the same alphas.
void circleRows(uchar *frame, qsizetype frameBpl, const QImage &a, const QImage &b, const RadialRows &mask, int y0,
                int y1, bool mirrored)
{
    const int w = a.width();
    const int h = a.height();
    std::vector<int> index(size_t(w) + 3, 0);
    std::vector<uchar> alpha(size_t(w), 0);
    auto rowOf = circleRow;
#if defined(GV_AVX2_ROWS)
    if (hasAvx2())
        rowOf = circleRowAvx2;
#endif
    const auto row = [&](int y) {
        rowOf(reinterpret_cast<QRgb *>(frame + frameBpl * y), reinterpret_cast<const QRgb *>(a.constScanLine(y)),
              reinterpret_cast<const QRgb *>(b.constScanLine(y)), alpha.data(), w);
    };
    for (int y = y0; y < y1; ++y) {
        mask.alphas(y, alpha.data(), index.data());
        row(y);
        if (mirrored && h - 1 - y != y)
            row(h - 1 - y);
    }
}

// Whether `p` draws plainly onto a premultiplied image of `size`: no transform, clip, opacity or
// other composition, so drawing a picture onto it is source-over pixel for pixel.
QImage *plainTarget(QPainter &p, QSize size)
{
    if (!p.isActive() || !p.device() || p.device()->devType() != QInternal::Image || !p.paintEngine()
        || p.paintEngine()->type() != QPaintEngine::Raster || !p.combinedTransform().isIdentity() || p.hasClipping()
        || p.opacity() != 1 || p.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    auto *image = static_cast<QImage *>(p.device());
    if (image->format() != QImage::Format_ARGB32_Premultiplied || image->size() != size
        || image->devicePixelRatio() != 1)
        return nullptr;
    return image;
}

// The look's enlargement of A as the raster engine draws it where its fixed-point path stops
// (an inverse scale at or below 1/256: past that it samples in floating point pixel by pixel,
// many times slower, half of the transition): written into `a` itself, each pixel the nearest
// one the engine picks (the pixel centre mapped back, floored, kept inside the picture), outside
// the rectangle the engine fills transparent, so drawing `a` untransformed then blends the same
// pixels. False (nothing done) where the engine takes another path.
bool enlargeInPlace(QImage &a, const QTransform &device)
{
    if (a.format() != QImage::Format_ARGB32_Premultiplied || a.devicePixelRatio() != 1 || a.isNull()
        || device.type() != QTransform::TxScale)
        return false;
    const QRectF mapped = device.mapRect(QRectF(a.rect()));
    if (mapped.width() <= 0xffff && mapped.height() <= 0xffff)
        return false; // drawn by the engine's scaling blit
    bool invertible = false;
    const QTransform inv = device.inverted(&invertible);
    if (!invertible)
        return false;
    const double f1 = inv.m11() * inv.m11() + inv.m21() * inv.m21();
    const double f2 = inv.m12() * inv.m12() + inv.m22() * inv.m22();
    if (f1 > 1.0 / 65536 && f2 > 1.0 / 65536 && f1 < 1e4 && f2 < 1e4 && std::abs(inv.dx()) < 1e4
        && std::abs(inv.dy()) < 1e4)
        return false; // the engine's fixed-point path: fast already
    const int w = a.width();
    const int h = a.height();
    const int x1 = std::clamp(qRound(mapped.x()), 0, w), x2 = std::clamp(qRound(mapped.right()), 0, w);
    const int y1 = std::clamp(qRound(mapped.y()), 0, h), y2 = std::clamp(qRound(mapped.bottom()), 0, h);
    std::vector<int> col(size_t(w), 0);
    for (int x = x1; x < x2; ++x)
        col[size_t(x)] = std::clamp(int(std::floor(inv.m11() * (x + 0.5) + inv.dx())), 0, w - 1);
    auto rowOf = [&](int y) { return std::clamp(int(std::floor(inv.m22() * (y + 0.5) + inv.dy())), 0, h - 1); };
    if (x1 >= x2 || y1 >= y2) {
        a.fill(Qt::transparent);
        return true;
    }
    // The few source pixels the frame shows, kept before `a` is written over.
    const int c0 = col[size_t(x1)], c1 = col[size_t(x2 - 1)];
    const int r0 = rowOf(y1), r1 = rowOf(y2 - 1);
    const QRect source = QRect(QPoint(std::min(c0, c1), std::min(r0, r1)), QPoint(std::max(c0, c1), std::max(r0, r1)));
    const QImage kept = a.copy(source);
    int last = -1;
    for (int y = 0; y < h; ++y) {
        QRgb *line = reinterpret_cast<QRgb *>(a.scanLine(y));
        if (y < y1 || y >= y2) {
            std::fill(line, line + w, 0u);
            last = -1;
            continue;
        }
        const int sy = rowOf(y);
        if (sy == last) {
            std::copy(reinterpret_cast<const QRgb *>(a.constScanLine(y - 1)),
                      reinterpret_cast<const QRgb *>(a.constScanLine(y - 1)) + w, line);
            continue;
        }
        last = sy;
        const QRgb *src = reinterpret_cast<const QRgb *>(kept.constScanLine(sy - source.y()));
        std::fill(line, line + x1, 0u);
        for (int x = x1; x < x2; ++x)
            line[x] = src[col[size_t(x)] - source.x()];
        std::fill(line + x2, line + w, 0u);
    }
    return true;
}

// The zoom's enlargement of A in the pixels of pictures `k` times the canvas.
QTransform zoomDevice(const GvXfadeZoom &z, double k)
{
    const double zz = std::max(z.zoom, 1.0 / 4096);
    const double h = z.h;
    const double sx = 1 / (1079 * zz / 1080);
    const double sy = 1 / (zz * (h - 1) / h);
    const double tx = (1 - sx) * 540.5 + sx * 0.001;
    const double ty = ((h + 1) / 2) * (1 - sy) + 0.001 * sy;
    const QTransform canvas(sx, 0, 0, sy, tx, ty);
    return QTransform::fromScale(1 / k, 1 / k) * canvas * QTransform::fromScale(k, k);
}

// The looks drawn straight onto a painter, on pictures of any common size: canvas coordinates
// times `k`. Source-over is associative, so drawing the two pictures onto what the painter holds
// comes out as drawing their composite onto it; only the looks that work on the composite itself
// (the colour of a fade through black or white, the mask of an opening circle) work on `a` in
// place, which the caller gives up.
struct OntoCompositor {
    QPainter &p;
    QImage &a;
    const QImage &b;
    double k;
    GvRowSplit split;
    // Where the look draws in band after band: only these rows of the frame and of A (none: all).
    std::optional<QRect> rows = std::nullopt;

    void operator()(const GvXfadeMix &m) const
    {
        const double s = m.a + m.b;
        const double o = std::clamp(s > 1e-9 ? m.b / s : 1.0, 0.0, 1.0);
        if (!m.bgLuma) {
            p.drawImage(0, 0, a);
            p.setOpacity(o);
            p.drawImage(0, 0, b);
            p.setOpacity(1);
            return;
        }
        {
            QPainter q(&a);
            if (rows)
                q.setClipRect(*rows);
            q.setOpacity(o);
            q.drawImage(0, 0, b);
        }
        const std::array<double, 3> rgb = m.bgRgb();
        const QList<double> matrix{s, 0, 0, 0, rgb[0] * m.bg, 0, s, 0, 0, rgb[1] * m.bg,
                                   0, 0, s, 0, rgb[2] * m.bg, 0, 0, 0, 1, 0};
        if (rows)
            GvColorMath::applyRect(a, matrix, *rows); // alpha kept: in place, as over the whole image
        else
            GvColorMath::apply(a, matrix);
        p.drawImage(0, 0, a);
    }
    void operator()(const GvXfadeWipe &w) const
    {
        p.drawImage(0, 0, w.aLeft ? b : a);
        p.save();
        p.setClipRect(QRect(0, 0, int(std::lround(std::clamp(w.split, 0, w.w) * k)), a.height()),
                      p.hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
        p.drawImage(0, 0, w.aLeft ? a : b);
        p.restore();
    }
    void operator()(const GvXfadeSlide &s) const
    {
        p.drawImage(QPointF(s.ax * k, s.ay * k), a);
        p.drawImage(QPointF(s.bx * k, s.by * k), b);
    }
    void operator()(const GvXfadeRadial &r) const
    {
        const QPointF centre(540 * k, r.h / 2.0 * k);
        const bool premultiplied = a.format() == QImage::Format_ARGB32_Premultiplied && a.devicePixelRatio() == 1;
        QImage *frame = premultiplied && b.format() == QImage::Format_ARGB32_Premultiplied ? plainTarget(p, a.size()) : nullptr;
        if (frame && r.radius() > 0 && a.width() > 0) {
            // Drawn onto the frame's pixels in one pass, in bands of rows at once.
            const std::array<uchar, 1024> table = gradientTable(radialStops(r));
            const RadialRows mask(table, centre, r.radius() * k, a.width());
            uchar *bits = frame->bits(); // on this thread: the bands only write their rows
            const qsizetype bpl = frame->bytesPerLine();
            // Rows mirrored about the centre share their alphas: each band the row and its mirror.
            const bool mirrored = 2 * centre.y() == a.height();
            const int rows = mirrored ? (a.height() + 1) / 2 : a.height();
            std::vector<std::function<void()>> jobs;
            for (const auto &[y0, y1] : GvFramePainter::bands(rows, split.jobs))
                jobs.push_back([&, y0 = y0, y1 = y1] { circleRows(bits, bpl, a, b, mask, y0, y1, mirrored); });
            GvFramePainter::runAll(jobs);
            return;
        }
        if (premultiplied) {
            maskRadial(a, gradientTable(radialStops(r)), centre, r.radius() * k);
            p.drawImage(0, 0, b);
            p.drawImage(0, 0, a);
            return;
        }
        {
            QPainter m(&a);
            m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QRadialGradient g(centre, r.radius() * k);
            const auto [values, stops] = r.gradient();
            for (qsizetype i = 0; i < stops.size(); ++i)
                g.setColorAt(stops.at(i),
                             QColor(255, 255, 255, int(std::lround(std::clamp(values.at(i), 0.0, 1.0) * 255))));
            g.setSpread(QGradient::PadSpread);
            m.fillRect(QRect(0, 0, a.width(), a.height()), g);
        }
        p.drawImage(0, 0, b);
        p.drawImage(0, 0, a);
    }
    void operator()(const GvXfadeZoom &z) const
    {
        const QTransform device = zoomDevice(z, k);
        if (p.combinedTransform().isIdentity() && p.opacity() == 1 && enlargeInPlace(a, device)) {
            p.drawImage(0, 0, a);
        } else {
            p.save();
            p.setRenderHint(QPainter::SmoothPixmapTransform, false);
            p.setTransform(device, true);
            p.drawImage(0, 0, a);
            p.restore();
        }
        p.save();
        p.setOpacity(std::clamp(1 - z.mix, 0.0, 1.0));
        p.drawImage(0, 0, b);
        p.restore();
    }
};

} // namespace

void GvFramePainter::compositeOnto(QPainter &p, const GvXfadeLook &look, QImage &a, const QImage &b, GvRowSplit split)
{
    const int canvasWidth = std::visit([](const auto &l) { return l.w; }, look);
    const double k = canvasWidth < 1 ? 1.0 : double(a.width()) / canvasWidth;
    if (b.size() == a.size()) {
        const QImage::Format premultiplied = QImage::Format_ARGB32_Premultiplied;
        QImage *frame = !split.whole() && a.format() == premultiplied && b.format() == premultiplied
                                && a.devicePixelRatio() == 1 && std::holds_alternative<GvXfadeMix>(look)
                            ? plainTarget(p, a.size())
                            : nullptr;
        if (frame) {
            // Each band of rows of the frame (and of A, which the fades through a colour change)
            // drawn at once, a chunk of rows at a time, each chunk's painters clipped to it: the
            // pixels of the whole draw.
            uchar *frameBits = frame->bits(); // on this thread: the bands only write their rows
            uchar *aBits = a.bits();
            const qsizetype frameBpl = frame->bytesPerLine(), aBpl = a.bytesPerLine();
            const int w = a.width();
            const int chunk = split.chunkOf(a.height());
            std::vector<std::function<void()>> jobs;
            for (const auto &[y0, y1] : bands(a.height(), split.jobs)) {
                jobs.push_back([&, y0 = y0, y1 = y1] {
                    QImage frameRows(frameBits, w, y1, frameBpl, premultiplied);
                    QImage aRows(aBits, w, y1, aBpl, premultiplied);
                    QPainter q(&frameRows);
                    for (int top = y0; top < y1; top += chunk) {
                        const QRect rows(0, top, w, std::min(chunk, y1 - top));
                        q.setClipRect(rows);
                        std::visit(OntoCompositor{q, aRows, b, k, {}, rows}, look);
                    }
                });
            }
            runAll(jobs);
            return;
        }
        std::visit(OntoCompositor{p, a, b, k, split}, look);
        return;
    }
    const QImage bb = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::visit(OntoCompositor{p, a, bb, k, split}, look);
}

std::pair<int, int> GvFramePainter::rowsOfA(const GvXfadeLook &look, QSize size)
{
    const int h = size.height();
    const auto *z = std::get_if<GvXfadeZoom>(&look);
    if (!z || h < 1 || z->w < 1)
        return {0, std::max(h, 0)};
    // The zoom samples A at each frame pixel's centre mapped back (nearest, kept inside A): the rows
    // between the first and the last row's, with two rows to spare for the engine's fixed point.
    bool invertible = false;
    const QTransform inv = zoomDevice(*z, double(size.width()) / z->w).inverted(&invertible);
    if (!invertible || inv.type() > QTransform::TxScale)
        return {0, h};
    const double top = inv.m22() * 0.5 + inv.dy(), bottom = inv.m22() * (h - 0.5) + inv.dy();
    const double lo = std::floor(std::min(top, bottom)) - 2, hi = std::floor(std::max(top, bottom)) + 3;
    return {int(std::clamp(lo, 0.0, double(h))), int(std::clamp(hi, 0.0, double(h)))};
}

std::vector<std::pair<int, int>> GvFramePainter::bands(int height, int n)
{
    std::vector<std::pair<int, int>> out;
    n = std::clamp(n, 1, std::max(height, 1));
    for (int i = 0; i < n; ++i)
        out.emplace_back(int(qint64(height) * i / n), int(qint64(height) * (i + 1) / n));
    return out;
}

void GvFramePainter::runAll(const std::vector<std::function<void()>> &jobs)
{
    if (jobs.empty())
        return;
    std::vector<QFuture<void>> others;
    others.reserve(jobs.size() - 1);
    std::exception_ptr failed;
    try {
        for (size_t i = 1; i < jobs.size(); ++i)
            others.push_back(QtConcurrent::run(jobs[i]));
        jobs.front()();
    } catch (...) {
        failed = std::current_exception();
    }
    // Every job works on its caller's images: none is left running, whatever happened.
    for (QFuture<void> &f : others) {
        try {
            f.waitForFinished();
        } catch (...) {
            if (!failed)
                failed = std::current_exception();
        }
    }
    if (failed)
        std::rethrow_exception(failed);
}

QImage GvFramePainter::compositeAt(const GvXfadeLook &look, const QImage &a, const QImage &b)
{
    const int canvasWidth = std::visit([](const auto &l) { return l.w; }, look);
    if (a.width() == canvasWidth || canvasWidth < 1)
        return composite(look, a, b);
    QImage out(a.size(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(a.devicePixelRatio());
    out.fill(Qt::transparent);
    QImage mine = a.convertToFormat(QImage::Format_ARGB32_Premultiplied); // changed by some looks: our own copy
    mine.detach();
    {
        QPainter p(&out);
        compositeOnto(p, look, mine, b);
    }
    return out;
}

QImage GvFramePainter::composite(const GvXfadeLook &look, const QImage &a, const QImage &b)
{
    return std::visit(Compositor{a, b}, look);
}

QImage GvFramePainter::blur(const QImage &image, double sigma)
{
    const QImage src = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = src.width();
    const int h = src.height();
    if (w == 0 || h == 0 || sigma <= 0)
        return src;
    const int radius = int(std::ceil(sigma * 3));
    std::vector<float> kernel(2 * radius + 1);
    float sum = 0;
    for (int i = -radius; i <= radius; ++i) {
        kernel[i + radius] = std::exp(-(i * i) / float(2 * sigma * sigma));
        sum += kernel[i + radius];
    }
    for (float &k : kernel)
        k /= sum;
    // Each channel sums its taps in the same order as one pixel at a time would (edges clamped),
    // over rows of floats: the channels of a pixel and the pixels of a row side by side.
    const int n = 2 * radius + 1;
    std::vector<float> tmp(size_t(w) * h * 4);
    std::vector<float> row(size_t(w) * 4);
    // Horizontal pass into floats, edges clamped.
    for (int y = 0; y < h; ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb p = line[x];
            float *r = &row[size_t(x) * 4];
            r[0] = float(qRed(p));
            r[1] = float(qGreen(p));
            r[2] = float(qBlue(p));
            r[3] = float(qAlpha(p));
        }
        float *t = &tmp[size_t(y) * w * 4];
        for (int x = 0; x < w; ++x) {
            float acc[4] = {0, 0, 0, 0};
            if (x >= radius && x + radius < w) {
                const float *s = &row[size_t(x - radius) * 4];
                for (int k = 0; k < n; ++k, s += 4) {
                    const float f = kernel[k];
                    for (int c = 0; c < 4; ++c)
                        acc[c] += f * s[c];
                }
            } else {
                for (int k = -radius; k <= radius; ++k) {
                    const float *s = &row[size_t(std::clamp(x + k, 0, w - 1)) * 4];
                    const float f = kernel[k + radius];
                    for (int c = 0; c < 4; ++c)
                        acc[c] += f * s[c];
                }
            }
            std::copy(acc, acc + 4, t + size_t(x) * 4);
        }
    }
    QImage out(w, h, QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(image.devicePixelRatio());
    // Vertical pass: a whole row of sums at a time, the taps in the same order.
    std::vector<float> acc(size_t(w) * 4);
    const size_t rowLen = size_t(w) * 4;
    for (int y = 0; y < h; ++y) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        for (int k = -radius; k <= radius; ++k) {
            const float *t = &tmp[size_t(std::clamp(y + k, 0, h - 1)) * rowLen];
            const float f = kernel[k + radius];
            float *a = acc.data();
            for (size_t i = 0; i < rowLen; ++i)
                a[i] += f * t[i];
        }
        QRgb *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        auto c8 = [](float v) { return int(std::clamp(v + 0.5f, 0.0f, 255.0f)); };
        for (int x = 0; x < w; ++x) {
            const float *a = &acc[size_t(x) * 4];
            line[x] = qRgba(c8(a[0]), c8(a[1]), c8(a[2]), c8(a[3]));
        }
    }
    return out;
}
