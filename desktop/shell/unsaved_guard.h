#pragma once
// Asks about unsaved work (`unsaved::hold`, app/workbench/unsaved_work.h) before
// it would be lost: when a navigation leaves the stage view that holds it (a
// sub-tab, the rail, back, the palette, the assistant's jump) and when the
// window closes. "保存" stores each work in turn and lets go only once all are
// stored (a failed or held-back save stays, its own toast says why); "不保存"
// drops them; "留在这里", Escape and the barrier stay.

#include "desktop/app/workbench/unsaved_work.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

struct UnsavedPrompt {
    QString title;
    QString body;
};

UnsavedPrompt unsavedPromptFor(const QList<UnsavedWork> &works);

// True when the way out is free: nothing was pending, or it was stored or dropped.
QCoro::Task<bool> settleUnsaved(QWidget *window, QList<UnsavedWork> works);
