/*
 * Gathers the photos and videos from a page of one cat's daily records into a single list, latest
 * event day first, and shows them as tiles that open large, lead to their record or go into the
 * cat's album. The async box fetches the records and shotsOf flattens them; build keeps the result
 * in m_shots, and redraw makes the tiles from it. Adding a shot to the album marks its address in
 * m_adding and redraws from the kept list, so the busy label comes and goes without another fetch.
 * Callbacks that need the section check a guarded pointer first, as it can be destroyed while they
 * wait.
 */
#include "desktop/features/cats/dossier/cat_record_media.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/backend/failure_text.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/list_glyphs.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace {

// Reads field a and turns to b when a is empty, not only when it is absent: {"url": "",
// "file_url": "x"} gives "x".
QString firstText(const QJsonObject &m, const char *a, const char *b)
{
    const QString first = mapStr(m, QLatin1String(a));
    return first.isEmpty() ? mapStr(m, QLatin1String(b)) : first;
}

} // namespace

namespace record_media {

// An element may be a plain address or an object that holds one; other kinds and empty addresses
// are dropped. So ["a", {"file_url": "b"}, 5, ""] gives a and b. Order and duplicates are kept.
QStringList urls(const QJsonValue &photos)
{
    QStringList out;
    for (const QJsonValue &e : json::listOrJsonText(photos)) {
        const QString url = e.isString() ? e.toString() : e.isObject() ? firstText(e.toObject(), "url", "file_url") : QString();
        if (!url.isEmpty())
            out << url;
    }
    return out;
}

QList<QJsonObject> objs(const QJsonValue &videos)
{
    QList<QJsonObject> out;
    return json::mapElements(json::listOrJsonText(videos));
}

// Every shot carries its record's id and day, so a tile can lead back to the record after the
// records themselves are gone. Within one record the photos come before the videos, and a video
// without an address is left out.
QList<RecordShot> shotsOf(const QList<QJsonObject> &records)
{
    QList<RecordShot> out;
    for (const QJsonObject &r : records) {
        const QString id = QString::number(mapInt(r, QStringLiteral("id")));
        const qint64 day = mapInt(r, QStringLiteral("event_date"));
        for (const QString &url : urls(r.value(QStringLiteral("photos"))))
            out << RecordShot{url, id, day, false, {}};
        for (const QJsonObject &v : objs(r.value(QStringLiteral("videos")))) {
            const QString url = firstText(v, "url", "file_url");
            if (!url.isEmpty())
                out << RecordShot{url, id, day, true, firstText(v, "thumb_url", "snapshot_url")};
        }
    }
    // The sort is stable, so shots of the same day keep the order in which they were collected.
    // Records of days 5, 9 and 5 come out as 9, 5, 5, with the first record's shots ahead of the
    // third's and each record's photos still before its videos.
    std::stable_sort(out.begin(), out.end(), [](const RecordShot &a, const RecordShot &b) { return a.eventDate > b.eventDate; });
    return out;
}

} // namespace record_media

