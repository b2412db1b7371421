/*
 * Moves a single-shot timer along with a reply's signals and turns its expiry, or a cancel, into
 * abort(). Each arm() sets the phase and restarts the timer with that phase's limit, so progress
 * within a phase extends it, and finished() stops it. Once the reply has ended, timeoutKind() and
 * cancelled() tell why.
 */
#include "shared/core/net/reply_watch.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPromise>
#include <memory>
#include <qcoro/qcorofuture.h>

#include <QNetworkReply>

ReplyWatch::ReplyWatch(QNetworkReply *reply, int connectMs, int sendMs, int receiveMs, CancelToken *cancel)
    : QObject(reply), m_reply(reply), m_connectMs(connectMs), m_sendMs(sendMs), m_receiveMs(receiveMs)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Set before abort(), which emits finished() at once: a handler may already ask for the
        // phase.
        m_fired = m_phase;
        m_reply->abort();
    });
    arm(Phase::Connect);
    connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (m_phase == Phase::Connect || m_phase == Phase::Send) {
            // With 40 of 100 bytes sent the phase is Send, with 100 of 100 Receive; 0 of 0 changes
            // nothing.
            if (total > 0 && sent >= total)
                arm(Phase::Receive);
            else if (sent > 0)
                arm(Phase::Send);
        }
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] { arm(Phase::Receive); });
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] { arm(Phase::Receive); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this] { arm(Phase::Receive); });
    connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
    if (cancel) {
        // Deferred to the event loop, so the creator can connect to the reply before the abort
        // ends it.
        if (cancel->isCancelled())
            QTimer::singleShot(0, this, [this] { cancelNow(); });
        connect(cancel, &CancelToken::cancelled, this, [this] { cancelNow(); });
    }
}

std::optional<TransportKind> ReplyWatch::timeoutKind() const
{
    switch (m_fired) {
    case Phase::None:
        return std::nullopt;
    case Phase::Connect:
        return TransportKind::ConnectionTimeout;
    case Phase::Send:
        return TransportKind::SendTimeout;
    case Phase::Receive:
        break;
    }
    return TransportKind::ReceiveTimeout;
}

void ReplyWatch::cancelNow()
{
    // A cancel that comes after the end leaves the flag false, so a completed reply does not count
    // as cancelled.
    if (m_reply->isFinished())
        return;
    m_cancelled = true;
    m_reply->abort();
}

void ReplyWatch::arm(Phase p)
{
    m_phase = p;
    const int ms = p == Phase::Connect ? m_connectMs : p == Phase::Send ? m_sendMs : m_receiveMs;
    m_timer.start(ms);
}

QCoro::Task<> replyEnded(QNetworkReply *reply)
{
    if (!reply || reply->isFinished())
        co_return;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> ended = promise->future();
    // Both signals can come for one reply; the check keeps the promise from being finished twice.
    const auto settle = [promise] {
        if (!promise->future().isFinished())
            promise->finish();
    };
    QObject::connect(reply, &QNetworkReply::finished, QCoreApplication::instance(), settle);
    QObject::connect(reply, &QObject::destroyed, QCoreApplication::instance(), settle);
    co_await ended;
}
