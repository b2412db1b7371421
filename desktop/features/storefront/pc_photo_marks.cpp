/*
 * Builds small marks as layout nodes, coloured from the scope unless the caller passes colours.
 * The badge and the short position marks are composed of plain boxes, while many positions become
 * one custom-painted bar. No state is kept between calls.
 */
#include "desktop/features/storefront/pc_photo_marks.h"

#include "desktop/features/storefront/pc_module_state.h"
#include "desktop/features/storefront/pc_text_style.h"

namespace pc {

NodeP pcPhotoBadge(const QString &text, const PcScope &scope, bool large)
{
    // One height drives the box, its content and the corner radius, so the ends stay round: 22
    // gives a radius of 11.
    const qreal h = large ? 22 : 20;
    NodeP dot = box();
    dot->width = 5;
    dot->height = 5;
    dot->radius = 2.5;
    dot->fill = scope.palette.accent;
    NodeP label = textNode(text, pcSansStyle(scope.palette.ink, large ? 11 : 10, 1.0, 0.5), 1, false);
    label->shrink = true;
    label->tag = QStringLiteral("badge-text");
    NodeP content = row({dot, gapNode(5, 0), label}, 0, Align::Center);
    content->hug = true;
    // The row is as tall as the badge, so centring places the dot and label in the middle of the
    // pill.
    content->minHeight = h;
    NodeP b = box(content);
    b->hug = true;
    b->height = h;
    b->padding = QMarginsF(large ? 8 : 7, 0, large ? 9 : 8, 0);
    b->radius = h / 2;
    b->fill = scope.tokens.chip;
    b->tag = QStringLiteral("badge");
    return b;
}

NodeP pcProgressMarks(const PcProgressMarksParams &params, const PcScope &scope)
{
    const QColor active = params.active.value_or(scope.palette.onMedia);
    QColor inactive = params.inactive.value_or(QColor(255, 255, 255));
    // Only the default white is dimmed; a colour from the caller keeps its own alpha.
    if (!params.inactive)
        inactive.setAlphaF(0.5);
    // The bar needs all three: nine or more items, no dots, and barWhenMany set. Eight items still
    // draw marks, and a count of zero gives an empty row.
    if (params.count < 9 || params.dots || !params.barWhenMany) {
        std::vector<NodeP> marks;
        for (int i = 0; i < params.count; ++i) {
            NodeP m = box();
            const bool current = i == params.current;
            // Dots all have one size, so colour alone shows the current one; otherwise the current
            // mark is also wider.
            m->width = params.dots ? 5 : (current ? 16 : 6);
            m->height = params.dots ? 5 : 3;
            m->radius = params.dots ? 2.5 : 1.5;
            m->fill = current ? active : inactive;
            m->margin = QMarginsF(3, 0, 3, 0);
            m->tag = QStringLiteral("mark");
            marks.push_back(m);
        }
        NodeP r = row(marks, 0, Align::Center);
        r->hug = true;
        r->tag = QStringLiteral("marks");
        return r;
    }
    const int n = std::max(1, params.count);
    const qreal seg = 120.0 / n;
    // The index counts from zero and must stay below the count. With 12 items a segment is 10
    // wide, and index 3 covers 30 to 40.
    const qreal at = params.current * seg;
    QColor track(255, 255, 255);
    track.setAlphaF(0.4);
    // The values are captured by copy because painting happens after this function has returned.
    NodeP bar = custom(120, 2, [track, active, seg, at](QPainter &p, const QRectF &r) {
        p.setPen(Qt::NoPen);
        p.setBrush(track);
        p.drawRoundedRect(r, 1, 1);
        p.setBrush(active);
        p.drawRoundedRect(QRectF(r.left() + at, r.top(), seg, r.height()), 1, 1);
    });
    bar->tag = QStringLiteral("progress-bar");
    return bar;
}

NodeP pcSkeletonBar(const PcScope &scope, std::optional<qreal> width, std::optional<qreal> height, qreal radius)
{
    NodeP b = pcBlock(scope, height, radius);
    b->width = width;
    b->tag = QStringLiteral("skeleton-bar");
    return b;
}

} // namespace pc
