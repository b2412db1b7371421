#pragma once
// The account-positioning wizard: archetype, search keywords, cadence, shooting
// time, platforms, on-camera and the content pillars per ten posts, saved with
// one PUT of "/api/admin/content/account-plan"; the persona's on-camera flag and
// platform then follow it. "保存定位" is offered only once the plan has loaded.

#include <qcoro/qcorotask.h>

class QWidget;

// True only when the plan was saved.
QCoro::Task<bool> showAccountPlanWizard(QWidget *context);
