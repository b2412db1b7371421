/*
 * Plans and paints a cover in layout units, 1080 wide, and leaves the scaling to output pixels to
 * the caller's painter. The layers handed to the painting function should be planned for the same
 * size, since the layout height comes from it.
 */
#include "shared/core/gv4/overlay/gv_cover.h"

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/overlay/gv_overlay_stack.h"
#include "shared/core/media/gv_cover_frame_painter.h"

#include <QPainter>

GvCoverDims gvCoverDims(GvCoverSize size)
{
    // Width and height scale alike: 1242 / 1080 = 1656 / 1440 = 1.15.
    if (size == GvCoverSize::v34)
        return {1242, 1656, 1080, 1440};
    return {1080, 1920, 1080, 1920};
}

QString gvCoverPlanKey(GvCoverSize size)
{
    return size == GvCoverSize::v34 ? QStringLiteral("xhs") : QStringLiteral("vertical");
}

QList<GvLayer> gvCoverPlanFor(const GvDoc &doc, const GvFacts &facts, GvCoverSize size)
{
    return GvOverlayPlanner::planCover(doc, facts, gvCoverDims(size).layoutH);
}

void gvPaintCover(QPainter &p, const GvDoc &doc, const QImage &still, GvCoverSize size, const QList<GvLayer> &layers)
{
    const GvCoverDims d = gvCoverDims(size);
    const QSizeF canvas(1080, d.layoutH);
    // A document without a cover gets the framing of a default GvCover.
    const GvFrame frame = doc.cover ? doc.cover->frame : GvCover{}.frame;
    p.save();
    p.setClipRect(QRectF(QPointF(0, 0), canvas), Qt::IntersectClip);
    GvCoverFramePainter(still, frame).paint(p, canvas);
    GvOverlayStack::paint(p, canvas, layers, 0);
    p.restore();
}
