/*
 * Saves one media file to a place the user picks. Without a positive category id the given address
 * is downloaded directly; otherwise a ticket is requested first, and the download uses the address
 * and name that come with it. The ticket comes before the save dialog because its item can supply
 * the suggested name. Once there is a ticket item, a cancelled dialog, a finished download and the
 * caught errors are each reported back under that item's key. Results reach the user through the
 * progress toast if one was opened, else through a plain toast.
 */
#include "desktop/features/media_wall/media_save.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/media/media_export_location.h"
#include "desktop/app/media/media_files.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/media_wall/export_task.h"
#include "shared/domain/media_wall/media_export_plan.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>
#include <memory>

namespace {

// The parameters are taken by value because the coroutine stays suspended while the dialog is
// open, and references could outlive what the caller passed.
QCoro::Task<QString> askWithDialog(QWidget *parent, QString title, QString suggested, QString start)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    // The dialog deletes itself on close, so it must not be touched after the await; the result
    // comes from the awaited value only.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    if (!start.isEmpty())
        dialog->setDirectory(start);
    dialog->selectFile(suggested);
    auto running = runFileDialog(dialog);
    const std::optional<QStringList> files = co_await std::move(running);
    co_return files ? files->first() : QString();
}

QCoro::Task<QString> askPath(QWidget *context, QString suggested)
{
    const QString remembered = Prefs::saveAsDir();
    // The remembered folder may have been deleted or unmounted since; the start is then empty and
    // the dialog keeps its default directory.
    const QString start = !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QString();
    QString chosen;
    try {
        // The local copy keeps the asker unchanged during the await, even if the replaceable
        // global one is assigned in the meantime.
        const MediaSavePathAsker asker = mediaSavePathAsker();
        auto asking = asker(context, QStringLiteral("另存为"), suggested, start);
        chosen = co_await std::move(asking);
    } catch (...) {
        // A failing asker counts as a cancelled dialog: both give an empty path, which is what the
        // callers test for.
        chosen.clear();
    }
    co_return chosen;
}

QCoro::Task<> downloadTo(QString url, QString path, std::function<void(double)> progress)
{
    auto downloading = downloadToFile(url, path, {.progress = [progress](qint64 got, qint64 total) {
                                                       // A total of 0 or less gives no usable fraction and
                                                       // is skipped, which also avoids dividing by zero.
                                                       // With a known size, 25 of 100 bytes is passed on as
                                                       // 0.25.
                                                       if (total > 0 && progress)
                                                           progress(double(got) / double(total));
                                                   }});
    co_await std::move(downloading);
}

// Reports one key under the outcome chosen by `list`, a pointer to one of PendingReport's lists;
// the other lists are left as constructed. It returns without waiting for the request.
void report(qint64 ticketId, const QString &key, QStringList PendingReport::*list)
{
    MediaExportApiService *api = Backend::media();
    if (!api || ticketId <= 0)
        return;
    PendingReport r;
    r.*list = QStringList{key};
    // The lambda captures nothing and gets its values as parameters, which are copied into the
    // coroutine frame. Captures would live in the temporary lambda, which is gone after this
    // statement while the request is still running.
    async::detach([](MediaExportApiService *service, qint64 id, PendingReport rep) -> QCoro::Task<> {
        try {
            auto sending = service->reportTicket(id, rep.cancelled, rep.done, rep.failed, rep.skipped);
            // A failed report is dropped on purpose: the file's own result stands and the user is
            // not told.
            co_await std::move(sending);
        } catch (...) {
        }
    }(api, ticketId, r));
}

void saved(QWidget *context, const QString &path, std::optional<ToastProgressHandle> &progress)
{
    const QString shown = QDir::toNativeSeparators(path);
    // An open progress toast is turned into the result, so no second toast appears. Only the plain
    // toast offers to show the file in its folder.
    if (progress) {
        progress->done(QStringLiteral("已保存到 ") + shown);
        return;
    }
    if (context)
        toast(context, QStringLiteral("已保存到 ") + shown,
              {.actionLabel = QStringLiteral("在文件夹中显示"), .duration = 5000,
               .onAction = [path] { async::detach(ExportLocation::reveal(path)); }});
}

void failed(QWidget *context, const QString &message, std::optional<ToastProgressHandle> &progress)
{
    if (progress)
        progress->fail(message);
    else if (context)
        toast(context, message, {.error = true});
}

} // namespace

MediaSavePathAsker &mediaSavePathAsker()
{
    // Handed out by reference, so assigning to the result replaces the dialog for later saves.
    static MediaSavePathAsker asker = askWithDialog;
    return asker;
}

// Every suggested name, the service's, the caller's or the address's, goes through the export's
// file-name rule: a name holding a separator or a device name would aim the save dialog elsewhere.
QString mediaFallbackName(const QString &url, bool isVideo)
{
    const QUrl u(url);
    // The path leaves out the query, so "/a/clip.mp4?x=1" gives "clip.mp4". A last part without a
    // dot, as in "/media/42", is not used as a name; the result is "media." plus the extension
    // derived from the address.
    const QString last = u.isValid() ? u.path(QUrl::FullyDecoded).split(u'/').last() : QString();
    if (last.contains(u'.'))
        return mediaexport::safeFileName(last, url, isVideo);
    return QStringLiteral("media.") + mediaexport::extensionOfUrl(url, isVideo);
}

