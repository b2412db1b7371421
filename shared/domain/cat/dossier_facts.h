#pragma once
// The choices the dossier header makes from the cat record and the panel's
// side lists: the pending litter and its day, the primary action, which fact
// stands last in the strip, the cat's public address and the death record.
// Pure functions; the header shows what they choose.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>
#include <utility>

namespace dossier_facts {

// The first of the cat's own plans whose status is 1 (waiting for the birth).
std::optional<QJsonObject> pregnancyPlan(const QList<QJsonObject> &ownPlans);
// Day of the pregnancy: the mating day is day 1; 0 without a plan, without a
// mating day, or for a mating day still to come.
qint64 pregnancyDay(const std::optional<QJsonObject> &plan, qint64 nowMs);

enum class PrimaryAction { registerSale, recordProduction, newPlan, saleInfo, price };
PrimaryAction primaryAction(const QJsonObject &record, bool pregnancyPlanExists);
QString primaryLabel(PrimaryAction action);

// The last cell of the fact strip, the first rule that applies.
enum class StateFact { pregnancy, plansUnread, offspringUnread, offspring, soldPrice, price };
StateFact stateFact(const QJsonObject &record, qint64 pregnancyDay, bool plansUnread, bool offspringUnread);

// "price" as the record holds it, empty for none; a price of "0" counts as none.
bool priced(const QJsonObject &record);

// The storefront address of the cat: the origin, "/cat/" and the id as one
// path segment (throws for an id that cannot be one).
QString publicLink(const QUrl &origin, const QString &catId);

// {"deceased_at", "deceased_reason"}: the picked day, else the sheet's start
// value; the reason trimmed.
QJsonObject deceasedBody(const QJsonValue &picked, qint64 startMs, const QString &reason);

// The tag ids of the record in its order ("id" read loosely, 0 when none);
// entries that are not maps are skipped.
QList<qint64> tagIds(const QJsonObject &record);
// A click on a tag chip: off when it was on, else on at the end.
void toggleTag(QList<qint64> &selection, qint64 id);

// The parent choices of the first page of the cat list: "— 未登记 —" first,
// then the cats of that sex in list order (`fallback` for a nameless one).
QList<std::pair<QString, QString>> parentChoices(const QList<QJsonObject> &cats, qint64 sex, const QString &fallback);
// The whole flat record (entries that are neither maps nor lists) with the two
// parent ids set from the chosen values (0 when a value is no integer).
QJsonObject parentBody(const QJsonObject &record, const QString &father, const QString &mother);
// Every entry of a record that is neither a map nor a list (nulls included): the
// start of a whole-record update.
QJsonObject scalarEntries(const QJsonObject &record);
// A chosen order over a list read again: the chosen addresses still in `stored`,
// in the chosen order, then the stored ones the choice did not know, in their order.
QStringList keptOrder(const QStringList &chosen, const QStringList &stored);

// The type text of a care record ("event_name", else "action_name") names a
// health matter: 疫苗, 驱虫, 体检, 就医, 洗澡, 美容, 补奶, 体重 or 饮食 anywhere in it.
bool isHealthRecord(const QJsonObject &record);

} // namespace dossier_facts
