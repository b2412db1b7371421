/*
 * Builds the overview tab from the panel's record and side lists, and sends the publish flags to
 * the service. The tab function fills two lists of sections, main and side, and hands both to
 * TwoTrack. No state outlives a redraw in these widgets: the panel holds the record, the lists and
 * the shown position of each switch. A flipped switch moves on screen first, then tells the panel,
 * then sends its request, and the panel reloads the record whichever way that ends. Callbacks can
 * run after the panel is gone, so they hold it through a QPointer and test it before use.
 */
#include "desktop/features/cats/dossier/dossier_overview.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/dossier_kin_tags.h"
#include "desktop/features/cats/dossier/dossier_list_view.h"
#include "desktop/features/cats/dossier/dossier_moments.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/rilo.h"
#include "shared/core/async/async.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/cat/cat_display.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {

// One publish switch: the text of its row, the end of the path it is written to, and the record
// field it is read from. Reading and writing use different names, so a new switch needs both
// right. The price switch, for example, reads "is_show_price" but is written to ".../show/price"
// with the body key "is_show".
struct ShowSwitch {
    const char *label;
    const char *suffix;
    const char *key;
};
constexpr ShowSwitch kSwitches[] = {
    {"公开展示", "show", "is_show"},
    {"展示价格", "show/price", "is_show_price"},
    {"展示日常", "show/event", "is_show_event"},
    {"展示体重", "show/weight", "is_show_weight"},
    {"展示疫苗", "show/vaccination", "is_show_vaccination"},
    {"展示年龄", "show/age", "is_show_age"},
    {"展示详情", "show/detail", "is_show_detail"},
    {"展示血统信息", "show/pedigree", "is_show_pedigree"},
};

// One flag written through its own path; the body key is "is_show" for all of
// them. Success or not, the record reloads (the side lists stay), so that the
// switch shows what the service holds.
QCoro::Task<> setShow(QPointer<CatDetailPanel> panel, QString suffix, bool on)
{
    // A QCoro task starts running as soon as it is called, so this line runs before the caller
    // returns and relies on the caller having tested the pointer. After the co_await the panel may
    // be gone, hence the tests further down.
    const QString id = panel->catId();
    try {
        // Only the id is passed through pathSegment. The suffix is appended as it stands because
        // its slash, as in "show/price", has to stay a separator.
        const QString path = QStringLiteral("/api/admin/cats/update/") + net::pathSegment(id) + u'/' + suffix;
        auto sending = Backend::put(path, QJsonObject{{"is_show", on ? 1 : 0}});
        co_await std::move(sending);
    } catch (...) {
        if (panel)
            toast(panel, QStringLiteral("设置失败"), ToastOptions{.error = true});
    }
    // Outside the try block, so that it runs after a success and after a caught failure alike.
    if (panel)
        panel->bumpRecord();
}

