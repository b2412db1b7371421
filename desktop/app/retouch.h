#pragma once
// Photo retouch: the process-wide watcher of retouch work. What it watches
// belongs to the account signed in, so it starts over on every change of the
// session (login, tenant switch, merchant creation): the first time a retouch
// dialog makes sure it exists while a workbench controller is registered, it
// follows that controller's `authEpoch`.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;
class WorkbenchController;

class RetouchWatcher : public QObject {
    Q_OBJECT
public:
    // The watcher, created on first use; subscribes to the registered controller once one exists.
    static RetouchWatcher &ensure();

    // Forgets everything watched so far.
    void reset();
    int resetCount() const { return m_resets; }
    bool following() const { return m_following != nullptr; }

    // Tests only: drops the subscription and the counters.
    void resetForTests();

Q_SIGNALS:
    void wasReset();

private:
    RetouchWatcher() = default;
    void follow(WorkbenchController *controller);
    QPointer<WorkbenchController> m_following;
    QMetaObject::Connection m_connection;
    int m_resets = 0;
};

// What other areas see of the retouch desk: the stream of cats whose photos
// changed through retouching, and the opener of batch retouch that the retouch
// views install when they start (until then a batch opens nothing).
class RetouchDesk : public QObject {
    Q_OBJECT
public:
    static RetouchDesk &instance();
    // Cat maps, each with an "id" of 1 or more, each cat once; `src` names the opener.
    std::function<void(QWidget *context, const QList<QJsonObject> &cats, const QString &src)> openBatch;

Q_SIGNALS:
    void catChanged(qint64 catId);

private:
    RetouchDesk() = default;
};

namespace RtCopy {
// "修图 3 只".
QString batchAction(int count);
} // namespace RtCopy
