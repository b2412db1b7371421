#pragma once
// Row density of the master-detail lists; stored by its name.

#include <QString>
#include <optional>

enum class ListDensity { compact, standard, gallery };

QString listDensityName(ListDensity d);
std::optional<ListDensity> listDensityFromName(const QString &name);
