#pragma once
// Estrus cycles: the tags and texts of the cycles view, its counters, the
// female cats offered by the new-cycle form, and what the plan form reads of a
// dam's cycles (the current or recent one within 60 days, the newest mating
// log). The time is an argument.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

enum class EstrusTone { accent, violet, zinc400, emerald, rose, zinc500 };
struct EstrusTag {
    QString text;
    EstrusTone tone;
};
EstrusTag estrusStatus(const QJsonObject &cycle);
EstrusTag estrusResult(const QJsonObject &cycle); // empty text: no tag
// "监测中", "已转孕期", "已结束", else "未知" (the plan form's names).
QString estrusStatusName(const QJsonObject &cycle);
// "mother_name", or "母猫 #" and "mother_id".
QString estrusTitle(const QJsonObject &cycle);
// "start ~ end", or "开始 " and the start.
QString estrusDates(const QJsonObject &cycle);

struct EstrusCounts {
    int monitoring = 0, pregnant = 0, ended = 0, confirmed = 0;
    static EstrusCounts of(const QList<QJsonObject> &cycles);
};

// The form's choices: the female cats among the first 200 that may be bred on `today`
// (`breeding_age::breedable`), (id text, name or "母猫").
QList<std::pair<QString, QString>> estrusMotherChoices(const QList<QJsonObject> &cats, const QDate &today);

// The cycle the plan form points out: the first one monitoring, else the first
// when it ended (or, still open, started) at most 60 whole days before now.
std::optional<QJsonObject> estrusRecentCycle(const QList<QJsonObject> &cycles, qint64 nowMs);
// The newest mating log of a "mating-logs" answer, by "record_date".
std::optional<QJsonObject> estrusNewestLog(const QJsonObject &answer);
bool estrusHasLogs(const QJsonObject &answer);
