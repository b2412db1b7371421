/*
 * Applies the caption cap to one input change, keeping, rejecting or truncating it according to
 * gvAcceptEdit and the composing state.
 */
#include "shared/domain/growth/gv_cap_formatter.h"

#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_desk_rules.h"

#include <algorithm>

GvEditValue GvCapFormatter::formatEditUpdate(const GvEditValue &before, const GvEditValue &after)
{
    if (after.composing() || gvAcceptEdit(before.text, after.text))
        return after;
    if (text::codePoints(before.text) >= kGvCaptionCap)
        return before;
    GvEditValue cut;
    cut.text = text::leftCodePoints(after.text, kGvCaptionCap);
    // Selection offsets count UTF-16 units, so they are clamped to size(), not to the cap.
    cut.selectionBase = std::min(after.selectionBase, cut.text.size());
    cut.selectionExtent = std::min(after.selectionExtent, cut.text.size());
    return cut;
}
