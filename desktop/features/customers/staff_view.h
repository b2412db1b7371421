#pragma once
// The staff view ("staff"): the organisation's members with their roles, the
// counts by role and the reference table of what each role may do.

#include "desktop/app/workbench/view_registry.h"

#include <QJsonObject>

class QWidget;

QWidget *memberRow(const QJsonObject &member, bool last);
QWidget *staffView(QWidget *context, const ViewParams &params);
