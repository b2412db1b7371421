#pragma once
// The cat analytics ("catAnalytics"): the holding structure, the cats buyers
// looked at most, the breeding plans they look forward to, and, from the
// first 500 cats of the register, the births of six months, the varieties and
// the sexes. Each section loads in its own box.

#include "desktop/app/workbench/view_registry.h"

class QWidget;

QWidget *catAnalyticsView(QWidget *context, const ViewParams &params);
