#pragma once
// The state of a module preview that moves on its own (the notice's rotating line): one object
// per module map on the canvas, kept while that map stays on the page and deleted with it, so
// its timers go with it. The drawing itself stays a function of the module: the state only
// poses the moving parts of the built tree.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

#include <QObject>

#include <memory>

namespace pc {

class PcPreviewState : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // At every build of the module's drawing (and when the page changes): start, restart or
    // stop what moves, from what the module holds.
    virtual void arm(const ojson::Value &module) = 0;
    // Puts the moving parts of a drawing of this module where they are now.
    virtual void pose(Node &root) const = 0;
    // A hidden canvas stops every timer; shown again, they start from a full period.
    virtual void setShown(bool shown) = 0;

Q_SIGNALS:
    // The pose changed: paint again (nothing to build).
    void posed();
};

// The state a module type needs, or none.
std::unique_ptr<PcPreviewState> pcPreviewStateFor(int type);

} // namespace pc
