#pragma once
// Tells the user that a followed growth video ended: a toast of 8 s with
// "去看看", which opens the growth-video desk on that task's cat. Nothing for
// samples, cancelled, gone or still active tasks, nor while that very desk view
// is on stage.

#include <QString>
#include <functional>

struct GrowthTaskEnd;
class WorkbenchController;
struct ToastOptions;

struct GrowthTaskPresenterHooks {
    // The program's own when not set: the current controller, a toast on the
    // active window, the wall clock.
    std::function<WorkbenchController *()> controller;
    std::function<void(const QString &text, const ToastOptions &options)> toast;
    std::function<qint64()> nowMs;
};

void presentGrowthTaskEnded(const GrowthTaskEnd &end);
void presentGrowthTaskEnded(const GrowthTaskEnd &end, const GrowthTaskPresenterHooks &hooks);
