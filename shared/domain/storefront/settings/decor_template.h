#pragma once
// The decoration status of the two buyer pages that can be decorated in the
// maker's web decorator: the category page ("list", "种群页") and the cat
// detail page ("detail", "详情页"). Once a page is decorated the service keeps
// a template row for it, and the settings of that page that moved into the
// decorator no longer change what buyers see.
//
// These are the pure rules over the service's page rows; the requests are in
// desktop/app/storefront/decor_templates.

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

namespace storefront {

struct DecorTemplateRow {
    std::optional<QDateTime> updatedAt;
    std::optional<QDateTime> createdAt;
    // None when the row's "id" is no integer.
    static std::optional<DecorTemplateRow> parse(const QJsonObject &row);
    // The last change, else the creation.
    std::optional<QDateTime> when() const { return updatedAt ? updatedAt : createdAt; }
};

struct DecorTemplateState {
    std::optional<bool> supported; // none: the request failed or the answer was no list
    QHash<QString, std::optional<DecorTemplateRow>> rows;
    QHash<QString, std::optional<int>> deleted;
};

// The page rows of an answer ("/api/admin/shops", the body itself, no envelope):
// true with the rows when every element is a map with "page_type"; false when one
// is not; none when the body is no list.
struct DecorRows {
    QList<QJsonObject> rows;
    std::optional<bool> supported;
};
DecorRows decorRowsOf(const QJsonValue &body);
// The template of a page type: among its rows the one with the smallest id.
std::optional<DecorTemplateRow> pickDecorRow(const QList<QJsonObject> &rows, const QString &pageType);
// The service's time text ("2026-03-01 10:20:30", "...T...", a fraction, a zone), or none.
std::optional<QDateTime> decorTimeOf(const QJsonValue &v);

// "详情页" for "detail", "种群页" for anything else.
QString decorTemplateTitle(const QString &pageType);
// "MM-dd HH:mm" in Beijing time, with "yyyy-" in front outside Beijing's current year; "" for none.
QString decorWhen(const std::optional<QDateTime> &t);
// What moved into the decorator, under the notice of a decorated page.
QString decorLegacyNote(const QString &pageType);

} // namespace storefront
