#pragma once
// The dialog that restores an account deleted not long ago: the login screen
// opens it when a login is refused with "ACCOUNT_DELETED_RECOVERABLE". The user
// sets a new password twice; on success the dialog closes and asks for a new
// login (it logs nobody in). Passwords are taken exactly as typed.

#include <QWidget>
#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class TextController;

struct RecoveryRequest {
    QString phone;   // trimmed phone of the refused login
    QString message; // the service's message, may be empty
    qint64 deletedDays = 0;
};

class AccountRecoveryDialog : public QWidget {
    Q_OBJECT
public:
    explicit AccountRecoveryDialog(RecoveryRequest request, QWidget *parent = nullptr);

    QLineEdit *newPassword() const { return m_newPassword; }
    QLineEdit *confirmPassword() const { return m_confirmPassword; }
    QWidget *confirmButton() const { return m_confirm; }
    QWidget *cancelButton() const { return m_cancel; }
    bool busy() const { return m_busy; }
    // Empty when no error is shown.
    QString error() const;

    QCoro::Task<> _recover();

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void setBusy(bool busy);
    void setError(const QString &error);

    RecoveryRequest m_request;
    // Made fresh for each opening; the dialog owns them while it is shown.
    TextController *m_newPasswordText;
    TextController *m_confirmPasswordText;
    QLineEdit *m_newPassword = nullptr;
    QLineEdit *m_confirmPassword = nullptr;
    QWidget *m_errorRow;
    QLabel *m_errorText;
    QWidget *m_confirm;
    QWidget *m_confirmLabel;
    QWidget *m_confirmSpinner;
    QWidget *m_cancel;
    bool m_busy = false;
};

// Opens the dialog over `context`'s window without waiting for it.
AccountRecoveryDialog *showAccountRecoveryDialog(QWidget *context, RecoveryRequest request);
