#pragma once
// The pedigree tab (kin, the cat's breeding records, its offspring) and the
// deal tab (the commercial side of the cat, by category).

#include <QJsonObject>

namespace dossier {
// The deal tab's "登记成交" button: a deal struck.
inline constexpr char32_t kRegisterSaleGlyph = 0xEBCB; // handshake
} // namespace dossier

class CatDetailPanel;
class QWidget;

QWidget *dossierPedigreeTab(CatDetailPanel *panel);
QWidget *dossierDealTab(CatDetailPanel *panel);
// One breeding plan of the cat as a row that opens the plan.
QWidget *breedingRecordRow(const QJsonObject &plan, qint64 catId);
// "成交于 …" or "成交日未登记", then " · 去了 " and the buyer's place when known.
QString dossierSoldNote(const QJsonObject &record);
