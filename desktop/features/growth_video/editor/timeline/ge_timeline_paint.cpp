/*
 * Paints the timeline's lanes, and separately the playhead, onto a painter supplied by the caller.
 * geTrackPaint builds a short-lived GeLanes, which draws lane after lane with the positions from
 * the geometry functions, so that what is seen agrees with what geHitAt reports. Fonts and
 * shortened lines are kept in function statics shared by all paints, while the text lane can be
 * kept as a pixmap in the caller's GeTextBand and is redrawn only when its key changes. The
 * editor's own selection is translated to the timeline's by geTimelineSelOf.
 */
#include "desktop/features/growth_video/editor/timeline/ge_timeline_paint.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/theme/at.h"
#include "shared/core/gv4/timeline/gv_timeline_images.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

QColor geBrass(qreal alpha = 1)
{
    return kit::withAlpha(AT::gold(), alpha);
}

// The faces of the lanes' lines, made once per size and weight: a film of hundreds of texts
// asked the theme for a font and its metrics for every one of them, every paint.
struct GeLaneFace {
    QFont font;
    QFontMetricsF metrics;
    qreal narrowest; // no character is narrower: a line cut to width / narrowest characters still overflows
};

// A face is found by comparing fonts (a handful of sizes and weights; writing out a font's key for
// every line of a film of hundreds of texts cost more than the drawing).
const GeLaneFace &geLaneFace(qreal size, bool bold)
{
    // Held by pointer so that a face keeps its address when the vector grows; returned references,
    // the cut keys and the text band's key all rely on that address.
    static std::vector<std::unique_ptr<GeLaneFace>> faces;
    // The font is requested on every call. If kit::uiFont returns a different one, no stored face
    // matches, a new one is added, and keys that hold the old address no longer compare equal.
    const QFont f = kit::uiFont(size, bold ? 600 : 400);
    for (const std::unique_ptr<GeLaneFace> &face : faces)
        if (face->font == f)
            return *face;
    const QFontMetricsF fm(f);
    // Size 10.5 gives 1.575 px as the narrowest character. The floor of 1 keeps the later division
    // by this value from blowing up at tiny sizes.
    faces.push_back(std::make_unique<GeLaneFace>(GeLaneFace{f, fm, std::max<qreal>(1, size * 0.15)}));
    return *faces.back();
}

// A line cut to a width in one face (the faces are never dropped, so their places name them).
struct GeLaneCutKey {
    const GeLaneFace *face = nullptr;
    // A whole number makes widths that differ only by floating-point noise share one entry.
    qint64 maxW = 0; // hundredths of a pixel
    QString text;
    bool operator==(const GeLaneCutKey &) const = default;
};

// Must cover the same fields as the equality above. It stands in the key's own namespace, where
// QHash finds it by argument-dependent lookup.
size_t qHash(const GeLaneCutKey &k, size_t seed = 0)
{
    return qHashMulti(seed, quintptr(k.face), k.maxW, k.text);
}

// One line at (x, y), cut with "…" at `maxW`; nothing below 8 px of room.
void geLaneText(QPainter &p, double x, double y, const QString &text, const QColor &color, qreal size, bool bold,
                std::optional<double> maxW = std::nullopt)
{
    // Without maxW the line is neither cut nor cached. A negative width, as callers may compute
    // for a tiny box, ends here too.
    if (maxW && *maxW < 8)
        return;
    const GeLaneFace &face = geLaneFace(size, bold);
    const QFontMetricsF &fm = face.metrics;
    QString shown = text;
    // Lines cut to the same width again (texts stacked on one place, a repaint while dragging):
    // the cut is measured once.
    static QHash<GeLaneCutKey, QString> cuts;
    GeLaneCutKey cutKey;
    if (maxW) {
        cutKey = {&face, qint64(std::llround(*maxW * 100)), text};
        // A hit draws with the same baseline formula as the end of the function; the two must
        // change together, or a line would jump between its first paint and the next.
        if (const auto it = cuts.constFind(cutKey); it != cuts.constEnd()) {
            p.setFont(face.font);
            p.setPen(color);
            const qreal lineH = size * 1.1;
            p.drawText(QPointF(x, y + (lineH - (fm.ascent() + fm.descent())) / 2 + fm.ascent()), *it);
            return;
        }
    }
    if (maxW) {
        // Only as many characters as could ever fit are measured (a long caption in a narrow box).
        const qsizetype most = qsizetype(*maxW / face.narrowest) + 2;
        // With 100 px of room and a narrowest character of 1.575, most is 63 + 2 = 65, so a
        // caption of 500 characters is measured only over its first 65.
        if (text.size() > most) {
            const QString head = text.left(most);
            shown = fm.elidedText(head, Qt::ElideRight, *maxW);
            if (shown == head) // characters of no width (joiners, marks): the whole line decides
                shown = fm.elidedText(text, Qt::ElideRight, *maxW);
        } else {
            shown = fm.elidedText(text, Qt::ElideRight, *maxW);
        }
        // Dropping everything at once bounds the memory without tracking use. The cost is one new
        // measurement for each line still shown.
        if (cuts.size() >= 8192)
            cuts.clear();
        cuts.insert(cutKey, shown);
    }
    p.setFont(face.font);
    p.setPen(color);
    const qreal lineH = size * 1.1;
    // Centres the font's ascent and descent in a line of 1.1 times the size. For size 10, ascent
    // 9.5 and descent 2.5, the baseline is y + (11 - 12) / 2 + 9.5 = y + 9.
    const qreal baseline = y + (lineH - (fm.ascent() + fm.descent())) / 2 + fm.ascent();
    p.drawText(QPointF(x, baseline), shown);
}

