#pragma once
// Places on the workbench page and the stage that other parts of the program
// fill as they are built: the assistant panel at the right, the global drop
// layer and the upload dock over the page, the keyboard shortcuts, the update
// nudge, the companion mascot and the export dock over the stage, and the
// merchant onboarding dialog. Each is a factory set once at start; an empty
// one leaves its place empty. Factories get the controller and the widget to
// parent to, and return the widget to place (or nullptr).

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;
class WorkbenchController;

struct WorkbenchSlots {
    using Factory = std::function<QWidget *(WorkbenchController &controller, QWidget *parent)>;

    Factory agentPanel;     // right of the stage; hidden while the panel is off
    Factory quickDropLayer; // over the whole page
    Factory uploadDock;     // over the whole page, above the drop layer
    // Installs the page's keyboard shortcuts on `page`.
    std::function<void(WorkbenchController &controller, QWidget *page)> shortcuts;

    Factory updateNudge;     // over the stage
    Factory companion;       // over the whole stage, while shown
    Factory mediaExportDock; // over the stage, below the peek drawer

    // Opens the merchant onboarding dialog: completion mode when `complete`,
    // creation mode otherwise; completes when the dialog has closed.
    std::function<QCoro::Task<>(QWidget *context, bool complete)> onboarding;
};

WorkbenchSlots &workbenchSlots();
