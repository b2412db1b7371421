#pragma once
// The working state of the cat filter form: restored from a stored filter,
// changed by the form's chips, segments and fields, and written back as the
// query map and the link text of a "category" link. Nothing is validated: an
// empty draft gives an empty link text and a map of empty lists.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>
#include <set>

namespace storefront {

struct CatFilterDraft {
    std::optional<qint64> sex; // 1 male, 2 female, none for both
    std::set<qint64> varieties, levels, categories, tags;
    QStringList colors; // in the order chosen
    QString priceCondition = QStringLiteral("empty");
    QString customColor, number, name, priceValue, priceLow, priceHigh;

    // A draft started from a stored filter (any value; nothing for no map).
    static CatFilterDraft restored(const QJsonValue &filter);

    // Adds or removes a colour (added at the end).
    void toggleColor(const QString &color);
    // "加上": the trimmed custom colour joins the chosen ones (unless there) and the field empties.
    void addCustomColor();

    // The query map as confirmed, a typed custom colour included. It travels as a link's
    // `LinkResult::query`, a QJsonObject, so its keys stand in Qt's order rather than in the order
    // they are written here: no reader of a stored link depends on the order of a map's keys, and
    // the link text, which is read in order, keeps the filter's own order (`catFilterLinkText`).
    QJsonObject query() const;
    QString linkText() const;
};

// Toggles `id` in a chip set.
void toggleIn(std::set<qint64> &set, qint64 id);
// A form field read as a decimal number: 0.0 when empty or unreadable.
double priceFieldValue(const QString &text);

} // namespace storefront
