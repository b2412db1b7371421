#pragma once
// The unit of navigation: which view the stage shows, with what parameters and
// from where the switch came; and the record shown in the peek drawer.

#include "desktop/app/workbench/view_registry.h"

#include <QString>
#include <optional>

// `agent`: a jump asked for by the assistant, or a promoted peek; everything
// else in the program navigates as `rail`.
enum class ViewSource { rail, agent };

struct ViewIntent {
    QString viewId;
    ViewParams params;
    ViewSource source = ViewSource::rail;

    bool operator==(const ViewIntent &other) const = default;
};

struct PeekTarget {
    QString viewId;
    QString itemId;
    std::optional<QString> title;

    bool operator==(const PeekTarget &other) const = default;
};