// Leaves its pen and brush set on the painter, as geFillRound does, so code that draws directly
// afterwards has to set its own. The stroke is centred on the rectangle's edge, which is why
// callers inset the box to keep a thick outline inside.
void geStrokeRound(QPainter &p, const QRectF &r, qreal radius, const QColor &color, qreal width)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(color, width));
    p.drawRoundedRect(r, radius, radius);
}

void geFillRound(QPainter &p, const QRectF &r, qreal radius, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(r, radius, radius);
}

// The image cropped to the tile's aspect around its centre.
QRectF geCoverSrc(const QImage &img, const QRectF &tile)
{
    const double iw = img.width(), ih = img.height();
    // An empty image or tile has no aspect ratio; returning here avoids dividing by zero.
    if (iw <= 0 || ih <= 0 || tile.width() <= 0 || tile.height() <= 0)
        return QRectF(0, 0, iw, ih);
    const double ia = iw / ih, ta = tile.width() / tile.height();
    // A 400 x 300 image in a 46.5 x 62 tile (aspect 0.75) keeps the full height and the middle 225
    // px of width, starting at 87.5. A 300 x 600 image keeps the full width and 400 px of height,
    // starting at 100.
    if (ia > ta) {
        const double w = ih * ta;
        return QRectF((iw - w) / 2, 0, w, ih);
    }
    const double h = iw / ta;
    return QRectF(0, (ih - h) / 2, iw, h);
}

// Draws one frame and holds only references, so the GeTrackPaint and its model must outlive it.
// The constructor dereferences the model pointer, which therefore must not be null.
class GeLanes {
public:
    GeLanes(QPainter &p, const GeTrackPaint &in, int width) : p(p), in(in), m(*in.model), lay(in.lay), v(in.view), w(width)
    {
    }

    void paint()
    {
        p.save();
        // Keeps scrolled items out of the label column, so the lane methods may draw past the left
        // edge without checking.
        p.setClipRect(QRectF(64, 0, std::max(0, w - 64), lay.height));
        p.setRenderHint(QPainter::Antialiasing);
        ruler();
        // The order of these calls is the stacking order. The text lane may arrive as an opaque
        // pixmap, so the reorder mark and the snap line, which reach into its rows, have to be
        // drawn after it.
        main();
        texts();
        data();
        music();
        voices();
        if (in.reorderClip && in.dropIndex >= 0)
            reorderMark();
        if (in.snapTime) {
            p.setPen(QPen(geBrass(), 1));
            const double x = X(*in.snapTime);
            p.drawLine(QPointF(x, 24), QPointF(x, lay.height - 4));
        }
        p.restore();
    }

private:
    double X(qint64 t) const { return v.x(double(t)); }
    bool selected(GvTimelineSelKind kind, const QString &id) const
    {
        return in.sel && in.sel->kind == kind && in.sel->id == id;
    }

