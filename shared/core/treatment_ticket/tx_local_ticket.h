#pragma once
// A recipe's ticket made on the spot, without the service: for printing and
// previews before a plan exists.

#include "shared/data/services/treatment/api_tx_repo.h"
#include "shared/domain/treatment/rx_item.h"
#include "shared/domain/treatment/treatment_recipe.h"
#include "shared/domain/treatment/treatment_settings.h"
#include "shared/domain/treatment/treatment_ticket.h"

#include <QDate>
#include <QList>
#include <optional>

// One cat of the room with the weight its doses were worked out for.
struct TxTicketPick {
    TxCat cat;
    std::optional<double> kg;
    QList<RxItem> lines;
};

// `today` is the Beijing day (TreatmentDates::beijingToday() when not given).
TreatmentTicket txLocalTicket(const QList<TxTicketPick> &picks, qint64 days, std::optional<qint64> leastDays,
                              const TreatmentRecipe &recipe, const ApiTxRepo &repo,
                              const TreatmentSettings &settings, qint64 timesPerDay,
                              std::optional<QDate> today = std::nullopt);
