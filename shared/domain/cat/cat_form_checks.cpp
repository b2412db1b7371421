/*
 * Reads a parent's facts loosely from a cat map and weighs a father and a mother against the cat
 * being saved. Refusals come first, and the first one found returns at once with no warnings
 * gathered; warnings then pile up in one list. A parent whose id is below 1 counts as not chosen
 * and is passed over. The reading function leaves the ancestor list empty, so the caller has to
 * fill it for the descendant check to reach beyond the parent's own father and mother.
 */
#include "shared/domain/cat/cat_form_checks.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"

namespace cat_form {

namespace {

QString dayText(qint64 value)
{
    const std::optional<QDate> d = CalendarDate::decode(CalendarDate::normalize(value));
    return d ? d->toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString named(const ParentFacts &p)
{
    if (p.name.isEmpty())
        return QStringLiteral("#") + QString::number(p.id);
    return QStringLiteral("「") + p.name + QStringLiteral("」");
}

} // namespace

ParentFacts parentFacts(const QJsonObject &cat)
{
    ParentFacts p;
    p.id = mapInt(cat, QStringLiteral("id"));
    p.name = text::trim(mapStr(cat, QStringLiteral("name")));
    p.birthday = cat_display::birthdayMs(cat); // a timestamp, or a day sent as text
    p.fatherId = mapInt(cat, QStringLiteral("father_id"));
    p.motherId = mapInt(cat, QStringLiteral("mother_id"));
    p.sex = int(mapInt(cat, QStringLiteral("sex")));
    // Any other code becomes 0, which the sex check in `checkCatForm` lets pass, so an unknown sex
    // does not refuse a parent.
    if (p.sex != 1 && p.sex != 2)
        p.sex = 0;
    // A detail names the parents as maps too.
    if (p.fatherId < 1)
        p.fatherId = mapInt(cat.value(QStringLiteral("father")).toObject(), QStringLiteral("id"));
    if (p.motherId < 1)
        p.motherId = mapInt(cat.value(QStringLiteral("mother")).toObject(), QStringLiteral("id"));
    return p;
}

FormChecks checkCatForm(qint64 catId, const QString &name, qint64 birthday, const ParentFacts &father,
                        const ParentFacts &mother, const QList<QJsonObject> &sameName)
{
    FormChecks out;
    const std::pair<const ParentFacts &, QString> parents[] = {{father, QStringLiteral("父(种公)")},
                                                              {mother, QStringLiteral("母(种母)")}};
    for (const auto &[p, role] : parents) {
        if (p.id < 1)
            continue;
        if (catId > 0 && p.id == catId) {
            out.refusal = role + QStringLiteral("不能是它自己");
            return out;
        }
        // The `catId > 0` test matters here: in create mode `catId` is 0, and so is an unknown
        // grandparent, so without it such a parent would be refused as the cat's child.
        if (catId > 0 && (p.fatherId == catId || p.motherId == catId)) {
            out.refusal = role + named(p) + QStringLiteral("是这只猫的孩子,不能当它的") + role;
            return out;
        }
        if (catId > 0 && p.ancestors.contains(catId)) {
            out.refusal = role + named(p) + QStringLiteral("是这只猫的后代,不能当它的") + role;
            return out;
        }
        // The role is told by address. `p` refers to the caller's own object, so two parents with
        // equal contents are still told apart.
        const int wanted = &p == &father ? 1 : 2;
        if (p.sex != 0 && p.sex != wanted) {
            out.refusal = role + named(p) + (wanted == 1 ? QStringLiteral("不是公猫") : QStringLiteral("不是母猫"));
            return out;
        }
    }
    if (father.id > 0 && father.id == mother.id) {
        out.refusal = QStringLiteral("父母不能是同一只猫");
        return out;
    }
    const qint64 born = birthday > 0 ? CalendarDate::normalize(birthday) : 0;
    for (const auto &[p, role] : parents) {
        if (p.id < 1 || p.birthday < 1 || born < 1)
            continue;
        // An equal day warns too: a parent born on the cat's own birthday is not earlier than it.
        // Both values are normalized first so that they compare as days in one form.
        if (CalendarDate::normalize(p.birthday) >= born)
            out.warnings << role + named(p) + QStringLiteral("生于 ") + dayText(p.birthday) +
                                QStringLiteral(",不早于这只猫的生日 ") + dayText(birthday);
    }
    if (father.id > 0 && mother.id > 0) {
        if (father.motherId == mother.id)
            out.warnings << QStringLiteral("父(种公)") + named(father) + QStringLiteral("是母(种母)") + named(mother) +
                                QStringLiteral("自己生的");
        if (mother.fatherId == father.id)
            out.warnings << QStringLiteral("母(种母)") + named(mother) + QStringLiteral("是父(种公)") + named(father) +
                                QStringLiteral("自己的女儿");
    }
    const QString wanted = text::trim(name);
    for (const QJsonObject &c : sameName) {
        const qint64 id = mapInt(c, QStringLiteral("id"));
        // The cat's own entry is skipped, so saving an edit does not warn about itself. Names are
        // compared trimmed, and the first match ends the search.
        if (id == catId || text::trim(mapStr(c, QStringLiteral("name"))) != wanted)
            continue;
        out.warnings << QStringLiteral("已经有一只叫「") + wanted + QStringLiteral("」的猫了(#") + QString::number(id) +
                            QStringLiteral(")");
        break;
    }
    return out;
}

} // namespace cat_form
