#pragma once
// A still scene without animals, generated from a description, regenerated
// until it fits; closes with the image's address (an inline image is uploaded
// first) or with nothing.

#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

class QWidget;

QCoro::Task<std::optional<QString>> showSceneDialog(QWidget *context, qint64 no, QString visual);
