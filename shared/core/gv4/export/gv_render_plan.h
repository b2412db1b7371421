#pragma once
// The render plan: which media segment plays when, with which framing,
// transitions and sound, and which uploaded overlay images lie on top and
// where. The service composes the video from it. Pure; keys and number forms
// are written as the service reads them.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/model/gv_layer.h"
#include "shared/core/gv4/model/gv_timeline.h"
#include "shared/core/json/ordered_value.h"

#include <QHash>
#include <optional>
#include <utility>

class GvRenderPlan {
public:
    // (vertical, xhs) cover addresses.
    using Covers = std::pair<QString, QString>;

    // Throws StateError "图层 <id> 还没有上传地址" for a written layer without an address.
    static ojson::Map build(const std::optional<Covers> &covers, const GvDoc &doc, const GvFacts &facts,
                            const GvLayerPlan &plan, const GvTimeline &timeline, const QHash<QString, QString> &urls);
    static bool usesAi(const GvDoc &doc, const GvFacts &facts);

private:
    static ojson::Map segment(const GvSegment &seg, ojson::List layers);
    static ojson::List layers(const QList<GvLayer> &layers, qint64 limit, const QHash<QString, QString> &urls);
    static ojson::Map layer(const GvLayer &layer, const QHash<QString, QString> &urls);
    static ojson::Map bgm(const GvBgmPlan &bgm);
};