// A row of equally wide square tiles, 6 apart: the first five photos and, with
// more, a "+n" tile that opens the album.
class PhotoStrip : public QWidget {
public:
    // Keeps at most five urls and counts the rest: 8 photos give five tiles and "+3", while 5
    // photos give five tiles and no extra one. The onMore callback is used only when there is a
    // rest.
    PhotoStrip(const QStringList &photos, std::function<void()> onMore, QWidget *parent = nullptr)
        : QWidget(parent), m_photos(photos.mid(0, 5)), m_more(photos.size() > 5 ? int(photos.size() - 5) : 0)
    {
        setObjectName(QStringLiteral("dossier-photo-strip"));
        for (const QString &url : m_photos) {
            // Square from the start; the strip sizes the tiles to its width and asks for
            // pictures that fit the widest tiles a dossier shows.
            auto *img = new NetImg({.url = url, .width = kAskedSide, .height = kAskedSide, .radius = 8,
                                    .fit = NetImg::Fit::Cover},
                                   this);
            img->setObjectName(QStringLiteral("dossier-photo-tile"));
            m_tiles << img;
        }
        if (m_more > 0) {
            auto *plus = kit::monoText(QStringLiteral("+") + QString::number(m_more), 12, AT::textDim);
            plus->setAlignment(Qt::AlignCenter);
            auto *box = new kit::Box(plus, {QColor(), AT::hairline, 8, 1});
            auto *tap = new Clickable(box, std::move(onMore), this);
            tap->setObjectName(QStringLiteral("dossier-photo-more"));
            m_tiles << tap;
        }
        // The tiles are square, so the height follows from the width. The policy flag and the
        // overrides below tell the parent layout to ask for it through heightForWidth.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return side(w); }
    QSize sizeHint() const override { return QSize(400, side(400)); }
    QSize minimumSizeHint() const override { return QSize(60, side(60)); }

protected:
    // Places the tiles by hand, as the strip has no layout of its own. It uses the same side() as
    // heightForWidth, so the tiles fill exactly the height that was reported for this width.
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        const int s = side(width());
        for (int i = 0; i < m_tiles.size(); ++i) {
            // A picture tile keeps a fixed size of its own: set it, not only its geometry.
            m_tiles.at(i)->setFixedSize(s, s);
            m_tiles.at(i)->move(i * (s + 6), 0);
        }
    }

private:
    static constexpr qreal kAskedSide = 180;
    int count() const { return int(m_tiles.size()); }
    // Side of one tile once the gaps are taken off. With six tiles at width 400 it is (400 - 30) /
    // 6 = 61, and the 4 pixels lost to rounding stay empty on the right. The lower bounds of 1
    // prevent a division by zero without tiles and a negative side in a very narrow strip.
    int side(int w) const
    {
        const int n = std::max(1, count());
        return std::max(1, (w - 6 * (n - 1)) / n);
    }
    QStringList m_photos;
    int m_more;
    QList<QWidget *> m_tiles;
};

} // namespace

QWidget *dossierPublishToggles(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-publish"));
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    const QJsonObject &r = panel->record();
    const int n = int(std::size(kSwitches));
    for (int i = 0; i < n; ++i) {
        const ShowSwitch &s = kSwitches[i];
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 10);
        h->addWidget(kit::text(QString::fromUtf8(s.label), 13, 400, AT::textBody), 1);
        const QString key = QString::fromLatin1(s.key);
        // Only the value 1 counts as on; any other number shows the switch as off.
        const bool stored = mapInt(r, key) == 1;
        const QString suffix = QString::fromLatin1(s.suffix);
        // The callback needs the switch it is being passed to, which does not exist yet. The
        // shared holder is captured empty and filled right after construction. Its QPointer turns
        // null when a redraw deletes the switch, and the callback then does nothing.
        auto holder = std::make_shared<QPointer<SwitchMark>>();
        // The switch moves at once and keeps its place over redraws of the tab; the
        // record read again after the request shows the stored value.
        auto *mark = new SwitchMark(panel->publishShown(key, stored), AT::accent, 1.0,
                                    [guard, holder, key, stored, suffix](bool next) {
            if (!guard || !*holder)
                return;
            (*holder)->setValue(next);
            // Told to the panel before the request starts, so that a redraw in the meantime finds
            // the new position through publishShown. The value of stored is the one read when this
            // row was built.
            guard->setPublishShown(key, stored, next);
            async::detach(setShow(guard, suffix, next));
        });
        *holder = mark;
        mark->setObjectName(QStringLiteral("dossier-show-") + QString::fromLatin1(s.key));
        mark->setAccessibleName(QString::fromUtf8(s.label));
        h->addWidget(mark);
        v->addWidget(row);
        if (i + 1 < n)
            v->addWidget(kit::rule(AT::hairline));
    }
    return w;
}

