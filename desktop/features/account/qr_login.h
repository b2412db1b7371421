#pragma once
// QR login: the desktop asks the service for a login session, shows the
// session's code and polls it until the phone has scanned and confirmed; the
// confirmation carries an access token that the pane hands to its owner (the
// login screen), once.
//
// `QrLoginSession` holds the session and turns each status answer into a
// phase; `QrLoginPane` is the square panel with the code, its overlays and the
// captions. The pane lives only while the login screen's QR tab is shown:
// when it goes, polling stops and late answers are dropped. The session's
// secret stays in memory: it is sent back with each poll and never shown,
// logged or stored (a failed poll is dropped without its text, which would
// carry the request's address).

#include "desktop/kit/paint/qr_code.h"

#include <QImage>
#include <QJsonObject>
#include <QString>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QLabel;
class QTimer;

enum class QrPhase { loading, waiting, scanned, stale, done, error };

struct QrLoginSession {
    QrPhase phase = QrPhase::loading;
    QString id;
    QString secret;
    QString qr;
    std::optional<QString> accessToken;
    QString tokenType = QStringLiteral("Bearer");
    std::optional<QString> message;
    QString lastStatus;

    // The name under which this computer is announced to the phone.
    static QString deviceName();
    // The same rule over a given host name (none: it could not be read).
    static QString deviceNameFrom(const std::optional<QString> &hostName);
    // The name for a computer whose host name says nothing: the system it runs, "Linux 电脑" here.
    static QString unnamedDevice();

    // Takes one status answer; true while the session should still be polled.
    bool apply(const QJsonObject &answer);
};

class QrLoginPane : public QWidget {
    Q_OBJECT
public:
    using Issued = std::function<QCoro::Task<>(QString accessToken, QString tokenType)>;

    QrLoginPane(Issued onIssued, std::chrono::milliseconds pollEvery, QWidget *parent = nullptr);
    ~QrLoginPane() override;

    const QrLoginSession &session() const { return m_session; }
    bool polling() const { return m_polling; }
    bool pollTimerActive() const;
    QString caption() const;
    // The 216 x 216 box with the code and its overlays.
    QWidget *codeBox() const { return m_box; }
    QWidget *refreshButton() const { return m_refresh; }

    QCoro::Task<> _create();
    QCoro::Task<> _tick();

private:
    void rebuild();
    void stopPolling();

    Issued m_onIssued;
    std::chrono::milliseconds m_pollEvery;
    QrLoginSession m_session;
    QTimer *m_pollTimer = nullptr;
    bool m_polling = false;
    int m_generation = 0;

    QWidget *m_box;
    QrCodeView *m_code;
    QString m_shownQr;
    QWidget *m_spinner;
    QWidget *m_staleOverlay;
    QLabel *m_staleGlyph;
    QLabel *m_staleMessage;
    QWidget *m_refresh;
    QWidget *m_scanOverlay;
    QLabel *m_scanGlyph;
    QLabel *m_scanText;
    QLabel *m_caption;
};
