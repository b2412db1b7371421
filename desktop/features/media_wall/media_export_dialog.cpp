/*
 * Plans an export of a cat's media into a folder, obtains download tickets for what must be
 * fetched, and hands the result to the export queue. A request is planned by `split`, ticketed by
 * `issueDownloadTickets` and queued by `startTask`; the dialog and `quickLite` both take that
 * path. The dialog's setters change a field, then either redraw or run `refresh`, which plans both
 * qualities again. Work is done in coroutines on the window's thread, so after an await the code
 * checks again that the dialog still lives, is not closed and has had no newer refresh.
 */
#include "desktop/features/media_wall/media_export_dialog.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/media/media_export_center.h"
#include "desktop/app/media/media_export_location.h"
#include "desktop/app/media/media_files.h"
#include "desktop/app/prefs/prefs.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/theme/at.h"
#include "shared/data/services/media_wall/media_export_api_service.h"
#include "shared/domain/media_wall/export_task.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>
#include <qcoro/qcorofuture.h>
#include <qcoro/qcorosignal.h>

namespace {

const QString kOffline = QStringLiteral("没连上服务器,稍后再试");

// Gives an empty string when the dialog was cancelled, which `pickLocation` reads as "keep the
// present folder".
QCoro::Task<QString> pickWithDialog(QWidget *parent, QString title, QString start)
{
    auto *dialog = new QFileDialog(parent ? parent->window() : nullptr, title);
    // The dialog deletes itself on closing, so the answer comes from the awaited result and
    // `dialog` is not touched again after the await.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // With no starting folder the dialog opens wherever Qt puts it.
    if (!start.isEmpty())
        dialog->setDirectory(start);
    auto running = runFileDialog(dialog);
    const std::optional<QStringList> files = co_await std::move(running);
    co_return files ? files->first() : QString();
}

// Tickets are asked for `toFetch` alone: entries that were skipped need no download, though they
// still travel in the task through the plan.
QList<MediaTicketEntry> entriesOf(const ExportSide &side)
{
    QList<MediaTicketEntry> out;
    for (const ExportPlanEntry &e : side.toFetch)
        out.append({e.bytes, e.item.key});
    return out;
}

// Shows up to two month folders after the "by month" option, in the order the items come. Items
// with two distinct months A and B give "(A、B)", three or more give "(A、B …)", and items that
// yield no month name give an empty string, so the option's label stands alone.
QString monthSample(const QList<MediaWallItem> &items)
{
    QStringList months;
    for (const MediaWallItem &i : items) {
        const QString m = mediaexport::monthFolderOf(i.date);
        if (!m.isEmpty() && !months.contains(m))
            months.append(m);
        // The third month is collected only to learn that there are more than two; it is not
        // printed. Stopping here also spares a walk through the rest of a long selection.
        if (months.size() >= 3)
            break;
    }
    if (months.isEmpty())
        return {};
    return QStringLiteral("(") + months.mid(0, 2).join(QStringLiteral("、")) +
           (months.size() > 2 ? QStringLiteral(" …") : QString()) + QStringLiteral(")");
}

} // namespace

qint64 ExportSide::estBytes() const
{
    qint64 sum = 0;
    for (const ExportPlanEntry &e : toFetch)
        sum += e.bytes;
    return sum;
}

// One inexact entry makes the whole sum an estimate. An empty `toFetch` counts as exact, but
// `sizeText` and `primaryAction` answer that case before they ask for a size.
bool ExportSide::estExact() const
{
    return std::all_of(toFetch.cbegin(), toFetch.cend(), [](const ExportPlanEntry &e) { return e.exact; });
}

// Returned by reference so that assigning to the result replaces the picker for the whole process.
MediaExportFlow::FolderPicker &MediaExportFlow::folderPicker()
{
    static FolderPicker picker = pickWithDialog;
    return picker;
}

// Both the hook and the pointer it returns may be empty. The callers test the two and throw
// `StateError` inside their try block, so a missing client ends in the same message as a failed
// request.
std::function<MediaExportApiService *()> &MediaExportFlow::api()
{
    static std::function<MediaExportApiService *()> hook = [] { return Backend::media(); };
    return hook;
}

// Touches no dialog state, which lets `refresh` call it from a worker thread. Keep it that way:
// everything it depends on comes in as an argument or from `MediaFiles`.
ExportSide MediaExportFlow::split(const MediaExportRequest &request, const QString &root, bool byMonth,
                                  bool overwrite, bool full)
{
    ExportSide side;
    // The plan gives each item its path relative to the root. It depends on `byMonth` and `full`,
    // so a change of either needs a new plan and not just a new split.
    side.plan = mediaexport::planExport(request.items, byMonth, request.catName, full);
    MediaFiles &files = MediaFiles::instance();
    // A look that throws counts as "not there", so one unreadable path does not abort the planning
    // of all the others.
    const auto exists = [&files, &root](const QString &rel) {
        try {
            return files.exists(mediaexport::joinExportPath(root, rel));
        } catch (...) {
            return false;
        }
    };
    ExportSplit s = mediaexport::splitExisting(side.plan, exists, overwrite);
    side.toFetch = std::move(s.toFetch);
    side.skipped = std::move(s.skipped);
    return side;
}

