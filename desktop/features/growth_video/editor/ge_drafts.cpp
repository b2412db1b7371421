#include "desktop/features/growth_video/editor/ge_drafts.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/media_wall/media_export_ui.h"
#include "desktop/features/media_wall/media_wall_area.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel *geDraftText(const QString &text, const QFont &font, const QColor &color)
{
    QLabel *l = kit::text(text, font, color);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

QString geDraftWhen(const QDateTime &updated, const QDateTime &now)
{
    const QDateTime u = updated.toLocalTime();
    const QDate d = u.date(), today = now.toLocalTime().date();
    QString day;
    if (d == today)
        day = QStringLiteral("今天");
    else if (d.year() == today.year())
        day = QStringLiteral("%1月%2日").arg(d.month()).arg(d.day());
    else
        day = QStringLiteral("%1年%2月%3日").arg(d.year()).arg(d.month()).arg(d.day());
    return day + u' ' + u.toString(QStringLiteral("HH:mm")) + QStringLiteral(" 更新");
}

QString geDraftMeta(const GvDraftSummary &d, bool allCats, const QDateTime &now)
{
    QStringList parts;
    if (allCats && !d.catName.isEmpty())
        parts.append(d.catName);
    if (d.durationMs > 0)
        parts.append(QString::number((d.durationMs + 500) / 1000) + QStringLiteral(" 秒"));
    if (d.projectId)
        parts.append(QStringLiteral("从作品改的"));
    parts.append(geDraftWhen(d.updatedAt, now));
    return parts.join(QStringLiteral(" · "));
}

GeDraftsPanel::GeDraftsPanel(DialogRoute *route, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o,
                             QWidget *parent)
    : QWidget(parent), m_route(route), m_open(std::move(open)), m_o(std::move(o))
{
    setObjectName(QStringLiteral("geDrafts"));
    if (m_o.catId && *m_o.catId < 1)
        m_o.catId.reset();
    m_onlyCat = m_o.catId.has_value();
    if (m_o.api) {
        m_api = m_o.api;
    } else {
        m_ownApi = std::make_unique<GrowthVideoV2ApiService>(Backend::client());
        m_api = m_ownApi.get();
    }
    setFixedHeight(520);
    m_col = new QVBoxLayout(this);
    m_col->setContentsMargins(0, 0, 0, 0);
    m_col->setSpacing(0);
    // Head.
    auto *head = new QHBoxLayout;
    head->setContentsMargins(24, 20, 16, 12);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(3);
    titles->addWidget(geDraftText(QStringLiteral("成长视频草稿"), AT::title().font, AT::text));
    titles->addWidget(geDraftText(QStringLiteral("剪辑器自动存的,点一行接着剪"), AT::caption().font, AT::textDim));
    head->addLayout(titles, 1);
    auto *close = new GeIconBtn(0xe5cd, {.tooltip = QStringLiteral("关闭(Esc)"), .onTap = [this] { m_route->pop(); },
                                         .box = 30, .icon = 16});
    close->setObjectName(QStringLiteral("geDraftsClose"));
    head->addWidget(close, 0, Qt::AlignTop);
    m_col->addLayout(head);
    if (m_o.catId) {
        auto *filterRow = new QHBoxLayout;
        filterRow->setContentsMargins(24, 0, 24, 12);
        QList<GvSegOption> options{{true, m_o.catName.isEmpty() ? QStringLiteral("这只猫") : m_o.catName},
                                   {false, QStringLiteral("全部")}};
        auto *seg = new GvSeg(options, m_onlyCat, [this](const QVariant &v) { setOnlyCat(v.toBool()); });
        seg->setObjectName(QStringLiteral("geDraftsFilter"));
        m_filter = seg;
        filterRow->addWidget(seg);
        filterRow->addStretch(1);
        m_col->addLayout(filterRow);
    }
    m_col->addWidget(kit::rule(AT::hairline));
    m_body = kit::holder();
    m_col->addWidget(m_body, 1);
    reload();
}

GeDraftsPanel::~GeDraftsPanel()
{
    *m_alive = false;
}

void GeDraftsPanel::setOnlyCat(bool on)
{
    if (on == m_onlyCat)
        return;
    m_onlyCat = on;
    reload();
}

void GeDraftsPanel::reload()
{
    async::detach(load());
}

QCoro::Task<> GeDraftsPanel::load()
{
    const int generation = ++m_generation;
    m_failed = false;
    m_drafts.reset();
    rebuildBody();
    const std::shared_ptr<bool> alive = m_alive;
    GrowthVideoV2ApiService *api = m_api;
    const std::optional<qint64> cat = m_onlyCat ? m_o.catId : std::nullopt;
    try {
        auto asking = api->drafts(cat);
        QList<GvDraftSummary> list = co_await std::move(asking);
        if (!*alive || generation != m_generation)
            co_return;
        m_drafts = std::move(list);
    } catch (...) {
        if (!*alive || generation != m_generation)
            co_return;
        m_failed = true;
    }
    rebuildBody();
}

void GeDraftsPanel::rebuildBody()
{
    QWidget *content = nullptr;
    const auto centred = [](QWidget *w) {
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->addStretch(1);
        v->addWidget(w, 0, Qt::AlignHCenter);
        v->addStretch(1);
        return box;
    };
    if (m_failed) {
        auto *retry = new GvPressable;
        retry->setObjectName(QStringLiteral("geDraftsRetry"));
        retry->onTap = [this] { reload(); };
        retry->setCursor(Qt::PointingHandCursor);
        auto *h = new QHBoxLayout(retry);
        h->addWidget(geDraftText(QStringLiteral("没加载出来 · 重试"), AT::body().font, AT::textMut));
        content = centred(retry);
    } else if (!m_drafts) {
        content = centred(new Spinner(22, 2));
    } else if (m_drafts->isEmpty()) {
        content = centred(geDraftText(QStringLiteral("还没有草稿"), AT::body().font, AT::textDim));
    } else {
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("geDraftsList"));
        scroll->setFocusPolicy(Qt::NoFocus);
        auto *list = new QWidget;
        auto *v = new QVBoxLayout(list);
        v->setContentsMargins(0, 6, 0, 6);
        v->setSpacing(0);
        for (qsizetype i = 0; i < m_drafts->size(); ++i) {
            if (i > 0) {
                auto *div = new QWidget;
                auto *dh = new QHBoxLayout(div);
                dh->setContentsMargins(24, 0, 24, 0);
                dh->addWidget(kit::rule(AT::hairline));
                v->addWidget(div);
            }
            v->addWidget(row(m_drafts->at(i)));
        }
        v->addStretch(1);
        scroll->setWidget(list);
        content = scroll;
    }
    kit::setContent(m_body, content);
    Q_EMIT changed();
}