    void ruler()
    {
        const qint64 step = geRulerStep(v.pxPerMs);
        const auto [first, last] = geRulerTicks(v, step);
        p.setPen(QPen(AT::hairline, 1));
        // The last tick may lie beyond the right edge, since geRulerTicks counts the whole view
        // width from the label column's end; the clip hides it.
        for (qint64 t = first; t <= last; t += step) {
            p.setPen(QPen(AT::hairline, 1));
            p.drawLine(QPointF(X(t), 18), QPointF(X(t), 24));
            // A shorter tick halfway to the next one: with a step of 1000, the tick at 3000 is
            // followed by one at 3500.
            const double half = v.x(double(t) + double(step) / 2);
            p.drawLine(QPointF(half, 21), QPointF(half, 24));
            geLaneText(p, X(t) + 3, 5, geTickLabel(t, step), AT::textFaint, 10, false);
        }
        // On the pixel row at y 24, so that it shows as one crisp hairline, not two half-tones.
        p.setPen(QPen(AT::hairline, 1));
        p.drawLine(QPointF(64, 24.5), QPointF(w, 24.5));
    }

    void thumbs(const GvTrackClip &c, const QRectF &box)
    {
        // Without an image the clip simply keeps the plain fill that main painted before this
        // call.
        if (!in.images || c.thumbUrl.isEmpty())
            return;
        const QImage img = in.images->image(c.thumbUrl);
        if (img.isNull())
            return;
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const double tw = 46.5;
        // The same image is repeated. A box 100 px wide needs ceil(100 / 46.5) = 3 tiles, and the
        // third sticks out until the caller's rounded clip path cuts it off.
        const int n = std::max(1, int(std::ceil(box.width() / tw)));
        for (int i = 0; i < n; ++i) {
            const QRectF tile(box.left() + i * tw, box.top(), tw, box.height());
            if (tile.left() > box.right())
                break;
            p.drawImage(tile, img, geCoverSrc(img, tile));
        }
        p.restore();
    }

