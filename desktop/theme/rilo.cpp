#include "desktop/theme/rilo.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"

namespace {
QString &currentSpecies()
{
    static QString s = QStringLiteral("cat");
    return s;
}
} // namespace

void Rilo::applySpecies(const QJsonValue &targetSpecies)
{
    const bool absent = targetSpecies.isNull() || targetSpecies.isUndefined();
    const QString t = absent ? QString() : text::trim(json::textForm(targetSpecies)).toLower();
    currentSpecies() = (t == QLatin1String("2") || t == QLatin1String("dog")) ? QStringLiteral("dog")
                                                                            : QStringLiteral("cat");
}

QString Rilo::species()
{
    return currentSpecies();
}
