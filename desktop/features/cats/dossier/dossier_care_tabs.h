#pragma once
// The records tab (every moment of the cat) and the health tab (weight trend,
// the latest weighing and the care records that concern health).

#include <QJsonObject>
#include <qcoro/qcorotask.h>

class CatDetailPanel;
class QWidget;

QWidget *dossierRecordsTab(CatDetailPanel *panel);
QWidget *dossierHealthTab(CatDetailPanel *panel);
// The daily record form on the diet type for the panel's cat; the panel reloads
// after a save.
QCoro::Task<> dossierAddDietRecord(CatDetailPanel *panel);
