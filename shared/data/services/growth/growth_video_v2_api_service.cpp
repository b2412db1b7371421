#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/json/json_value.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/growth/growth_values.h"
#include "shared/domain/outputs/format_error.h"

#include <QFuture>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <cmath>

using namespace growthjson;

namespace {

QString idText(qint64 v)
{
    return QString::number(v);
}

// A JSON body written by the order-keeping writer.
ApiRequest jsonRequest(QByteArray method, QString path, const ojson::Map &body)
{
    ApiRequest r;
    r.method = std::move(method);
    r.path = std::move(path);
    r.rawBody = ojson::write(body);
    r.headers.set("Content-Type", "application/json");
    return r;
}

// The reply's payload read by the order-keeping reader: "data" of a map body, else the body.
ojson::Value orderedPayload(const ApiResponse &r)
{
    ApiService::payloadOf(r); // the status check
    const std::optional<ojson::Value> body = ojson::read(r.raw);
    if (!body)
        return {};
    if (body->isMap() && body->toMap().contains(QStringLiteral("data")))
        return body->toMap().value(QStringLiteral("data"));
    return *body;
}

std::optional<ojson::Map> docOf(const ojson::Value &payload)
{
    const ojson::Value doc = payload.toMap().value(QStringLiteral("doc"));
    if (!payload.isMap() || !doc.isMap())
        return std::nullopt;
    return gvJsonCopy(doc).toMap();
}

// Keys looked up as Latin-1, as the reply's keys are kept: thousands of drafts are read at a time.
GvDraftSummary summaryOf(const QJsonObject &m, qint64 draftId)
{
    GvDraftSummary s;
    s.draftId = draftId;
    s.catId = _int(m.value(QLatin1StringView("cat_id"))).value_or(0);
    s.catName = json::textOrEmpty(m.value(QLatin1StringView("cat_name")));
    s.title = json::textOrEmpty(m.value(QLatin1StringView("title")));
    s.thumbUrl = _str(m.value(QLatin1StringView("thumb_url")));
    s.durationMs = _int(m.value(QLatin1StringView("duration_ms"))).value_or(0);
    s.updatedAt = GrowthVideoV2ApiService::timeOf(m.value(QLatin1StringView("updated_at")));
    s.projectId = _int(m.value(QLatin1StringView("project_id")));
    return s;
}

} // namespace

GvRenderRejected GrowthVideoV2ApiService::rejectionOf(const ApiResponse &response)
{
    ojson::Map body;
    std::optional<QString> bodyText;
    const QString raw = QString::fromUtf8(response.raw);
    if (text::trim(raw).startsWith(u'{')) {
        const std::optional<ojson::Value> parsed = ojson::read(response.raw);
        if (parsed)
            body = parsed->toMap();
        else
            bodyText = raw;
    } else if (!raw.isEmpty()) {
        bodyText = raw;
    }
    const auto textOr = [&](const QString &key) -> std::optional<QString> {
        const ojson::Value v = body.value(key);
        if (v.isNull())
            return std::nullopt;
        return ojson::textForm(v);
    };
    const QString code = textOr(QStringLiteral("code")).value_or(QStringLiteral("bad_request"));
    const std::optional<QString> field = textOr(QStringLiteral("field"));
    QString message = textOr(QStringLiteral("message")).value_or(textOr(QStringLiteral("error")).value_or(bodyText.value_or(QString())));
    ojson::Map extra;
    static const QSet<QString> own{QStringLiteral("code"), QStringLiteral("field"), QStringLiteral("message"),
                                   QStringLiteral("error")};
    for (const auto &[k, v] : body) {
        if (!own.contains(k))
            extra.insert(k, v);
    }
    return GvRenderRejected(code, field, message, extra);
}

QDateTime GrowthVideoV2ApiService::timeOf(const QJsonValue &v)
{
    // In UTC: a moment in local time looks the zone up when made (glibc reads the zone file's
    // state for each), thousands of times for a list; what shows it converts it.
    if (const std::optional<qint64> ms = _int(v); ms && *ms > 0)
        return QDateTime::fromMSecsSinceEpoch(*ms, Qt::UTC);
    const QDateTime iso = QDateTime::fromString(textOf(QJsonObject{{QStringLiteral("v"), v}}, QStringLiteral("v")),
                                                Qt::ISODateWithMs);
    return iso.isValid() ? iso.toUTC() : QDateTime::currentDateTimeUtc();
}