// Queues every planned entry, including those already on disk, and marks the latter `existed`.
// `tickets` may be empty when nothing is to be fetched. The quality goes along as "raw" or "lite",
// the same words used when the tickets were requested, so the two must be kept in step.
std::shared_ptr<ExportTask> MediaExportFlow::startTask(const MediaExportRequest &request, const ExportSide &side,
                                                       bool byMonth, bool csv, bool overwrite, bool full,
                                                       const QString &root, QList<MediaTicketResult> tickets,
                                                       qint64 ticketMaxBytes)
{
    // "Already there" belongs to a planned entry, not to a media key: the same key
    // may be planned twice, once fetched and once a duplicate.
    QList<ExportItem> items;
    items.reserve(side.plan.size());
    for (const ExportPlanEntry &e : side.plan)
        items.append(ExportItem::fromPlan(e, !full));
    // Walk the plan and its split together: toFetch and skipped keep the plan's order.
    qsizetype fetchAt = 0;
    // With a plan of A, B, C and `toFetch` of A, C: A matches and moves `fetchAt` to 1, B is
    // compared with C, does not match and is marked as existing, then C matches. This works only
    // while `toFetch` is a subsequence of the plan in the same order.
    for (qsizetype i = 0; i < side.plan.size(); ++i) {
        const ExportPlanEntry &e = side.plan.at(i);
        // Path and key are compared together, since two entries with one key can differ in path.
        const bool inFetch = fetchAt < side.toFetch.size() && side.toFetch.at(fetchAt).relPath == e.relPath &&
                             side.toFetch.at(fetchAt).item.key == e.item.key;
        if (inFetch) {
            ++fetchAt;
            continue;
        }
        items[i].existed = true;
    }
    return MediaExportCenter::instance().start(byMonth, request.catId, request.catName, csv, items, overwrite,
                                               full ? QStringLiteral("raw") : QStringLiteral("lite"), root,
                                               ticketMaxBytes, tickets);
}

// Resolves to true only when the dialog closed by starting a task. An empty request shows nothing
// and gives false.
QCoro::Task<bool> MediaExportFlow::open(QWidget *context, MediaExportRequest request, bool preferLite)
{
    if (request.items.isEmpty())
        co_return false;
    // The dialog reports its end through a callback and knows nothing of routes. The route is held
    // weakly because the callback can be called after it has gone.
    auto showing = showDesktopDialog(context, [request, preferLite](DialogRoute *route) -> QWidget * {
        QPointer<DialogRoute> r(route);
        auto *dialog = new MediaExportDialog(request, preferLite, [r](bool started) {
            if (r)
                r->pop(QVariant(started));
        });
        auto *frame = new ExportDialogFrame(dialog, 520, ExportDialogFrame::ContentScrolls);
        // Starts the first refresh once the frame holds the dialog. The constructor has already
        // drawn the loading state, so there is something to show while the folder is probed.
        dialog->begin();
        return frame;
    });
    const QVariant result = co_await std::move(showing);
    // A dialog dismissed without a result gives an invalid `QVariant`, which counts as "not
    // started".
    co_return result.isValid() && result.toBool();
}

// Uses the remembered folder, month and manifest choices, the light quality and no overwriting. An
// unwritable folder or a refused ticket request needs a decision from the user, so both open the
// dialog with the light quality chosen. A request that fails outright shows a toast and gives
// false.
QCoro::Task<bool> MediaExportFlow::quickLite(QWidget *context, MediaExportRequest request)
{
    if (request.items.isEmpty())
        co_return false;
    // The calling widget may be destroyed during any of the awaits. It is needed only for showing
    // a dialog or toast: once the tickets are there, the task starts even if the widget is gone.
    QPointer<QWidget> ctx(context);
    const QString root = ExportLocation::catDir(ExportLocation::base(), request.catName);
    auto probing = ExportLocation::probeWritable(root);
    const bool writable = co_await std::move(probing);
    if (!writable) {
        if (!ctx)
            co_return false;
        auto opening = open(ctx, request, true);
        co_return co_await std::move(opening);
    }
    const bool byMonth = Prefs::exportByMonth();
    const bool csv = Prefs::exportCsv();
    const ExportSide side = split(request, root, byMonth, false, false);
    // Nothing to download means no tickets and no need for the server; the task is still queued
    // with the existing items and the manifest choice.
    if (side.toFetch.isEmpty()) {
        startTask(request, side, byMonth, csv, false, false, root, {});
        co_return true;
    }
    bool failed = false;
    std::optional<TicketIssue> issue;
    try {
        MediaExportApiService *service = api() ? api()() : nullptr;
        if (!service)
            throw StateError(QStringLiteral("no media client"));
        const QList<qint64> cats{request.catId};
        auto issuing = issueDownloadTickets(service, cats, entriesOf(side), QStringLiteral("lite"), 0);
        issue = co_await std::move(issuing);
    } catch (...) {
        failed = true;
    }
    if (failed) {
        if (ctx)
            toast(ctx, kOffline, {.error = true});
        co_return false;
    }
    if (issue->refusal) {
        if (!ctx)
            co_return false;
        // The request is passed on whole and the dialog plans afresh; the split made here is
        // dropped.
        auto opening = open(ctx, request, true);
        co_return co_await std::move(opening);
    }
    startTask(request, side, byMonth, csv, false, false, root, issue->tickets);
    co_return true;
}

