#pragma once
// The sheet that records one weighing of a cat, in grams, 斤 or kilograms. The
// unit chosen becomes the one every weight view shows.

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

// True when a weighing was saved; false when closed without saving, or refused for
// a read-only account.
QCoro::Task<bool> recordWeightSheet(QWidget *context, qint64 catId, QString catName);