QCoro::Task<GrowthGenerateResult> GrowthVideoV2ApiService::render(qint64 catId, ojson::Map doc,
                                                                  std::optional<qint64> draftId, ojson::Map plan,
                                                                  std::optional<qint64> projectId) const
{
    requireWritable();
    ojson::Map body;
    if (draftId)
        body.insert(QStringLiteral("draft_id"), *draftId);
    if (projectId)
        body.insert(QStringLiteral("project_id"), *projectId);
    body.insert(QStringLiteral("sample"), false);
    body.insert(QStringLiteral("doc"), doc);
    body.insert(QStringLiteral("plan"), plan);
    ApiResponse r;
    try {
        auto sending = send(jsonRequest("POST", QStringLiteral("/api/admin/cats/") + idText(catId) +
                                                    QStringLiteral("/growth-video/v2/render"), body));
        r = co_await std::move(sending);
    } catch (const TransportError &e) {
        if (e.response() && e.response()->status == 400)
            throw rejectionOf(*e.response());
        throw;
    }
    co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthGenerateResult::fromJson(_map(p)); });
}

QCoro::Task<GvDraftSaved> GrowthVideoV2ApiService::saveDraft(qint64 catId, ojson::Map doc, GvDraftMeta meta,
                                                             SaveArgs args) const
{
    requireWritable();
    ojson::Map body;
    if (args.draftId)
        body.insert(QStringLiteral("draft_id"), *args.draftId);
    if (args.projectId)
        body.insert(QStringLiteral("project_id"), *args.projectId);
    body.insert(QStringLiteral("doc"), doc);
    if (meta.title)
        body.insert(QStringLiteral("title"), *meta.title);
    if (meta.thumbUrl)
        body.insert(QStringLiteral("thumb_url"), *meta.thumbUrl);
    if (meta.durationMs)
        body.insert(QStringLiteral("duration_ms"), *meta.durationMs);
    auto sending = send(jsonRequest("PUT", QStringLiteral("/api/admin/cats/") + idText(catId) + QStringLiteral("/growth-video/v2/draft"),
                                    body));
    const ApiResponse r = co_await std::move(sending);
    co_return handleApiResponse(r, [](const QJsonValue &p) {
        const std::optional<qint64> draftId = _int(_map(p).value(QStringLiteral("draft_id")));
        if (!draftId)
            throw FormatError(QStringLiteral("存草稿没回草稿号(draft_id)"));
        return GvDraftSaved{*draftId};
    });
}

QList<GvDraftSummary> GrowthVideoV2ApiService::draftsOf(const QByteArray &raw)
{
    QJsonValue p = ApiClient::decodeBody(raw);
    if (p.isObject()) {
        const QJsonObject o = p.toObject();
        if (o.contains(QStringLiteral("data")))
            p = o.value(QStringLiteral("data"));
    }
    if (p.isObject())
        p = p.toObject().value(QStringLiteral("items"));
    const QJsonArray items = p.toArray();
    QList<GvDraftSummary> out;
    out.reserve(items.size());
    for (const QJsonValue &item : items) {
        if (!item.isObject())
            continue;
        const QJsonObject m = item.toObject();
        const QJsonValue idValue = m.value(QLatin1StringView("draft_id"));
        if (!idValue.isDouble() && !idValue.isString())
            continue;
        if (const std::optional<qint64> draftId = _int(idValue))
            out.append(summaryOf(m, *draftId));
    }
    return out;
}

QCoro::Task<QList<GvDraftSummary>> GrowthVideoV2ApiService::drafts(std::optional<qint64> catId) const
{
    ApiRequest request;
    request.path = QStringLiteral("/api/admin/growth-video/v2/drafts");
    if (catId)
        request.query.append({QStringLiteral("cat_id"), idText(*catId)});
    // A service keeps thousands of drafts: the answer (megabytes of JSON) is decoded and read on a
    // worker, so the window's thread stays free (the dialog's opening fade runs meanwhile).
    request.rawAnswer = true;
    auto fetching = send(std::move(request));
    const ApiResponse r = co_await std::move(fetching);
    payloadOf(r); // the status check
    QFuture<QList<GvDraftSummary>> reading = QtConcurrent::run([raw = r.raw] { return draftsOf(raw); });
    co_return co_await reading;
}

