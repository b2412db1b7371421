/*
 * Runs one HTTP exchange as a coroutine and returns its outcome as a plain value, so a test can
 * still check status, headers and body once the reply object is gone.
 */
#pragma once
// A bare client for the harness's own tests: one request on a
// QNetworkAccessManager, everything the reply gave collected.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotask.h>

namespace mewstead::test {

struct Fetched {
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;
    // Counts readyRead signals, which tells a test whether a body came in one go or in pieces.
    int readyReads = 0;

    QByteArray header(const QByteArray &name) const
    {
        for (const auto &h : headers)
            if (h.first.compare(name, Qt::CaseInsensitive) == 0)
                return h.second;
        return {};
    }
};

// The manager is held by reference across the wait, so it must outlive the task; the other
// arguments are copied.
inline QCoro::Task<Fetched> fetch(QNetworkAccessManager &manager, QByteArray method, QUrl url,
                                  QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    QNetworkRequest request(url);
    for (const auto &h : headers)
        request.setRawHeader(h.first, h.second);
    // A GET without a body takes the ordinary get(); other requests go out as custom ones.
    QNetworkReply *reply = body.isEmpty() && method == "GET" ? manager.get(request)
                                                             : manager.sendCustomRequest(request, method, body);
    Fetched out;
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&out, reply] {
        ++out.readyReads;
        out.body += reply->readAll();
    });
    if (!reply->isFinished())
        co_await qCoro(reply).waitForFinished(std::chrono::seconds(30));
    out.body += reply->readAll();
    out.error = reply->error();
    // A missing status converts to 0, as when the connection broke before a response head.
    out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    out.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    co_return out;
}

} // namespace mewstead::test
