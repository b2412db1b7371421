#pragma once
// The reminder list ("reminder"): the merchant's reminders as cards grouped by
// due bucket, filtered by completion; created, edited, moved through their
// task status, assigned, confirmed per cat or whole, and deleted from here.
//
// The list scrolls in the stage's padded scroll area (its bar in the kit's
// look); the view takes the focus on a click and moves that area with the page,
// arrow, Home and End keys.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>
#include <qcoro/qcorotask.h>

class AsyncBoxBase;
class LazyColumn;

class ReminderView : public QWidget {
    Q_OBJECT
public:
    explicit ReminderView(QWidget *parent = nullptr);

    QString filter() const { return m_filter; }
    int reloads() const { return m_reload; }
    const QSet<qint64> &busyIds() const { return m_busy; }
    const QList<QJsonObject> &eventTypes() const { return m_types; }
    AsyncBoxBase *list() const { return m_list; }

    void setFilter(const QString &filter);
    void reload();
    QCoro::Task<> setStatus(qint64 id, QString status);
    QCoro::Task<> confirmWhole(QJsonObject reminder);
    QCoro::Task<> toggleCat(QJsonObject reminder, QJsonObject cat, bool confirmed);
    QCoro::Task<> assign(QJsonObject reminder);
    QCoro::Task<> remove(QJsonObject reminder);
    QCoro::Task<> create();
    QCoro::Task<> edit(QJsonObject reminder);

    // One card (public for the benchmark of building the list).
    QWidget *buildCard(const QJsonObject &reminder);
    QWidget *buildBody(const QList<QJsonObject> &reminders);

protected:
    void keyPressEvent(QKeyEvent *e) override;

private:
    QCoro::Task<> loadTypes();
    QCoro::Task<> promptAddRecord(QJsonObject reminder, std::optional<QJsonObject> cat);
    void rebuildHeader();
    // A write of this view succeeded: the list and every view of reminders follow.
    void changed(qint64 id);
    void refreshBusy(qint64 id);

    QString m_filter;
    int m_reload = 0;
    QSet<qint64> m_busy;
    QList<QJsonObject> m_types;
    QWidget *m_header = nullptr;
    AsyncBoxBase *m_list = nullptr;
    QPointer<QWidget> m_holder;
    // The shown list, and where each reminder's card sits in it.
    QPointer<LazyColumn> m_column;
    QHash<qint64, int> m_cardAt;
};

QWidget *reminderView(QWidget *context, const QJsonObject &params);