QWidget *dossierOverviewTab(CatDetailPanel *panel)
{
    QPointer<CatDetailPanel> guard(panel);
    // A reference into the panel, read while the tab is being built. The callbacks below capture
    // the guard and not this reference, since they run later, when the record may have been
    // replaced.
    const QJsonObject &r = panel->record();
    auto toAlbum = [guard] {
        if (guard)
            guard->setCurrentTab(QStringLiteral("album"));
    };
    auto addRecord = [guard] {
        if (guard)
            async::detach(guard->addRecord());
    };
    QList<QWidget *> main, side;

    // Recent moments: the care records and weighings, newest first.
    QWidget *recent = nullptr;
    const QList<DossierMoment> moments = dossierMoments(panel->careRecords(), panel->weights());
    // The order of the tests matters. Moments that are already there win over every other state,
    // then come lists still loading, then a failed read with its retry. The "no records yet"
    // invitation is left for when none of these holds, so it does not appear while the answer is
    // still open.
    if (!moments.isEmpty()) {
        // The merged list runs from newest to oldest, so the first eight are the latest eight.
        recent = dossierTimeline(panel, moments.mid(0, 8), mapStr(r, QStringLiteral("name")));
    } else if (!panel->sideListsKnown()) {
        recent = skeletonRows(160);
    } else if (panel->recordsUnread()) {
        recent = dossierUnreadNote([guard] {
            if (guard)
                async::detach(guard->loadAux());
        });
    } else {
        recent = new EmptyState({.rilo = Rilo::note(), .title = QStringLiteral("还没有任何记录"),
                                 .actionLabel = QStringLiteral("记一笔"), .onAction = addRecord, .compact = true});
    }
    main << dossier::section(QStringLiteral("近况"), recent, {}, dossier::link(QStringLiteral("记一笔"), dossier::icons::add, addRecord));

    const QStringList photos = cat_display::mediaUrls(r.value(QStringLiteral("photos")));
    // The two branches create unrelated widget types, so one is cast to QWidget to give the
    // conditional a common type.
    QWidget *album = photos.isEmpty()
                         ? static_cast<QWidget *>(new EmptyState({.rilo = Rilo::emptyArchive(),
                                                                  .title = QStringLiteral("还没有照片"),
                                                                  .actionLabel = QStringLiteral("添加照片"),
                                                                  .onAction = toAlbum,
                                                                  .compact = true}))
                         : new PhotoStrip(photos, toAlbum);
    // The count covers all photos, not just the tiles: with 12 photos the heading says 12 while
    // the strip shows five and "+7".
    main << dossier::section(QStringLiteral("相册"), album, QString::number(photos.size()) + QStringLiteral(" 张"),
                             photos.isEmpty() ? nullptr : dossier::link(QStringLiteral("查看全部"), dossier::icons::forward, toAlbum));

    // A record without an introduction gets no section at all, unlike the album, which shows an
    // invitation when empty.
    if (const QString intro = mapStr(r, QStringLiteral("introduce")); !intro.isEmpty()) {
        auto *text = new FittedText(intro, kit::uiFont(13), AT::textBody, nullptr, 1.7, Qt::AlignLeft);
        text->setObjectName(QStringLiteral("dossier-introduce"));
        main << dossier::section(QStringLiteral("简介"), text);
    }

    side << dossier::section(QStringLiteral("档案"), dossierListBlock(panel), {},
                             dossier::link(QStringLiteral("编辑"), dossier::icons::edit, [guard] {
                                 if (guard)
                                     async::detach(guard->editForm());
                             }));
    side << dossier::section(QStringLiteral("血系"), dossierKinBlock(panel), {},
                             dossier::link(QStringLiteral("血统树"), dossier::icons::tree, [guard] {
                                 if (guard)
                                     async::detach(guard->runMenuEntry(QStringLiteral("pedigree")));
                             }));
    side << dossier::section(QStringLiteral("标签"), dossierTagsBlock(r), {}, dossier::link(QStringLiteral("编辑"), dossier::icons::edit, [guard] {
                                 if (guard)
                                     async::detach(guard->editTags());
                             }));
    side << dossier::section(QStringLiteral("发布设置"), dossierPublishToggles(panel));

    auto *tab = new dossier::TwoTrack(main, side);
    tab->setObjectName(QStringLiteral("dossier-tab-overview"));
    return tab;
}
