#pragma once
// What the desk's re-render of a growth-editor work runs on: the speech engine
// of the voice list and the re-render of the stored document. The live tools
// run over the growth editor's own services for the current merchant; tests
// put their own in `GrowthVideoDesk::rerenderTools()`.

#include "shared/core/gv4/export/gv_exporter.h"

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

struct GvRerenderTool {
    virtual ~GvRerenderTool() = default;
    // The voice list's speech engine; "tencent" without a list.
    virtual QCoro::Task<QString> engine() = 0;
    // `GvRerender::run`: none when the work has no editable document.
    virtual QCoro::Task<std::optional<GvExportResult>> run(qint64 catId, qint64 projectId,
                                                           std::optional<QString> dropAsset, QString engine,
                                                           int minClips) = 0;
};

// The tools over `GeDeskServices::current()`.
std::unique_ptr<GvRerenderTool> gvLiveRerenderTool();
