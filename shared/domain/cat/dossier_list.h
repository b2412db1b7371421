#pragma once
// The entries of the dossier list: labelled facts of the cat record, each
// saying in its own words when it is not recorded, with whether it counts as
// filled towards the completeness meter and which action it offers.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>

enum class DossierEntryAction { none, level, category, certificates, genePhotos, saleInfo, price };

struct DossierEntry {
    QString label;
    QString value;
    bool mono = false;
    bool filled = false;
    DossierEntryAction action = DossierEntryAction::none;
    QString sub;         // the microchip's implant line
    QString copyText;    // the raw microchip number to copy, empty for none
};

namespace dossier_list {

QList<DossierEntry> entries(const QJsonObject &record, const QHash<qint64, QString> &caretakers, QDate today = {});

QString microchipImplantLineOf(const QJsonObject &record);
QString birthLineOf(const QJsonObject &record, QDate today = {});
QStringList titleListOf(const QJsonValue &titles);
QString registryLineOf(const QJsonObject &record);
QString varietyLineOf(const QJsonObject &record);
QString catCategoryLabel(qint64 code);
bool isPdfUrl(const QString &url);

} // namespace dossier_list