// Loads the remembered choices and draws once in the loading state, without looking at the folder.
// `begin` must follow, or the dialog stays loading.
MediaExportDialog::MediaExportDialog(MediaExportRequest request, bool preferLite, std::function<void(bool)> close,
                                     QWidget *parent)
    : QWidget(parent), m_request(std::move(request)), m_close(std::move(close))
{
    setObjectName(QStringLiteral("mediaExportDialog"));
    m_base = ExportLocation::base();
    m_byMonth = Prefs::exportByMonth();
    m_csv = Prefs::exportCsv();
    // Without a preference `m_full` stays empty, which `full()` reads as true. A set value of
    // false survives the first refresh.
    if (preferLite)
        m_full = false;
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(24, 20, 24, 20);
    m_layout->setSpacing(0);
    m_scroll = kit::scrollArea(QStringLiteral("exportRows"), this);
    // Created without a parent: `setWidget` below hands it to the scroll area. Host and scroll
    // area live as long as the dialog, while `render` replaces only the rows inside.
    m_rowsHost = new QWidget;
    m_rowsLayout = new QVBoxLayout(m_rowsHost);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_scroll->setWidget(m_rowsHost);
    m_rowsHost->setAutoFillBackground(false); // after setWidget, which turns it on
    // The scroll area keeps a change of its rows to itself: the dialog passes it on to the frame.
    m_rowsHost->installEventFilter(this);
    m_layout->addWidget(m_scroll, 1);
    render();
}

// A layout request from the rows means their height may have changed, so the dialog's own size
// hint has to be asked for again. The event is only observed and goes on as usual.
bool MediaExportDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_rowsHost && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

// Adds up the three parts as if nothing scrolled. At a width of 520 the side margins of 24 leave
// 472 for the parts, and the result is 40 for the top and bottom margins plus the heights of head,
// rows and foot at 472.
int MediaExportDialog::heightForWidth(int width) const
{
    const QMargins m = m_layout->contentsMargins();
    const int inner = std::max(0, width - m.left() - m.right());
    const auto natural = [inner](const QWidget *w) {
        if (!w)
            return 0;
        // Wrapped text reports its height only for a given width; parts without such a height, or
        // with a negative one, fall back to their size hint.
        const int h = w->hasHeightForWidth() ? w->heightForWidth(inner) : -1;
        return h >= 0 ? h : w->sizeHint().height();
    };
    return m.top() + m.bottom() + natural(m_head) + natural(m_rows) + natural(m_foot);
}

// The same 520 that `MediaExportFlow::open` gives the frame; change the two together.
QSize MediaExportDialog::sizeHint() const
{
    return {520, heightForWidth(520)};
}

MediaExportDialog::~MediaExportDialog()
{
    m_closed = true;
}

// The lambda captures nothing and takes the dialog as a parameter, because a coroutine copies its
// parameters into its own frame while captures would die with the lambda object at the end of this
// method.
void MediaExportDialog::begin()
{
    auto first = [](QPointer<MediaExportDialog> self) -> QCoro::Task<> {
        if (!self)
            co_return;
        auto refreshing = self->refresh(true);
        co_await std::move(refreshing);
    };
    first(this);
}

// The folder this cat's files go into, derived from `m_base` on each call. Coroutines that need
// one steady folder across an await take a copy first.
QString MediaExportDialog::root() const
{
    return ExportLocation::catDir(m_base, m_request.catName);
}

bool MediaExportDialog::hasVideo() const
{
    return std::any_of(m_request.items.cbegin(), m_request.items.cend(), [](const MediaWallItem &i) { return i.isVideo(); });
}

