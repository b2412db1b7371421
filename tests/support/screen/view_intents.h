#pragma once
// Navigation as the rail asks for it, for the workbench tests:
//
//   c.dispatch(rail(QStringLiteral("pedigree"), {{"id", 1}}));

#include "desktop/app/workbench/view_intent.h"

#include <QJsonObject>
#include <QString>

namespace mewstead::test {

inline ViewIntent rail(const QString &id, const QJsonObject &params = {})
{
    return ViewIntent{id, params, ViewSource::rail};
}

} // namespace mewstead::test
