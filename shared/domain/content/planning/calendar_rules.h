#pragma once
// The content calendar's arithmetic and texts that need no widget: day keys,
// the month's range and grid, month steps, the dots of a day, the labels of
// the account archetypes and the toast of a month generation.

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace calendar {

// "2025-03-07" from a year, a month and a day (two digits each for month and day).
QString dateKey(int year, int month, int day);
// The first and the last day of a month as keys (December ends on the 31st).
std::pair<QString, QString> monthRange(int year, int month);
// The empty cells before the 1st when weeks start on Monday (0 for a Monday, 6 for a Sunday).
int leadingCells(int year, int month);
// The month `delta` months away, across years.
std::pair<int, int> shiftMonth(int year, int month, int delta);
// "2025-12" for the month before January 2026.
QString prevMonthKey(int year, int month);
// "yyyy-MM" of a month.
QString monthKey(int year, int month);

// A field of an item or a form as text: texts as they are, whole numbers without a decimal point,
// other numbers as Qt writes them, "true"/"false"; anything else (null, missing, a list) empty.
QString fieldText(const QJsonValue &v);

// The sources of the first three items of a day that are not skipped, in order.
QStringList dotSources(const QList<QJsonObject> &dayItems);
// "主理人 IP 号" and its kin; any other archetype as it is.
QString archetypeLabel(const QString &archetype);
// The toast after a month generation, from its reply.
QString generatedToast(const QJsonObject &reply);

} // namespace calendar