// Reports the end at most once. The flag is set before the callback runs, so a second close
// arriving from within it does nothing, and coroutines still waiting see the flag and stop.
void MediaExportDialog::closeWith(bool started)
{
    if (m_closed)
        return;
    m_closed = true;
    if (m_close)
        m_close(started);
}

// Probes the folder, plans both qualities against it and redraws. Each call takes a new generation
// number: if call 3 is waiting when call 4 begins, call 3 finds `g` differing from `m_generation`
// and leaves its results unused. With `first` set, the fallback to the default folder is allowed.
QCoro::Task<> MediaExportDialog::refresh(bool first)
{
    const int g = ++m_generation;
    QPointer<MediaExportDialog> self(this);
    // On the first run the constructor has already drawn this state. Later runs keep the old sides
    // in place, and `m_loading` is what stops them from being shown as current.
    if (!first) {
        m_loading = true;
        m_error.reset();
        render();
    }
    auto probing = ExportLocation::probeWritable(root());
    bool ok = co_await std::move(probing);
    if (!self || m_closed)
        co_return;
    // The default stands in for the remembered base only while this is the latest refresh: a
    // folder picked with "更改…" while a slow probe of the old base ran is the user's choice.
    if (!ok && first && g == m_generation) {
        const QString fallback = ExportLocation::defaultBase();
        // Falling back makes sense only to a different, known folder, and that folder is probed
        // too before it replaces the remembered one.
        if (m_base != fallback && !fallback.isEmpty()) {
            auto again = ExportLocation::probeWritable(ExportLocation::catDir(fallback, m_request.catName));
            const bool fallbackOk = co_await std::move(again);
            if (!self || m_closed || g != m_generation)
                co_return;
            if (fallbackOk) {
                // The notice names the old base, so it must be composed before `m_base` is
                // overwritten.
                m_notice = QStringLiteral("上次选的「") + m_base +
                           QStringLiteral("」这次写不进去(需要重新授权),先换回默认位置;要用它就点「更改…」再选一次");
                m_base = fallback;
                ok = true;
            }
        }
    }
    // An overtaken refresh stops before the costly planning. The folder read below already
    // includes a fallback chosen above.
    if (g != m_generation)
        co_return;
    // Both plans and their splits against the folder (a look at every file) run off the
    // window's thread: ten thousand items would hold the dialog for several frames.
    struct Sides {
        ExportSide full, lite;
        int existingFull = 0, existingLite = 0;
    };
    const QString folder = root();
    // The worker gets copies of everything it reads, since the members may change on the window's
    // thread meanwhile. A change to folder, months or overwrite brings a new refresh, so a result
    // planned with the old copies is discarded after the await.
    QFuture<Sides> planning = QtConcurrent::run([request = m_request, folder, byMonth = m_byMonth,
                                                 overwrite = m_overwrite] {
        Sides out;
        out.full = MediaExportFlow::split(request, folder, byMonth, overwrite, true);
        out.lite = MediaExportFlow::split(request, folder, byMonth, overwrite, false);
        // Counts what is already in the folder whatever the overwrite choice. With 3 of 10 files
        // there and overwrite off, `skipped` holds the 3; with overwrite on, a further split made
        // as if it were off supplies the number for the line in `conflictRow`.
        const auto count = [&](const ExportSide &side, bool full) {
            if (!overwrite)
                return int(side.skipped.size());
            return int(MediaExportFlow::split(request, folder, byMonth, false, full).skipped.size());
        };
        out.existingFull = count(out.full, true);
        out.existingLite = count(out.lite, false);
        return out;
    });
    Sides sides = co_await std::move(planning);
    if (!self || m_closed || g != m_generation)
        co_return;
    ExportSide fullSide = std::move(sides.full);
    ExportSide liteSide = std::move(sides.lite);
    // From here to `render` there is no await, so the writable flag, both sides and both counts
    // change together and the rows never show a mix of two plans.
    m_writable = ok;
    m_existingFull = sides.existingFull;
    m_existingLite = sides.existingLite;
    m_fullSide = std::move(fullSide);
    m_liteSide = std::move(liteSide);
    m_error.reset();
    m_loading = false;
    // Tests whether a quality has been set at all, not whether it is full: `m_full` is an
    // optional, and one holding false passes as set. The light choice therefore stays.
    if (!m_full)
        m_full = true;
    render();
}

