#include "desktop/features/retouch/retouch_area.h"

#include "desktop/app/retouch.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "shared/core/async/async.h"

#include <QWidget>

void registerRetouchArea()
{
    RetouchDesk::instance().openBatch = [](QWidget *context, const QList<QJsonObject> &cats, const QString &src) {
        async::detach(showRetouchBatch(context, cats, src));
    };
}
