#pragma once
// The pregnancy board ("pregnancy"): the mothers pregnant now (plans in status
// 1), each with its progress through gestation and its due tag, under four
// counters. A card opens the plan's detail. The board only reads.

#include "desktop/app/workbench/view_registry.h"

#include <QColor>
#include <QJsonObject>

class QWidget;

QWidget *pregnancyView(QWidget *context, const ViewParams &params);
// The board built from a loaded list at `nowMs`.
QWidget *pregnancyBoard(const QList<QJsonObject> &plans, qint64 nowMs);
// One pregnant plan's card.
QWidget *pregCard(const QJsonObject &plan, qint64 nowMs);
// The 8-px progress bar: a faint track filled from the left to `fraction`.
QWidget *pregProgress(const QColor &color, double fraction);