QCoro::Task<> saveMediaAs(QWidget *context, bool isVideo, MediaSaveSpec spec, QString url, int index)
{
    url = text::trim(url);
    if (url.isEmpty())
        co_return;
    // The widget can be destroyed during any await below; the QPointer then turns null, and the
    // messages that need a widget are skipped.
    QPointer<QWidget> ctx(context);
    std::optional<ToastProgressHandle> progress;
    if (!spec.catId || *spec.catId <= 0) {
        const QString given = text::trim(spec.nameAt(index).value_or(QString()));
        const QString name = given.isEmpty() ? mediaFallbackName(url, isVideo) : mediaexport::safeFileName(given, url, isVideo);
        auto asking = askPath(context, name);
        const QString path = co_await std::move(asking);
        // There is no ticket on this route, so a cancelled dialog ends here with nothing to
        // report.
        if (path.isEmpty() || !ctx)
            co_return;
        Prefs::setSaveAsDir(QFileInfo(path).path());
        // Only videos get a progress toast. For images `progress` stays empty, which makes saved()
        // and failed() fall back to a plain toast.
        if (isVideo)
            progress = toastProgress(ctx, QStringLiteral("正在保存…"));
        try {
            auto downloading = downloadTo(url, path, [progress](double f) mutable {
                if (progress)
                    progress->update(f);
            });
            co_await std::move(downloading);
            saved(ctx, path, progress);
        } catch (...) {
            failed(ctx, QStringLiteral("保存失败,稍后再试"), progress);
        }
        co_return;
    }

    // The ticket needs a key for the file; when the caller has none for this index, the trimmed
    // address with the prefix "url:" takes its place.
    QString key = spec.keyAt(index).value_or(QString());
    if (key.isEmpty())
        key = QStringLiteral("url:") + url;
    std::optional<MediaTicketResult> ticket;
    try {
        MediaExportApiService *api = Backend::media();
        // Throwing here sends a missing client through the same catch as a failed request, so both
        // show the same message.
        if (!api)
            throw StateError(QStringLiteral("no media client"));
        const QList<qint64> cats{*spec.catId};
        const QStringList keys{key};
        auto asking = api->createTicket(cats, keys, QStringLiteral("raw"));
        ticket = co_await std::move(asking);
    } catch (...) {
        if (ctx)
            toast(ctx, QStringLiteral("没连上服务器,稍后再试"), {.error = true});
        co_return;
    }
    if (!ticket->ok) {
        if (!ctx)
            co_return;
        // "missing" keeps the default text and "ticket_max" has its own. Any other reason, an
        // absent one included, shows the service's message, or the general failure text if that
        // message is blank.
        const QString reason = ticket->reason.value_or(QString());
        QString message = QStringLiteral("这个文件读不到了");
        if (reason == QStringLiteral("ticket_max"))
            message = QStringLiteral("这个文件太大,超过单次下载上限");
        else if (reason != QStringLiteral("missing"))
            message = text::trim(ticket->message.value_or(QString())).isEmpty() ? QStringLiteral("保存失败,稍后再试")
                                                                                 : text::trim(*ticket->message);
        toast(ctx, message, {.error = true});
        co_return;
    }
    // An accepted ticket can still come without items; this check has to precede first(), which
    // requires a non-empty list.
    if (ticket->items.isEmpty()) {
        if (ctx)
            toast(ctx, QStringLiteral("这个文件读不到了"), {.error = true});
        co_return;
    }
    const MediaTicketItem item = ticket->items.first();
    const qint64 ticketId = ticket->ticketId;
    // Names are tried in order: the ticket's, the caller's for this index, then one derived from
    // the address. Blank ones count as absent.
    QString name = text::trim(item.name);
    if (name.isEmpty())
        name = text::trim(spec.nameAt(index).value_or(QString()));
    name = name.isEmpty() ? mediaFallbackName(url, isVideo) : mediaexport::safeFileName(name, url, isVideo);
    auto asking = askPath(context, name);
    const QString path = co_await std::move(asking);
    if (!path.isEmpty())
        Prefs::setSaveAsDir(QFileInfo(path).path());
    // The ticket already exists at this point, so giving up has to be reported as cancelled, not
    // just dropped.
    if (path.isEmpty() || !ctx) {
        report(ticketId, item.key, &PendingReport::cancelled);
        co_return;
    }
    if (isVideo)
        progress = toastProgress(ctx, QStringLiteral("正在保存 ") + name);
    try {
        // Downloads from the ticket item's address; the address passed by the caller served only
        // for the key and the name.
        auto downloading = downloadTo(item.url, path, [progress](double f) mutable {
            if (progress)
                progress->update(f);
        });
        co_await std::move(downloading);
        report(ticketId, item.key, &PendingReport::done);
        saved(ctx, path, progress);
    } catch (const MediaDownloadError &e) {
        // A signed address that is not a web address can never be read: it counts with 403, 404
        // and 410 as gone ("稍后再试" would not help it) and is reported failed.
        const bool gone = e.kind() == MediaDownloadError::Kind::unsupported ||
                          (e.kind() == MediaDownloadError::Kind::status &&
                           (e.status() == 403 || e.status() == 404 || e.status() == 410));
        // A 404 is reported as failed, while a 500 or another kind of download error is reported
        // as cancelled and the user is told to try again later.
        report(ticketId, item.key, gone ? &PendingReport::failed : &PendingReport::cancelled);
        failed(ctx, gone ? QStringLiteral("这个文件读不到了") : QStringLiteral("保存失败,稍后再试"), progress);
    } catch (const FileError &) {
        // A local write problem says nothing about the file on the service, so it is reported as
        // cancelled and gets its own message.
        report(ticketId, item.key, &PendingReport::cancelled);
        failed(ctx, QStringLiteral("没写进去:这个位置没有权限,或者磁盘满了"), progress);
    } catch (const std::exception &e) {
        // Handlers are tried in order, so this general one must stay below the two specific ones
        // or it could take their errors.
        report(ticketId, item.key, &PendingReport::cancelled);
        failed(ctx, QStringLiteral("保存失败,稍后再试"), progress);
    }
}