    void main()
    {
        const double top = lay.mainY, bottom = lay.mainY + 62;
        for (const GvTrackClip &c : m.clips) {
            if (X(c.visEnd) - 1 < 64 || X(c.visStart) > w)
                continue;
            // One pixel off each side leaves a 2 px gap between neighbours: clips at 100 to 200
            // and 200 to 300 get boxes 101 to 199 and 201 to 299. A very short clip still gets 2
            // px.
            const double L = X(c.visStart) + 1;
            const double R = std::max(L + 2, X(c.visEnd) - 1);
            const QRectF box(L, top, R - L, 62);
            QPainterPath clip;
            clip.addRoundedRect(box, 5, 5);
            // Confines the thumbnails, the label strip and the dot to the rounded box. The
            // matching restore comes before the outline and handles, which are drawn without this
            // clip.
            p.save();
            p.setClipPath(clip, Qt::IntersectClip);
            p.fillRect(box, AT::sunken);
            thumbs(c, box);
            p.fillRect(QRectF(L, bottom - 16, R - L, 16), QColor::fromRgba(0x8C000000));
            geLaneText(p, L + 5, bottom - 14, geClipLabel(c), Qt::white, 10, false, R - L - 8);
            // A small dot in the top right corner marks a clip without a caption.
            if (!c.hasCaption) {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(0x99FFFFFF));
                p.drawEllipse(QPointF(R - 8, top + 8), 3, 3);
            }
            p.restore();
            const bool sel = selected(GvTimelineSelKind::clip, c.id);
            const bool failed = in.failedClip && *in.failedClip == c.id;
            const bool hovered = in.hover.isClip() && in.hover.clipId == c.id;
            // One outline stands for three states: failed decides the colour before selected, and
            // selected before hovered. A clip that is only hovered gets the thinner line.
            if (sel || failed || hovered)
                geStrokeRound(p, box.adjusted(0.75, 0.75, -0.75, -0.75), 5,
                              failed ? AT::rose : sel ? AT::text : AT::textMut, sel || failed ? 2 : 1);
            if (sel) {
                const double cy = lay.mainCentre();
                geFillRound(p, QRectF(L + 3 - 2, cy - 9, 4, 18), 2, AT::text);
                geFillRound(p, QRectF(X(c.visEnd) - 1 - 3 - 2, cy - 9, 4, 18), 2, AT::text);
            }
            // Comes last so that the veil also dims the outline and handles of the clip being
            // moved.
            if (in.reorderClip && *in.reorderClip == c.id)
                geFillRound(p, box, 5, QColor::fromRgba(0x66000000));
        }
        if (m.endCard) {
            const double l = X(m.endCard->junction) + 1, r = X(m.endCard->end) - 1;
            const QRectF box(l, top, std::max(0.0, r - l), 62);
            geFillRound(p, box, 5, QColor::fromRgba(0xFF15130F));
            geLaneText(p, l + 6, top + 24, QStringLiteral("片尾"), QColor::fromRgba(0xFFEFE7D6), 11, false, box.width() - 10);
            if (in.endCardSelected)
                geStrokeRound(p, box.adjusted(0.75, 0.75, -0.75, -0.75), 5, AT::text, 2);
        }
        if (in.hasHook && !m.clips.isEmpty()) {
            const GvTrackClip &first = m.clips.first();
            const double a = X(first.visStart) + 1;
            // At least 24 px wide, so that its label has 18 px of room and is not dropped by the 8
            // px limit in geLaneText. A hookEnd only 16 px into the film still shows a strip of
            // 24.
            const double b = std::max(a + 24, X(first.hookEnd));
            geFillRound(p, QRectF(a, top + 1, b - a, 13), 3, geBrass(in.hookSelected ? 1 : 0.75));
            geLaneText(p, a + 4, top + 1.5, QStringLiteral("开头"), QColor::fromRgba(0xFF15130F), 9.5, true, b - a - 6);
        }
        // Junctions straddle two clips, so they are drawn after all clips; inside the clip loop,
        // the next box would paint over half of each square.
        for (int i = 0; i < m.junctions.size(); ++i) {
            const GvTrackJunction &j = m.junctions[i];
            const double x = X(j.time), y = lay.mainCentre();
            if (x + 8 < 64 || x - 8 > w)
                continue;
            const QRectF sq(x - 8, y - 8, 16, 16);
            const bool cut = j.type == u"cut";
            // Compared by index because geHitAt returns no id for a junction.
            const bool hovered = in.hover.part == GeTlPart::junction && in.hover.index == i;
            geFillRound(p, sq, 4, cut ? (hovered ? AT::surface : AT::panel) : AT::text);
            QPen pen(cut ? AT::textMut : AT::panel, 1.2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            if (cut) {
                p.drawLine(QPointF(x - 2, y - 4), QPointF(x - 2, y + 4));
                p.drawLine(QPointF(x + 2, y - 4), QPointF(x + 2, y + 4));
            } else {
                p.drawLine(QPointF(x - 4, y + 4), QPointF(x + 4, y - 4));
                p.drawLine(QPointF(x - 4, y - 1), QPointF(x - 1, y - 4));
                p.drawLine(QPointF(x + 1, y + 4), QPointF(x + 4, y + 1));
            }
            geStrokeRound(p, sq, 4, AT::hairline, 1);
        }
        // The 8 px offset and the 44 px width are repeated in geHitAt; change them in both places,
        // or clicks will miss the drawn button.
        const double addL = X(m.total) + 8;
        const QRectF add(addL, top, 44, 62);
        geFillRound(p, add, 5, in.hover.part == GeTlPart::add ? AT::surface : AT::panel);
        geStrokeRound(p, add, 5, AT::hairline, 1);
        QPen plus(AT::textMut, 1.5);
        plus.setCapStyle(Qt::RoundCap);
        p.setPen(plus);
        const QPointF c = add.center();
        p.drawLine(c - QPointF(6, 0), c + QPointF(6, 0));
        p.drawLine(c - QPointF(0, 6), c + QPointF(0, 6));
    }

