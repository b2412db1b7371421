#pragma once
// Time-outs and cancelling for one network reply, shared by the HTTP clients.
//
// The connect, send and receive phases each get their own time-out. A fired
// time-out aborts the reply and remembers its phase; a cancel through the
// token aborts it too and is told apart by its own flag.

#include "shared/core/net/http_types.h"

#include <QObject>
#include <QTimer>

#include <optional>
#include <qcoro/qcorotask.h>

class QNetworkReply;

// Completes once `reply` has finished or has been deleted, whichever comes first (a manager
// deletes its replies when it goes). An await on the reply's finished() alone would never
// resume in the second case: QCoro resumes through a call queued to the reply itself, which
// goes with it. Check with a QPointer afterwards whether the reply is still there.
QCoro::Task<> replyEnded(QNetworkReply *reply);

class ReplyWatch : public QObject {
public:
    enum class Phase { None, Connect, Send, Receive };

    // Parented to the reply; `cancel` may be null.
    ReplyWatch(QNetworkReply *reply, int connectMs, int sendMs, int receiveMs, CancelToken *cancel);

    Phase fired() const { return m_fired; }
    bool cancelled() const { return m_cancelled; }
    // The time-out that ended the reply, when one did.
    std::optional<TransportKind> timeoutKind() const;

private:
    void cancelNow();
    void arm(Phase p);

    QNetworkReply *m_reply;
    int m_connectMs, m_sendMs, m_receiveMs;
    QTimer m_timer;
    Phase m_phase = Phase::None;
    Phase m_fired = Phase::None;
    bool m_cancelled = false;
};
