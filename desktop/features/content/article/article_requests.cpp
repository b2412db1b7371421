/*
 * Sends the workbenches' web requests and builds the object that saves a script. postWeb() and
 * fetchBytes() each await one request and either return its answer or let the exception reach the
 * awaiting caller. scriptSaver() gives its saver a send function that runs putScript(), whose two
 * callbacks share one flag telling whether the current run of failures was already reported.
 */
#include "desktop/features/content/article/article_requests.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/article/article_seams.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/api_client.h"
#include "shared/data/services/content/content_host_service.h"
#include "shared/domain/outputs/format_error.h"

#include <QUrl>

namespace articlereq {

// `lenient` covers only the reading of the answer: text that does not parse, or a list, gives an
// empty map. An exception from the send itself still reaches the caller.
QCoro::Task<ojson::Map> postWeb(QString path, ojson::Map body, int receiveTimeoutMs, bool lenient)
{
    const ContentHostService service(Backend::client());
    ApiRequest r;
    r.method = "POST";
    r.path = service.webBase() + path;
    r.rawBody = ojson::write(body);
    r.receiveTimeoutMs = receiveTimeoutMs;
    auto sending = service.send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    const std::optional<ojson::Value> v = ojson::read(resp.raw);
    if (v && v->isMap())
        co_return v->toMap();
    if (lenient)
        co_return ojson::Map();
    throw FormatError(QStringLiteral("answer is not a map"));
}

QCoro::Task<QByteArray> fetchBytes(QString url, int receiveTimeoutMs)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != u"http" && scheme != u"https"))
        throw FormatError(QStringLiteral("not a web address"));
    ApiRequest r;
    r.path = url;
    r.receiveTimeoutMs = receiveTimeoutMs;
    auto sending = Backend::client()->send(std::move(r));
    const ApiResponse resp = co_await std::move(sending);
    co_return resp.raw;
}

namespace {

// A failure is reported and then rethrown, so whoever awaits this task sees it too. `saved` runs
// outside the try, so an exception from it is not reported as a failed save.
QCoro::Task<> putScript(QString path, QByteArray body, std::function<void()> saved,
                        std::function<void(const QString &)> failed)
{
    try {
        auto putting = Backend::putJsonText(std::move(path), std::move(body));
        co_await std::move(putting);
    } catch (...) {
        if (failed)
            failed(Backend::humanError(std::current_exception()));
        throw;
    }
    if (saved)
        saved();
}

} // namespace

std::unique_ptr<ScriptSaver> scriptSaver(QString path, ScriptSaver::Build build, std::function<void()> saved,
                                         std::function<void(const QString &)> failed)
{
    // A run of failures is told once: the next save the service takes ends the run.
    auto told = std::make_shared<bool>(false);
    auto onSaved = [told, saved = std::move(saved)] {
        *told = false;
        if (saved)
            saved();
    };
    // The flag is set even when `failed` is empty. The sequence fail, fail, save, fail calls
    // `failed` twice, for the first and the last failure.
    auto onFailed = [told, failed = std::move(failed)](const QString &why) {
        if (!std::exchange(*told, true) && failed)
            failed(why);
    };
    auto saver = std::make_unique<ScriptSaver>(
        [path = std::move(path), onSaved = std::move(onSaved), onFailed = std::move(onFailed)](QByteArray body) {
            return putScript(path, std::move(body), onSaved, onFailed);
        },
        std::move(build),
        ArticleSeams::instance().saveTimers);
    saver->setWritable([] { return !accountReadOnly(); });
    return saver;
}

} // namespace articlereq
