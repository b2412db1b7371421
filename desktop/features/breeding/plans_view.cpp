#include "desktop/features/breeding/plans_view.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/breeding/plan_detail.h"
#include "desktop/features/breeding/plane_form_dialog.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/pieces/module_intro.h"
#include "desktop/theme/at.h"
#include "desktop/theme/cat_tones.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/utils/image_url.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/breeding/plan_rows.h"
#include "shared/domain/cat/cat_display.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

// The two photos of a row's pair, decoded at their squares' size and kept by the loader.
class PairThumbs : public QObject {
public:
    explicit PairThumbs(QWidget *owner)
        : QObject(owner), m_thumbs(new NetThumbs(this, [owner = QPointer<QWidget>(owner)](const QString &) {
              if (owner)
                  owner->update();
          }))
    {
    }

    // A 54 × 36 box: the sire's square at the left, the dam's 20 units to the right and in front.
    void paint(QPainter &p, const QRectF &box, const QString &damUrl, const QString &sireUrl)
    {
        const QPointF origin(box.left() + (box.width() - 54) / 2, box.top() + (box.height() - 36) / 2 + 2);
        // Each square is what the kit's network image shows: the photo, asked for and kept at the
        // square's size, or its placeholder icon.
        const auto square = [&](const QRectF &r, const QString &url, bool ring) {
            if (ring) {
                p.setRenderHint(QPainter::Antialiasing);
                p.setPen(QPen(AT::panel, 2));
                p.setBrush(AT::panel);
                p.drawRoundedRect(r.adjusted(-1, -1, 1, 1), 10, 10);
            }
            const QString display = NetImageLoader::isWebAddress(url) ? cdnThumbForBox(url, r.width(), r.height()) : QString();
            const QImage img = m_thumbs->image(display, r.size());
            NetImg::paintBox(p, r, 9, img.isNull() ? NetImg::State::Placeholder : NetImg::State::Shown, img, QString());
        };
        square(QRectF(origin, QSizeF(32, 32)), sireUrl, false);
        square(QRectF(origin + QPointF(20, 0), QSizeF(32, 32)), damUrl, true);
    }

private:
    NetThumbs *m_thumbs;
};

BreedingPlansView::BreedingPlansView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("breedingPlansView"));
    m_thumbs = new PairThumbs(this);
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    rebuild();
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                if (kind == RecordChanges::breedingPlan)
                    follow(id, record);
            });
}

void BreedingPlansView::follow(const QString &id, const QJsonObject &record)
{
    // The first plan, made elsewhere, ends the introduction.
    if (m_introMode) {
        m_introMode = false;
        ++m_listGeneration;
        rebuild();
        return;
    }
    MasterDetail *md = master();
    if (!md)
        return;
    // The row takes the plan as it now is, in place; a plan not loaded, or not read
    // back, has the list read its first page again.
    if (!record.isEmpty())
        for (const QJsonObject &row : md->items())
            if (QString::number(mapInt(row, QStringLiteral("id"))) == id) {
                QJsonObject updated = row;
                for (auto it = record.begin(); it != record.end(); ++it)
                    updated.insert(it.key(), it.value());
                md->replaceRow(id, updated);
                return;
            }
    md->reload();
}

MasterDetail *BreedingPlansView::master() const
{
    return static_cast<MasterDetail *>(m_master.data());
}

void BreedingPlansView::rebuild()
{
    auto *l = static_cast<QVBoxLayout *>(layout());
    if (m_content) {
        l->removeWidget(m_content);
        kit::retire(m_content);
    }
    m_content = m_introMode ? intro() : masterView();
    l->addWidget(m_content);
    m_content->show();
}

QWidget *BreedingPlansView::intro()
{
    QPointer<BreedingPlansView> self(this);
    auto *w = new ModuleIntro(
        Rilo::note(), QStringLiteral("还没有繁育计划"),
        QStringLiteral("建第一个计划,预产期、孕程与产后记录会自动排上日程。"),
        {ModuleIntroAction{QStringLiteral("新建计划"),
                           [self] {
                               if (self)
                                   async::detach(self->create());
                           }},
         ModuleIntroAction{QStringLiteral("让小栗帮我排"),
                           [] { (void)askAgent(QStringLiteral("帮我排一个繁育计划")); }}});
    w->setObjectName(QStringLiteral("plansIntro"));
    return w;
}

