#pragma once
// Marking a buyer lead handled, with an optional follow-up note: the leads
// view's "处理". True when the sheet saved (the view then reloads its list
// and summary).

#include <QJsonObject>

#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<bool> handleLead(QWidget *context, QJsonObject lead);
