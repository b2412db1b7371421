#pragma once
// How the customer views read a customer record of "/api/admin/users": its
// name, pets, kind and tags, the list's tab rules, the row's texts, relative
// days, money and the detail's phone mask, points ledger and timeline. Every
// key is read loosely (missing keys, numbers as text and texts as numbers all
// read); nothing here throws.

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace customers {

// "user_name", else "nickname", else "phone", else "客户".
QString userName(const QJsonObject &customer);
// The map entries of "cats", in order; nothing when "cats" is not a list.
QList<QJsonObject> userCats(const QJsonObject &customer);
// The customers among `customers` whose file binds the cat as a pet: the cat's 家长, in the
// order given (the dossier's deal tab names them, as the customer's file names the pet).
QList<QJsonObject> parentsOfPet(const QList<QJsonObject> &customers, qint64 catId);
// Has a pet, or carries the "parent" tag.
bool isParent(const QJsonObject &customer);

// The colour a kind is shown in, resolved against the theme by the views.
enum class KindTone { gold, primary, emerald, faint };
struct CustomerKind {
    QString key; // "parent", "member", "lead", "visitor"
    QString label;
    KindTone tone = KindTone::faint;
};
CustomerKind custKind(const QJsonObject &customer);
// 0 "普通", 1 "金卡", 2 and 3 "黑钻", any other "会员".
QString levelLabel(qint64 level);
// The labels of the known tags other than "parent": "买过用品", then "储值客户".
QStringList extraTags(const QJsonObject &customer);
// The list's group heading of a kind key; an unknown key is its own label.
QString groupLabel(const QString &kindKey);
const QStringList &groupOrder();

// The list's filter tabs: (key, label), the tag tabs only when tags are supported.
QList<std::pair<QString, QString>> filterTabs(bool tagsSupported);
// What a tab asks the service for: "tag" for the two tag tabs, nothing otherwise.
QJsonObject serverFilter(const QString &key);
// Whether a loaded row belongs under a tab (also the tab counts).
bool rowMatches(const QJsonObject &customer, const QString &key);
// The first unfiltered, unsearched page came back empty: the merchant has no customer yet.
bool noCustomers(int page, const QJsonObject &query, qsizetype rows);

// The list row's subtitle parts joined with " · ".
QString rowSubtitle(const QJsonObject &customer, const QDateTime &now);

// "今天", "昨天", "N 天前", "N 个月前", or the text itself (older, or unreadable).
QString rel(const QString &text, const QDateTime &now);
// A number as it is; anything else read as a trimmed decimal text; 0 otherwise.
double num(const QJsonValue &value);
// "¥1,234.50", "¥1,200", "−¥3,000" (U+2212), "¥0".
QString yuan(double x);

// An 11-digit number kept as its first three and last four digits around " **** ".
QString maskPhone(const QString &text);

// Point ledger types: label, theme colour and glyph of a type.
enum class PointTone { emerald, accent, zinc500, amber, zinc400 };
struct PointType {
    QString key; // "earn", "spend", "expire", "refund", "other"
    QString label;
    PointTone tone = PointTone::zinc400;
};
PointType pointType(const QString &type);
// A ledger entry's "type", "earn" when missing or empty.
QString entryType(const QJsonObject &entry);
// "+" for earn and refund, "−" otherwise, then the magnitude of "points".
QString pointsAmount(const QJsonObject &entry);

// A pet's category label: 0 "成长中", 1 "待售", 2 "现役种猫", 4 "已退役", 5 "已有家长"; else empty.
QString petCategoryLabel(qint64 category);

struct TimelineEntry {
    QString date;
    QString title;
    QString detail;
    bool operator==(const TimelineEntry &) const = default;
};
// Last visit, booking and registration, newest first by their date texts.
QList<TimelineEntry> events(const QJsonObject &customer);
// Visited, last visit given, or any "reserved_at" (the text "0" counts).
bool hasInteraction(const QJsonObject &customer);
// The hero's line: registration, last visit and booking joined with " · ".
QString heroDates(const QJsonObject &customer, const QDateTime &now);
// A timeline date shown without "yyyy-" during that year.
QString timelineDate(const QString &date, int currentYear);
// The figures card gives way to "暂无消费与积分记录".
bool factsEmpty(const QJsonObject &customer);

// The detail's tabs: (key, label, count); "acts" only with interactions.
struct DetailTab {
    QString key;
    QString label;
    std::optional<int> count;
};
QList<DetailTab> detailTabs(const QJsonObject &customer, int ledgerCount);
// The tab shown for a stored key: that tab when it exists, else "overview".
QString shownTab(const QList<DetailTab> &tabs, const QString &selected);

// Inputs of the actions on a customer.
// The points typed: a non-zero whole number, a leading sign allowed.
std::optional<qint64> pointsInput(const QString &text);
// The balance amount typed, as sent with two decimals; none when it does not
// read or does not come to at least 0.01.
std::optional<QString> balanceAmount(const QString &text);
// The choices of the bind sheet: the cats not yet bound, (id text, name).
QList<std::pair<QString, QString>> bindChoices(const QList<QJsonObject> &cats, const QJsonObject &customer);
// The choices of the level sheet: "普通(清除等级)" first, then each level.
QList<std::pair<QString, QString>> levelChoices(const QList<QJsonObject> &levels);

} // namespace customers
