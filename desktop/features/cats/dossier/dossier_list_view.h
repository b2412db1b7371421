#pragma once
// The dossier list of the overview tab: one row per entry (only the filled
// ones until the empty rows are asked for) and the completeness footer.

class CatDetailPanel;
class QWidget;

QWidget *dossierListBlock(CatDetailPanel *panel);
