/*
 * Carries the growth-video calls: drafting and generating a video, following its task, handling
 * its project, and the music, caption and speech helpers. Bodies built as ordered maps go out
 * through orderedPost, the other calls through the base class. Replies of the admin paths are
 * unwrapped by handleApiResponse or payloadOf, while caption and speech replies are read straight
 * from the body. Failures of draft, generate, cancel and the project calls reach the caller; task,
 * aiMusicJob and the speech calls answer nullopt instead, and aiMusic and aiCaptions turn a
 * TransportError into a result with a code.
 */
#include "shared/data/services/growth/growth_video_api_service.h"

#include "shared/core/json/ordered_json.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/integer_text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/growth/growth_values.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace growthjson;

namespace {

QString id(qint64 v)
{
    // A number needs no percent-encoding in a path; task takes its id as text and so goes through
    // net::pathSegment.
    return QString::number(v);
}

// Makes a reply of the wrong shape fail here, with `what` naming the part, before fromJson could
// read it as a record with every field missing.
QJsonObject objectOf(const QJsonValue &v, const char *what)
{
    if (!v.isObject())
        throw JsonTypeError(QStringLiteral("%1 is not a map").arg(QLatin1String(what)));
    return v.toObject();
}

// A POST whose JSON body keeps its keys in the order given (Qt JSON would sort them).
ApiRequest orderedPost(QString path, const ojson::Map &body, int receiveTimeoutMs = 0)
{
    ApiRequest r;
    r.method = "POST";
    r.path = std::move(path);
    r.rawBody = ojson::write(body);
    r.receiveTimeoutMs = receiveTimeoutMs;
    return r;
}

// The reply body of a client failure as a map, when it is one.
std::optional<QJsonObject> failureBody(const TransportError &e)
{
    // No response at all, as when the connection fails, and a body that is no map both give
    // nullopt, so callers then decide by the status alone.
    if (!e.response() || !e.response()->body.isObject())
        return std::nullopt;
    return e.response()->body.toObject();
}

} // namespace

QCoro::Task<GrowthDraft> GrowthVideoApiService::draft(qint64 catId, DraftArgs args) const
{
    ojson::Map body;
    // Each argument that is empty or unset leaves its key out, so the body of a plain draft is {}.
    if (!args.keys.isEmpty()) {
        ojson::List keys;
        for (const QString &k : args.keys)
            keys.append(k);
        body.insert(QStringLiteral("keys"), keys);
    }
    if (args.templateName)
        body.insert(QStringLiteral("template"), *args.templateName);
    if (args.projectId)
        body.insert(QStringLiteral("project_id"), *args.projectId);
    if (args.config)
        body.insert(QStringLiteral("config"), args.config->toOrderedJson());
    auto sending = send(orderedPost(QStringLiteral("/api/admin/cats/") + id(catId) + QStringLiteral("/growth-video/draft"), body));
    const ApiResponse r = co_await std::move(sending);
    co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthDraft::fromJson(objectOf(p, "draft")); });
}

QCoro::Task<GrowthGenerateResult> GrowthVideoApiService::generate(qint64 catId, GrowthConfig settings,
                                                                  std::optional<qint64> projectId, bool sample) const
{
    requireWritable();
    // The settings' own keys form the top level of this body, with "sample" and "project_id"
    // beside them; draft nests the settings under "config" instead.
    ojson::Map body = settings.toOrderedJson();
    body.insert(QStringLiteral("sample"), sample);
    if (projectId)
        body.insert(QStringLiteral("project_id"), *projectId);
    auto sending = send(orderedPost(QStringLiteral("/api/admin/cats/") + id(catId) + QStringLiteral("/growth-video"), body));
    const ApiResponse r = co_await std::move(sending);
    co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthGenerateResult::fromJson(objectOf(p, "result")); });
}

