#pragma once
// The records tab (every moment of the cat) and the health tab (weight trend,
// the latest weighing and the care records that concern health).

class CatDetailPanel;
class QWidget;

QWidget *dossierRecordsTab(CatDetailPanel *panel);
QWidget *dossierHealthTab(CatDetailPanel *panel);
