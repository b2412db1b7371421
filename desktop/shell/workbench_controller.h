#pragma once
// The one session and navigation controller of the workbench, found through
// `current()` once the root view registers it. This holds the session part;
// navigation, the assistant chat and the stage grow around it.

#include "shared/domain/growth/growth_task.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>

class WorkbenchController : public QObject {
    Q_OBJECT
public:
    explicit WorkbenchController(QObject *parent = nullptr);
    ~WorkbenchController() override;

    static WorkbenchController *current();
    // Registers this controller as the process's one (the root view does it).
    void registerAsCurrent();

    bool loggedIn() const { return m_loggedIn; }
    const QString &userName() const { return m_userName; }
    const QString &role() const { return m_role; }
    bool canEdit() const { return m_canEdit; }
    bool isSuperAdmin() const { return m_isSuperAdmin; }

    void setLoggedIn(bool on);
    void _applyUser(const QJsonObject &user);
    void logout();

    // Shown by the shell's toast host once it exists; until then logged.
    std::function<void(const QString &)> errorPresenter;
    void notifyError(const QString &text);
    void presentGrowthTask(const GrowthTask &task);

Q_SIGNALS:
    void sessionChanged();
    void growthTaskFinished(const GrowthTask &task);

private:
    bool m_loggedIn = false;
    QString m_userName;
    QString m_role;
    bool m_canEdit = true;
    bool m_isSuperAdmin = false;
};
