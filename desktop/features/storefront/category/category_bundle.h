#pragma once
// What the category page editor loads before it opens: the category-page
// document (the only read whose failure fails the load) and six side reads that
// fall back to empty values, so a missing profile, count or list only shows less.

#include "shared/domain/storefront/settings/cat_doc.h"
#include "shared/domain/storefront/settings/decor_template.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

#include <qcoro/qcorotask.h>

struct CatBundle {
    storefront::CatDoc doc = storefront::CatDoc::parse({});
    QJsonObject merchant; // "mewstead_name", "city", "feature_tags"
    QJsonObject splash;   // "brand_cn", "location", "cert_badges" and their switches
    QJsonObject counts;   // "total_show", "total_sale", "groups"
    QHash<qint64, QString> varietyNames;
    bool breedingPlanOn = true;
    QHash<QString, QString> pageNames; // "/pages/x" → its name
    std::optional<storefront::DecorTemplateRow> templateRow;

    // Starts every read at once; throws only when the document cannot be read.
    static QCoro::Task<CatBundle> load();
};

// The tool list's word on the breeding-plan entry: on when no row is named "繁育计划".
bool breedingPlanOnOf(const QList<QJsonObject> &tools);
// Variety id → trimmed name; rows whose "id" is no number are skipped.
QHash<qint64, QString> varietyNamesOf(const QList<QJsonObject> &rows);
// "/" + the trimmed "page" without one leading "/" → trimmed "name"; empty pages skipped.
QHash<QString, QString> pageNamesOf(const QList<QJsonObject> &rows);
