/*
 * Turns a cat record and its side lists into small decisions, and builds the request bodies that
 * write changes back. Nothing is kept between calls, so each result depends on the arguments
 * alone, apart from toggleTag, which edits the caller's list. A plan found by pregnancyPlan gives
 * pregnancyDay its input, that day leads the rules in stateFact, and whether a plan exists steers
 * primaryAction. Fields go through the loose map readers rather than direct casts.
 */
#include "shared/domain/cat/dossier_facts.h"

#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/pregnancy_days.h"

#include <QRegularExpression>

#include <cmath>

namespace dossier_facts {

std::optional<QJsonObject> pregnancyPlan(const QList<QJsonObject> &ownPlans)
{
    for (const QJsonObject &plan : ownPlans)
        if (mapInt(plan, QStringLiteral("status")) == 1)
            return plan;
    return std::nullopt;
}

qint64 pregnancyDay(const std::optional<QJsonObject> &plan, qint64 nowMs)
{
    if (!plan)
        return 0;
    return pregnancy::ofPlan(*plan, pregnancy::dayOfNow(nowMs)).day;
}

// Category decides first; sex and the plan matter only for 2 and 3. Category 2 with sex 2 and a
// waiting plan gives recordProduction, while the same record with sex 1 gives newPlan even if a
// plan is passed as existing.
PrimaryAction primaryAction(const QJsonObject &record, bool pregnancyPlanExists)
{
    const qint64 category = mapInt(record, QStringLiteral("category"));
    switch (category) {
    case 1:
        return PrimaryAction::registerSale;
    case 2:
    case 3:
        return mapInt(record, QStringLiteral("sex")) == 2 && pregnancyPlanExists ? PrimaryAction::recordProduction
                                                                                 : PrimaryAction::newPlan;
    case 5:
        return PrimaryAction::saleInfo;
    default:
        return PrimaryAction::price;
    }
}

QString primaryLabel(PrimaryAction action)
{
    switch (action) {
    case PrimaryAction::registerSale:
        return QStringLiteral("登记成交");
    case PrimaryAction::recordProduction:
        return QStringLiteral("记录生产");
    case PrimaryAction::newPlan:
        return QStringLiteral("新建繁育计划");
    case PrimaryAction::saleInfo:
        return QStringLiteral("补成交信息");
    // Leaves the switch for the shared return below, which also covers a value outside the enum.
    // Without a default, compilers can warn when a new enumerator has no label.
    case PrimaryAction::price:
        break;
    }
    return QStringLiteral("定价");
}

StateFact stateFact(const QJsonObject &record, qint64 pregnancyDay, bool plansUnread, bool offspringUnread)
{
    // A known day wins even when plansUnread is set; the unread state matters only while no day
    // can be shown.
    if (pregnancyDay > 0)
        return StateFact::pregnancy;
    if (plansUnread)
        return StateFact::plansUnread;
    const qint64 category = mapInt(record, QStringLiteral("category"));
    if ((category == 2 || category == 3) && mapInt(record, QStringLiteral("sex")) == 1)
        return offspringUnread ? StateFact::offspringUnread : StateFact::offspring;
    if (category == 5)
        return StateFact::soldPrice;
    return StateFact::price;
}

bool priced(const QJsonObject &record)
{
    const QString price = mapStr(record, QStringLiteral("price"));
    // The comparison is on text, so only an empty string or exactly "0" means no price.
    return !price.isEmpty() && price != u"0";
}

QString publicLink(const QUrl &origin, const QString &catId)
{
    QString base = origin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::StripTrailingSlash);
    return base + QStringLiteral("/cat/") + net::pathSegment(catId);
}

QJsonObject deceasedBody(const QJsonValue &picked, qint64 startMs, const QString &reason)
{
    qint64 at = startMs;
    // Anything but a JSON number, including null or undefined, keeps startMs. A fractional number
    // is cut towards zero.
    if (picked.isDouble())
        at = qint64(picked.toDouble());
    return QJsonObject{{"deceased_at", at}, {"deceased_reason", text::trim(reason)}};
}

QList<qint64> tagIds(const QJsonObject &record)
{
    QList<qint64> out;
    for (const QJsonValue &t : record.value(QStringLiteral("tags")).toArray())
        if (t.isObject()) {
            const qint64 id = mapInt(t.toObject(), QStringLiteral("id"));
            // Keeps the first of repeated ids. Several maps without an id collapse into a single
            // 0.
            if (!out.contains(id))
                out << id;
        }
    return out;
}

void toggleTag(QList<qint64> &selection, qint64 id)
{
    // removeAll returns how many it removed, so the id is appended only when none was there. A
    // repeated id is cleared completely by one click.
    if (!selection.removeAll(id))
        selection << id;
}

QList<std::pair<QString, QString>> parentChoices(const QList<QJsonObject> &cats, qint64 sex, const QString &fallback)
{
    // The "0" of this first entry is what parentBody parses to 0, so choosing it clears that
    // parent.
    QList<std::pair<QString, QString>> out{{QStringLiteral("0"), QStringLiteral("— 未登记 —")}};
    for (const QJsonObject &c : cats)
        if (mapInt(c, QStringLiteral("sex")) == sex)
            out.append({QString::number(mapInt(c, QStringLiteral("id"))), mapStr(c, QStringLiteral("name"), fallback)});
    return out;
}

QJsonObject scalarEntries(const QJsonObject &record)
{
    QJsonObject body;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!it.value().isObject() && !it.value().isArray())
            body.insert(it.key(), it.value());
    return body;
}

QStringList keptOrder(const QStringList &chosen, const QStringList &stored)
{
    QStringList out;
    // With chosen c, x, a and stored a, b, c this pass yields c, a: x is no longer stored. The
    // next pass adds b. Both passes check `out`, so duplicates in either list appear once.
    for (const QString &u : chosen)
        if (stored.contains(u) && !out.contains(u))
            out << u;
    for (const QString &u : stored)
        if (!out.contains(u))
            out << u;
    return out;
}

QJsonObject parentBody(const QJsonObject &record, const QString &father, const QString &mother)
{
    // The copy may already hold old parent ids; the inserts below must follow it so that they
    // replace them.
    QJsonObject body = scalarEntries(record);
    auto parse = [](const QString &v) {
        bool ok = false;
        // Base 10 is fixed, so " 12 " gives 12, while "0x1F", an empty text or a number too large
        // for 64 bits gives 0.
        const qint64 n = text::trim(v).toLongLong(&ok, 10);
        return ok ? n : 0;
    };
    body.insert(QStringLiteral("father_id"), parse(father));
    body.insert(QStringLiteral("mother_id"), parse(mother));
    return body;
}

bool isHealthRecord(const QJsonObject &record)
{
    // Static, so the pattern is compiled once and reused by later calls.
    static const QRegularExpression words(QStringLiteral("疫苗|驱虫|体检|就医|洗澡|美容|补奶|体重|饮食"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QString type = mapStr(record, QStringLiteral("event_name"));
    // action_name is read only when event_name is empty; a filled event_name without a health word
    // gives false whatever action_name says.
    if (type.isEmpty())
        type = mapStr(record, QStringLiteral("action_name"));
    return words.match(type).hasMatch();
}

} // namespace dossier_facts
