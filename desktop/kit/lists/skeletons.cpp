/*
 * Lays out and paints loading placeholders. The functions in skeleton_layout are plain geometry,
 * width in and blocks out, with the larger shapes put together from `row` and `stats`. The factory
 * functions at the end wrap one of them in a lambda and hand it to a SkeletonShape along with a
 * height worked out separately, so a change to a layout's vertical steps must be matched in that
 * height. SkeletonShape runs the lambda when its width changes, keeps the result, and on clock
 * ticks repaints only if the shade differs.
 */
#include "desktop/kit/lists/skeletons.h"

#include "desktop/theme/at.h"
#include "desktop/theme/motion_clock.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {
const SkeletonStyle kStyle;

// Only the width is clamped. A narrow widget can leave a caller with a negative width, as in
// `bars` once a slot is under 4 px, and such a block comes out empty instead of inverted.
SkeletonBlock pulse(qreal x, qreal y, qreal w, qreal h, qreal r)
{
    return {QRectF(x, y, std::max<qreal>(0, w), h), r, SkeletonBlock::Pulse};
}

void append(QVector<SkeletonBlock> &to, const QVector<SkeletonBlock> &from)
{
    to += from;
}

constexpr qreal kStatsBlockW = 56, kStatsBlockH = 20, kStatsGap = 6, kStatsSubW = 34, kStatsSubH = 9;
constexpr qreal kStatsDividerSpace = 24, kStatsDividerH = 30, kStatsPad = 4;
// 4 + 20 + 6 + 9 + 4 = 43 px, the height of a stats row at full scale.
constexpr qreal kStatsHeight = kStatsPad + kStatsBlockH + kStatsGap + kStatsSubH + kStatsPad;

constexpr qreal kBarsHeight = 150, kBarsMax = 124, kBarSpace = 2;
constexpr qreal kBarFractions[] = {0.35, 0.6, 0.45, 0.8, 0.55, 0.7, 0.4, 0.9, 0.5, 0.65, 0.75, 0.6, 0.3, 0.85};

constexpr qreal kPhoto = 132, kPhotoGap = 20;
// The 60 repeats SkeletonStyle::rowHeight, by which `dossier` steps, so the two must change
// together. A section is 11 + 16 + 120 = 147 px and the dossier 132 + 34 + 147 + 28 + 147 = 488
// px, which is where its last row ends.
constexpr qreal kSectionHeight = 11 + 16 + 2 * 60;
constexpr qreal kDossierHeight = kPhoto + 34 + kSectionHeight + 28 + kSectionHeight;
} // namespace