QCoro::Task<std::optional<GrowthTask>> GrowthVideoApiService::task(QString taskId) const
{
    try {
        const QString path = QStringLiteral("/api/admin/growth-video/tasks/") + net::pathSegment(taskId);
        auto pending = get(path);
        const ApiResponse r = co_await std::move(pending);
        co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthTask::fromJson(objectOf(p, "task")); });
    } catch (const TransportError &e) {
        // A 404 is a definite answer, so it becomes a gone task and not nullopt: for taskId "17"
        // the caller gets the gone task 17, while an id that does not read as a number gives 0.
        // This handler has to stand before the general one, which would otherwise swallow the 404.
        if (e.status() == 404)
            co_return GrowthTask::gone(integer_text::decimal(taskId).value_or(0));
        // nullopt says only that the state could not be learned this time; it does not mean that
        // the task ended.
        co_return std::nullopt;
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<GrowthTask>> GrowthVideoApiService::cancel(qint64 taskId) const
{
    requireWritable();
    auto sending = post(QStringLiteral("/api/admin/growth-video/tasks/") + id(taskId) + QStringLiteral("/cancel"));
    const ApiResponse r = co_await std::move(sending);
    // The return type is spelled out because the branches return different types, nullopt and a
    // GrowthTask. A reply without a "task" map is thus a success with no task, not an error.
    co_return handleApiResponse(r, [](const QJsonValue &p) -> std::optional<GrowthTask> {
        const QJsonValue t = objectOf(p, "reply").value(QStringLiteral("task"));
        if (!t.isObject())
            return std::nullopt;
        return GrowthTask::fromJson(t.toObject());
    });
}

QCoro::Task<QList<GrowthProject>> GrowthVideoApiService::listForCat(qint64 catId) const
{
    auto fetching = get(QStringLiteral("/api/admin/cats/") + id(catId) + QStringLiteral("/growth-videos"));
    const ApiResponse r = co_await std::move(fetching);
    co_return handleApiResponse(r, [](const QJsonValue &p) {
        QList<GrowthProject> out;
        // A null payload means no projects. Without this test objectOf would throw on it.
        if (p.isNull() || p.isUndefined())
            return out;
        for (const QJsonObject &item : listOf(objectOf(p, "projects"), QStringLiteral("items")))
            out.append(GrowthProject::fromJson(item));
        return out;
    });
}

QCoro::Task<GrowthProject> GrowthVideoApiService::project(qint64 projectId) const
{
    auto fetching = get(QStringLiteral("/api/admin/growth-video/projects/") + id(projectId));
    const ApiResponse r = co_await std::move(fetching);
    co_return handleApiResponse(r, [](const QJsonValue &p) { return GrowthProject::fromJson(objectOf(p, "project")); });
}

QCoro::Task<> GrowthVideoApiService::deleteProject(qint64 projectId) const
{
    requireWritable();
    auto sending = deleteRequest(QStringLiteral("/api/admin/content/projects/") + id(projectId));
    const ApiResponse r = co_await std::move(sending);
    payloadOf(r);
}

QCoro::Task<qint64> GrowthVideoApiService::addToAlbum(qint64 projectId) const
{
    requireWritable();
    auto sending = post(QStringLiteral("/api/admin/growth-video/projects/") + id(projectId) + QStringLiteral("/album"));
    const ApiResponse r = co_await std::move(sending);
    // A reply without "video_id" gives 0, which callers must treat as no id.
    co_return handleApiResponse(r, [](const QJsonValue &p) -> qint64 {
        // A number past 64 bits is no id: the reply fails rather than naming another video.
        return jsonread::truncated(objectOf(p, "reply"), QStringLiteral("video_id")).value_or(0);
    });
}

QCoro::Task<GrowthMusicJobResult> GrowthVideoApiService::aiMusic(QString mood) const
{
    requireWritable();
    // requireWritable stays outside the try, so a read-only refusal reaches the caller as an
    // exception and not as a result with a code.
    try {
        auto sending = post(QStringLiteral("/api/admin/growth-video/music/generate"), QJsonObject{{QStringLiteral("mood"), mood}});
        const ApiResponse r = co_await std::move(sending);
        co_return handleApiResponse(r, [](const QJsonValue &p) {
            GrowthMusicJobResult out;
            out.ok = true;
            out.job = GrowthMusicJob::fromJson(_map(objectOf(p, "reply").value(QStringLiteral("job"))));
            return out;
        });
    } catch (const TransportError &e) {
        GrowthMusicJobResult out;
        const std::optional<QJsonObject> body = failureBody(e);
        const std::optional<QString> code = body ? _str(body->value(QStringLiteral("code"))) : std::nullopt;
        // The service's own code wins over the status: a 429 with {"code": "BUSY"} gives BUSY, a
        // 429 without a code gives TOO_MANY, and any other failure without a code gives FAILED.
        out.code = code ? *code : e.status() == 429 ? QStringLiteral("TOO_MANY") : QStringLiteral("FAILED");
        if (body) {
            out.message = _str(body->value(QStringLiteral("message")));
            if (!out.message)
                out.message = _str(body->value(QStringLiteral("error")));
        }
        co_return out;
    }
}

QCoro::Task<std::optional<GrowthMusicJob>> GrowthVideoApiService::aiMusicJob(qint64 jobId) const
{
    try {
        auto fetching = get(QStringLiteral("/api/admin/growth-video/music/jobs/") + id(jobId));
        const ApiResponse r = co_await std::move(fetching);
        co_return handleApiResponse(r, [](const QJsonValue &p) {
            return GrowthMusicJob::fromJson(_map(objectOf(p, "reply").value(QStringLiteral("job"))));
        });
    } catch (const std::exception &) {
        // A failed request and an unreadable reply look the same to the caller, which gets no
        // reason for either.
        co_return std::nullopt;
    }
}

QCoro::Task<GrowthAiResult> GrowthVideoApiService::aiCaptions(qint64 catId, GrowthConfig settings,
                                                              std::optional<QString> personaKey, QString pov,
                                                              CaptionArgs args) const
{
    ojson::Map body{{QStringLiteral("cat_id"), catId},
                    {QStringLiteral("config"), settings.toOrderedJson()},
                    {QStringLiteral("pov"), pov},
                    {QStringLiteral("language"), settings.language}};
    if (personaKey)
        body.insert(QStringLiteral("persona_key"), *personaKey);
    if (args.onlyKey)
        body.insert(QStringLiteral("only_key"), *args.onlyKey);
    if (args.session)
        body.insert(QStringLiteral("session"), *args.session);
    try {
        auto sending = send(orderedPost(QStringLiteral("/api/agent/content/growth-captions"), body, m_timeouts.aiMs));
        const ApiResponse r = co_await std::move(sending);
        const QJsonObject reply = objectOf(r.body, "reply");
        GrowthAiResult out;
        out.ok = true;
        // With onlyKey the answer is a single text, so hooks, texts and session stay unset in the
        // result and a caller must not take them as cleared.
        if (args.onlyKey) {
            out.text = _str(reply.value(QStringLiteral("text")));
            co_return out;
        }
        for (const QJsonObject &h : listOf(reply, QStringLiteral("hooks"))) {
            GrowthHook hook;
            // A hook without a type is kept as "custom", whereas a line without text is dropped
            // below.
            hook.type = _str(h.value(QStringLiteral("type"))).value_or(QStringLiteral("custom"));
            hook.lines = _strList(h.value(QStringLiteral("lines")));
            out.hooks.append(hook);
        }
        for (const QJsonObject &l : listOf(reply, QStringLiteral("lines"))) {
            const std::optional<QString> text = _str(l.value(QStringLiteral("text")));
            if (!text)
                continue;
            const QString key = textOf(l, QStringLiteral("key"));
            // A repeated key overwrites the earlier text but keeps its place: the lines a=1, b=2,
            // a=3 give a=3, b=2. Each key therefore occurs once in texts, in the order of first
            // appearance.
            auto it = std::find_if(out.texts.begin(), out.texts.end(), [&](const auto &e) { return e.first == key; });
            if (it != out.texts.end())
                it->second = *text;
            else
                out.texts.append({key, *text});
        }
        out.session = _str(reply.value(QStringLiteral("session")));
        co_return out;
    } catch (const TransportError &e) {
        GrowthAiResult out;
        const std::optional<QJsonObject> body = failureBody(e);
        const std::optional<QString> code = body ? _str(body->value(QStringLiteral("code"))) : std::nullopt;
        // The status is consulted only when the body names no code: a 409 with no body gives
        // NEED_FULL, but a 409 with {"code": "BUSY"} gives BUSY.
        if (code)
            out.code = code;
        else if (e.status() == 409)
            out.code = QStringLiteral("NEED_FULL");
        else if (e.status() == 429)
            out.code = QStringLiteral("REROLL_LIMIT");
        else if (e.status() == 422)
            out.code = QStringLiteral("BLOCKED");
        else
            out.code = QStringLiteral("FAILED");
        if (body)
            out.error = _str(body->value(QStringLiteral("error")));
        co_return out;
    }
}

QCoro::Task<std::optional<GrowthTtsPreview>> GrowthVideoApiService::ttsPreview(QList<GrowthTtsLine> lines, qint64 speed,
                                                                               QString voice) const
{
    ojson::List shots;
    // Shots are numbered from 1 in list order, so lines.at(0) is sent as "no" 1.
    for (qsizetype i = 0; i < lines.size(); ++i)
        shots.append(ojson::Map{{QStringLiteral("no"), qint64(i + 1)},
                                {QStringLiteral("dur"), lines.at(i).seconds},
                                {QStringLiteral("say"), lines.at(i).say}});
    const ojson::Map body{{QStringLiteral("shots"), shots}, {QStringLiteral("voice"), voice}, {QStringLiteral("speed"), speed}};
    try {
        auto sending = send(orderedPost(QStringLiteral("/api/tts/preview"), body, m_timeouts.aiMs));
        const ApiResponse r = co_await std::move(sending);
        const QJsonObject reply = objectOf(r.body, "reply");
        const QString url = textOf(reply, QStringLiteral("url"));
        // Without an address there is nothing to play, so the reply counts as no preview even
        // though the request succeeded.
        if (url.isEmpty())
            co_return std::nullopt;
        const QJsonValue d = reply.value(QStringLiteral("duration"));
        // A missing or null duration is accepted and becomes 0 below, but one of another type,
        // such as the text "2.5", discards the whole preview.
        if (!d.isUndefined() && !d.isNull() && !d.isDouble())
            co_return std::nullopt;
        co_return GrowthTtsPreview{url, d.toDouble(0)};
    } catch (const std::exception &) {
        co_return std::nullopt;
    }
}

QCoro::Task<std::optional<GrowthVoiceList>> GrowthVideoApiService::ttsVoices() const
{
    try {
        auto fetching = get(QStringLiteral("/api/tts/voices"));
        const ApiResponse r = co_await std::move(fetching);
        co_return GrowthVoiceList::fromJson(objectOf(r.body, "reply"));
    } catch (const std::exception &) {
        // Covers a failed request as well as a body that is no map, so a caller can tell "no list"
        // from a list that came back empty.
        co_return std::nullopt;
    }
}
