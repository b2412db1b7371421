/*
 * Passes work and article changes through the shared RecordChanges hub, noting in one file-wide
 * pointer who is telling. Followers connect to the hub's signals and get only the kinds they
 * filter for.
 */
#include "desktop/features/content/works/work_changes.h"

#include "desktop/app/workbench/record_changes.h"

#include <QObject>

namespace workchanges {

namespace {

const QObject *g_teller = nullptr;

void tellAs(const QString &kind, const QString &id, const QJsonObject &record, const QObject *from)
{
    // Kept so that a follower telling another change mid-delivery nests properly: if A's change
    // sets off B's, teller() is B during the inner one and A again after it.
    const QObject *before = g_teller;
    g_teller = from;
    RecordChanges::instance().tell(kind, id, record);
    g_teller = before;
}

} // namespace

void tellWork(const QString &id, const QJsonObject &record, const QObject *from)
{
    tellAs(RecordChanges::work, id, record, from);
}

// Followers get ids as text, so 42 arrives as "42".
void tellWork(qint64 id, const QJsonObject &record, const QObject *from)
{
    tellAs(RecordChanges::work, QString::number(id), record, from);
}

void tellArticle(const QString &id, const QJsonObject &record, const QObject *from)
{
    tellAs(RecordChanges::article, id, record, from);
}

const QObject *teller()
{
    return g_teller;
}

QMetaObject::Connection followWorks(QObject *receiver, std::function<void(const QString &id, const QJsonObject &record)> onChange)
{
    return QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, receiver,
                            [onChange = std::move(onChange)](const QString &kind, const QString &id, const QJsonObject &record) {
                                // The kind is not passed on, so onChange cannot tell an article's
                                // id from a work's.
                                if (kind == RecordChanges::work || kind == RecordChanges::article)
                                    onChange(id, record);
                            });
}

QMetaObject::Connection followWorkRemovals(QObject *receiver, std::function<void(const QString &id)> onRemoved)
{
    return QObject::connect(&RecordChanges::instance(), &RecordChanges::removed, receiver,
                            [onRemoved = std::move(onRemoved)](const QString &kind, const QString &id) {
                                // Unlike followWorks, article removals are dropped here.
                                if (kind == RecordChanges::work)
                                    onRemoved(id);
                            });
}

} // namespace workchanges
