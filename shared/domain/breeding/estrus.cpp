/*
 * Reads estrus cycles and mating logs as loose JSON objects and turns them into tags, titles,
 * counts and picks. Status codes 1, 2 and 3 mean monitoring, moved on to pregnancy and ended;
 * result codes 1, 2 and 3 mean pregnant, not pregnant and given up. Cycles are used in the order
 * given and not sorted, which matters to estrusRecentCycle, while logs are compared by their date.
 */
#include "shared/domain/breeding/estrus.h"

#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/breeding_age.h"

#include <QJsonArray>

namespace {

// Entries that are not objects are dropped, so a list made only of them counts as having no logs.
QList<QJsonObject> logsOf(const QJsonObject &answer)
{
    QList<QJsonObject> out;
    for (const QJsonValue &v : answer.value(QStringLiteral("mating_logs")).toArray())
        if (v.isObject())
            out << v.toObject();
    return out;
}

} // namespace

EstrusTag estrusStatus(const QJsonObject &c)
{
    switch (mapInt(c, QStringLiteral("status"))) {
    case 1:
        return {QStringLiteral("监测中"), EstrusTone::accent};
    case 2:
        return {QStringLiteral("已转孕期"), EstrusTone::violet};
    case 3:
        return {QStringLiteral("已结束"), EstrusTone::zinc400};
    default:
        return {QStringLiteral("—"), EstrusTone::zinc400};
    }
}

// The fallback still sets a tone because EstrusTag gives that field no default; callers go by the
// empty text.
EstrusTag estrusResult(const QJsonObject &c)
{
    switch (mapInt(c, QStringLiteral("result_type"))) {
    case 1:
        return {QStringLiteral("怀孕"), EstrusTone::emerald};
    case 2:
        return {QStringLiteral("空怀"), EstrusTone::rose};
    case 3:
        return {QStringLiteral("放弃"), EstrusTone::zinc500};
    default:
        return {QString(), EstrusTone::zinc500};
    }
}

// Uses the same codes as estrusStatus but a different fallback, "未知" in place of "—", so a new
// status code has to be added to both.
QString estrusStatusName(const QJsonObject &c)
{
    switch (mapInt(c, QStringLiteral("status"))) {
    case 1:
        return QStringLiteral("监测中");
    case 2:
        return QStringLiteral("已转孕期");
    case 3:
        return QStringLiteral("已结束");
    default:
        return QStringLiteral("未知");
    }
}

QString estrusTitle(const QJsonObject &c)
{
    const QString name = mapStr(c, QStringLiteral("mother_name"));
    return name.isEmpty() ? QStringLiteral("母猫 #") + mapStr(c, QStringLiteral("mother_id")) : name;
}

QString estrusDates(const QJsonObject &c)
{
    const QString start = mapDate(c, QStringLiteral("start_date"));
    const QString end = mapDate(c, QStringLiteral("end_date"));
    // Both branches are made QString because, with Qt's string builder switched on, the two
    // concatenations have different types that the conditional operator cannot join.
    return end.isEmpty() ? QString(QStringLiteral("开始 ") + start) : QString(start + QStringLiteral(" ~ ") + end);
}

EstrusCounts EstrusCounts::of(const QList<QJsonObject> &cycles)
{
    EstrusCounts n;
    for (const QJsonObject &c : cycles) {
        switch (mapInt(c, QStringLiteral("status"))) {
        case 1:
            ++n.monitoring;
            break;
        case 2:
            ++n.pregnant;
            break;
        case 3:
            ++n.ended;
            break;
        default:
            break;
        }
        // Counted apart from the status: a cycle with status 2 and result 1 raises both pregnant
        // and confirmed, so the four counters need not add up to the number of cycles.
        if (mapInt(c, QStringLiteral("result_type")) == 1)
            ++n.confirmed;
    }
    return n;
}

QList<std::pair<QString, QString>> estrusMotherChoices(const QList<QJsonObject> &cats, const QDate &today)
{
    QList<std::pair<QString, QString>> out;
    // The limit of 200 applies to the cats looked at, not to the choices found.
    for (qsizetype i = 0; i < cats.size() && i < 200; ++i) {
        const QJsonObject &cat = cats.at(i);
        if (mapInt(cat, QStringLiteral("sex")) != 2 || !breeding_age::breedable(cat, today))
            continue;
        out.append({mapStr(cat, QStringLiteral("id")), mapStr(cat, QStringLiteral("name"), QStringLiteral("母猫"))});
    }
    return out;
}

std::optional<QJsonObject> estrusRecentCycle(const QList<QJsonObject> &cycles, qint64 nowMs)
{
    // A cycle being monitored wins wherever it stands in the list and however old it is.
    for (const QJsonObject &c : cycles)
        if (mapInt(c, QStringLiteral("status")) == 1)
            return c;
    if (cycles.isEmpty())
        return std::nullopt;
    // Only the first cycle is considered from here on, so the caller's order decides which one
    // that is.
    const QJsonObject &first = cycles.first();
    const qint64 end = mapInt(first, QStringLiteral("end_date"));
    const qint64 ref = end >= 1 ? end : mapInt(first, QStringLiteral("start_date"));
    // A gap of 60 days and 23 hours counts as 60 and is kept; 61 full days are too many. A date
    // still ahead gives zero or a negative count and is kept as well.
    const qint64 days = (nowMs - ref) / 86'400'000; // whole days, cut toward zero
    if (days <= 60)
        return first;
    return std::nullopt;
}

bool estrusHasLogs(const QJsonObject &answer)
{
    return !logsOf(answer).isEmpty();
}

std::optional<QJsonObject> estrusNewestLog(const QJsonObject &answer)
{
    std::optional<QJsonObject> newest;
    // The strict comparison lets the earlier entry win a tie: of dates 5, 9, 9 the second log is
    // returned.
    for (const QJsonObject &log : logsOf(answer))
        if (!newest || mapInt(log, QStringLiteral("record_date")) > mapInt(*newest, QStringLiteral("record_date")))
            newest = log;
    return newest;
}
