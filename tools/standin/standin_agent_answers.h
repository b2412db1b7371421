#pragma once
// What the stand-in's assistant reads of the world: the records a request names (by its day,
// its amount, its words), and the answers to the questions the assistant panel offers, counted
// from the world's tables. No model: fixed rules over the words, and nothing acted on that the
// request did not name.

#include "tools/standin/standin_routes.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

namespace standin::agent {

// What a request says of the record it means: a day ("12月25日", "2026-12-25", "昨天"), an
// amount ("128.5元", "¥88", a lone number) and income or expense ("收入", "支出").
struct Asked {
    std::optional<QDate> day;
    std::optional<double> amount;
    std::optional<int> type; // 1 income, 0 expense
};
// A month and day without a year is the latest such day up to `today`.
Asked parseAsked(const QString &message, const QDate &today);

// The journal's records a request names. `named` is false when it names none at all (no day,
// no amount, no category or note of a record): then `records` holds the newest few, to choose
// from. Otherwise `records` are those that agree with everything it names, newest first.
struct Named {
    bool named = false;
    QList<QJsonObject> records;
};
Named journalRecordsNamed(State &state, const QString &message);
// A journal record as a person names it: its day, category, amount and note
// ("12月25日 零食 ¥128.50 · 冻干").
QString journalRecordName(State &state, const QJsonObject &record);

// The cats of the register whose names the message holds (a name inside a longer name that is
// also there counts once, as the longer one).
QList<QJsonObject> catsNamed(State &state, const QString &message);

// The answer to a question about the world the assistant can count, or none when the words
// ask none of them (the panel's quick prompts each have one).
std::optional<QString> worldAnswer(State &state, const QString &message);

} // namespace standin::agent
