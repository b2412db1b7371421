/*
 * Lists, creates and deletes the outputs of a cat and reads the output defaults, using the request
 * helpers of the base class. Each answer goes through _unwrap, which yields an object or throws,
 * and the callers then parse that object. Errors are not caught here and surface when the task is
 * awaited.
 */
#include "shared/data/services/cat/output_api_service.h"

#include "shared/core/net/path_segment.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/outputs/format_error.h"

#include <QJsonArray>
#include <QUrl>

namespace {

QString outputsPath(const QString &catId)
{
    return QStringLiteral("/api/admin/cats/") + net::pathSegment(catId) + QStringLiteral("/outputs");
}

} // namespace

QJsonObject OutputApiService::_unwrap(ApiResponse response)
{
    // The response is taken by value so its status can be changed: payloadOf then sees a created
    // output as a plain 200.
    if (response.status == 201)
        response.status = 200;
    const QJsonValue taken = payloadOf(response);
    if (!taken.isObject())
        throw FormatError(QStringLiteral("Invalid output response"));
    return taken.toObject();
}

bool OutputApiService::isRemoteUrl(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // Relative addresses fail for want of a scheme, other schemes such as file are refused, and so
    // is an address without a host or with a user name or password in it.
    return (scheme == u"https" || scheme == u"http") && !url.host().isEmpty() && url.userInfo().isEmpty();
}

QCoro::Task<OutputPage> OutputApiService::listOutputs(QString catId) const
{
    QueryList query;
    // Only the first page of 30 is requested; further outputs need another call with a higher
    // page.
    query.append({QString::fromLatin1("page"), QString::fromLatin1("1")});
    query.append({QString::fromLatin1("page_size"), QString::fromLatin1("30")});
    auto fetching = get(outputsPath(catId), std::move(query));
    const ApiResponse r = co_await std::move(fetching);
    co_return OutputPage::fromJson(_unwrap(r));
}

QCoro::Task<CatOutput> OutputApiService::createOutput(QString catId, QString purpose, QString fileUrl,
                                                      QString source, QString clientKey,
                                                      qint64 templateId) const
{
    // Checked before the body is built, so a refused address sends no request. As this is a
    // coroutine, the exception arrives through the task.
    if (!isRemoteUrl(fileUrl))
        throw FormatError(QStringLiteral("Output requires an HTTP(S) URL"));
    QJsonObject body;
    body.insert(QStringLiteral("purpose"), purpose);
    body.insert(QStringLiteral("file_url"), fileUrl);
    body.insert(QStringLiteral("source"), source);
    body.insert(QStringLiteral("client_key"), clientKey);
    body.insert(QStringLiteral("template_id"), templateId);
    auto sending = post(outputsPath(catId), QJsonValue(body));
    const ApiResponse r = co_await std::move(sending);
    co_return CatOutput::fromJson(_unwrap(r));
}

QCoro::Task<> OutputApiService::deleteOutput(QString catId, qint64 outputId) const
{
    auto sending = deleteRequest(outputsPath(catId) + u'/' + QString::number(outputId));
    const ApiResponse r = co_await std::move(sending);
    const QJsonObject taken = _unwrap(r);
    // The comparison is strict about type: a missing "ok", the number 1 or the text "true" all
    // count as not deleted.
    if (taken.value(QStringLiteral("ok")) != QJsonValue(true))
        throw FormatError(QStringLiteral("Output was not deleted"));
}

QCoro::Task<QList<OutputDefault>> OutputApiService::getDefaults() const
{
    auto fetching = get(QStringLiteral("/api/admin/output-defaults"));
    const ApiResponse r = co_await std::move(fetching);
    const QJsonObject taken = _unwrap(r);
    QList<OutputDefault> out;
    if (const auto items = jsonread::list(taken, QStringLiteral("items"))) {
        for (const QJsonValue &e : *items) {
            // A single entry that is not an object fails the whole call, so the caller never gets
            // a list with entries silently left out.
            if (!e.isObject())
                jsonread::throwKind(QStringLiteral("items"), e, "Map<String, dynamic>");
            out.append(OutputDefault::fromJson(e.toObject()));
        }
    }
    co_return out;
}
