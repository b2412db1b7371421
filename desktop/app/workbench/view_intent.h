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

// Which view of the stage an intent shows: its view id, its source and its "id" (else "name")
// parameter. Two intents of one view id with another "id" (the journal and a drill into it) are
// two views the stage keeps side by side; what the stage asks of the view in front (its filter,
// selection, search, reload) is the business of that one alone.
QString viewInstanceOf(const ViewIntent &intent);

struct PeekTarget {
    QString viewId;
    QString itemId;
    std::optional<QString> title;

    bool operator==(const PeekTarget &other) const = default;
};
