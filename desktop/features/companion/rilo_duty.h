#pragma once
// What the companion points out: a litter due within three days or overdue,
// to-dos overdue or due today, leads nobody has handled, cats on sale without
// recent photos, and an update of the program. Five sources are asked at once,
// each giving at most one duty; a source that fails gives none and says
// nothing. The duties come most important first.

#include "desktop/app/system/updater.h"
#include "desktop/features/companion/rilo_rig.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

struct DutyItem {
    QString key;   // the kind, for the said-today record ("due_soon", "update_" + build…)
    QString text;  // what the mascot says
    QString label; // its button
    std::optional<QString> view;
    std::optional<QString> targetId;
    int priority = 0;
    RiloState mood = RiloState::note;
    // Replaces going to `view` (the update's dialog), given the companion's widget.
    std::function<void(QWidget *context)> onGo;
};

namespace duty {
QCoro::Task<QList<DutyItem>> dueBreeding();
QCoro::Task<QList<DutyItem>> overdueTodos();
QCoro::Task<QList<DutyItem>> openLeads();
QCoro::Task<QList<DutyItem>> contentGaps();
QList<DutyItem> updateAvailable(const std::optional<UpdateInfo> &offered);

// The program's update dialog; the shell installs it (none: the update duty goes nowhere).
std::function<void(QWidget *context, const UpdateInfo &info)> &updateDialog();
} // namespace duty

// Every source at once, most important first; nothing, without a request,
// while the backend is not up.
QCoro::Task<QList<DutyItem>> scanDuty();
// Goes where the duty is handled, marking the visit as the companion's.
void gotoDuty(const DutyItem &item);