// Checks the folder once more, stores the choices, obtains tickets and queues the task.
// `m_checking` covers the probe, during which the rows still react; `m_busy` covers the ticket
// request, during which the options get no click handler.
QCoro::Task<> MediaExportDialog::start()
{
    // A second click while the folder is still being checked (a slow drive) would check it again
    // and ask for a second set of tickets: it does nothing, as a click while busy does.
    if (m_busy || m_checking)
        co_return;
    const bool q = full();
    // A copy, so a refresh that replaces the member during an await does not change what this
    // start works on.
    const std::optional<ExportSide> side = this->side(q);
    if (!side)
        co_return;
    QPointer<MediaExportDialog> self(this);
    const QString folder = root();
    // The generation moves with a new folder, month choice or overwrite choice. Quality and
    // manifest only redraw, so they are compared by value. Switching months on and off again
    // therefore still cancels this start, while switching the manifest on and off again does not.
    const int generation = m_generation;
    const bool csv = m_csv;
    m_checking = true;
    auto probing = ExportLocation::probeWritable(folder);
    const bool ok = co_await std::move(probing);
    if (!self || m_closed)
        co_return;
    // Cleared before any of the exits below, otherwise the next click would be ignored.
    m_checking = false;
    // The rows stay usable while a slow drive is checked. A choice changed meanwhile (another
    // folder, month folders, overwrite, quality, the manifest) is not what this start planned:
    // it starts nothing and says so, and the rows, planned again, show what the next click exports.
    if (generation != m_generation || full() != q || m_csv != csv) {
        toast(this, QStringLiteral("导出的选项刚改过,这次没有开始,再点一次「开始导出」"));
        co_return;
    }
    if (!ok) {
        m_writable = false;
        m_error = QStringLiteral("这个位置写不进去,点「更改…」换一个");
        render();
        co_return;
    }
    m_busy = true;
    m_error.reset();
    render();
    // Choices are remembered only once the folder has proved writable and the export goes ahead;
    // cancelling the dialog leaves the stored ones alone. Overwrite and quality are not stored
    // here.
    ExportLocation::remember(m_base);
    Prefs::setExportByMonth(m_byMonth);
    Prefs::setExportCsv(m_csv);
    // Everything is there already: the task is queued without tickets, and the server is not
    // asked.
    if (side->toFetch.isEmpty()) {
        MediaExportFlow::startTask(m_request, *side, m_byMonth, m_csv, m_overwrite, q, folder, {});
        closeWith(true);
        co_return;
    }
    std::optional<TicketIssue> issue;
    bool failed = false;
    try {
        MediaExportApiService *service = MediaExportFlow::api() ? MediaExportFlow::api()() : nullptr;
        if (!service)
            throw StateError(QStringLiteral("no media client"));
        const QList<qint64> cats{m_request.catId};
        auto issuing = issueDownloadTickets(service, cats, entriesOf(*side), q ? QStringLiteral("raw") : QStringLiteral("lite"), 0);
        issue = co_await std::move(issuing);
    } catch (...) {
        failed = true;
    }
    // Unlike `quickLite`, closing the dialog during the request gives up the export, even when the
    // tickets did arrive.
    if (!self || m_closed)
        co_return; // closed meanwhile: no task
    if (failed) {
        m_busy = false;
        m_error = kOffline;
        render();
        co_return;
    }
    // A refusal is an answer from the service and not a failure: `onShort` ends the busy state and
    // decides what to show.
    if (issue->refusal) {
        onShort(*issue->refusal);
        co_return;
    }
    MediaExportFlow::startTask(m_request, *side, m_byMonth, m_csv, m_overwrite, q, folder, issue->tickets);
    // Files without a ticket do not hold back the rest: the task is already queued, and the user
    // is told the number left out.
    const QStringList missing = issue->missing();
    if (!missing.isEmpty())
        toast(this, QStringLiteral("有 ") + QString::number(missing.size()) + QStringLiteral(" 项读不到了,已跳过"));
    closeWith(true);
}

