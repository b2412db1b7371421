/*
 * Looks up headers and decodes the query, JSON body and form body of a recorded request on demand.
 * Nothing is cached: each json() or form() call parses the body again and leaves the record
 * unchanged.
 */
#include "tests/support/net/recorded_request.h"

#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonParseError>

namespace mewstead::test {

QByteArray headerValue(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &h : headers) {
        if (QByteArrayView(h.first).compare(name, Qt::CaseInsensitive) == 0)
            return h.second.trimmed();
    }
    return {};
}

bool hasHeader(const HeaderList &headers, QByteArrayView name)
{
    for (const auto &h : headers) {
        if (QByteArrayView(h.first).compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString RecordedRequest::queryValue(const QString &key) const
{
    // With a repeated key the first value is returned.
    return query.queryItemValue(key, QUrl::FullyDecoded);
}

QJsonValue RecordedRequest::json() const
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    if (error.error == QJsonParseError::NoError)
        return doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    // A bare scalar ("12", "\"x\"") is valid JSON but not a QJsonDocument.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + body + ']', &error);
    // An empty body wraps to "[]" and "1,2" to "[1,2]"; the size check makes both undefined, while
    // "12" gives 12.
    if (error.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return wrapped.array().first();
    return QJsonValue(QJsonValue::Undefined);
}

QUrlQuery RecordedRequest::form() const
{
    QByteArray text = body;
    // Done while the text is still percent-encoded, so an escaped plus survives: "a+b%2Bc" decodes
    // to "a b+c".
    text.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(text));
}

QString RecordedRequest::formValue(const QString &key) const
{
    return form().queryItemValue(key, QUrl::FullyDecoded);
}

} // namespace mewstead::test
