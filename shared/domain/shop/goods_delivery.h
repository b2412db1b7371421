#pragma once
// A goods item's delivery settings: its freight template (none for the shop's
// default), its shipping weight in grams and whether it may be picked up at the
// shop. The goods update takes the whole record, so a save rebuilds the whole
// body from a freshly read record, in a fixed key order and with the record's
// own number forms, and lays the freight keys over it.

#include "shared/core/json/ordered_value.h"
#include "shared/core/net/errors.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

namespace shop {

struct FreightForm {
    std::optional<qint64> templateId; // none: the shop's default template
    std::optional<qint64> weight;     // grams, positive
    bool pickupEnabled = true;
    QString templateName;
    bool operator==(const FreightForm &) const = default;
};

struct TemplateRow {
    qint64 id = 0;
    QString name;
    int chargeType = 0; // 1 by weight, 0 by piece count
    bool isDefault = false;
};

struct TemplateOption {
    std::optional<qint64> templateId; // none: the shop's default
    QString label;
    QString hint;
};

// A save refused before anything is written; the message says why.
class DeliveryRefusal : public AppError {
public:
    using AppError::AppError;
};

inline const QString kTemplateKey = QStringLiteral("shipping_template_id");
inline const QString kWeightKey = QStringLiteral("weight");
inline const QString kPickupKey = QStringLiteral("pickup_enabled");

// Whether the service knows the delivery settings: the record has "pickup_enabled".
bool goodsHasFreight(const ojson::Map &goods);
// The record of a detail answer ({"goods": {...}, "skus": [...]} or the record itself).
ojson::Map unwrapGoodsDetail(const ojson::Value &answer);
// The settings and the freight keys the record has (null ones too).
std::pair<FreightForm, QSet<QString>> readFreight(const ojson::Map &goods);
FreightForm readFreight(const QJsonObject &goods);

QList<TemplateRow> templateRows(const QList<QJsonObject> &records);
std::optional<TemplateRow> defaultTemplate(const QList<TemplateRow> &rows);
std::optional<TemplateRow> effectiveTemplate(std::optional<qint64> id, const QList<TemplateRow> &rows);
QList<TemplateOption> templateOptions(const QList<TemplateRow> &rows, std::optional<qint64> chosen,
                                      const QString &templateName);

struct ParsedWeight {
    std::optional<qint64> grams;
    bool valid = false;
};
// "kg" takes up to three decimals, any other unit whole grams; 0 to 200000 g.
ParsedWeight parseWeight(const QString &text, const QString &unit);
QString weightError(const QString &text, const QString &unit);
QString weightMissingHint(std::optional<qint64> templateId, const QList<TemplateRow> &rows,
                          std::optional<qint64> grams);
QString weightInput(std::optional<qint64> grams, const QString &unit);
QString weightText(std::optional<qint64> grams);
QString defaultUnit(std::optional<qint64> grams);
QString convertWeightInput(const QString &text, const QString &from, const QString &to);

// The freight keys to send: those the record has or the user changed.
ojson::Map freightPayload(const FreightForm &form, const QSet<QString> &present, const QSet<QString> &changed);
// The whole update body; throws DeliveryRefusal for a record without a name, or
// of several specs without SKUs.
ojson::Map goodsUpdatePayload(const ojson::Map &goods, const ojson::Map &freight);

} // namespace shop