namespace skeleton_layout {
QVector<SkeletonBlock> row(qreal width, qreal top)
{
    const SkeletonStyle &s = kStyle;
    QVector<SkeletonBlock> out;
    const qreal y = top + s.rowPadY;
    out << pulse(s.rowPadX, y, s.avatar, s.avatar, s.avatarRadius);
    const qreal colX = s.rowPadX + s.avatar + s.gap;
    // What remains between avatar and pill. At width 300 it is 300 - 16 - 36 - 24 - 40 = 184, so
    // the pill spans 252 to 292 and keeps the 8 px side padding. Below 116 px the column is zero
    // and the pill moves no further left.
    const qreal colW = std::max<qreal>(0, width - 2 * s.rowPadX - s.avatar - 2 * s.gap - s.pillW);
    const qreal colH = 12 + 8 + 10;
    const qreal colY = y + (s.avatar - colH) / 2;
    out << pulse(colX, colY, colW * 0.7, 12, 8);
    out << pulse(colX, colY + 20, colW * 0.45, 10, 8);
    out << pulse(colX + colW + s.gap, y + (s.avatar - s.pillH) / 2, s.pillW, s.pillH, 999);
    return out;
}

// A given count wins and is not held to the range 3 to 8; only a negative one becomes 0. Otherwise
// the height decides: 160 / 56 rounds up to 3, 400 / 56 to 8, and greater heights stay at 8.
int rowCount(qreal minHeight, std::optional<int> rows)
{
    if (rows)
        return std::max(0, *rows);
    return std::clamp(static_cast<int>(std::ceil(minHeight / 56.0)), 3, 8);
}

QVector<SkeletonBlock> rows(qreal width, qreal minHeight, std::optional<int> n)
{
    QVector<SkeletonBlock> out;
    const int count = rowCount(minHeight, n);
    for (int i = 0; i < count; ++i)
        append(out, row(width, i * kStyle.rowHeight));
    return out;
}

qreal statsNaturalWidth(int count)
{
    if (count <= 0)
        return 0;
    // Two neighbours are 24 + 1 + 24 = 49 px apart, so three blocks need 3 * 56 + 2 * 49 = 266.
    return count * kStatsBlockW + (count - 1) * (2 * kStatsDividerSpace + 1);
}

QVector<SkeletonBlock> stats(qreal width, int count, QPointF origin)
{
    QVector<SkeletonBlock> out;
    const qreal natural = statsNaturalWidth(count);
    // Three blocks in 133 px get a scale of 0.5; the row is then 21.5 px high and dy is 10.75.
    const qreal scale = natural > width && natural > 0 ? width / natural : 1.0; // shrink, never grow
    // Centre-left: the scaled row sits at the start, centred in its own height.
    const qreal dy = (kStatsHeight - kStatsHeight * scale) / 2;
    // Takes unscaled coordinates. The origin is added after scaling, so a shrunk row stays where
    // the caller anchored it.
    auto put = [&](qreal x, qreal y, qreal w, qreal h, qreal r, SkeletonBlock::Kind kind) {
        out << SkeletonBlock{QRectF(origin.x() + x * scale, origin.y() + dy + y * scale, w * scale, h * scale),
                             r * scale, kind};
    };
    qreal x = 0;
    const qreal contentH = kStatsBlockH + kStatsGap + kStatsSubH;
    for (int i = 0; i < count; ++i) {
        if (i >= 1) {
            x += kStatsDividerSpace;
            put(x, kStatsPad + (contentH - kStatsDividerH) / 2, 1, kStatsDividerH, 0, SkeletonBlock::Divider);
            x += 1 + kStatsDividerSpace;
        }
        put(x, kStatsPad, kStatsBlockW, kStatsBlockH, 6, SkeletonBlock::Pulse);
        put(x, kStatsPad + kStatsBlockH + kStatsGap, kStatsSubW, kStatsSubH, 5, SkeletonBlock::Pulse);
        x += kStatsBlockW;
    }
    return out;
}

QVector<SkeletonBlock> dossier(qreal width)
{
    QVector<SkeletonBlock> out;
    out << pulse(0, 0, kPhoto, kPhoto, 16);
    const qreal colX = kPhoto + kPhotoGap;
    const qreal colW = std::max<qreal>(0, width - colX);
    out << pulse(colX, 6, colW * 0.45, 26, 8);
    out << pulse(colX, 6 + 26 + 12, colW * 0.7, 12, 6);
    append(out, stats(colW, 3, QPointF(colX, 6 + 26 + 12 + 12 + 22)));
    qreal y = kPhoto + 34;
    for (int section = 0; section < 2; ++section) {
        out << pulse(0, y, 64, 11, 5);
        out << SkeletonBlock{QRectF(64 + 12, y + 5, std::max<qreal>(0, width - 76), 1), 0, SkeletonBlock::Hairline};
        y += 11 + 16;
        append(out, row(width, y));
        append(out, row(width, y + kStyle.rowHeight));
        y += 2 * kStyle.rowHeight + 28;
    }
    return out;
}

QVector<SkeletonBlock> bars(qreal width)
{
    QVector<SkeletonBlock> out;
    const int n = int(std::size(kBarFractions));
    const qreal slot = width / n;
    for (int i = 0; i < n; ++i) {
        const qreal h = kBarFractions[i] * kBarsMax;
        // Bars stand on the bottom edge: the fraction 0.9 is 111.6 px high and starts at 38.4. At
        // width 280 a slot is 20 px and its bar 16.
        out << pulse(i * slot + kBarSpace, kBarsHeight - h, slot - 2 * kBarSpace, h, 3);
    }
    return out;
}
} // namespace skeleton_layout

// A v outside 0 to 1 counts as the nearer end. `onClock` compares the rounded value with the shade
// last painted, so nearby clock values can count as equal.
QColor skeletonShade(double v)
{
    const QColor a = AT::whiteA03;
    const QColor b = AT::whiteA10;
    auto mix = [v](float x, float y) { return x + (y - x) * static_cast<float>(std::clamp(v, 0.0, 1.0)); };
    // Rounded to 8-bit channels, as the screen shows it.
    return QColor::fromRgba(QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                                             mix(a.blueF(), b.blueF()), mix(a.alphaF(), b.alphaF()))
                                .rgba());
}

