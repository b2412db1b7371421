/*
 * Fills three hooks of the shared RetouchDesk object and adds one card builder to AgentCards. Code
 * elsewhere reaches the retouch views through these, so registerRetouchArea has to run before a
 * hook is called or a tool result is shown.
 */
#include "desktop/features/retouch/retouch_area.h"

#include "desktop/app/assistant/agent_cards.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_agent_card.h"
#include "desktop/features/retouch/retouch_batch.h"
#include "desktop/features/retouch/retouch_dialog.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "shared/core/async/async.h"

#include <QWidget>

void registerRetouchArea()
{
    RetouchDesk::instance().openBatch = [](QWidget *context, const QList<QJsonObject> &cats, const QString &src) {
        // The hook returns at once; the dialog's coroutine runs on by itself.
        async::detach(showRetouchBatch(context, cats, src));
    };
    RetouchDesk::instance().openSingle = [](QWidget *context, QString url, std::optional<qint64> catId, QString catName,
                                            QString sourceTag, QString src) {
        // The texts arrive by value and are moved into the source, so the detached dialog does not
        // depend on the caller's strings.
        RetouchSource source{std::move(url), catId, std::move(catName), std::move(sourceTag)};
        async::detach(showRetouchDialog(context, std::move(source), std::move(src)));
    };
    RetouchDesk::instance().hoverAction = [](QWidget *tile, std::function<void()> onRetouch,
                                             std::function<void()> onView, bool compact) -> QWidget * {
        return new RetouchHoverAction(tile, std::move(onRetouch), std::move(onView), compact);
    };
    // The assistant's retouch tool shows its result as this area's card; a
    // result the card cannot show gets no card at all.
    AgentCards::add(QStringLiteral("retouch_pet_photo"), [](const QString &, const QJsonValue &result) -> QWidget * {
        // Checked before the conversion, because toObject turns a value that is not an object into
        // an empty one without any error.
        if (!RetouchAgentCard::canRender(result))
            return nullptr;
        return new RetouchAgentCard(result.toObject());
    });
}
