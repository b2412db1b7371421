#include "desktop/features/retouch/retouch_area.h"

#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "shared/core/async/async.h"

#include <QWidget>

void registerRetouchArea()
{
    RetouchDesk::instance().openBatch = [](QWidget *context, const QList<QJsonObject> &cats, const QString &src) {
        async::detach(showRetouchBatch(context, cats, src));
    };
    RetouchDesk::instance().openSingle = [](QWidget *context, QString url, std::optional<qint64> catId, QString catName,
                                            QString sourceTag, QString src) {
        RetouchSource source{std::move(url), catId, std::move(catName), std::move(sourceTag)};
        async::detach(showRetouchDialog(context, std::move(source), std::move(src)));
    };
    RetouchDesk::instance().hoverAction = [](QWidget *tile, std::function<void()> onRetouch,
                                             std::function<void()> onView) -> QWidget * {
        return new RetouchHoverAction(tile, std::move(onRetouch), std::move(onView), true);
    };
}