QCoro::Task<GvDraftFull> GrowthVideoV2ApiService::draft(qint64 draftId) const
{
    auto fetching = get(QStringLiteral("/api/admin/growth-video/v2/drafts/") + idText(draftId));
    const ApiResponse r = co_await std::move(fetching);
    const ojson::Value p = orderedPayload(r);
    const ojson::Map m = p.toMap();
    GvDraftFull out;
    out.draftId = gvInt(m.value(QStringLiteral("draft_id"))).value_or(draftId);
    out.projectId = gvInt(m.value(QStringLiteral("project_id")));
    out.doc = docOf(p).value_or(ojson::Map());
    co_return out;
}

QCoro::Task<> GrowthVideoV2ApiService::deleteDraft(qint64 draftId) const
{
    requireWritable();
    auto sending = deleteRequest(QStringLiteral("/api/admin/growth-video/v2/drafts/") + idText(draftId));
    const ApiResponse r = co_await std::move(sending);
    payloadOf(r);
}

QCoro::Task<QByteArray> GrowthVideoV2ApiService::frame(qint64 catId, QString key, qint64 ms) const
{
    const QJsonObject body{{QStringLiteral("cat_id"), catId}, {QStringLiteral("key"), key}, {QStringLiteral("t"), ms},
                           {QStringLiteral("w"), 1440}};
    auto sending = post(QStringLiteral("/api/admin/growth-video/frame"), body);
    const ApiResponse r = co_await std::move(sending);
    if (r.raw.size() < 4 || quint8(r.raw.at(0)) != 0xFF || quint8(r.raw.at(1)) != 0xD8)
        throw StateError(QStringLiteral("取帧没取到图"));
    co_return r.raw;
}

QCoro::Task<QList<std::pair<QString, GvFocal>>> GrowthVideoV2ApiService::focal(qint64 catId, QStringList keys) const
{
    QStringList unique;
    QSet<QString> seen;
    for (const QString &k : keys) {
        if (k.isEmpty() || seen.contains(k))
            continue;
        seen.insert(k);
        unique.append(k);
    }
    QList<std::pair<QString, GvFocal>> out;
    for (qsizetype at = 0; at < unique.size(); at += kFocalBatch) {
        const QStringList batch = unique.mid(at, kFocalBatch);
        const QJsonObject body{{QStringLiteral("cat_id"), catId}, {QStringLiteral("keys"), QJsonArray::fromStringList(batch)}};
        auto sending = post(QStringLiteral("/api/admin/growth-video/focal"), body);
        const ApiResponse r = co_await std::move(sending);
        const QJsonObject points = handleApiResponse(r, [](const QJsonValue &p) {
            return _map(_map(p).value(QStringLiteral("points")));
        });
        for (auto it = points.begin(); it != points.end(); ++it) {
            const QJsonObject point = _map(it.value());
            const std::optional<double> x = _double(point.value(QStringLiteral("x")));
            const std::optional<double> y = _double(point.value(QStringLiteral("y")));
            if (!x || !y || !std::isfinite(*x) || !std::isfinite(*y))
                continue;
            const GvFocal f{std::clamp(*x, 0.0, 1.0), std::clamp(*y, 0.0, 1.0)};
            auto found = std::find_if(out.begin(), out.end(), [&](const auto &e) { return e.first == it.key(); });
            if (found != out.end())
                found->second = f;
            else
                out.append({it.key(), f});
        }
    }
    co_return out;
}

QCoro::Task<std::optional<ojson::Map>> GrowthVideoV2ApiService::projectDoc(qint64 projectId) const
{
    auto fetching = get(QStringLiteral("/api/admin/growth-video/projects/") + idText(projectId));
    const ApiResponse r = co_await std::move(fetching);
    co_return docOf(orderedPayload(r));
}