SkeletonShape::SkeletonShape(Layout layout, qreal height, QWidget *parent)
    : QWidget(parent), m_layout(std::move(layout)), m_height(height)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMinimumHeight(qCeil(height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&MotionClock::I(), &MotionClock::valueChanged, this, &SkeletonShape::onClock);
}

// The width is the only cache key, so a Layout must not depend on anything else that changes
// later. The initial -1 makes the first call run the layout.
const QVector<SkeletonBlock> &SkeletonShape::cached() const
{
    if (m_cacheWidth != width()) {
        m_cacheWidth = width();
        m_cache = m_layout(width());
        m_pulseRegion = QRegion();
        for (const SkeletonBlock &b : m_cache) {
            // Dividers and hairlines have a fixed colour and need no repaint on a tick.
            // toAlignedRect rounds outwards, which takes in the antialiased edges.
            if (b.kind == SkeletonBlock::Pulse)
                m_pulseRegion += b.rect.toAlignedRect();
        }
    }
    return m_cache;
}

QVector<SkeletonBlock> SkeletonShape::blocks() const
{
    return cached();
}

void SkeletonShape::onClock()
{
    // Ticks can be skipped while hidden, since `paintEvent` reads the clock itself.
    if (!isVisible())
        return;
    if (m_painted && skeletonShade(MotionClock::I().value()).rgba() == m_paintedShade)
        return;
    // The width may have changed since the last paint; this brings m_pulseRegion up to date before
    // it is used.
    cached();
    update(m_pulseRegion);
}

QSize SkeletonShape::sizeHint() const
{
    return QSize(200, qCeil(m_height));
}

void SkeletonShape::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor shade = skeletonShade(MotionClock::I().value());
    m_paintedShade = shade.rgba();
    m_painted = true;
    for (const SkeletonBlock &b : cached()) {
        switch (b.kind) {
        case SkeletonBlock::Pulse: p.setBrush(shade); break;
        case SkeletonBlock::Divider: p.setBrush(AT::whiteA05); break;
        case SkeletonBlock::Hairline: p.setBrush(AT::hairline); break;
        }
        // A radius may exceed the block: the 40 x 18 pill asks for 999 and gets 9, which makes its
        // ends round.
        const qreal r = std::min({b.radius, b.rect.width() / 2, b.rect.height() / 2});
        if (r > 0)
            p.drawRoundedRect(b.rect, r, r);
        else
            p.drawRect(b.rect);
    }
}

Skeleton::Skeleton(std::optional<qreal> width, qreal height, qreal radius, QWidget *parent)
    : SkeletonShape(
          [width, height, radius](qreal available) {
              return QVector<SkeletonBlock>{pulse(0, 0, width ? *width : available, height, radius)};
          },
          height, parent)
{
    // Replaces the expanding policy set by the base, so a layout does not stretch the widget
    // beyond its block.
    if (width) {
        setFixedWidth(qCeil(*width));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

QWidget *skeletonRow(QWidget *parent)
{
    return new SkeletonShape([](qreal w) { return skeleton_layout::row(w); }, kStyle.rowHeight, parent);
}

QWidget *skeletonRows(qreal minHeight, std::optional<int> rows, QWidget *parent)
{
    // Rows are counted by 56 px but are 60 high, so they can need more than minHeight: 160 gives 3
    // rows and 180 px. In turn 600 gives 8 rows, 480 px, and the shape stays 600 high with the
    // rest blank.
    const qreal h = std::max(minHeight, skeleton_layout::rowCount(minHeight, rows) * kStyle.rowHeight);
    return new SkeletonShape([minHeight, rows](qreal w) { return skeleton_layout::rows(w, minHeight, rows); }, h,
                             parent);
}

QWidget *skeletonStats(int count, QWidget *parent)
{
    auto *w = new SkeletonShape([count](qreal width) { return skeleton_layout::stats(width, count); }, kStatsHeight,
                                parent);
    w->setMinimumWidth(0);
    return w;
}

QWidget *skeletonDossier(QWidget *parent)
{
    return new SkeletonShape([](qreal w) { return skeleton_layout::dossier(w); }, kDossierHeight, parent);
}

QWidget *skeletonBars(QWidget *parent)
{
    return new SkeletonShape([](qreal w) { return skeleton_layout::bars(w); }, kBarsHeight, parent);
}
