#pragma once
// What the cat and breeding views show for fields of a cat record or of a
// breeding-plan record: gestation and due day of a plan, a cat's age, its
// status label, its list group, a plan's status label and the photo
// addresses of a media field. Pure functions over the service's loose maps
// (integers read loosely, a missing key as 0); a tone names a theme colour,
// which the desktop resolves, so that this floor needs no widgets.

#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

enum class CatTone { rose, emerald, gold, primary, textFaint, zinc400, zinc500 };

// A label with its tone; an empty text means no label.
struct CatStatusLabel {
    QString text;
    CatTone tone = CatTone::textFaint;
    bool operator==(const CatStatusLabel &) const = default;
};

namespace cat_display {

constexpr qint64 kDefaultGestationDays = 65;

// "expected_production_days" when above 0, else 65.
qint64 gestDays(const QJsonObject &plan);
// "actual_breeding_date" when above 0, else "plane_breeding_date" (0 when none).
qint64 bredMs(const QJsonObject &plan);
// The mating day plus the gestation; 0 when the plan has no mating day.
qint64 dueMs(const QJsonObject &plan);
// "3 个月", "未满月", "2 岁", "2 岁 3 个月"; empty for no birthday or one in the
// future. `today` is the machine's local date unless given.
QString ageOf(qint64 birthday, QDate today = {});
// A cat's "birthday" as a calendar-day timestamp for `ageOf`: the loose integer, or a day sent
// as text ("2024-03-05", as the dossier's facts line shows it), so that a birth day shown is
// never "未登记" as an age; 0 (or less) for none.
qint64 birthdayMs(const QJsonObject &cat);
// The day a kitten born on `born` is a full month old (满月): the first day `ageOf` no
// longer reads "未满月" (born 31 January: 1 March). Every view that names a litter's
// 满月 (the week's schedule, the calendar, today's important day, a brief) dates it so.
QDate fullMoonDay(const QDate &born);
CatStatusLabel catStatus(const QJsonObject &cat, qint64 pregDay = 0);
// "kitten", "sale", "stud" and "dam" (active cats, category 2, by sex), "reserve" (预备役,
// category 3), "retired", "sold" or "other". The cat list's filter chips are these keys too, so
// that a chip and its group heading count the same cats.
QString catGroupKey(const QJsonObject &cat);
QString catGroupLabel(const QString &key);
CatStatusLabel planDetailStatus(qint64 status);
// The web addresses of a media field: a list (texts, or maps with "url", else
// "file_url") or the JSON text of one; anything else gives none.
QStringList mediaUrls(const QJsonValue &value);

} // namespace cat_display
