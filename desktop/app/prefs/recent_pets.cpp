/*
 * Turns picks of pets into two stored texts and back. `record` puts the new pick in front of the
 * list that `load` decodes, while the group is stored as ids only, so `lastCombo` has to find
 * names and thumbnails in that list again. Escaping keeps raw separators out of the fields, which
 * is why `decode` splits first and unescapes afterwards.
 */
#include "desktop/app/prefs/recent_pets.h"

#include "desktop/app/prefs/prefs.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"

#include <QSet>
#include <QStringList>

namespace {

// The backslash is escaped as well, so that a name holding the two characters `\c` is stored as
// `\\c` and does not come back as a colon.
QString escaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u':')
            out += QStringLiteral("\\c");
        else if (c == u'|')
            out += QStringLiteral("\\p");
        else
            out += c;
    }
    return out;
}

QString unescaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // A backslash at the end, or before any other character, is no escape and stays as it is.
        if (c == u'\\' && i + 1 < s.size()) {
            const QChar n = s.at(i + 1);
            if (n == u'\\' || n == u'c' || n == u'p') {
                out += n == u'\\' ? u'\\' : (n == u'c' ? u':' : u'|');
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Accepts an id held as a number or as text; 0 stands for unusable, which `record` skips.
qint64 idOf(const QJsonValue &v)
{
    if (v.isDouble())
        return jsonread::integerOf(v).value_or(0);
    return integer_text::decimal(text::trim(json::textForm(v))).value_or(0);
}

QString textOf(const QJsonValue &v)
{
    if (v.isUndefined() || v.isNull())
        return QString();
    return v.isString() ? v.toString() : json::textForm(v);
}

} // namespace

QJsonObject RecentPet::toCat() const
{
    return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("thumb"), thumb}};
}

QString RecentPets::encode(const QList<RecentPet> &pets)
{
    QStringList entries;
    for (const RecentPet &p : pets)
        entries << QString::number(p.id) + u':' + escaped(p.name) + u':' + escaped(p.thumb);
    return entries.join(u'|');
}

QList<RecentPet> RecentPets::decode(const QString &stored)
{
    QList<RecentPet> out;
    if (stored.isEmpty())
        return out;
    for (const QString &entry : stored.split(u'|')) {
        if (entry.isEmpty())
            continue;
        const QStringList parts = entry.split(u':');
        // A damaged entry costs only itself; the others are still read.
        if (parts.size() < 3)
            continue;
        const qint64 id = integer_text::decimal(text::trim(parts.at(0))).value_or(0);
        if (id <= 0)
            continue;
        out << RecentPet{id, unescaped(parts.at(1)), unescaped(parts.at(2))};
    }
    return out;
}

QList<RecentPet> RecentPets::load()
{
    return decode(Prefs::recentPets());
}

void RecentPets::record(const QList<QJsonObject> &cats)
{
    QList<RecentPet> picked;
    for (const QJsonObject &m : cats) {
        const qint64 id = idOf(m.value(QStringLiteral("id")));
        if (id < 1)
            continue;
        picked << RecentPet{id, textOf(m.value(QStringLiteral("name"))), textOf(m.value(QStringLiteral("thumb")))};
    }
    if (picked.isEmpty())
        return;

    QSet<qint64> pickedIds;
    for (const RecentPet &p : picked)
        pickedIds.insert(p.id);
    // The new pick leads and older entries follow without those picked again: 5, 3, 9 stored and
    // 3, 7 picked gives 3, 7, 5, 9.
    QList<RecentPet> list = picked;
    for (const RecentPet &p : load()) {
        if (!pickedIds.contains(p.id))
            list << p;
    }
    // The oldest entries are at the end, so they are the ones cut.
    if (list.size() > kMaxRecent)
        list.resize(kMaxRecent);
    Prefs::setRecentPets(encode(list));

    QStringList ids;
    // After a single pick `ids` stays empty, and writing it clears the earlier group.
    if (picked.size() >= 2) {
        for (const RecentPet &p : picked)
            ids << QString::number(p.id);
    }
    Prefs::setRecentCombo(ids.join(u','));
}

QList<RecentPet> RecentPets::lastCombo()
{
    QList<qint64> ids;
    for (const QString &part : Prefs::recentCombo().split(u',')) {
        if (const auto id = integer_text::decimal(text::trim(part)))
            ids << *id;
    }
    if (ids.size() < 2)
        return {};
    const QList<RecentPet> recent = load();
    QList<RecentPet> out;
    // Walking the ids on the outside keeps the order of the group, whatever the order of the list.
    for (qint64 id : ids) {
        for (const RecentPet &p : recent) {
            if (p.id == id) {
                out << p;
                break;
            }
        }
    }
    // Later picks can push a member off the list; if only one of a pair is left, there is no group
    // to offer.
    return out.size() < 2 ? QList<RecentPet>{} : out;
}
