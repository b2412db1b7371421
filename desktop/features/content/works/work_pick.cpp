#include "desktop/features/content/shoot/work_pick.h"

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

constexpr int kIdRole = Qt::UserRole;
constexpr int kTitleRole = Qt::UserRole + 1;

QCoro::Task<ContentWorks> loadWorks()
{
    if (!Backend::client())
        throw StateError(QStringLiteral("Backend.init has not run"));
    const ContentLibraryApiService api(Backend::client());
    auto asking = api.works();
    ContentWorks works = co_await std::move(asking);
    co_return works;
}

QWidget *buildList(const QString &viewId, const ContentWorks &works)
{
    auto *list = new QListWidget;
    list->setObjectName(QStringLiteral("shootWorkList"));
    list->setFrameShape(QFrame::NoFrame);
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
        if (info.kind != QLatin1String("video") || !(id.isDouble() || id.isString()))
            continue;
        const QString title = workCardTitle(project);
        auto *item = new QListWidgetItem(title + QStringLiteral("  ·  ") + workStateLabel(info.state), list);
        item->setData(kIdRole, id.isDouble() ? QString::number(qint64(id.toDouble())) : id.toString());
        item->setData(kTitleRole, title);
        item->setSizeHint(QSize(0, 40));
    }
    if (list->count() == 0) {
        delete list;
        return new EmptyState({.rilo = Rilo::search(),
                               .title = QStringLiteral("还没有视频作品"),
                               .body = QStringLiteral("先做一条,拍好的素材回收后就能在这里挑"),
                               .actionLabel = QStringLiteral("做一条"),
                               .onAction = [] { goView(QStringLiteral("creationMake")); }});
    }
    QObject::connect(list, &QListWidget::itemClicked, list, [viewId](QListWidgetItem *item) {
        goView(viewId, QJsonObject{{QStringLiteral("id"), item->data(kIdRole).toString()},
                                   {QStringLiteral("title"), item->data(kTitleRole).toString()}});
    });
    return list;
}

} // namespace

ShootWorkPick::ShootWorkPick(QString viewId, QWidget *parent) : QWidget(parent), m_viewId(std::move(viewId))
{
    setObjectName(QStringLiteral("shootWorkPick"));
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 20);
    col->setSpacing(6);
    auto *title = new QLabel(m_viewId == QLatin1String("creationReview") ? QStringLiteral("选一条作品进审片台")
                                                                         : QStringLiteral("选一条作品看拍摄回收"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(AT::title().font);
    QPalette tp = title->palette();
    tp.setColor(QPalette::WindowText, AT::text);
    title->setPalette(tp);
    col->addWidget(title);
    auto *note = new QLabel(QStringLiteral("没有指定是哪条作品:在下面点一条"));
    note->setTextFormat(Qt::PlainText);
    note->setFont(AT::caption().font);
    QPalette np = note->palette();
    np.setColor(QPalette::WindowText, AT::textDim);
    note->setPalette(np);
    col->addWidget(note);
    col->addSpacing(8);
    const QString id = m_viewId;
    col->addWidget(new AsyncBox<ContentWorks>({.loader = loadWorks,
                                               .builder = [id](QWidget *, const ContentWorks &works) {
                                                   return buildList(id, works);
                                               }},
                                              this),
                   1);
}

QListWidget *ShootWorkPick::list() const
{
    return findChild<QListWidget *>(QStringLiteral("shootWorkList"));
}
