/*
 * Reduces an edited growth segment to its differences, filed under the key of the found segment.
 */
#include "shared/domain/growth/gv_seg_patch.h"

GvSegPatch GvSegPatch::of(const GrowthSegCfg &found, const GrowthSegCfg &edited, const GvSegTiming &base,
                          const std::optional<GrowthCaption> &caption)
{
    GvSegPatch p;
    p.key = found.key;
    // One changed number stores all three, because timing is a single optional.
    if (edited.dur != base.dur || edited.trimStart != base.trimStart || edited.speed != base.speed)
        p.timing = GvSegTiming{edited.dur, edited.speed, edited.trimStart};
    if (edited.mute != found.mute)
        p.mute = edited.mute;
    if (edited.caption.position != found.caption.position)
        p.position = edited.caption.position;
    p.caption = caption;
    return p;
}
