/*
 * Draws the layout of a footprint module: optional stats, a dotted map, tabs and a strip of cards,
 * with grey bars where content would be. buildTree() settles the theme and colours first and
 * stores them in m_dark and m_painted, which map() then reads, so that order has to stay. Load
 * state picks the variant: a failed box alone, a grey block in the map's place while loading, or
 * the map with a note. The dot layout is kept in a cache shared with the paint callbacks, so
 * repainting at the same size does not compute it again.
 */
#include "desktop/features/storefront/pets/pc_footprint.h"

#include "desktop/features/storefront/pc_module_shell.h"
#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_photo_marks.h"
#include "desktop/features/storefront/pc_text_style.h"
#include "desktop/features/storefront/pets/pc_pet_motion.h"
#include "shared/domain/storefront/modules/footprint_geo.h"
#include "shared/domain/storefront/pets/pet_settings.h"
#include "shared/domain/storefront/readers/css_color.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace pc {

namespace footprint_impl {

// Text the colour parser does not accept gives the fallback, so callers get a colour in either
// case.
QColor parsed(const QString &text, const QColor &fallback)
{
    const std::optional<QColor> c = storefront::pcParseCssColor(text);
    return c ? *c : fallback;
}

// Clamping matters when mix() is given a t outside 0…1: from 0 to 200 at t = 1.5 comes to 300 and
// is held at 255.
int channel(double v)
{
    // Halves away from zero, then into 0…255.
    const double r = v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
    return int(std::clamp(r, 0.0, 255.0));
}

} // namespace footprint_impl

// Remembers the dots for one size, the last one asked for. The test on layouts forces the first
// call to compute, whatever size it brings. The list is returned by reference and is replaced by a
// call with another size, so it should not be held across calls.
struct PcFootprint::DotCache {
    QSizeF size;
    QList<storefront::FootprintDot> dots;
    int layouts = 0;
    const QList<storefront::FootprintDot> &at(const QSizeF &s)
    {
        if (s != size || layouts == 0) {
            size = s;
            dots = storefront::layoutFootprintDots(ojson::Map(), s.width(), s.height());
            ++layouts;
        }
        return dots;
    }
};

// Resolves the module's own accent and dot colours against the theme and takes base and lit from
// the theme's palette; each has a fallback for text that does not parse.
PcFootprintPalette PcFootprintPalette::from(const ojson::Map &object, const QString &theme)
{
    using namespace storefront;
    PcFootprintPalette p;
    p.isInk = theme == u"ink";
    const ojson::Value t(theme);
    const ojson::Map palette = resolveFootprintPalette(t);
    p.accent = footprint_impl::parsed(
        resolveFootprintColor(ojson::Value(getColorValue(object.value(QStringLiteral("accentColor")))), u"accent"_qs, t), QColor(0xA8, 0x84, 0x3A));
    p.dot = footprint_impl::parsed(resolveFootprintColor(ojson::Value(getColorValue(object.value(QStringLiteral("dotColor")))), u"dot"_qs, t),
                                   QColor(0xC9, 0xB5, 0x8A));
    p.base = footprint_impl::parsed(toText(palette.value(QStringLiteral("base"))), QColor(0xDA, 0xD6, 0xCC));
    const std::optional<QColor> lit = storefront::pcParseCssColor(toText(palette.value(QStringLiteral("lit"))));
    // On the ink theme, an accent other than this one counts as the module's own, and the
    // palette's lit colour would not match it. rgb() leaves alpha out of the comparison.
    const bool ownAccent = p.isInk && p.accent.rgb() != QColor(0xC9, 0xA2, 0x4B).rgb();
    // Lit then lies 24% of the way from base to accent. With the fallback colours, red goes from
    // 218 towards 168 and gives 206.
    p.lit = lit && !ownAccent ? *lit : PcFootprint::mix(p.base, p.accent, 0.24);
    return p;
}

// Works on a copy: the accent, the dot colour and isInk are kept, and the palette it is called on
// is unchanged.
PcFootprintPalette PcFootprintPalette::withCloud(const QColor &b, const QColor &l) const
{
    PcFootprintPalette p = *this;
    p.base = b;
    p.lit = l;
    return p;
}

PcFootprint::PcFootprint(QObject *parent) : PcLiveModule(parent), m_dots(std::make_shared<DotCache>()) {}

// A t of 0 gives a and 1 gives b, channel by channel. Alpha is not carried over, so the result is
// opaque.
QColor PcFootprint::mix(const QColor &a, const QColor &b, double t)
{
    const QColor x = a.toRgb(), y = b.toRgb();
    return QColor(footprint_impl::channel(x.red() + (y.red() - x.red()) * t), footprint_impl::channel(x.green() + (y.green() - x.green()) * t),
                  footprint_impl::channel(x.blue() + (y.blue() - x.blue()) * t));
}

// Goes up when the dots are computed and not when they are painted, so it shows whether the cache
// is holding.
int PcFootprint::dotLayouts() const
{
    return m_dots->layouts;
}