    // The rows only the texts draw in: below the main lane's strokes, above the data lane's.
    void texts()
    {
        GeTextBand *band = in.textBand;
        const qreal dpr = p.device() ? p.device()->devicePixelRatioF() : 1;
        // The band goes on whole device pixels only at a whole pixel ratio: elsewhere it is drawn in place.
        if (!band || dpr != std::floor(dpr) || !p.transform().isIdentity()) {
            textsInto(p);
            return;
        }
        // With mainY 30 and one text row the band spans y 95 to 126, while the text box spans 99
        // to 121, which leaves room for its outline.
        const int top = lay.mainY + 62 + 3, bottom = lay.dataY - 2;
        QList<GeTextBand::Text> drawn;
        drawn.reserve(m.texts.size());
        for (const GvTrackText &t : m.texts)
            drawn.append({t.id, t.role, t.text, t.start, t.end, t.row, t.ai, t.speak});
        // The key has to hold everything textsInto reads. A value used there but absent here would
        // leave the old pixmap on screen after it changed.
        GeTextBand::Key key{.texts = std::move(drawn),
                            .textY = lay.textY,
                            .dataY = lay.dataY,
                            .width = w,
                            .pxPerMs = v.pxPerMs,
                            .scroll = v.scroll,
                            .dpr = dpr,
                            .epoch = AT::epoch(),
                            .face = &geLaneFace(10.5, false)};
        // Only a text selection enters the key, so selecting a clip or the music does not by
        // itself force a redraw of the band.
        if (in.sel && in.sel->kind == GvTimelineSelKind::text)
            key.selected = in.sel->id;
        if (in.hover.isText())
            key.hovered = in.hover.textId;
        if (!band->key || !(*band->key == key)) {
            // Allocated in device pixels: 800 x 31 at a ratio of 2 becomes 1600 x 62. The ratio
            // set on the pixmap lets the drawing below keep using logical coordinates.
            band->pixmap = QPixmap(QSize(w, bottom - top) * dpr);
            band->pixmap.setDevicePixelRatio(dpr);
            band->pixmap.fill(AT::bg);
            QPainter bp(&band->pixmap);
            // Shifts the band's top to row 0, so textsInto can use the same lane coordinates for
            // the pixmap as for the screen.
            bp.translate(0, -top);
            // A new painter starts with defaults, so the clip and the antialiasing from paint are
            // set again here.
            bp.setClipRect(QRectF(64, 0, std::max(0, w - 64), lay.height));
            bp.setRenderHint(QPainter::Antialiasing);
            textsInto(bp);
            // Stored only after the painting. The block's end then destroys bp, which finishes
            // painting on the pixmap before it is drawn to the screen.
            band->key = std::move(key);
            ++band->paints;
        }
        p.drawPixmap(QPointF(0, top), band->pixmap);
    }

    // Paints through q alone, since the target is either the screen or the band's pixmap; using
    // the member p here would bypass the cache.
    void textsInto(QPainter &q)
    {
        for (const GvTrackText &t : m.texts) {
            const double L = X(t.start), R = std::max(L + 4, X(t.end));
            if (R < 64 || L > w)
                continue;
            const double top = lay.textY + 25 * t.row;
            const QRectF box(L + 0.5, top, R - L - 1, 22);
            const bool caption = t.role == u"caption";
            geFillRound(q, box, 4, caption ? AT::surface : kit::withAlpha(AT::blue, 0.22));
            const bool sel = selected(GvTimelineSelKind::text, t.id);
            const bool hovered = in.hover.isText() && in.hover.textId == t.id;
            geStrokeRound(q, box, 4, sel ? AT::text : hovered ? AT::textMut : AT::hairline, sel ? 1.6 : 1);
            // x moves right past each badge, and the text gets what is left. For a box from 100 to
            // 160 with the AI badge, x is 119 and the room 160 - 119 - 4 = 37 px.
            double x = L + 5;
            if (t.ai) {
                geLaneText(q, x, top + 4, QStringLiteral("AI"), geBrass(), 9, true);
                x += 14;
            }
            if (caption && !t.speak) {
                geLaneText(q, x, top + 4, QStringLiteral("不念"), AT::textFaint, 9, false);
                x += 22;
            }
            // Works on a copy, because a line break would not fit the single-line lane and the
            // model must keep it.
            QString line = t.text;
            line.replace(u'\n', u' ');
            geLaneText(q, x, top + 4, line, AT::textBody, 10.5, false, R - x - 4);
            if (sel) {
                geFillRound(q, QRectF(L + 2.5 - 1.5, top + 11 - 6, 3, 12), 1.5, AT::text);
                geFillRound(q, QRectF(R - 2.5 - 1.5, top + 11 - 6, 3, 12), 1.5, AT::text);
            }
        }
    }

