#include "shared/core/gv4/player/gv_frame_painter.h"

#include "shared/core/gv4/player/gv_color_math.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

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
            q.setOpacity(o);
            q.drawImage(0, 0, b);
        }
        const std::array<double, 3> rgb = m.bgRgb();
        const QList<double> matrix{s, 0, 0, 0, rgb[0] * m.bg, 0, s, 0, 0, rgb[1] * m.bg,
                                   0, 0, s, 0, rgb[2] * m.bg, 0, 0, 0, 1, 0};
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
        {
            QPainter m(&a);
            m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            QRadialGradient g(QPointF(540 * k, r.h / 2.0 * k), r.radius() * k);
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
        const double zz = std::max(z.zoom, 1.0 / 4096);
        const double h = z.h;
        const double sx = 1 / (1079 * zz / 1080);
        const double sy = 1 / (zz * (h - 1) / h);
        const double tx = (1 - sx) * 540.5 + sx * 0.001;
        const double ty = ((h + 1) / 2) * (1 - sy) + 0.001 * sy;
        const QTransform canvas(sx, 0, 0, sy, tx, ty);
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        p.setTransform(QTransform::fromScale(1 / k, 1 / k) * canvas * QTransform::fromScale(k, k), true);
        p.drawImage(0, 0, a);
        p.restore();
        p.save();
        p.setOpacity(std::clamp(1 - z.mix, 0.0, 1.0));
        p.drawImage(0, 0, b);
        p.restore();
    }
};

} // namespace

void GvFramePainter::compositeOnto(QPainter &p, const GvXfadeLook &look, QImage &a, const QImage &b)
{
    const int canvasWidth = std::visit([](const auto &l) { return l.w; }, look);
    const double k = canvasWidth < 1 ? 1.0 : double(a.width()) / canvasWidth;
    if (b.size() == a.size()) {
        std::visit(OntoCompositor{p, a, b, k}, look);
        return;
    }
    const QImage bb = b.scaled(a.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    std::visit(OntoCompositor{p, a, bb, k}, look);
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
