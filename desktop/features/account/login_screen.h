#pragma once
// The sign-in screen the auth gate shows while no session is active. Three
// ways in, as tabs: an SMS code (shown first), a password, and a QR code
// confirmed on the phone (QrLoginPane). The screen only collects and checks
// the input, shows progress and failures; the logins themselves are the
// controller's doCodeLogin / doLogin / doQrLogin, and on success the gate
// replaces this screen, so there is no success path here. A refused login of
// an account deleted but still restorable opens the recovery dialog; a network
// failure adds the proxy hint and the way to the network diagnosis.
//
// Input is taken as typed except the phone and the code, which are trimmed;
// passwords never are. Results that arrive after the screen has gone are
// dropped; a failure keeps what the user typed.

#include <QWidget>
#include <chrono>
#include <optional>
#include <qcoro/qcorotask.h>

class WorkbenchController;
class QLabel;
class QLineEdit;
class QTimer;
class QrLoginPane;
struct LoginResult;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(WorkbenchController &controller, QWidget *parent = nullptr);
    ~LoginScreen() override;

    // The fonts the screen's first paint lays out, in the order it first does (what the start has
    // fontconfig answer for ahead, on another thread). Reads only the theme's faces: callable
    // before the application's font is set, from any thread.
    static QList<QFont> fontsOfTheFirstPaint();

    // --- state, for the shell and the tests ---
    bool codeMode() const { return m_codeMode; }
    bool qrMode() const { return m_qrMode; }
    bool agreed() const { return m_agreed; }
    bool busy() const { return m_busy; }
    const std::optional<QString> &error() const { return m_error; }
    bool netError() const { return m_netError; }
    int countdown() const { return m_countdown; }
    bool wide() const { return m_wide; }

    QLineEdit *phoneField() const { return m_phone; }
    QLineEdit *codeField() const { return m_code; }
    QLineEdit *passwordField() const { return m_password; }
    QWidget *tab(int index) const { return m_tabs[index]; } // 0 code, 1 password, 2 QR
    QWidget *submitButton() const { return m_submit; }
    QWidget *sendCodeButton() const { return m_sendCode; }
    QWidget *privacyBox() const { return m_privacyBox; }
    QWidget *diagnosisLink() const { return m_diagnosisLink; }
    QrLoginPane *qrPane() const { return m_qrPane; }

    // The QR pane's poll period (2 s in the program).
    void setQrPollEvery(std::chrono::milliseconds every) { m_qrPollEvery = every; }

    // --- operations ---
    QCoro::Task<> _submit();
    QCoro::Task<> _sendCode();
    QCoro::Task<> _onQrIssued(QString accessToken, QString tokenType);
    QCoro::Task<> _openDiagnosis();
    void _startCountdown();
    void _handleResult(const QString &phone, const LoginResult &result);
    void _showRecoverDialog(const QString &phone, const QString &message, qint64 deletedDays);
    void setAgreed(bool agreed);
    void selectTab(int index);

protected:
    void resizeEvent(QResizeEvent *) override;
    void paintEvent(QPaintEvent *) override;

private:
    void setError(std::optional<QString> error, bool fromNetworkFailure = false);
    void setBusy(bool busy);
    void setWide(bool wide);
    void refresh();

    WorkbenchController &controller_;
    bool m_codeMode = true;
    bool m_qrMode = false;
    bool m_agreed = false;
    bool m_busy = false;
    std::optional<QString> m_error;
    bool m_netError = false;
    int m_countdown = 0;
    QTimer *m_countdownTimer = nullptr;
    bool m_wide = false;
    std::chrono::milliseconds m_qrPollEvery{2000};

    QWidget *m_welcome = nullptr;
    QWidget *m_narrowHeading = nullptr;
    QWidget *m_wideHeading = nullptr;
    QLabel *m_subtitle = nullptr;
    QWidget *m_tabs[3] = {nullptr, nullptr, nullptr};
    QWidget *m_qrHost = nullptr;
    QrLoginPane *m_qrPane = nullptr;
    QWidget *m_phoneBox = nullptr;
    QWidget *m_codeBox = nullptr;
    QWidget *m_passwordBox = nullptr;
    QWidget *m_fieldGap = nullptr;
    QLineEdit *m_phone = nullptr;
    QLineEdit *m_code = nullptr;
    QLineEdit *m_password = nullptr;
    QWidget *m_sendCode = nullptr;
    QLabel *m_countdownLabel = nullptr;
    QWidget *m_errorBlock = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_netRow = nullptr;
    QWidget *m_diagnosisLink = nullptr;
    QWidget *m_submitArea = nullptr;
    QWidget *m_submit = nullptr;
    QWidget *m_privacyBox = nullptr;
};
