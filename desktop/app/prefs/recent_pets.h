#pragma once
// The pets picked last on this machine, and the last group of several picked
// together, offered as quick picks by the record and reminder forms. Kept in two
// preferences; every call reads them again.
//
// Stored form of the list: entries "<id>:<name>:<thumb>" joined by "|", most
// recent first, at most 12; name and thumbnail escape "\" as "\\", ":" as "\c"
// and "|" as "\p". The group: its ids joined by ",", empty after a single pick.

#include <QJsonObject>
#include <QList>
#include <QString>

struct RecentPet {
    qint64 id = 0; // above 0
    QString name;
    QString thumb; // may be empty

    // {"id", "name", "thumb"}, the form the forms hold their picked cats in.
    QJsonObject toCat() const;
    bool operator==(const RecentPet &) const = default;
};

class RecentPets {
public:
    static constexpr int kMaxRecent = 12;

    static QList<RecentPet> load();
    // Remembers a pick of cat maps ({"id", "name", "thumb"}); maps without a
    // usable id are skipped, and a pick without any changes nothing.
    static void record(const QList<QJsonObject> &cats);
    // The pets of the last group still in the list; empty when fewer than two remain.
    static QList<RecentPet> lastCombo();

    // The stored forms (exposed for the round-trip rules).
    static QString encode(const QList<RecentPet> &pets);
    static QList<RecentPet> decode(const QString &stored);
};
