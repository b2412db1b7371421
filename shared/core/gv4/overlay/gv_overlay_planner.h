#pragma once
// The overlay planner: a compiled timeline, its document and the cat's facts
// become the layer plan (positioned, timed layers with element specs) that the
// preview draws, the export rasterizes and the render plan carries. Planning is
// pure and keeps no state between calls.

#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/model/gv_timeline.h"

#include <QDate>

class GvDoc;

class GvOverlayPlanner {
public:
    static GvLayerPlan plan(const GvTimeline &timeline, const GvDoc &doc, const GvFacts &facts, bool aigcBadge = false);
    // The layers of one cover at `height` (the canvas is 1080 wide), each from 0 to 1.
    static QList<GvLayer> planCover(const GvDoc &doc, const GvFacts &facts, double height);
    // Where the media's focal point lies on the canvas under the segment's framing.
    static GvFocal focalInFrame(GvFocal focal, const GvSegFrame &frame, std::optional<double> mediaW,
                                std::optional<double> mediaH, double canvasW, double canvasH);
    static QString dayTextOf(qint64 day, const QString &language);
    static QString dateTextOf(const QDate &date, const QString &language);
    // The y of the seal stamp's centre, kept away from the cat when it sits right of centre.
    static double sealStampY(GvFocal focal, double h, double maxY, double stampH, double minY);
    static QString dateStampOf(const QDate &date);
    static QString journalLabelOf(const QString &language, const QString &catName);
};

// Chinese numerals 0..9999 (negative counts as 0): 105 一百零五.
QString gvCnNum(qint64 n);
// A weight in grams in Chinese: 850 八百五十克, 1500 一点五公斤.
QString gvCnWeight(qint64 grams);
