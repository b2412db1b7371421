#pragma once
// One saved care record: its cats (a record may be written for several), type,
// day, recorder and cost, the description, the photos and videos, with edit (the
// record form) and delete (at once, without asking). Every view here follows
// `RecordChanges::careRecord`. `recordDetailView` is the stand-alone view ("recordDetail"); an id
// that is not a plain positive number opens nothing and says the record is gone.

#include "desktop/app/workbench/view_registry.h"

#include <QColor>
#include <QJsonObject>
#include <QWidget>
#include <qcoro/qcorotask.h>

class QVBoxLayout;

QColor recordColor(const QString &eventName);

class RecordDetailBody : public QWidget {
    Q_OBJECT
public:
    RecordDetailBody(QString id, QJsonObject record, bool embedded, QWidget *parent = nullptr);
    const QJsonObject &record() const { return m_r; }
    bool busy() const { return m_busy; }

    QCoro::Task<> edit();
    QCoro::Task<> remove();

Q_SIGNALS:
    void deleted();

private:
    void rebuild();
    // Reads the record again and shows it; a failure keeps it as shown.
    QCoro::Task<> refetch();
    QString m_id;
    QJsonObject m_r;
    bool m_embedded;
    bool m_busy = false;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
};

// "recordDetail": the "id" parameter's record under a back link.
QWidget *recordDetailView(QWidget *context, const ViewParams &params);
// "eventList": the event types as served, read only.
QWidget *eventListView(QWidget *context, const ViewParams &params);
// "vaccineList": the vaccination and deworming records, 20 a page; a row opens
// its record's detail.
QWidget *vaccineListView(QWidget *context, const ViewParams &params);
// "healthList": every care record in a master-detail list, a tab per event type.
QWidget *healthListView(QWidget *context, const ViewParams &params);
// Opens the record form for a new record with `types`; true when it saved.
QCoro::Task<bool> showRecordSheet(QWidget *context, QList<QJsonObject> types);
