#pragma once
// Inviting a team member ("邀请成员"): choose the role, ask the service for an
// invitation code, show it with the role it was made for and copy it. The
// code stays in this view alone: never in a log or a usage event.

#include "desktop/app/workbench/view_registry.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class InviteView : public QWidget {
    Q_OBJECT
public:
    explicit InviteView(QWidget *parent = nullptr);

    const QString &role() const { return m_role; }
    const std::optional<QString> &code() const { return m_code; }
    const std::optional<QString> &codeRole() const { return m_codeRole; }
    bool busy() const { return m_busy; }

    void chooseRole(const QString &role);
    QCoro::Task<> generate();
    void copyCode();

    static QString roleLabel(const QString &role);
    // Where "复制" puts the code (the system clipboard unless a test sets it).
    static std::function<void(const QString &)> &clipboardWriter();

private:
    void rebuild();

    QString m_role = QStringLiteral("member");
    std::optional<QString> m_code;
    std::optional<QString> m_codeRole;
    bool m_busy = false;
    QWidget *m_holder = nullptr;
};

QWidget *inviteView(QWidget *context, const ViewParams &params);
