/*
 * Passes each told change or removal on as a signal of one shared object, created when first asked
 * for.
 */
#include "desktop/app/workbench/record_changes.h"

RecordChanges &RecordChanges::instance()
{
    static RecordChanges changes;
    return changes;
}

void RecordChanges::tell(const QString &kind, const QString &id, const QJsonObject &record)
{
    Q_EMIT changed(kind, id, record);
}

void RecordChanges::tellRemoved(const QString &kind, const QString &id)
{
    Q_EMIT removed(kind, id);
}
