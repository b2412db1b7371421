#pragma once
// What the segment dialog changed in one segment, and nothing else: applying
// a patch never overwrites a value the user left alone.

#include "shared/domain/growth/growth_config.h"

#include <optional>

struct GvSegTiming {
    double dur = 0;
    double speed = 1;
    double trimStart = 0;
};

struct GvSegPatch {
    QString key;
    std::optional<GvSegTiming> timing;
    std::optional<bool> mute;
    std::optional<QString> position;
    std::optional<GrowthCaption> caption;

    bool empty() const { return !timing && !mute && !position && !caption; }

    // `base` is the edited copy's timing right after the dialog filled its
    // defaults, so an untouched default duration makes no timing change.
    static GvSegPatch of(const GrowthSegCfg &found, const GrowthSegCfg &edited, const GvSegTiming &base,
                         const std::optional<GrowthCaption> &caption);
};