// Two reasons are final for this selection and get an error line. Any other, including none given,
// leads to a fresh plan, after which the user can click again.
void MediaExportDialog::onShort(const MediaTicketResult &refusal)
{
    m_busy = false;
    const QString reason = refusal.reason.value_or(QString());
    if (reason == QStringLiteral("missing")) {
        m_error = QStringLiteral("选中的文件都读不到了");
    } else if (reason == QStringLiteral("ticket_max")) {
        // 5'368'709'120 is 5 × 1024³ bytes.
        m_error = QStringLiteral("有一项超过单次 ") + formatMediaBytes(5'368'709'120LL) + QStringLiteral(" 的上限,没法导出");
    } else {
        render();
        refresh();
        return;
    }
    render();
}

// Cancelling and a picker that throws both leave the folder as it was.
QCoro::Task<> MediaExportDialog::pickLocation()
{
    QPointer<MediaExportDialog> self(this);
    // A base that is no longer a folder, say on an unplugged drive, is not offered as the starting
    // point.
    const QString start = MediaFiles::instance().isDir(m_base) ? m_base : QString();
    QString picked;
    try {
        auto picking = MediaExportFlow::folderPicker()(this, QStringLiteral("选择导出位置"), start);
        picked = co_await std::move(picking);
    } catch (...) {
        co_return;
    }
    if (!self || m_closed || picked.isEmpty())
        co_return;
    // The new base and the refresh that raises the generation follow without an await between
    // them, so a start or refresh already waiting is overtaken before it can go on with the old
    // folder.
    m_base = ExportLocation::baseFromPicked(picked, m_request.catName);
    m_notice.reset();
    auto refreshing = refresh();
    co_await std::move(refreshing);
}

// Needs no new plan, because `refresh` prepares both qualities at once; switching only selects the
// other side.
void MediaExportDialog::setQuality(bool full)
{
    m_full = full;
    render();
}

// Changes the relative paths, and with them what already exists, so both sides are planned again.
// Choosing the present option returns early and spares that work.
void MediaExportDialog::setByMonth(bool on)
{
    if (on == m_byMonth)
        return;
    m_byMonth = on;
    refresh();
}

// The paths stay the same, but the division into fetched and skipped does not, so this too needs a
// new plan.
void MediaExportDialog::setOverwrite(bool on)
{
    if (on == m_overwrite)
        return;
    m_overwrite = on;
    refresh();
}

// The manifest has no part in the plan or the sizes; a redraw is enough.
void MediaExportDialog::setCsv(bool on)
{
    m_csv = on;
    render();
}

// `m_loading` turns false only after both sides are set, so once past the first check a side is
// there to be measured.
QString MediaExportDialog::sizeText(bool full) const
{
    if (m_loading)
        return QStringLiteral("…");
    const std::optional<ExportSide> s = side(full);
    if (s && s->toFetch.isEmpty())
        return QStringLiteral("都已在文件夹里");
    return approxBytes(s ? s->estBytes() : 0, s ? s->estExact() : false);
}

// The order of the tests matters: busy comes first, then the states without a usable plan, and
// only then the plan itself. The old sides remain during a reload, so without the `m_loading` test
// the button would offer an outdated size.
std::pair<QString, bool> MediaExportDialog::primaryAction() const
{
    if (m_busy)
        return {QStringLiteral("正在领取下载地址…"), false};
    const std::optional<ExportSide> s = side(full());
    if (m_loading || !m_writable || !s)
        return {QStringLiteral("开始导出"), false};
    // With nothing to download the manifest is the only work left. If it is switched off too, the
    // button goes inactive.
    if (s->toFetch.isEmpty())
        return m_csv ? std::pair{QStringLiteral("都在文件夹里 · 只更新清单"), true}
                     : std::pair{QStringLiteral("都在文件夹里"), false};
    return {QStringLiteral("开始导出 · ") + approxBytes(s->estBytes(), s->estExact()), true};
}

// The fixed label width lines up the contents of all rows; the label sits at the top because most
// contents are several lines high.
QWidget *MediaExportDialog::row(const QString &label, QWidget *content)
{
    auto *r = new QWidget;
    auto *h = new QHBoxLayout(r);
    h->setContentsMargins(0, 10, 0, 10);
    h->setSpacing(0);
    QLabel *l = kit::text(label, 13, 500, AT::textMut);
    l->setFixedWidth(72);
    h->addWidget(l, 0, Qt::AlignTop);
    h->addWidget(content, 1);
    return r;
}

QWidget *MediaExportDialog::locationRow()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *line = new QHBoxLayout;
    const QString folder = root();
    auto *path = new ExportOneLine(folder, AT::monoStyle(AT::text, 12, 400).font, AT::text, true);
    path->setObjectName(QStringLiteral("exportRoot"));
    line->addWidget(path, 1);
    QPointer<MediaExportDialog> self(this);
    // Disabled once the tickets are being requested. During the folder check before that it still
    // works, and a new folder then cancels the waiting start.
    QWidget *change = mediaActionButton(QStringLiteral("更改…"),
                                        {.enabled = !m_busy, .full = false, .height = 32, .onTap = [self] {
                                             if (self)
                                                 self->pickLocation();
                                         }});
    line->addWidget(change);
    v->addLayout(line);
    if (m_notice) {
        QLabel *n = kit::text(*m_notice, 12, 400, AT::amber);
        n->setWordWrap(true);
        v->addWidget(n);
    }
    // Not shown while loading, because `m_writable` then still describes the previous check.
    if (!m_writable && !m_loading) {
        QLabel *e = kit::text(QStringLiteral("这个位置写不进去(没有权限,或者盘不在了),点「更改…」换一个"), 12, 400, AT::rose);
        e->setWordWrap(true);
        v->addWidget(e);
    }
    return row(QStringLiteral("位置"), box);
}