EntityRow BreedingPlansView::row(const QJsonObject &plan, bool selected)
{
    EntityRow r;
    r.title = planRowTitle(plan);
    r.subtitle = planRowDates(plan);
    const CatStatusLabel status = cat_display::planDetailStatus(mapInt(plan, QStringLiteral("status")));
    if (!status.text.isEmpty()) {
        r.status = status.text;
        r.statusColor = catToneColor(status.tone);
        r.statusTag = true;
        // The tag takes only its own width: the date line keeps the rest, so the due day shows.
        r.trailingWidth = entity_row::statusWidth(r);
    }
    r.selected = selected;
    const QString dam = mapStr(plan.value(QStringLiteral("mother")).toObject(), QStringLiteral("thumb"));
    const QString sire = mapStr(plan.value(QStringLiteral("father")).toObject(), QStringLiteral("thumb"));
    QPointer<PairThumbs> thumbs(m_thumbs);
    r.thumbChild = [thumbs, dam, sire](QPainter &p, const QRectF &box) {
        if (thumbs)
            thumbs->paint(p, box, dam, sire);
    };
    return r;
}

QCoro::Task<QList<QJsonObject>> BreedingPlansView::fetch(int page, int pageSize, QJsonObject query)
{
    QPointer<BreedingPlansView> self(this);
    QJsonObject q{{QStringLiteral("page_num"), page}, {QStringLiteral("page_size"), pageSize}};
    for (auto it = query.begin(); it != query.end(); ++it)
        q.insert(it.key(), it.value());
    auto loading = Backend::list(QStringLiteral("/api/admin/cat/planes"), q);
    const QList<QJsonObject> rows = co_await std::move(loading);
    if (self && !m_introMode && planListIsEmpty(page, query, int(rows.size()))) {
        // After this turn: the list that asked is still drawing its answer.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->m_introMode) {
                self->m_introMode = true;
                self->rebuild();
            }
        });
    }
    co_return rows;
}

QCoro::Task<> BreedingPlansView::create()
{
    QPointer<BreedingPlansView> self(this);
    auto showing = PlaneFormDialog::show(this);
    const bool saved = co_await std::move(showing);
    if (!self || !saved)
        co_return;
    m_introMode = false;
    ++m_listGeneration;
    rebuild();
}

QWidget *BreedingPlansView::masterView()
{
    QPointer<BreedingPlansView> self(this);
    MasterDetailSettings s;
    s.fetch = [self](int page, int pageSize, QJsonObject query) -> QCoro::Task<QList<QJsonObject>> {
        if (!self)
            co_return QList<QJsonObject>{};
        auto fetching = self->fetch(page, pageSize, query);
        co_return co_await std::move(fetching);
    };
    s.pageSize = 30;
    s.idOf = [](const QJsonObject &r) { return QString::number(mapInt(r, QStringLiteral("id"))); };
    s.titleOf = [](const QJsonObject &r) { return planRowLabel(r); };
    s.filters = {{QString(), QStringLiteral("全部")},
                 {QStringLiteral("0"), QStringLiteral("待搭配")},
                 {QStringLiteral("1"), QStringLiteral("待生产")},
                 {QStringLiteral("2"), QStringLiteral("已生产")},
                 {QStringLiteral("3"), QStringLiteral("已归档")}};
    s.serverFilter = [](const QString &key) { return planListQuery(key, QString()); };
    // Each status chip counts (and, until the service's page comes, keeps) the loaded plans of its status.
    s.filterMatches = [](const QJsonObject &r, const QString &key) { return planMatchesStatus(r, key); };
    s.searchOnServer = true;
    s.searchParam = QStringLiteral("name");
    // Rows of their own in the standard density: the pair's 54-unit box, "dam × sire" at 13 (weight
    // 500) over the date line in the monospaced face at 10, the status as a tag at the row's end; a
    // selected row stands on the accent's soft tint framed in the accent, without the side bar.
    static const EntityRowLook kPlanTile{.height = 56, .gapBelow = 4, .thumb = 54, .thumbRadius = 9, .thumbGap = 10,
                                         .titleSize = 13, .titleWeight = 500, .subtitleSize = 10, .monoSubtitle = true,
                                         .accentSelection = true};
    s.rowLook = &kPlanTile;
    s.rowBuilder = [self](const QJsonObject &r, bool selected) { return self ? self->row(r, selected) : EntityRow{}; };
    s.detailBuilder = [](const QString &id) -> QWidget * { return new BreedingPlanDetail(id, true, true); };
    s.searchHint = QStringLiteral("搜索母/父名…");
    s.emptyDetailText = QStringLiteral("从左侧选择一个繁育计划查看详情");
    s.listWidth = 320;
    s.onAdd = [](QWidget *context) { return PlaneFormDialog::show(context); };
    s.addLabel = QStringLiteral("新建繁育计划");
    s.densityKey = QStringLiteral("breedingPlans");
    // The switch's choice lasts as long as the list: only the cat list keeps its density for the next run.
    s.keepDensity = false;
    auto *md = new MasterDetail(s);
    md->setObjectName(QStringLiteral("plans-") + QString::number(m_listGeneration));
    m_master = md;
    return md;
}

QWidget *breedingPlansView(QWidget *context, const ViewParams &)
{
    return new BreedingPlansView(context);
}
