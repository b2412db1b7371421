#pragma once
// The exported cover formats and the drawing of one cover: the frame image
// cropped by the cover's framing under the cover overlay, laid out at 1080 × the
// format's layout height.

#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_layer.h"

#include <QImage>
#include <QSizeF>

class GvDoc;
class QPainter;

enum class GvCoverSize { v916, v34 };

struct GvCoverDims {
    int outputW, outputH, layoutW, layoutH;
};

GvCoverDims gvCoverDims(GvCoverSize size);
// "vertical" or "xhs", the cover's key in the render plan.
QString gvCoverPlanKey(GvCoverSize size);
// The cover layers of the document at that size.
QList<GvLayer> gvCoverPlanFor(const GvDoc &doc, const GvFacts &facts, GvCoverSize size);
// Paints the cover into (0, 0, 1080, layout height): the frame, then the layers at t = 0.
void gvPaintCover(QPainter &p, const GvDoc &doc, const QImage &still, GvCoverSize size, const QList<GvLayer> &layers);