NodeP PcFootprint::buildTree(const ojson::Map &mod, const PcScope &scope, qreal width)
{
    using namespace storefront;
    const ojson::Map object = pcObjectOf(mod);
    const bool inkPage = scope.tokens.key == u"ink";
    // An ink page forces the ink theme whatever the module says.
    const QString theme = toText(object.value(QStringLiteral("theme"))) == u"ink" || inkPage ? u"ink"_qs : u"light"_qs;
    // The dark panel is for an ink module on a page that is not ink; on an ink page the map lies
    // straight on the page.
    m_dark = theme == u"ink" && !inkPage;
    const PcFootprintPalette palette = PcFootprintPalette::from(object, theme);
    // Without its own panel the map takes its dot colours from the page, so they keep a set
    // distance from its background. At 0.12, a channel of 255 in the background and 0 in the ink
    // gives 224.
    m_painted = m_dark ? palette
                       : palette.withCloud(mix(scope.tokens.bg, scope.tokens.ink, inkPage ? 0.17 : 0.12),
                                           mix(scope.tokens.bg, palette.accent, inkPage ? 0.45 : 0.32));
    const ojson::Value stats = object.value(QStringLiteral("showStats"));
    const bool showStats = !(stats.isBool() && !stats.toBool());

    const PcModuleShellParams params = pcPetShellParams(mod, qint64(0), u"double"_qs, qint64(106), qint64(216));
    // The callback holds its own copy of params, since the failed box needs them as well as the
    // shell.
    return pcModuleShell(params, scope, [this, showStats, params](const PcScope &inner, std::optional<qreal> w) {
        // A failed load replaces the whole body, stats and tabs included.
        if (loadFailed()) {
            NodeP failed = pcPetFailedBox(params, QStringLiteral("足迹暂未加载"), inner, w.value_or(343));
            failed->tag = QStringLiteral("footprint-failed");
            return failed;
        }
        std::vector<NodeP> parts;
        if (showStats) {
            NodeP r = row({pcSkeletonBar(inner, 100, 14, 4), gapNode(12, 0), pcSkeletonBar(inner, 70, 14, 4)}, 0, Align::Center);
            r->height = 20;
            r->tag = QStringLiteral("footprint-stats");
            parts.push_back(r);
            parts.push_back(gapNode(0, 10));
        }
        if (loadPending()) {
            // While the footprint loads: a grey block in the map's place and no note.
            NodeP block = pcSkeletonBar(inner, std::nullopt, 196, 9);
            block->tag = QStringLiteral("footprint-map-skeleton");
            parts.push_back(block);
        } else {
            parts.push_back(map());
        }
        parts.push_back(gapNode(0, 10));
        parts.push_back(tabsSkeleton(inner));
        parts.push_back(gapNode(0, 10));
        parts.push_back(stripSkeleton(inner));
        if (loadPending())
            return column(parts, 0, Align::Stretch);
        parts.push_back(gapNode(0, 12));
        NodeP note = textNode(QStringLiteral("到家足迹 · 买家打开时按已公开的到家记录加载,这里只显示版式"), pcSansStyle(inner.palette.muted, 11, 1.5), 1, false);
        note->tag = QStringLiteral("remote-note");
        parts.push_back(note);
        return column(parts, 0, Align::Stretch);
    }, width);
}

// The callback copies the colours and shares the cache instead of capturing this, so a node paints
// with the values it was built with and does not reach back into the module.
NodeP PcFootprint::map() const
{
    const bool dark = m_dark;
    const QColor base = m_painted.base;
    const std::shared_ptr<DotCache> cache = m_dots;
    NodeP dots = custom(0, 196, [dark, base, cache](QPainter &p, const QRectF &r) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        if (dark) {
            QPainterPath clip;
            clip.addRoundedRect(r, 9, 9);
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0x14, 0x15, 0x1A));
            g.setColorAt(1, QColor(0x1C, 0x1D, 0x24));
            p.fillPath(clip, g);
            // Dots near the panel's corners are cut along the same rounding. The restore at the
            // end lifts the clip again.
            p.setClipPath(clip);
        }
        // Nothing is lit in the designer: every dot is a base dot, one brush for all.
        p.setPen(Qt::NoPen);
        p.setBrush(base);
        // Dot positions count from the top left of the area, and the cache is asked by size alone,
        // so moving the map does not lay the dots out again.
        for (const storefront::FootprintDot &d : cache->at(r.size()))
            p.drawEllipse(QPointF(r.left() + d.x, r.top() + d.y), 1.2, 1.2);
        p.restore();
    });
    // Drops the zero width passed to custom(), leaving the width to the stretching column.
    dots->width.reset();
    dots->tag = QStringLiteral("footprint-map");
    return dots;
}

// The first tab is drawn as the chosen one. Its bar ends at 17 and the underline covers 23 to 25
// of the 26, so they do not touch.
NodeP PcFootprint::tabsSkeleton(const PcScope &scope) const
{
    std::vector<NodeP> items;
    for (int i = 0; i < 3; ++i) {
        std::vector<std::pair<NodeP, Node::Place>> layers{{pcSkeletonBar(scope, 48, 14, 4), Node::Place{0, 3, std::nullopt, std::nullopt}}};
        if (i == 0) {
            NodeP line = box();
            line->width = 18;
            line->height = 2;
            line->fill = scope.tokens.track;
            layers.push_back({line, Node::Place{0, std::nullopt, std::nullopt, 1}});
        }
        NodeP s = stack(layers);
        s->width = 48;
        s->height = 26;
        items.push_back(s);
    }
    NodeP r = row(items, 20, Align::Start);
    r->height = 26;
    r->tag = QStringLiteral("footprint-tabs");
    return r;
}

// Four cards of 72 with gaps of 8 come to 312, which fits within the default width of 343. Each
// card is 90 + 9 + 12 = 111 high.
NodeP PcFootprint::stripSkeleton(const PcScope &scope) const
{
    std::vector<NodeP> cols;
    for (int i = 0; i < 4; ++i)
        cols.push_back(column({pcSkeletonBar(scope, 72, 90, 6), gapNode(0, 9), pcSkeletonBar(scope, 40, 12, 4)}, 0, Align::Start));
    NodeP r = row(cols, 8, Align::Start);
    r->tag = QStringLiteral("footprint-cards");
    return r;
}

} // namespace pc
