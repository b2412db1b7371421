#pragma once
// The dossier's overview tab: recent moments, the photo strip and the
// introduction in the main track; the dossier list, kin, tags and the publish
// switches in the side track. Built anew from the panel on every redraw.

class CatDetailPanel;
class QWidget;
class QString;

QWidget *dossierOverviewTab(CatDetailPanel *panel);
// The eight publish switches of the record shown.
QWidget *dossierPublishToggles(CatDetailPanel *panel);
