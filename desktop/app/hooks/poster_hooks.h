#pragma once
// The AI poster dialog as other areas open it. The poster views install the
// opener when they start; until then opening does nothing.

#include <QString>
#include <QStringList>

#include <functional>
#include <qcoro/qcorotask.h>

class QWidget;

struct PosterDialogHook {
    using Opener = std::function<QCoro::Task<>(QWidget *context, qint64 catId, QString catName, QStringList photos)>;
    static Opener &opener();
};

// Opens the poster dialog for a cat; completes when it closes.
QCoro::Task<> showPosterDialog(QWidget *context, qint64 catId, QString catName, QStringList photos);