    // Stickers of one span share their lane (all five over the whole film, by default): such a
    // span is one box, filled for data when any of them has some, with their names after one
    // another. A name stops before the next box that starts in its lane, so no two are drawn
    // over each other.
    void data()
    {
        struct Span {
            int row;
            qint64 start, end;
            // Points into the model's list, which stays unchanged during the paint.
            QList<const GvTrackData *> items;
        };
        QList<Span> spans;
        for (const GvTrackData &d : m.data) {
            auto it = std::find_if(spans.begin(), spans.end(),
                                   [&](const Span &s) { return s.row == d.row && s.start == d.start && s.end == d.end; });
            if (it == spans.end())
                spans.append({d.row, d.start, d.end, {&d}});
            else
                it->items.append(&d);
        }
        // All boxes are filled before any name is written; otherwise a later box in the same row
        // could cover names already drawn.
        for (const Span &s : spans) {
            const double L = X(s.start), R = std::max(L + 4, X(s.end));
            if (R < 64 || L > w)
                continue;
            const double top = lay.dataY + 19 * s.row;
            const QRectF box(L + 0.5, top, R - L - 1, 16);
            const bool any = std::any_of(s.items.begin(), s.items.end(), [](const GvTrackData *d) { return d->hasData; });
            geFillRound(p, box, 3, any ? kit::withAlpha(AT::emerald, 0.18) : AT::whiteA05);
            const bool sel = std::any_of(s.items.begin(), s.items.end(),
                                         [&](const GvTrackData *d) { return selected(GvTimelineSelKind::sticker, d->kind); });
            geStrokeRound(p, box, 3, sel ? AT::text : AT::hairline, sel ? 1.6 : 1);
        }
        // The same size and weight as the names below, so the advances measured here match what
        // geLaneText draws.
        const QFontMetricsF &fm = geLaneFace(9.5, false).metrics;
        const QString gap = QStringLiteral(" · ");
        for (int i = 0; i < spans.size(); ++i) {
            const Span &s = spans[i];
            if (i > 0 && std::any_of(spans.begin(), spans.begin() + i,
                                     [&](const Span &o) { return o.row == s.row && o.start == s.start; }))
                continue; // its names stand with the first span of that start
            QList<const GvTrackData *> names;
            // Spans with the same row and start but different ends pool their names. For spans 0
            // to 5000 and 0 to 8000 with another starting at 6000, until grows to 8000 and is then
            // cut back to 6000.
            qint64 until = s.end;
            for (const Span &o : spans) {
                if (o.row != s.row)
                    continue;
                if (o.start == s.start) {
                    names.append(o.items);
                    until = std::max(until, o.end);
                }
            }
            for (const Span &o : spans)
                if (o.row == s.row && o.start > s.start && o.start < until)
                    until = o.start;
            const double L = X(s.start), R = std::max(L + 4, X(until));
            if (R < 64 || L > w)
                continue;
            const double top = lay.dataY + 19 * s.row;
            double x = L + 5;
            for (int k = 0; k < names.size(); ++k) {
                if (k > 0) {
                    // The separator is drawn only if 8 px remain after it, the least room in which
                    // geLaneText draws anything, so no line ends in a bare dot.
                    if (R - 3 - x < fm.horizontalAdvance(gap) + 8)
                        break;
                    geLaneText(p, x, top + 2.5, gap, AT::textFaint, 9.5, false);
                    x += fm.horizontalAdvance(gap);
                }
                const QString name = geStickerName(names[k]->kind);
                const double room = R - 3 - x;
                geLaneText(p, x, top + 2.5, name, names[k]->hasData ? AT::textBody : AT::textFaint, 9.5, false, room);
                const double used = fm.horizontalAdvance(name);
                // This name was shortened or left out for lack of room, so nothing can follow it.
                if (used > room)
                    break;
                x += used;
            }
        }
    }

    void music()
    {
        if (!m.music) {
            // Placed at a fixed x of 72, so the notice stays in view however far the lanes are
            // scrolled.
            geLaneText(p, 72, lay.musicY + 7, m.keepOriginal ? QStringLiteral("没有音乐 · 只留原声") : QStringLiteral("没有音乐"),
                       AT::textFaint, 10, false);
            return;
        }
        const GvTrackMusic &mu = *m.music;
        const double L = X(mu.start), R = std::max(L + 4, X(geMusicDrawnEnd(mu)));
        const QRectF bar(L, lay.musicY, R - L, 26);
        geFillRound(p, bar, 4, kit::withAlpha(AT::violet, 0.2));
        p.setPen(Qt::NoPen);
        p.setBrush(geBrass(0.7));
        for (const qint64 b : mu.beats) {
            const double x = X(b);
            // Beats outside the drawn bar are skipped, including those after the point where a
            // source that does not loop runs out.
            if (x >= L && x <= R)
                p.drawEllipse(QPointF(x, lay.musicY + 23), 1.4, 1.4);
        }
        // Only the kind is compared: there is a single music item, and geTimelineSelOf gives its
        // selection an empty id.
        const bool sel = in.sel && in.sel->kind == GvTimelineSelKind::music;
        geStrokeRound(p, bar, 4, sel ? AT::text : AT::hairline, sel ? 1.6 : 1);
        geLaneText(p, L + 6, lay.musicY + 6.5, mu.title, AT::textBody, 10.5, true, R - L - 10);
    }

