#pragma once
// The frame every framed module preview shares (the pet modules and the statistics strip):
// the module's own palette handed down to its content, its outer gaps and side inset, its
// background, its header, and, when the frame manages states, a state box in place of the
// body while the content is loading, empty or failed.

#include "desktop/features/storefront/pc_module_state.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <functional>

namespace pc {

struct PcModuleShellParams {
    ojson::Value module; // {type, key, name, object, list}
    QString status;      // "idle", "loading", "success" or "error"
    int itemCount = 0;
    bool manageStates = false;
    QString layout;
    ojson::Value cardRatio = qint64(106);
    int rows = 1; // not read: the frame's skeleton is one row
    ojson::Value railCardWidth = qint64(216);
    QString emptyTitle = kPcEmptyTitle;
    QString emptyHint = kPcEmptyHint;
    std::optional<PcEmptyAction> emptyAction = pcDefaultEmptyAction();
    QString errorTitle = kPcErrorTitle;
    QString errorHint = kPcErrorHint; // the error box always shows its own hint
};

// What the frame derives from its parameters on every build.
struct PcModuleShellInfo {
    QString state;
    bool isStateBox = false;
    std::optional<QColor> background; // none: transparent
    storefront::ModuleSpacing spacing;
    storefront::PcPalette palette;
};
PcModuleShellInfo pcModuleShellInfo(const PcModuleShellParams &params, const PcScope &scope);

// The module's body is built by `body` with the module's scope and the width inside the
// inset (none when unbounded). `width` is the width the frame will be laid out in.
using PcBodyBuilder = std::function<NodeP(const PcScope &scope, std::optional<qreal> width)>;
NodeP pcModuleShell(const PcModuleShellParams &params, const PcScope &scope, const PcBodyBuilder &body,
                    std::optional<qreal> width = std::nullopt);

} // namespace pc
