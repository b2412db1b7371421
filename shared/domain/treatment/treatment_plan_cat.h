#pragma once
// One cat inside a treatment plan: its dose lines, dosing weight, weight-change
// notice and the range of dose numbers it takes part in.

#include "shared/domain/treatment/rx_item.h"
#include "shared/domain/treatment/treatment_cat_weight.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

struct TreatmentPlanCat {
    qint64 catId = 0;
    QString name;
    QList<RxItem> rx;
    std::optional<TreatmentCatWeight> weight;
    std::optional<TreatmentRegrow> regrow;
    qint64 fromSeq = 1;          // first dose number the cat takes part in
    std::optional<qint64> toSeq; // first dose number it no longer takes part in (it left)

    static TreatmentPlanCat fromJson(const QJsonObject &m);
    bool hasRx() const { return !rx.isEmpty(); }
    // The phrases of the lines joined with " + "; nothing without lines.
    std::optional<QString> rxPhrase() const;
    // Whether the cat takes part in the dose with this number.
    bool covers(qint64 seq) const { return fromSeq <= seq && (!toSeq || seq < *toSeq); }

    bool operator==(const TreatmentPlanCat &) const = default;
};
