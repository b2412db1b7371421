#pragma once
// The dossier's small editors: asking price, after-the-fact sale information,
// dossier category (through the sale confirmation when it enters or leaves
// "已有家长") and pedigree level. Each is a form sheet writing through its own
// endpoint and, once saved, runs the panel's `bump`.

#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <qcoro/qcorotask.h>

// Who the editors work for: the panel (the context that must still be shown),
// its cat id and its reload.
struct DossierEditTarget {
    QPointer<QWidget> context;
    QString catId;
    std::function<void()> bump;
};

namespace dossier_edits {
QCoro::Task<> editPrice(DossierEditTarget target, QJsonObject record);
QCoro::Task<> editSaleInfo(DossierEditTarget target, QJsonObject record);
QCoro::Task<> editCategory(DossierEditTarget target, QJsonObject record);
QCoro::Task<> registerSale(DossierEditTarget target, QJsonObject record, qint64 previousCategory);
QCoro::Task<> editLevel(DossierEditTarget target, QJsonObject record);
} // namespace dossier_edits
