/*
 * Holds the working parts of the request and answer types: header lookup, cancelling, query
 * building and the failure that callers catch. Headers live in a plain list searched from the
 * front, and set keeps one entry per name whatever its case. TransportError keeps a UTF-8 copy of
 * its text beside the fields it comes from, and its setters rebuild that copy.
 */
#include "shared/core/net/http_types.h"

#include "shared/core/json/json_value.h"

#include <QJsonObject>

// Refuses the codes 0x00 to 0x1F, tab included, and 0x7F. Non-ASCII text and an empty value pass.
bool fitsInHeader(QStringView value)
{
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

void HttpHeaders::set(const QByteArray &name, const QByteArray &value)
{
    // A second set under another case, such as "x-a" after "X-A", changes the value but keeps the
    // first spelling and place.
    for (auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0) {
            item.second = value;
            return;
        }
    }
    m_items.append({name, value});
}

void HttpHeaders::remove(const QByteArray &name)
{
    m_items.removeIf([&](const auto &item) { return item.first.compare(name, Qt::CaseInsensitive) == 0; });
}

bool HttpHeaders::has(const QByteArray &name) const
{
    for (const auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray HttpHeaders::value(const QByteArray &name) const
{
    for (const auto &item : m_items) {
        if (item.first.compare(name, Qt::CaseInsensitive) == 0)
            return item.second;
    }
    // An absent header and an empty one look alike here; has tells them apart.
    return {};
}

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    // Set before the signal goes out, so a slot that asks isCancelled already gets true. The flag
    // is not cleared again, so the signal fires once per token.
    m_cancelled = true;
    Q_EMIT cancelled();
}

QueryList queryFrom(const QJsonObject &map)
{
    QueryList q;
    for (auto it = map.begin(); it != map.end(); ++it) {
        // Null leaves the parameter out; an empty string is still sent.
        if (it.value().isNull() || it.value().isUndefined())
            continue;
        q.append({it.key(), json::textForm(it.value())});
    }
    return q;
}

const char *transportKindName(TransportKind kind)
{
    switch (kind) {
    case TransportKind::ConnectionTimeout:
        return "connectionTimeout";
    case TransportKind::SendTimeout:
        return "sendTimeout";
    case TransportKind::ReceiveTimeout:
        return "receiveTimeout";
    case TransportKind::BadCertificate:
        return "badCertificate";
    case TransportKind::BadResponse:
        return "badResponse";
    case TransportKind::Cancel:
        return "cancel";
    case TransportKind::ConnectionError:
        return "connectionError";
    case TransportKind::Unknown:
        return "unknown";
    }
    return "unknown";
}

TransportError::TransportError(TransportKind kind, ApiRequest request, std::optional<ApiResponse> response,
                               QString message, std::shared_ptr<AppError> wrapped)
    : m_kind(kind), m_request(std::move(request)), m_response(std::move(response)), m_message(std::move(message)),
      m_wrapped(std::move(wrapped))
{
    // what() hands out a pointer and may not throw, so its bytes are made ahead and kept in the
    // object.
    m_what = text().toUtf8();
}

std::optional<int> TransportError::status() const
{
    // Status 0 is the default of an answer without one and counts as none.
    if (m_response && m_response->status > 0)
        return m_response->status;
    return std::nullopt;
}

void TransportError::setWrapped(std::shared_ptr<AppError> e)
{
    m_wrapped = std::move(e);
    m_what = text().toUtf8();
}

void TransportError::setMessage(QString m)
{
    m_message = std::move(m);
    m_what = text().toUtf8();
}

QString TransportError::text() const
{
    if (m_wrapped)
        return m_wrapped->message();
    if (!m_message.isEmpty())
        return m_message;
    return QString::fromLatin1(transportKindName(m_kind));
}
