#pragma once
// How views reach the workbench controller without holding it: each finds the
// registered one, and does nothing when there is none.

#include "desktop/app/workbench/view_registry.h"

#include <QString>
#include <functional>
#include <optional>

class QWidget;

// A view opening another view ("cross" in the page-view record).
void goView(const QString &viewId, const ViewParams &params = {});
// Opens the cat list and has it pick the cat with that name once its rows are in.
void goCat(const QString &name);
// Opens the cat list on the cat with this id, shown even when it is not among
// the rows loaded (its dossier loads it); the name is the selection's label.
// Two cats of one name are told apart only this way. Without an id (below 1)
// it is `goCat` of the name.
void goCatById(qint64 id, const QString &name);
void goBack();
// The reload counter before the increment; 0 without a controller.
qint64 reloadStage();
// Opens the assistant panel and sends the prompt; false while a reply runs.
bool askAgent(const QString &prompt);
std::optional<QString> currentMerchantName();
// A view rebuilt whenever the assistant changed the shop's decoration.
QWidget *shopEpochBuilder(std::function<QWidget *(qint64 shopEpoch)> builder, QWidget *parent = nullptr);

// Whether the signed-in account may not edit: the controller's rights, else the
// facade's read-only flag.
bool accountReadOnly();
