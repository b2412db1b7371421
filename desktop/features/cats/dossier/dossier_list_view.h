#pragma once
// The dossier list of the overview tab: one row per entry (only the filled
// ones until the empty rows are asked for) and the completeness footer.

class CatDetailPanel;
class QWidget;
struct DossierEntry;

QWidget *dossierListBlock(CatDetailPanel *panel);
// One row of the dossier's label-and-value lists (also the health tab's latest weighing).
QWidget *dossierRow(CatDetailPanel *panel, const DossierEntry &entry, bool last);
