#pragma once
// Layout pieces the settings views share: a wrapping row and a row of pill choices.

#include "desktop/features/settings/merchant_onboarding_dialog.h"

#include <QList>
#include <QWidget>

#include <functional>

// Its parts in rows that wrap, 8 px apart both ways.
QWidget *wrappingRow(const QList<QWidget *> &parts);
// One pill per option, the current one selected; each is named `name` + "_" + its value.
QWidget *optionPills(const QList<OnboardingOption> &options, qint64 current, const QString &name,
                     std::function<void(qint64)> onChoose);
