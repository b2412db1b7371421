#include "desktop/features/care/record_detail.h"

#include "desktop/app/backend.h"
#include "desktop/app/care_records.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/care/care_record.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace care;

QColor recordColor(const QString &eventName)
{
    switch (recordTone(eventName)) {
    case RecordTone::emerald:
        return AT::emerald;
    case RecordTone::accent:
        return AT::accent;
    case RecordTone::amber:
        return AT::amber;
    case RecordTone::rose:
        return AT::rose;
    case RecordTone::neutral:
        break;
    }
    return AT::zinc400;
}

namespace {

QString eventNameOf(const QJsonObject &r)
{
    const QString name = r.value(QStringLiteral("event_name")).toString();
    return name.isEmpty() ? QStringLiteral("记录") : name;
}

QWidget *action(Glyph icon, const QString &label, const QColor &color, const QString &name, std::function<void()> onTap)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    l->addWidget(Glyphs::label(icon, 12, color));
    l->addWidget(kit::text(label, 12, 500, color));
    auto *c = new Clickable(w, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

RecordDetailBody::RecordDetailBody(QString id, QJsonObject record, bool embedded, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_r(std::move(record)), m_embedded(embedded)
{
    setObjectName(QStringLiteral("RecordDetailBody"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void RecordDetailBody::rebuild()
{
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget;
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *actions = new QWidget;
    auto *al = new QHBoxLayout(actions);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(16);
    al->addWidget(action(Glyph::sparkle, QStringLiteral("编辑"), AT::accent, QStringLiteral("editRecord"),
                         [this] { async::detach(edit()); }));
    al->addWidget(action(m_busy ? Glyph::update : Glyph::close, QStringLiteral("删除"), AT::rose,
                         QStringLiteral("deleteRecord"), [this] {
                             if (!m_busy)
                                 async::detach(remove());
                         }));
    col->addWidget(secHead(QStringLiteral("记录详情"), actions));

    const QJsonObject cat = asMap(m_r.value(QStringLiteral("cat")));
    QString catName = cat.value(QStringLiteral("name")).toString();
    if (catName.isEmpty())
        catName = QStringLiteral("猫咪");
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(12);
    NetImg::Settings thumb;
    thumb.url = cat.value(QStringLiteral("thumb")).toString();
    thumb.width = 52;
    thumb.height = 52;
    thumb.radius = 12;
    thumb.icon = Glyphs::text(Glyph::pets);
    hl->addWidget(new Clickable(new NetImg(thumb), [catName] { goCat(catName); }));
    auto *who = new QWidget;
    auto *wl = new QVBoxLayout(who);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(4);
    auto *nameRow = new QWidget;
    auto *nl = new QHBoxLayout(nameRow);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(8);
    nl->addWidget(kit::text(catName, 15, 500, AT::text));
    nl->addWidget(tagW(eventNameOf(m_r), recordColor(eventNameOf(m_r))));
    nl->addStretch(1);
    wl->addWidget(nameRow);
    QString recorder = m_r.value(QStringLiteral("admin_name")).toString();
    if (recorder.isEmpty())
        recorder = m_r.value(QStringLiteral("user")).toString();
    if (recorder.isEmpty())
        recorder = QStringLiteral("—");
    wl->addWidget(kit::text(calendarDayText(looseInt(m_r.value(QStringLiteral("event_date")))) +
                                QStringLiteral(" · 记录人 ") + recorder,
                            12, 400, AT::textDim));
    hl->addWidget(who, 1);
    col->addSpacing(8);
    col->addWidget(head);

    std::optional<FoodRecordExtra> food = FoodRecordExtra::tryParse(asMap(m_r.value(QStringLiteral("extra"))));
    if (food && food->isEmpty())
        food.reset();
    const QString desc = m_r.value(QStringLiteral("event_desc")).toString();
    if (!desc.isEmpty() && (!food || !isFoodAutoSummary(desc, *food))) {
        col->addSpacing(20);
        QLabel *d = kit::text(desc, 13, 400, AT::textBody);
        d->setWordWrap(true);
        d->setObjectName(QStringLiteral("recordDesc"));
        col->addWidget(d);
    }
    if (food) {
        // The diet marks' pill row takes this place once it is built; until then the summary.
        col->addSpacing(14);
        QLabel *f = kit::text(food->summary(), 12, 500, AT::textDim);
        f->setWordWrap(true);
        f->setObjectName(QStringLiteral("recordFood"));
        col->addWidget(f);
    }

    const QStringList photos = recordMedia(m_r.value(QStringLiteral("photos")));
    if (!photos.isEmpty()) {
        col->addSpacing(20);
        col->addWidget(sectionLabel(QStringLiteral("图片 ") + QString::number(photos.size())));
        auto *grid = new QWidget;
        auto *gl = new FlowLayout(grid, 10, 10);
        for (int i = 0; i < photos.size(); ++i) {
            NetImg::Settings s;
            s.url = photos.at(i);
            s.width = 140;
            s.height = 140;
            s.radius = 12;
            auto *tile = new Clickable(new NetImg(s), [this, photos, i] { async::detach(showImageViewer(this, photos, i)); });
            tile->setObjectName(QStringLiteral("recordPhoto"));
            gl->addWidget(tile);
        }
        col->addWidget(grid);
    }
    const QList<QJsonObject> videos = recordVideos(m_r.value(QStringLiteral("videos")));
    if (!videos.isEmpty()) {
        col->addSpacing(20);
        col->addWidget(sectionLabel(QStringLiteral("视频 ") + QString::number(videos.size())));
        auto *grid = new QWidget;
        auto *gl = new FlowLayout(grid, 10, 10);
        for (const QJsonObject &v : videos) {
            NetImg::Settings s;
            s.url = v.value(QStringLiteral("thumb_url")).toString();
            if (s.url.isEmpty())
                s.url = v.value(QStringLiteral("snapshot_url")).toString();
            s.width = 140;
            s.height = 140;
            s.radius = 12;
            auto *tile = new NetImg(s);
            tile->setObjectName(QStringLiteral("recordVideo"));
            gl->addWidget(tile);
        }
        col->addWidget(grid);
    }
    col->addStretch(1);
    m_layout->addWidget(m_content);
    m_content->show();
}

QCoro::Task<> RecordDetailBody::edit()
{
    QJsonObject copy = m_r;
    copy.insert(QStringLiteral("id"), m_id);
    QPointer<RecordDetailBody> self(this);
    auto showing = RecordFormDialog::show(this, RecordFormArgs{.record = copy});
    const bool saved = co_await std::move(showing);
    if (!self || !saved)
        co_return;
    QJsonObject fresh;
    try {
        auto loading = care_api::record(m_id);
        fresh = co_await std::move(loading);
    } catch (...) {
        co_return; // the record stays as shown
    }
    if (!self)
        co_return;
    m_r = fresh;
    rebuild();
}

QCoro::Task<> RecordDetailBody::remove()
{
    if (m_busy)
        co_return;
    m_busy = true;
    rebuild();
    QPointer<RecordDetailBody> self(this);
    bool ok = true;
    try {
        auto deleting = care_api::deleteRecord(m_id);
        co_await std::move(deleting);
    } catch (...) {
        ok = false;
    }
    if (!self)
        co_return;
    if (!ok) {
        m_busy = false;
        rebuild();
        co_return;
    }
    toast(this, QStringLiteral("已删除"));
    Q_EMIT deleted();
    if (m_embedded)
        reloadStage();
    else
        goBack();
}

QWidget *recordDetailView(QWidget *context, const ViewParams &params)
{
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("recordDetailView"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(16);
    l->addWidget(new BackLink(), 0, Qt::AlignLeft);
    const std::optional<QString> id = pathId(QJsonValue::fromVariant(params.value(QStringLiteral("id"))));
    if (!id) {
        l->addWidget(emptyBento(kRecordGone, EmptyBentoOptions{.rilo = QStringLiteral("offline")}));
        l->addStretch(1);
        return w;
    }
    const QString recordId = *id;
    l->addWidget(new AsyncBox<QJsonObject>(
        {.loader = [recordId] { return care_api::record(recordId); },
         .builder = [recordId](QWidget *, const QJsonObject &r) -> QWidget * {
             return new RecordDetailBody(recordId, r, false);
         },
         .skeletonHeight = 320,
         .loadKey = recordId}));
    l->addStretch(1);
    return w;
}

QWidget *eventListView(QWidget *context, const ViewParams &)
{
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("eventListView"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->addWidget(sectionLabel(QStringLiteral("可记录的生活事件")));
    l->addWidget(new AsyncBox<QList<QJsonObject>>(
        {.loader = [] { return Backend::list(QStringLiteral("/api/admin/common/events")); },
         .builder = [](QWidget *, const QList<QJsonObject> &types) -> QWidget * {
             if (types.isEmpty())
                 return emptyBento(QStringLiteral("还没有自定义事件类型 · 点右上新建,系统类型可直接用"));
             auto *list = new QWidget;
             auto *ll = new QVBoxLayout(list);
             ll->setContentsMargins(0, 0, 0, 0);
             ll->setSpacing(0);
             for (qsizetype i = 0; i < types.size(); ++i) {
                 QString name = types.at(i).value(QStringLiteral("name")).toString();
                 if (name.isEmpty())
                     name = QStringLiteral("事件");
                 QString group = types.at(i).value(QStringLiteral("group_name")).toString();
                 if (group.isEmpty())
                     group = QStringLiteral("生活记录");
                 ll->addWidget(new ListRowW(ListRowSettings{.icon = Glyph::calendar,
                                                            .tint = AT::accent,
                                                            .title = name,
                                                            .subtitle = group,
                                                            .divider = i + 1 < types.size()}));
             }
             return new Bento(list, 8);
         },
         .skeletonHeight = 160}));
    l->addWidget(hintFooter(QStringLiteral("事件类型来自实时接口,登记后归入对应猫咪档案")));
    l->addStretch(1);
    return w;
}
