#pragma once
// One frame with every slot filled (day 30, 1.2 kg and its gain, the "满月"
// chapter, a curve, a progress line, a caption, the date and the weight), for
// the frame tests and the desk benchmark.

#include "shared/core/media/growth_frame_preview.h"

namespace gvtest {

inline GvFrameInput fullFrame(const QString &pack, double width = 1080, const QString &ratio = QStringLiteral("9:16"))
{
    GvFrameInput in;
    in.width = width;
    in.pack = pack;
    in.ratio = ratio;
    in.slots.day = 30;
    in.slots.dayText = QStringLiteral("第30天");
    in.slots.weightText = QStringLiteral("1.2 kg");
    in.slots.deltaText = QStringLiteral("▲ +120 g");
    in.slots.chapter = QStringLiteral("满月");
    in.slots.dateText = QStringLiteral("5月18日");
    in.slots.english = QStringLiteral("ONE MONTH");
    in.slots.curveIndex = 1;
    in.slots.progressPos = 0.5;
    in.slots.progressLabel = QStringLiteral("满月");
    in.caption = QStringLiteral("满月了,今天吃了 3.5kg");
    in.curve = GrowthCurve{{{0, 0.2}, {0.5, 0.5}, {1, 0.9}}, QStringLiteral("0.3-1.2 kg")};
    in.nodes = {GrowthNode{QStringLiteral("出生"), 0}, GrowthNode{QStringLiteral("满月"), 0.5},
                GrowthNode{QStringLiteral("到家"), 1}};
    in.catName = QStringLiteral("小橘");
    in.date = QDate(2024, 5, 18);
    in.weightG = 1250;
    return in;
}

} // namespace gvtest