CatRecordMediaSection::CatRecordMediaSection(CatRecordMediaSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings))
{
    setObjectName(QStringLiteral("record-media"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // The album's section head, its two links at the right.
    auto *links = new QWidget;
    auto *head = new QHBoxLayout(links);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(14);
    // The link keeps its own copy of the callback, which may be unset and is therefore tested on
    // the click.
    auto onAdd = m_s.onAddRecord;
    QWidget *quick = dossier::link(QStringLiteral("随手记"), dossier::icons::add, [onAdd] {
        if (onAdd)
            onAdd();
    });
    quick->setObjectName(QStringLiteral("record-media-add"));
    head->addWidget(quick);
    // Read from m_s because the settings parameter has already been moved from.
    const QString id = m_s.catId, name = m_s.catName;
    QWidget *all = dossier::link(QStringLiteral("查看全部"), dossier::icons::forward, [id, name] {
        goView(QStringLiteral("catMediaWall"), ViewParams{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}});
    });
    all->setObjectName(QStringLiteral("record-media-all"));
    head->addWidget(all);
    v->addWidget(secHead(QStringLiteral("日常影像"), links));

    QPointer<CatRecordMediaSection> self(this);
    AsyncBox<QList<RecordShot>>::Settings s;
    // Captures the cat's id alone, so fetching doesn't depend on the section still being there.
    // The page size counts records, not images: 20 records with 3 photos each give 60 shots.
    s.loader = [id]() -> QCoro::Task<QList<RecordShot>> {
        auto asking = Backend::list(QStringLiteral("/api/admin/cat/record/v2"),
                                    QJsonObject{{"page_num", 1}, {"page_size", 20}, {"cat_id", id}});
        const QList<QJsonObject> records = co_await std::move(asking);
        co_return record_media::shotsOf(records);
    };
    s.builder = [self](QWidget *, const QList<RecordShot> &shots) -> QWidget * {
        return self ? self->build(shots) : new QWidget;
    };
    s.skeletonHeight = 80;
    s.loadKey = m_s.catId;
    s.refreshKey = m_s.version;
    auto *box = new AsyncBox<QList<RecordShot>>(std::move(s), this);
    m_box = box;
    v->addWidget(box);
}

// The stored version is updated along with the box's key, so a repeated call with the same number
// does nothing.
void CatRecordMediaSection::setVersion(int version)
{
    if (version == m_s.version)
        return;
    m_s.version = version;
    m_box->setRefreshKey(version);
}

// The box receives a holder that stays in place while redraw swaps the content inside it. m_shots
// and m_body must both be set before redraw runs: it draws from the first and returns at once
// without the second.
QWidget *CatRecordMediaSection::build(const QList<RecordShot> &shots)
{
    m_shots = shots;
    auto *holder = new QWidget;
    auto *v = new QVBoxLayout(holder);
    v->setContentsMargins(0, 0, 0, 0);
    m_body = holder;
    redraw();
    return holder;
}

void CatRecordMediaSection::redraw()
{
    if (!m_body)
        return;
    QLayout *outer = m_body->layout();
    // Taking an item from the layout frees neither the item nor its widget, so each is dealt with
    // here. The widget is retired rather than deleted on the spot because it can contain the link
    // whose click is still being handled: addToAlbum redraws before its first wait.
    while (QLayoutItem *item = outer->takeAt(0)) {
        if (QWidget *w = item->widget())
            kit::retire(w);
        delete item;
    }
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("record-media-content"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    if (m_shots.isEmpty()) {
        QLabel *none = kit::text(QStringLiteral("还没有日常影像 · 记一条并带上照片"), 12, 400, AT::textDim);
        none->setAlignment(Qt::AlignCenter);
        v->addWidget(none);
    } else {
        v->addWidget(kit::text(QStringLiteral("这些图来自日常记录 · 点开看大图,「收进档案」把它加进相册"), 10, 400,
                               AT::textFaint));
        // Only the shown part feeds the tiles and the viewer's list. With a limit of 12 and 30
        // shots, 12 tiles appear and the line below them reports 18 more.
        const QList<RecordShot> shown = m_shots.mid(0, m_s.limit);
        // Videos are left out, so a tile's position isn't its position in this list; the viewer's
        // start is looked up by address instead.
        QStringList photoUrls;
        for (const RecordShot &s : shown)
            if (!s.video)
                photoUrls << s.url;
        auto *tiles = new QWidget;
        auto *flow = new FlowLayout(tiles, 10, 10);
        flow->setContentsMargins(0, 0, 0, 0);
        QSizePolicy policy = tiles->sizePolicy();
        policy.setHeightForWidth(true);
        tiles->setSizePolicy(policy);
        for (const RecordShot &s : shown)
            flow->addWidget(tile(s, photoUrls));
        v->addWidget(tiles);
        if (m_shots.size() > m_s.limit) {
            QLabel *more = kit::text(QStringLiteral("另有 ") + QString::number(m_shots.size() - m_s.limit)
                                         + QStringLiteral(" 张在日常记录里"),
                                     11, 400, AT::textFaint);
            more->setObjectName(QStringLiteral("record-media-more"));
            v->addWidget(more);
        }
    }
    outer->addWidget(content);
    // Qt doesn't at once show a child added to a parent already on screen, which is the case when
    // redraw replaces the content of a visible section.
    content->show();
}

QWidget *CatRecordMediaSection::tile(const RecordShot &shot, const QStringList &photoUrls)
{
    QPointer<CatRecordMediaSection> self(this);
    bool numeric = false;
    const qint64 catId = m_s.catId.toLongLong(&numeric, 10);
    // The id counts as a cat only if it is a whole decimal number from 1 up: "42" does, while "",
    // "0" and "a7" don't. Without one the shot can still be viewed, but the player gets 0 and no
    // name, and the viewer gets no save details.
    const bool forCat = numeric && catId >= 1;
    const QString catName = m_s.catName;
    // A video goes to the player; a photo goes to the installed viewer hook if there is one, else
    // to the plain viewer. The hook is looked up on the click, not when the tile is built. An
    // address that occurs twice opens at its first place, and one that isn't found would give -1,
    // which is raised to 0.
    auto view = [self, shot, photoUrls, forCat, catId, catName] {
        if (!self)
            return;
        if (shot.video)
            async::detach(openVideoPlayer(self, shot.url, forCat ? catId : 0, forCat ? catName : QString()));
        else if (const auto &viewer = MediaHooks::instance().imageViewer)
            async::detach(viewer(self, photoUrls, std::max(0, int(photoUrls.indexOf(shot.url))),
                                 forCat ? std::optional(MediaSaveSpec{.catId = catId, .catName = catName})
                                        : std::nullopt));
        else
            async::detach(showImageViewer(self, photoUrls, std::max(0, int(photoUrls.indexOf(shot.url)))));
    };
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("record-media-tile"));
    w->setAccessibleName(shot.url);
    w->setFixedWidth(112);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    auto *img = new NetImg({.url = shot.displayUrl(), .width = 112, .height = 112, .radius = 10,
                            .icon = shot.video ? Glyphs::text(char32_t(0xE04B)) : list_glyphs::image(),
                            .fit = NetImg::Fit::Cover});
    if (shot.video) {
        // A small dark badge that marks the tile as a video.
        QLabel *glyph = Glyphs::label(Glyphs::text(char32_t(0xE037)), 12, Qt::white);
        glyph->setAlignment(Qt::AlignCenter);
        glyph->setFixedSize(20, 20);
        auto *badge = new kit::Box(glyph, kit::BoxLook{QColor(0, 0, 0, 140), QColor(), 6, 0}, QMargins(), img);
        badge->setObjectName(QStringLiteral("record-media-video"));
        // Leaves clicks on the badge to the thumbnail below it.
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->move(6, 6);
    }
    QWidget *thumb = new Clickable(img, view);
    thumb->setObjectName(QStringLiteral("record-media-thumb"));
    RetouchDesk &desk = RetouchDesk::instance();
    // The retouch action is offered for photos alone, to accounts that may write, and when the
    // desk has a hover action installed. It wraps the clickable image and takes its place as
    // thumb, with the plain view passed along as well.
    if (!shot.video && !accountReadOnly() && desk.hoverAction) {
        const QString url = shot.url;
        auto retouch = [self, url, forCat, catId, catName] {
            // Checked on the click, since openSingle is a separate hook from the hoverAction
            // tested when the tile was built.
            if (!self || !RetouchDesk::instance().openSingle)
                return;
            RetouchDesk::instance().openSingle(self, url, forCat ? std::optional<qint64>(catId) : std::nullopt, catName,
                                               QStringLiteral("record"), QStringLiteral("record"));
        };
        thumb = desk.hoverAction(thumb, retouch, view, false);
    }
    // Set after the optional wrapping, so the size applies to whichever widget is the outer one.
    thumb->setFixedSize(112, 112);
    v->addWidget(thumb);
    auto *under = new QHBoxLayout;
    under->setContentsMargins(0, 0, 0, 0);
    // The mark goes by address, so two tiles showing the same file both turn busy.
    if (m_adding.contains(shot.url)) {
        QLabel *busy = kit::text(QStringLiteral("收录中…"), 11, 400, AT::textFaint);
        busy->setObjectName(QStringLiteral("record-media-busy"));
        under->addWidget(busy);
    } else {
        QWidget *take = dossier::link(QStringLiteral("收进档案"), [self, shot] {
            if (self)
                async::detach(self->addToAlbum(shot));
        });
        take->setObjectName(QStringLiteral("record-media-take"));
        under->addWidget(take);
    }
    under->addStretch(1);
    const QString recordId = shot.recordId;
    auto *open = new Clickable(Glyphs::label(Glyph::openInNew, 14, AT::textDim), [recordId, catName] {
        goView(QStringLiteral("recordDetail"), ViewParams{{QStringLiteral("id"), recordId}, {QStringLiteral("name"), catName}});
    });
    open->setObjectName(QStringLiteral("record-media-open"));
    under->addWidget(open);
    v->addLayout(under);
    return w;
}

// Takes the shot by value: the first redraw retires the tile whose link held it, while this
// coroutine still needs the address and thumbnail after the wait.
QCoro::Task<> CatRecordMediaSection::addToAlbum(RecordShot shot)
{
    // A second request for an address already on its way ends here, so one file isn't sent twice
    // at the same time.
    if (m_adding.contains(shot.url))
        co_return;
    QPointer<CatRecordMediaSection> self(this);
    // The mark comes before the redraw, because tile reads it to choose between the busy label and
    // the link.
    m_adding.insert(shot.url);
    redraw();
    bool numeric = false;
    const qint64 catId = m_s.catId.toLongLong(&numeric, 10);
    UploadCenter *queue = m_s.queue ? m_s.queue : &UploadCenter::instance();
    // The id check belongs inside the try: its exception then takes the same path as a failed
    // request, which clears the mark and brings the link back. Thrown outside, it would leave the
    // tile busy.
    try {
        // Only a cat with a number of its own is written to.
        if (!numeric || catId < 1)
            throw std::invalid_argument("not a cat id");
        bool added = false;
        if (shot.video) {
            auto adding = queue->addCatVideo(catId, QJsonObject{{QStringLiteral("url"), shot.url},
                                                                {QStringLiteral("thumb_url"), shot.thumb}});
            added = co_await std::move(adding);
        } else {
            auto adding = queue->addCatPhoto(catId, shot.url);
            added = co_await std::move(adding);
        }
        if (!self)
            co_return;
        // Cleared before the redraw, or the new tile would still show the busy label. A false
        // answer also comes through here: it isn't a failure but means that the dossier already
        // had the file.
        m_adding.remove(shot.url);
        redraw();
        toast(this, added ? (shot.video ? QStringLiteral("已收进视频集") : QStringLiteral("已收进相册"))
                          : QStringLiteral("它已经在档案里了"));
        // The owner hears of it only when something was really added. It comes after the redraw
        // and the toast, so this path no longer needs the section once the owner has reacted.
        if (added && m_s.onChanged)
            m_s.onChanged();
    } catch (...) {
        const QString why = plainFailureText(std::current_exception());
        if (!self)
            co_return;
        // Undoes the mark as on success, so the link returns and the shot can be tried again;
        // onChanged isn't called here.
        m_adding.remove(shot.url);
        redraw();
        toast(this, QStringLiteral("加入失败:") + why, {.error = true});
    }
}