    void voices()
    {
        for (const GvTrackVoice &vo : m.voices) {
            const double L = X(vo.start), R = std::max(L + 3, X(vo.end));
            if (R < 64 || L > w)
                continue;
            const QRectF box(L + 0.5, lay.voiceY, R - L - 1, 16);
            // A failed voice takes precedence over a ready one; any other state keeps the faint
            // fill.
            QColor fill = AT::whiteA08;
            if (in.voiceFailed.contains(vo.textId))
                fill = kit::withAlpha(AT::rose, 0.35);
            else if (vo.state == GvVoiceState::ready)
                fill = kit::withAlpha(AT::amber, 0.32);
            geFillRound(p, box, 3, fill);
            if (selected(GvTimelineSelKind::voice, vo.textId))
                geStrokeRound(p, box, 3, AT::text, 1.4);
        }
    }

    void reorderMark()
    {
        // The mark sits at the film time of the slot, while the ghost follows the pointer in view
        // pixels, so the ghost glides as the mark jumps from clip to clip. The bar overlaps the 62
        // px lane by 4 px above and below.
        const double x = X(geDropTime(m, in.dropIndex));
        p.fillRect(QRectF(x - 1.5, lay.mainY - 4, 3, 70), geBrass());
        const QRectF ghost(in.pointerX - 20, lay.mainCentre() - 24, 40, 48);
        geFillRound(p, ghost, 5, kit::withAlpha(AT::text, 0.18));
        geStrokeRound(p, ghost, 5, AT::text, 1.2);
    }

    QPainter &p;
    const GeTrackPaint &in;
    const GvTimelineModel &m;
    const GeTimelineLay &lay;
    const GeDeskTimelineState &v;
    int w;
};

} // namespace

void geTrackPaint(QPainter &p, const GeTrackPaint &in, int width)
{
    // Checked before GeLanes is built, whose constructor dereferences the model.
    if (!in.model)
        return;
    GeLanes(p, in, width).paint();
}

void gePlayheadPaint(QPainter &p, double x, int width, int height)
{
    // Takes a view position, not a film time. The playhead is drawn without the lanes' clip, so it
    // is left out altogether once it is more than a pixel outside the lane area.
    if (x < 63 || x > width + 1)
        return;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::text, 1.2));
    p.drawLine(QPointF(x, 4), QPointF(x, height - 4));
    p.setPen(Qt::NoPen);
    p.setBrush(AT::text);
    // A flat-topped marker 10 px wide that narrows from y 9 to its tip on the line at y 14.
    const QPointF pts[] = {{x - 5, 2}, {x + 5, 2}, {x + 5, 9}, {x, 14}, {x - 5, 9}};
    p.drawPolygon(pts, 5);
    p.restore();
}

std::optional<GvTimelineSelection> geTimelineSelOf(const std::optional<GeSel> &sel)
{
    if (!sel)
        return std::nullopt;
    switch (sel->kind) {
    case GeSelKind::clip:
        return GvTimelineSelection{GvTimelineSelKind::clip, sel->id};
    case GeSelKind::text:
        return GvTimelineSelection{GvTimelineSelKind::text, sel->id};
    case GeSelKind::voice:
        return GvTimelineSelection{GvTimelineSelKind::voice, sel->id};
    case GeSelKind::sticker:
        return GvTimelineSelection{GvTimelineSelKind::sticker, sel->id};
    case GeSelKind::music:
        return GvTimelineSelection{GvTimelineSelKind::music, QString()};
    // These two have no timeline kind; the lanes show them through hookSelected and
    // endCardSelected instead.
    case GeSelKind::hook:
    case GeSelKind::endCard:
        return std::nullopt;
    }
    // The switch has no default, so compilers can warn when a new kind is not handled; this return
    // covers a value outside the enum.
    return std::nullopt;
}
