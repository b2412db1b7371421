/*
 * Fills a ticket from a recipe, the shop's settings and the picked cats, without a request to the
 * service. The ticket-wide fields come first, then one cat per pick in the order given. Dose lines
 * are taken over as they are; nothing is calculated here.
 */
#include "shared/core/treatment_ticket/tx_local_ticket.h"

#include "shared/core/text/text.h"
#include "shared/domain/treatment/treatment_dates.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

TreatmentTicket txLocalTicket(const QList<TxTicketPick> &picks, qint64 days, std::optional<qint64> leastDays,
                              const TreatmentRecipe &recipe, const ApiTxRepo &repo,
                              const TreatmentSettings &settings, qint64 timesPerDay, std::optional<QDate> today)
{
    // Read once, so the issue date, start date and hand-typed weights agree even around midnight.
    const QDate day = today ? *today : TreatmentDates::beijingToday();
    // The caller's minimum wins, then the recipe's, then its maximum; the result never exceeds the
    // maximum. With daysMax 7, a wish for 9 becomes 7.
    const qint64 least = std::min(leastDays ? *leastDays : recipe.daysMin.value_or(recipe.daysMax), recipe.daysMax);

    TreatmentTicket t;
    QStringList names;
    for (const TreatmentRecipeItem &item : recipe.items)
        names.append(item.name);
    t.title = names.join(QStringLiteral(" + "));
    t.recipeName = recipe.name;
    t.reason = recipe.reason;
    t.note = recipe.note;
    t.tail = settings.ticketTail;
    t.merchantName = repo.merchantName();
    t.ownerName = repo.ownerName();
    t.issuedOn = day;
    t.startOn = day;
    t.days = days;
    // Set only for a real range: least 5 with 7 days sets it, with 5 days it stays empty.
    if (least < days)
        t.daysMin = least;
    t.timesPerDay = timesPerDay;

    const bool withFeature = settings.featureGroup && !text::trim(*settings.featureGroup).isEmpty();
    for (const TxTicketPick &pick : picks) {
        const TreatmentOverviewRow &row = pick.cat.row;
        TreatmentTicketCat c;
        c.catId = row.catId;
        c.name = row.name;
        c.sex = row.sex;
        c.catNo = pick.cat.catNo;
        if (withFeature)
            c.feature = pick.cat.feature();
        if (row.room)
            c.room = row.room->name;
        if (pick.kg) {
            TreatmentCatWeight w;
            w.kg = *pick.kg;
            // A weight typed by hand counts as weighed today.
            const bool recorded = row.weight && std::abs(row.weight->kg - *pick.kg) < 0.001;
            // With 4.2 on record, a pick of 4.2 keeps the recorded date, while 4.5 gets today's.
            // The tolerance absorbs rounding in the decimals.
            w.at = recorded ? row.weight->at : std::optional<QDate>(day);
            w.stale = false;
            c.weight = w;
        }
        c.rx = pick.lines;
        // One line without a valid dose marks the whole cat; a cat without lines is not marked.
        c.zero = std::any_of(pick.lines.begin(), pick.lines.end(), [](const RxItem &r) { return r.zero; });
        t.cats.append(std::move(c));
    }
    return t;
}
