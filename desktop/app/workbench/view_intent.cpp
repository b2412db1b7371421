/*
 * Builds the name that tells apart the views the stage keeps.
 */
#include "desktop/app/workbench/view_intent.h"

#include "shared/core/json/json_value.h"

#include <QStringList>

QString viewInstanceOf(const ViewIntent &intent)
{
    const QString source = intent.source == ViewSource::agent ? QStringLiteral("agent") : QStringLiteral("rail");
    QString id;
    const QJsonValue idValue = intent.params.value(QStringLiteral("id"));
    const QJsonValue nameValue = intent.params.value(QStringLiteral("name"));
    if (!json::isAbsent(idValue))
        id = json::textForm(idValue);
    else if (!json::isAbsent(nameValue))
        id = json::textForm(nameValue);
    // The last part stays empty without either parameter: `cats` opened from the rail gives
    // `cats_rail_`, underscore included.
    return QStringList{intent.viewId, source, id}.join(u'_');
}