QWidget *MediaExportDialog::folderRow()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<MediaExportDialog> self(this);
    // While busy the option gets an empty callback, so the choices cannot drift from what the
    // running start is exporting. The quality, manifest and overwrite options do the same.
    const auto option = [&](const QString &text, bool on, const char *name) {
        QWidget *o = exportOption(kit::text(text, 13, 400, AT::text), new ExportRadio(m_byMonth == on),
                                  m_busy ? std::function<void()>() : [self, on] {
                                      if (self)
                                          self->setByMonth(on);
                                  });
        o->setObjectName(QString::fromLatin1(name));
        v->addWidget(o);
    };
    option(QStringLiteral("按月份") + monthSample(m_request.items), true, "byMonthOption");
    option(QStringLiteral("都放在一个文件夹"), false, "oneFolderOption");
    return row(QStringLiteral("分文件夹"), box);
}

QWidget *MediaExportDialog::qualityRow()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<MediaExportDialog> self(this);
    const auto option = [&](const QString &text, bool q, const char *name) {
        // Both sizes are shown side by side, whichever quality is chosen.
        QLabel *size = kit::text(sizeText(q), 12, 400, AT::textMut);
        size->setObjectName(QString::fromLatin1(name) + QStringLiteral("Size"));
        QWidget *o = exportOption(kit::text(text, 13, 400, AT::text), new ExportRadio(full() == q),
                                  m_busy ? std::function<void()>() : [self, q] {
                                      if (self)
                                          self->setQuality(q);
                                  },
                                  size);
        o->setObjectName(QString::fromLatin1(name));
        v->addWidget(o);
    };
    const bool video = hasVideo();
    option(QStringLiteral("原画质"), true, "fullOption");
    option(video ? QStringLiteral("省流量(视频 720p)") : QStringLiteral("省流量"), false, "liteOption");
    if (!video)
        v->addWidget(kit::text(QStringLiteral("照片上传前已压过,两档一样"), 12, 400, AT::textFaint));
    return row(QStringLiteral("画质"), box);
}

QWidget *MediaExportDialog::extrasRow()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(4);
    QPointer<MediaExportDialog> self(this);
    // The click sets the opposite of the value drawn here. That stays correct because `setCsv`
    // redraws and so builds a new handler with the new value.
    const bool csv = m_csv;
    QWidget *o = exportOption(kit::text(QStringLiteral("清单.csv(日期、第几天、体重、记录备注)"), 13, 400, AT::text),
                              new ExportCheck(m_csv), m_busy ? std::function<void()>() : [self, csv] {
                                  if (self)
                                      self->setCsv(!csv);
                              });
    o->setObjectName(QStringLiteral("csvOption"));
    v->addWidget(o);
    if (const std::optional<ExportSide> s = side(full()); s && !s->plan.isEmpty()) {
        // Prefers a name that will really be downloaded; when nothing is to be fetched, the first
        // planned one serves. The test for an empty plan above is what allows calling `first()` on
        // it.
        const QString sample = s->toFetch.isEmpty() ? s->plan.first().relPath : s->toFetch.first().relPath;
        auto *line = new QHBoxLayout;
        line->addWidget(kit::text(QStringLiteral("文件名示例 "), 12, 400, AT::textFaint));
        auto *name = new ExportOneLine(sample, AT::monoStyle(AT::textMut, 12, 400).font, AT::textMut);
        name->setObjectName(QStringLiteral("sampleName"));
        line->addWidget(name, 1);
        v->addLayout(line);
    }
    return row(QStringLiteral("附带"), box);
}

QWidget *MediaExportDialog::conflictRow()
{
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    QPointer<MediaExportDialog> self(this);
    const auto option = [&](QWidget *label, bool on, const char *name) {
        QWidget *o = exportOption(label, new ExportRadio(m_overwrite == on), m_busy ? std::function<void()>() : [self, on] {
            if (self)
                self->setOverwrite(on);
        });
        o->setObjectName(QString::fromLatin1(name));
        v->addWidget(o);
    };
    auto *skip = new QWidget;
    auto *sh = new QHBoxLayout(skip);
    sh->setContentsMargins(0, 0, 0, 0);
    sh->setSpacing(0);
    sh->addWidget(kit::text(QStringLiteral("跳过"), 13, 400, AT::text));
    // The note stands in full-width parentheses, as the words around it are Chinese.
    sh->addWidget(kit::text(QStringLiteral("\uFF08文件夹里已有的不再下载\uFF09"), 12, 400, AT::textFaint));
    sh->addStretch();
    option(skip, false, "skipOption");
    option(kit::text(QStringLiteral("覆盖"), 13, 400, AT::text), true, "overwriteOption");
    // The same count reads differently with the choice: 3 files are announced as overwritten or as
    // skipped. With none there the line is left out.
    if (const int n = existing(full()); n > 0) {
        const QString text = m_overwrite ? QStringLiteral("文件夹里已有的 ") + QString::number(n) + QStringLiteral(" 项会重新下载覆盖")
                                         : QStringLiteral("文件夹里已有 ") + QString::number(n) + QStringLiteral(" 项,这次跳过");
        QLabel *l = kit::text(text, 12, 400, AT::textMut);
        l->setObjectName(QStringLiteral("existingLine"));
        v->addWidget(l);
    }
    return row(QStringLiteral("同名文件"), box);
}