QWidget *GeDraftsPanel::row(const GvDraftSummary &d)
{
    const bool current = m_o.current && *m_o.current == d.draftId;
    auto *row = new GvPressable;
    row->setObjectName(QStringLiteral("geDraftRow"));
    row->setProperty("draftId", d.draftId);
    row->setCursor(Qt::PointingHandCursor);
    row->onTap = [this, d] { openRow(d); };
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(24, 10, 24, 10);
    h->setSpacing(12);
    auto *thumb = new kit::Box(new QWidget, {AT::sunken, QColor(), 6}, {});
    thumb->setFixedSize(40, 56);
    if (d.thumbUrl) {
        NetImg::Settings s;
        s.url = *d.thumbUrl;
        s.width = 40;
        s.height = 56;
        s.radius = 6;
        auto *img = new NetImg(s, thumb);
        img->setGeometry(0, 0, 40, 56);
    } else {
        QLabel *mark = Glyphs::label(Glyphs::text(char32_t(0xe02c)), 16, AT::textFaint, thumb);
        mark->setGeometry(0, 0, 40, 56);
    }
    h->addWidget(thumb);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    QLabel *title = geDraftText(d.title.isEmpty() ? d.catName + QStringLiteral("的成长视频") : d.title,
                                AT::body(AT::text, 600).font, AT::text);
    title->setObjectName(QStringLiteral("geDraftTitle"));
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QLabel *meta = geDraftText(geDraftMeta(d, !m_onlyCat, QDateTime::currentDateTime()), AT::caption().font, AT::textDim);
    meta->setObjectName(QStringLiteral("geDraftMeta"));
    meta->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lines->addStretch(1);
    lines->addWidget(title);
    lines->addWidget(meta);
    lines->addStretch(1);
    h->addLayout(lines, 1);
    if (current) {
        QLabel *now = geDraftText(QStringLiteral("正在剪"), AT::caption(QColor(), 600).font, AT::text);
        now->setObjectName(QStringLiteral("geDraftCurrent"));
        h->addSpacing(8);
        h->addWidget(now);
    } else {
        std::function<void()> del;
        if (!accountReadOnly())
            del = [this, d] { async::detach(deleteDraft(d)); };
        auto *b = new GeIconBtn(0xe872, {.tooltip = QStringLiteral("删除这份草稿"), .onTap = del, .box = 30, .icon = 16});
        b->setObjectName(QStringLiteral("geDraftDelete"));
        h->addWidget(b);
    }
    return row;
}

void GeDraftsPanel::openRow(const GvDraftSummary &d)
{
    const bool current = m_o.current && *m_o.current == d.draftId;
    const std::function<void(const GvDraftSummary &)> open = m_open;
    m_route->pop();
    if (!current && open)
        open(d);
}

QCoro::Task<> GeDraftsPanel::deleteDraft(GvDraftSummary d)
{
    const std::shared_ptr<bool> alive = m_alive;
    QList<GeAction> actions{{QStringLiteral("no"), QStringLiteral("取消")},
                            {QStringLiteral("go"), QStringLiteral("删除"), true}};
    auto asking = geAsk(this, actions, QStringLiteral("删除这份草稿?"), QStringLiteral("删掉后找不回来,已导出的成片不受影响。"));
    const std::optional<QString> answer = co_await std::move(asking);
    if (!*alive || answer != u"go")
        co_return;
    GrowthVideoV2ApiService *api = m_api;
    try {
        auto deleting = api->deleteDraft(d.draftId);
        co_await std::move(deleting);
    } catch (...) {
        if (*alive)
            toast(this, QStringLiteral("没删掉,稍后再试"), {.error = true});
        co_return;
    }
    if (!*alive)
        co_return;
    if (m_drafts) {
        const qint64 id = d.draftId;
        m_drafts->removeIf([id](const GvDraftSummary &x) { return x.draftId == id; });
    }
    rebuildBody();
    toast(this, QStringLiteral("已删除"));
}

QCoro::Task<> showGeDrafts(QWidget *context, std::function<void(const GvDraftSummary &)> open, GeDraftsOptions o)
{
    auto shown = showDesktopDialog(context, [open, o](DialogRoute *route) -> QWidget * {
        return new ExportDialogFrame(new GeDraftsPanel(route, open, o), 560);
    });
    co_await std::move(shown);
}

GrowthEditorOpen geOpenOfDraft(const GvDraftSummary &draft, const QString &source)
{
    GrowthEditorOpen o;
    o.catId = draft.catId;
    o.catName = draft.catName;
    o.source = source;
    o.draftId = draft.draftId;
    return o;
}
