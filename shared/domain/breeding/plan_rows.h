#pragma once
// The rows of the breeding plans list: the pair's title, the mating and due
// days (a gestation of 63 days when the record has none), the search label
// and when an empty first page means there are no plans at all.

#include <QJsonObject>
#include <QString>

// "糯米 × 可乐", with "母" and "父" for a missing name.
QString planRowTitle(const QJsonObject &plan);
// The dam's and the sire's names joined by one blank, for the list's own search.
QString planRowLabel(const QJsonObject &plan);
// "配种 10-01  ·  预产 12-03", one part when only one is known, "繁育配对" with neither.
QString planRowDates(const QJsonObject &plan);
// The list's query for a tab ("" all) and the typed search.
QJsonObject planListQuery(const QString &tab, const QString &search);
// Whether a plan belongs to a status tab: "" takes every plan, another tab the plans
// whose "status" (read loosely) is that number.
bool planMatchesStatus(const QJsonObject &plan, const QString &tab);
// An unfiltered first page that came back empty: the business has no plans.
bool planListIsEmpty(int page, const QJsonObject &query, int rows);
