/*
 * Hooks the treatment desk into the application with one call. The room page reaches its print
 * dialog through a replaceable function, the assistant's chat gets a card builder for two tools,
 * and the workbench gets a builder for the desk view.
 */
#include "desktop/features/treatment/treatment_area.h"

#include "desktop/app/assistant/agent_cards.h"
#include "desktop/app/workbench/view_registry.h"
#include "desktop/features/treatment/tx_agent_cards.h"
#include "desktop/features/treatment/tx_desk_view.h"
#include "desktop/features/treatment/printing/tx_print_room_dialog.h"
#include "desktop/features/treatment/room/tx_room_page.h"
#include "shared/core/async/async.h"

void registerTreatmentArea()
{
    TxRoomPage::printRoomOpener() = [](TxRoomPage *page, const QString &roomName, const QList<TxCat> &cats,
                                       const std::optional<TreatmentRecipe> &recipe,
                                       const QMap<qint64, double> &weights, int days, int timesPerDay,
                                       std::optional<int> daysMin) {
        TxPrintRoomInput in{page->desk(), roomName, cats, recipe, weights, days, timesPerDay, daysMin};
        async::detach(showTxPrintRoomDialog(page, in));
    };
    // TxAgentCards::of compares against these same two names, and a tool it doesn't know gets no
    // card.
    for (const char *tool : {"create_treatment", "read_treatment_prescription"})
        AgentCards::add(QString::fromLatin1(tool), &TxAgentCards::widgetOf);
    // txAgentGo dispatches to this view name, so both strings must stay equal.
    registerViewBuilder(QStringLiteral("treatment"),
                        [](QWidget *context, const ViewParams &params) -> QWidget * {
                            return new TreatmentDeskView(params, context);
                        });
}