QWidget *MediaExportDialog::primaryButton()
{
    const auto [label, active] = primaryAction();
    // The busy form is a plain box with a spinner and no click handler, so a second start cannot
    // come from it.
    if (m_busy) {
        auto *busy = new QWidget;
        auto *h = new QHBoxLayout(busy);
        h->setContentsMargins(16, 0, 16, 0);
        h->setSpacing(8);
        h->addWidget(new Spinner(14, 2, AT::onPrimary));
        h->addWidget(kit::text(label, 13, 600, AT::onPrimary));
        auto *box = new kit::Box(busy, {.fill = AT::primary, .radius = 10});
        box->setFixedHeight(36);
        box->setObjectName(QStringLiteral("mediaAction"));
        box->setProperty("label", label);
        box->setProperty("actionEnabled", false);
        return box;
    }
    QPointer<MediaExportDialog> self(this);
    return mediaActionButton(label, {.enabled = active, .full = false, .height = 36,
                                     .onTap = [self] {
                                         if (self)
                                             self->start();
                                     },
                                     .primary = true});
}

// Rebuilds head, rows and foot from the present fields, so a changed field shows only after a call
// to this. It must run on the window's thread.
void MediaExportDialog::render()
{
    // A redraw is often triggered by a click on one of these very widgets, whose handler is still
    // running. They therefore go through `kit::retire` and are not deleted on the spot. On the
    // first call, from the constructor, all three pointers are null.
    for (QWidget *old : {m_head, m_rows, m_foot})
        kit::retire(old);
    QPointer<MediaExportDialog> self(this);

    m_head = new QWidget;
    auto *hv = new QVBoxLayout(m_head);
    hv->setContentsMargins(0, 0, 0, 0);
    hv->setSpacing(0);
    auto *header = new QHBoxLayout;
    header->addWidget(kit::text(QStringLiteral("导出到文件夹"), 16, 600, AT::text), 1);
    auto *close = new Clickable(Glyphs::label(Glyph::close, 16, AT::textMut), [self] {
        if (self)
            self->closeWith(false);
    });
    close->setFixedSize(32, 32);
    close->setObjectName(QStringLiteral("closeButton"));
    header->addWidget(close);
    hv->addLayout(header);
    const QString subtitle = m_request.catName + QStringLiteral(" · ") + QString::number(m_request.items.size()) +
                             QStringLiteral(" 项 · ") + mediaexport::photoVideoText(m_request.items);
    QLabel *sub = kit::text(subtitle, 12, 400, AT::textMut);
    sub->setObjectName(QStringLiteral("exportSubtitle"));
    hv->addWidget(sub);
    hv->addSpacing(8);
    // The scroll area stays in the layout between redraws: inserting at 0 puts the head above it,
    // and appending the foot puts that below.
    m_layout->insertWidget(0, m_head);

    m_rows = new QWidget;
    auto *v = new QVBoxLayout(m_rows);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QList<QWidget *> rows{locationRow(), folderRow(), qualityRow(), extrasRow(), conflictRow()};
    // Rules go between rows only, so five rows get four.
    for (int i = 0; i < rows.size(); ++i) {
        if (i > 0)
            v->addWidget(kit::rule(AT::hairline));
        v->addWidget(rows.at(i));
    }
    m_rowsLayout->addWidget(m_rows);

    m_foot = new QWidget;
    auto *fv = new QVBoxLayout(m_foot);
    fv->setContentsMargins(0, 0, 0, 0);
    fv->setSpacing(0);
    if (m_error) {
        QLabel *e = kit::text(*m_error, 12, 400, AT::rose);
        e->setObjectName(QStringLiteral("exportError"));
        e->setWordWrap(true);
        fv->addWidget(e);
    }
    auto *footer = new QHBoxLayout;
    footer->addStretch();
    auto *cancel = new Clickable(ghostButton(QStringLiteral("取消")), [self] {
        if (self)
            self->closeWith(false);
    });
    cancel->setObjectName(QStringLiteral("cancelButton"));
    footer->addWidget(cancel);
    footer->addWidget(primaryButton());
    fv->addSpacing(12);
    fv->addLayout(footer);
    m_layout->addWidget(m_foot);

    // A widget added to a parent that is already visible does not appear at once by itself. All
    // three have a parent through their layouts by now, so `show` does not open them as windows of
    // their own.
    for (QWidget *w : {m_head, m_rows, m_foot})
        w->show();
}
