/*
 * Lets the user choose a work by fetching the works, keeping the rows of one kind and reopening
 * the view with the chosen id and title. The heading and note are laid out at once, while an
 * AsyncBox is given loadWorks to fetch and buildList to turn the answer into a widget. The words
 * picked for the view id drive both the texts and the kind filter, so the two cannot disagree.
 * Each item carries its own id and title, so a click needs nothing from the loaded answer.
 */
#include "desktop/features/content/works/work_pick.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/net/errors.h"
#include "shared/data/services/content/content_library_api_service.h"
#include "shared/domain/content/works/work_card.h"
#include "shared/domain/content/works/work_state.h"

#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// The visible text also holds the state label, so the id and the bare title are kept as item data
// for the click to pass on.
constexpr int kIdRole = Qt::UserRole;
constexpr int kTitleRole = Qt::UserRole + 1;

// What the pick says for each view: its heading, the line under it, the kind of work it lists, and
// the empty state's words.
struct PickWords {
    QString kind;
    QString heading;
    QString note;
    QString emptyTitle;
    QString emptyBody;
};

PickWords wordsFor(const QString &viewId)
{
    if (viewId == QLatin1String("creationNote"))
        return {QStringLiteral("note"), QStringLiteral("选一篇图文稿"), QStringLiteral("没有指定是哪篇图文稿:在下面点一篇"),
                QStringLiteral("还没有图文稿"), QStringLiteral("先做一条图文,写好的稿子都会在这里")};
    if (viewId == QLatin1String("articleNote"))
        return {QStringLiteral("article"), QStringLiteral("选一篇公众号文章"),
                QStringLiteral("没有指定是哪篇文章:在下面点一篇"), QStringLiteral("还没有公众号文章"),
                QStringLiteral("先做一条公众号文章,写好的文章都会在这里")};
    // Every other view id lands here and lists videos; only the heading differs, so an unknown id
    // gets the same words as "creationShoot".
    return {QStringLiteral("video"),
            viewId == QLatin1String("creationReview") ? QStringLiteral("选一条作品进审片台")
                                                      : QStringLiteral("选一条作品看拍摄回收"),
            QStringLiteral("没有指定是哪条作品:在下面点一条"), QStringLiteral("还没有视频作品"),
            QStringLiteral("先做一条,拍好的素材回收后就能在这里挑")};
}

// With no client it throws before any request is made, and the error reaches whoever awaits the
// task. `api` is a local of the coroutine, so it stays alive in its frame until the await is over.
QCoro::Task<ContentWorks> loadWorks()
{
    if (!Backend::client())
        throw StateError(QStringLiteral("Backend.init has not run"));
    const ContentLibraryApiService api(Backend::client());
    auto asking = api.works();
    ContentWorks works = co_await std::move(asking);
    co_return works;
}

// Returns either the filled list or an empty state, so callers must not count on a QListWidget.
QWidget *buildList(const QString &viewId, const ContentWorks &works)
{
    const PickWords words = wordsFor(viewId);
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("workPickList"));
    list->setFrameShape(QFrame::NoFrame);
    // Holds because every item below gets the same size hint; items of differing heights would
    // break it.
    list->setUniformItemSizes(true);
    list->setCursor(Qt::PointingHandCursor);
    list->setFont(AT::body().font);
    QPalette pal = list->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, AT::text);
    list->setPalette(pal);
    kit::scrollLook(list);
    for (qsizetype i = 0; i < works.rows.size(); ++i) {
        const QJsonObject row = works.rows.at(i);
        const QJsonObject project = row.value(QStringLiteral("project")).toObject();
        const WorkInfo info = workInfoOf(project, row.value(QStringLiteral("filled")).toInt());
        const QJsonValue id = project.value(QStringLiteral("id"));
        // Rows of another kind are dropped, and so are rows whose id is neither number nor string,
        // since a click on them would have no work to open.
        if (info.kind != words.kind || !(id.isDouble() || id.isString()))
            continue;
        const QString title = workCardTitle(project);
        // Passing `list` as the parent also appends the item, so the service's order is kept.
        auto *item = new QListWidgetItem(title + QStringLiteral("  ·  ") + workStateLabel(info.state), list);
        // A numeric id goes through qint64 to be written in whole digits: 1234567 gives "1234567",
        // where formatting the double by default would give "1.23457e+06".
        item->setData(kIdRole, id.isDouble() ? QString::number(qint64(id.toDouble())) : id.toString());
        item->setData(kTitleRole, title);
        item->setSizeHint(QSize(0, 40));
    }
    // Counted after the filter, so the empty state also appears when there are works but none of
    // this kind. The list has no parent yet, so it has to be deleted here.
    if (list->count() == 0) {
        delete list;
        return new EmptyState({.rilo = Rilo::search(),
                               .title = words.emptyTitle,
                               .body = words.emptyBody,
                               .actionLabel = QStringLiteral("做一条"),
                               .onAction = [] { goView(QStringLiteral("creationMake")); }});
    }
    // `viewId` is captured by value because the connection outlives this call. The same view is
    // opened again, this time with an id.
    QObject::connect(list, &QListWidget::itemClicked, list, [viewId](QListWidgetItem *item) {
        goView(viewId, QJsonObject{{QStringLiteral("id"), item->data(kIdRole).toString()},
                                   {QStringLiteral("title"), item->data(kTitleRole).toString()}});
    });
    return list;
}

} // namespace

WorkPick::WorkPick(QString viewId, QWidget *parent) : QWidget(parent), m_viewId(std::move(viewId))
{
    setObjectName(QStringLiteral("workPick"));
    // Reads the member, as the parameter was moved from in the initialiser list.
    const PickWords words = wordsFor(m_viewId);
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(6);
    auto *title = new QLabel(words.heading);
    title->setTextFormat(Qt::PlainText);
    title->setFont(AT::title().font);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, AT::text);
    title->setPalette(tp);
    col->addWidget(title);
    auto *note = new QLabel(words.note);
    note->setTextFormat(Qt::PlainText);
    note->setFont(AT::caption().font);
    QPalette np = note->palette();
    np.setColor(QPalette::WindowText, AT::textDim);
    note->setPalette(np);
    col->addWidget(note);
    col->addSpacing(8);
    // A copy for the builder, which then needs no pointer to this widget.
    const QString id = m_viewId;
    col->addWidget(new AsyncBox<ContentWorks>({.loader = loadWorks,
                                               .builder = [id](QWidget *, const ContentWorks &works) {
                                                   return buildList(id, works);
                                               }},
                                              this),
                   1);
}

// Searched by object name on each call, because the list is made only after loading; the name must
// match the one set in buildList.
QListWidget *WorkPick::list() const
{
    return findChild<QListWidget *>(QStringLiteral("workPickList"));
}
