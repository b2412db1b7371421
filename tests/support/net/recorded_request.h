#pragma once
// One request as the loopback service saw it. Everything is copied out of the
// socket's parser when the request completes, so a record stays valid after the
// connection is gone.

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

namespace mewstead::test {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// Case-insensitive look-up in a header list; the first match wins. Values are trimmed.
QByteArray headerValue(const HeaderList &headers, QByteArrayView name);
bool hasHeader(const HeaderList &headers, QByteArrayView name);

struct RecordedRequest {
    int index = -1;          // position in the server's record, from 0
    quint64 connection = 0;  // same number = same TCP connection (keep-alive reuse)
    QByteArray method;       // "GET", "POST"... as sent
    QByteArray target;       // the request target exactly as sent ("/a/b?x=%2B1")
    QString path;            // the decoded path ("/a/b")
    QByteArray rawQuery;     // the query exactly as sent, without "?"
    QUrlQuery query;         // parsed from rawQuery; "+" is not read as a space
    HeaderList headers;      // in the order sent, names as sent
    QByteArray body;         // the body after transfer decoding
    QString rest;            // for a prefix route: the part of the path after the prefix

    QByteArray header(QByteArrayView name) const { return headerValue(headers, name); }
    bool hasHeader(QByteArrayView name) const { return mewstead::test::hasHeader(headers, name); }
    // A fully decoded query value (empty when absent).
    QString queryValue(const QString &key) const;
    bool hasQuery(const QString &key) const { return query.hasQueryItem(key); }
    // The body as JSON; undefined when it does not parse.
    QJsonValue json() const;
    QJsonObject jsonObject() const { return json().toObject(); }
    // The body read as an application/x-www-form-urlencoded form ("+" is a space here).
    QUrlQuery form() const;
    QString formValue(const QString &key) const;
    QString bodyText() const { return QString::fromUtf8(body); }
};

} // namespace mewstead::test
