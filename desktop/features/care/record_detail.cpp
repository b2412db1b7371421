/*
 * Builds the care record views: the detail of one record, the event types, the vaccine and
 * deworming list, and the health list with a tab per type. RecordDetailBody keeps its record as
 * JSON and redraws itself wholly from it in rebuild(), after its own edit or delete and after a
 * change announced by RecordChanges. The same body serves as a page of its own and inside the
 * health list's detail pane, and the two differ in where a delete leads. HealthListView loads the
 * event types before it builds its list, because the tabs are made from them. After a wait, the
 * coroutines that go on to use their widget first check that it still exists.
 */
#include "desktop/features/care/record_detail.h"

#include <algorithm>
#include <cmath>

#include "desktop/app/backend/backend.h"
#include "desktop/app/care/care_records.h"
#include "desktop/app/hooks/media_hooks.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/care/protein_marks.h"
#include "desktop/features/care/record_form_dialog.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/lists/entity_row.h"
#include "desktop/kit/lists/master_detail.h"
#include "desktop/kit/lists/skeletons.h"
#include "desktop/kit/lists/paged_list.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/image_viewer.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/kit/pieces/list_row.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/kit/pieces/tags.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/domain/care/care_record.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/common/json_read.h"

#include <QHBoxLayout>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace care;

// The colour follows the tone recordTone gives the name. Neutral leaves the switch for the grey at
// the end, and as there is no default label a compiler can warn when a new tone is not handled.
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

// Gives the fallback word in one place, so the detail, the painted rows and the health list name
// an event alike.
QString eventNameOf(const QJsonObject &r)
{
    return mapStr(r, QStringLiteral("event_name"), QStringLiteral("记录"));
}

// A cat's round-cornered picture, the pet glyph while there is none.
NetImg *catThumb(const QJsonObject &cat, int size, int radius)
{
    NetImg::Settings s;
    s.url = cat.value(QStringLiteral("thumb")).toString();
    s.width = size;
    s.height = size;
    s.radius = radius;
    s.icon = Glyphs::text(Glyph::pets);
    return new NetImg(s);
}

constexpr char32_t kEditGlyph = 0xe3c9;  // edit
constexpr char32_t kImageGlyph = 0xe3f4; // image: the vaccine row of a record with photos

// An icon and a label as one press target. `name` goes on the Clickable and the icon has a fixed
// name of its own, so each can be found by itself.
QWidget *action(const QString &icon, const QString &label, const QColor &color, const QString &name,
                std::function<void()> onTap)
{
    auto *w = new QWidget;
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(4);
    QLabel *mark = Glyphs::label(icon, 12, color);
    mark->setObjectName(QStringLiteral("actionIcon"));
    l->addWidget(mark);
    l->addWidget(kit::text(label, 12, 500, color));
    auto *c = new Clickable(w, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace

// m_layout has to exist before rebuild(), which puts the content into it. The id is kept apart
// from the record, since loading, editing and deleting all go by m_id.
RecordDetailBody::RecordDetailBody(QString id, QJsonObject record, bool embedded, QWidget *parent)
    : QWidget(parent), m_id(std::move(id)), m_r(std::move(record)), m_embedded(embedded)
{
    setObjectName(QStringLiteral("RecordDetailBody"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    rebuild();
    // The record written elsewhere (the form, another view): shown as it now is.
    connect(&RecordChanges::instance(), &RecordChanges::changed, this,
            [this](const QString &kind, const QString &id, const QJsonObject &record) {
                // Changes to other records pass by. While this body's delete runs, changes to its
                // own record are ignored too, so the waiting mark stays until remove() has its
                // answer.
                if (kind != RecordChanges::careRecord || id != m_id || m_busy)
                    return;
                // An empty map tells that the record changed but not how, so it is read again.
                if (record.isEmpty()) {
                    async::detach(refetch());
                    return;
                }
                m_r = record;
                rebuild();
            });
}

// Reads the record again and redraws. If the body has gone or a delete has begun during the wait,
// the answer is dropped.
QCoro::Task<> RecordDetailBody::refetch()
{
    QPointer<RecordDetailBody> self(this);
    QJsonObject fresh;
    try {
        auto loading = care_api::record(m_id);
        fresh = co_await std::move(loading);
    } catch (...) {
        co_return; // the record stays as shown
    }
    if (!self || m_busy)
        co_return;
    m_r = fresh;
    rebuild();
}

// Builds the whole content anew from m_r and m_busy, so no single piece is ever updated in place.
// Whoever changes either field has to call this for the change to show.
void RecordDetailBody::rebuild()
{
    if (m_content) {
        // The old content is retired, not deleted here, because a press inside it can lead to this
        // line: the delete button starts remove(), which calls rebuild() before its first wait.
        kit::retire(m_content);
    }
    m_content = new QWidget;
    auto *col = new QVBoxLayout(m_content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    auto *actions = new QWidget;
    auto *al = new QHBoxLayout(actions);
    al->setContentsMargins(0, 0, 0, 0);
    al->setSpacing(16);
    al->addWidget(action(Glyphs::text(kEditGlyph), QStringLiteral("编辑"), AT::accent, QStringLiteral("editRecord"),
                         [this] { async::detach(edit()); }));
    // While the delete runs its mark is the timer's, and a press does nothing.
    al->addWidget(action(Glyphs::text(m_busy ? Glyph::remaining : Glyph::trash), QStringLiteral("删除"), AT::rose,
                         QStringLiteral("deleteRecord"), [this] {
                             if (!m_busy)
                                 async::detach(remove());
                         }));
    col->addWidget(secHead(QStringLiteral("记录详情"), actions));

    // A record may be written for several cats at once: each of them is shown.
    const QList<QJsonObject> cats = recordCats(m_r);
    // The first cat gives the head its picture and link and is the one media is saved under.
    // Without cats an empty map stands in, so the lookups below need no test of their own.
    const QJsonObject cat = cats.isEmpty() ? QJsonObject{} : cats.first();
    QString catName = cat.value(QStringLiteral("name")).toString();
    if (catName.isEmpty())
        catName = QStringLiteral("猫咪");
    auto *head = new QWidget;
    auto *hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    hl->setSpacing(12);
    const qint64 catId = mapInt(cat, QStringLiteral("id"));
    // The handler holds its own copies of the id and the name, so it does not depend on m_r, which
    // a change may replace.
    hl->addWidget(new Clickable(catThumb(cat, 52, 12), [catId, catName] { goCatById(catId, catName); }), 0, Qt::AlignTop);
    auto *who = new QWidget;
    auto *wl = new QVBoxLayout(who);
    wl->setContentsMargins(0, 0, 0, 0);
    wl->setSpacing(4);
    auto *nameRow = new QWidget;
    auto *nl = new QHBoxLayout(nameRow);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(8);
    // The names wrap, every line shown; the event's chip stands beside them, the room left after
    // it, and cuts a long event name rather than run past the row.
    auto *names = new FittedText(recordCatNames(cats), kit::uiFont(15, 500), AT::text, nullptr, 0, Qt::AlignLeft);
    names->setObjectName(QStringLiteral("recordCatNames"));
    nl->addWidget(names);
    QWidget *event = tagW(eventNameOf(m_r), recordColor(eventNameOf(m_r)), true);
    event->setObjectName(QStringLiteral("recordEvent"));
    nl->addWidget(event, 0, Qt::AlignTop);
    nl->addStretch(1);
    wl->addWidget(nameRow);
    // The first text that is not empty names the recorder: "admin_name", then "user", then a dash,
    // so the line keeps its form.
    QString recorder = mapStr(m_r, QStringLiteral("admin_name"));
    if (recorder.isEmpty())
        recorder = mapStr(m_r, QStringLiteral("user"));
    if (recorder.isEmpty())
        recorder = QStringLiteral("—");
    wl->addWidget(new ElidedText(mapDate(m_r, QStringLiteral("event_date")) + QStringLiteral(" · 记录人 ") + recorder, 12,
                                 400, AT::textDim));
    // Without a price text the line is left out altogether, and the column closes up.
    if (const std::optional<QString> price = recordPriceText(m_r)) {
        QLabel *cost = kit::text(QStringLiteral("花费 ") + *price, 12, 500, AT::textBody);
        cost->setObjectName(QStringLiteral("recordPrice"));
        wl->addWidget(cost);
    }
    // The stretch gives the text column all the width beside the 52 px picture, and the names wrap
    // within that.
    hl->addWidget(who, 1);
    col->addSpacing(8);
    col->addWidget(head);
    // A single cat is already linked from the head, so the chips begin with two.
    if (cats.size() > 1) {
        // One chip per cat, each opening that cat.
        auto *chips = new QWidget;
        chips->setObjectName(QStringLiteral("recordCatChips"));
        auto *fl = new FlowLayout(chips, 8, 8);
        for (const QJsonObject &c : cats) {
            QString name = c.value(QStringLiteral("name")).toString();
            if (name.isEmpty())
                name = QStringLiteral("猫咪");
            auto *chip = new QWidget;
            auto *cl = new QHBoxLayout(chip);
            cl->setContentsMargins(4, 4, 10, 4);
            cl->setSpacing(6);
            // The radius of 11 is half of the 22 px side, which makes the picture a circle.
            cl->addWidget(catThumb(c, 22, 11));
            cl->addWidget(kit::text(name, 12, 500, AT::textBody));
            // The 22 px picture with 4 px above and below makes a chip 30 px high, so a corner of
            // 15 rounds its ends fully.
            auto *box = new kit::Box(chip, kit::BoxLook{AT::whiteA05, QColor(), 15, 0}, QMargins());
            const qint64 id = mapInt(c, QStringLiteral("id"));
            auto *tap = new Clickable(box, [id, name] { goCatById(id, name); });
            tap->setObjectName(QStringLiteral("recordCat"));
            tap->setAccessibleName(name);
            fl->addWidget(tap);
        }
        col->addSpacing(12);
        col->addWidget(chips);
    }

    std::optional<FoodRecordExtra> food = FoodRecordExtra::tryParse(asMap(m_r.value(QStringLiteral("extra"))));
    // A food part that parses but holds nothing counts as none, so the tests below only ask
    // whether `food` is set.
    if (food && food->isEmpty())
        food.reset();
    const QString desc = mapStr(m_r, QStringLiteral("event_desc"));
    // A description that isFoodAutoSummary takes for the food's own summary is left out, because
    // the pills below already show that food. Any other description is shown along with the pills.
    if (!desc.isEmpty() && (!food || !isFoodAutoSummary(desc, *food))) {
        col->addSpacing(20);
        // 13 px at a line height of 1.7.
        auto *d = new FittedText(desc, kit::uiFont(13, 400), AT::textBody, nullptr, 1.7, Qt::AlignLeft);
        d->setObjectName(QStringLiteral("recordDesc"));
        col->addWidget(d);
    }
    if (food) {
        // Repeats the test above to choose the gap: 14 px under a shown description, 20 px when
        // the pills come straight after the head or the chips.
        const bool descShown = !desc.isEmpty() && !isFoodAutoSummary(desc, *food);
        col->addSpacing(descShown ? 14 : 20);
        QWidget *pills = proteinPillRow(*food);
        pills->setObjectName(QStringLiteral("recordFood"));
        col->addWidget(pills);
    }

    // Photos and videos are saved under the record's cat: its map's id, else the record's "cat_id".
    std::optional<MediaSaveSpec> save;
    {
        const qint64 saveCat = looseInt(cat.contains(QStringLiteral("id")) ? cat.value(QStringLiteral("id"))
                                                                          : m_r.value(QStringLiteral("cat_id")));
        // An id below 1 names no cat. `save` then stays empty, and the viewer and the video tiles
        // are given it like that.
        if (saveCat >= 1) {
            save = MediaSaveSpec{};
            save->catId = saveCat;
            save->catName = cat.value(QStringLiteral("name")).toString();
        }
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
            // The handlers below are handed on to other code, so they hold a guarded pointer and
            // check it before they use this body.
            QPointer<QWidget> guard(this);
            // Opens the whole list of photos at this one. The list is copied into the handler, so
            // a later rebuild does not change what it shows. An installed viewer also gets `save`;
            // the plain one has no such argument.
            const auto view = [guard, photos, i, save] {
                if (!guard)
                    return;
                if (const auto &viewer = MediaHooks::instance().imageViewer)
                    async::detach(viewer(guard, photos, i, save));
                else
                    async::detach(showImageViewer(guard, photos, i));
            };
            QWidget *tile = new Clickable(new NetImg(s), view);
            tile->setObjectName(QStringLiteral("recordPhoto"));
            RetouchDesk &desk = RetouchDesk::instance();
            // The retouch entry needs both an account that may write and an installed hoverAction;
            // otherwise the plain Clickable stays as the tile.
            if (!Backend::readOnly() && desk.hoverAction) {
                const QString url = photos.at(i);
                const qint64 catId = looseInt(cat.contains(QStringLiteral("id")) ? cat.value(QStringLiteral("id"))
                                                                                 : m_r.value(QStringLiteral("cat_id")));
                const QString name = cat.value(QStringLiteral("name")).toString();
                // openSingle is looked up again at the press, since the hook may have changed
                // after the tile was built. A cat id of 0 or less is passed on as none.
                auto retouch = [guard, url, catId, name] {
                    if (guard && RetouchDesk::instance().openSingle)
                        RetouchDesk::instance().openSingle(guard, url,
                                                           catId > 0 ? std::optional<qint64>(catId) : std::nullopt, name,
                                                           QStringLiteral("record"), QStringLiteral("record"));
                };
                // hoverAction returns the widget that goes into the grid, so the object name is
                // set once more on that one. It also gets `view`, the same handler the plain tile
                // has.
                tile = desk.hoverAction(tile, retouch, view, false);
                tile->setObjectName(QStringLiteral("recordPhoto"));
            }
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
            // The poster and the address are each read under two keys. The second key is used when
            // the first is absent, empty or not a string.
            QString poster = v.value(QStringLiteral("thumb_url")).toString();
            if (poster.isEmpty())
                poster = v.value(QStringLiteral("snapshot_url")).toString();
            QString address = v.value(QStringLiteral("url")).toString();
            if (address.isEmpty())
                address = v.value(QStringLiteral("file_url")).toString();
            const QJsonValue duration = v.value(QStringLiteral("duration"));
            // Whole seconds within what an int holds: 12.9 gives 12, -3 gives 0 and 5e12 gives
            // 1e9. The clamp comes before the cast, because converting a double outside the range
            // of int is undefined. Anything but a finite number gives 0.
            const int seconds = duration.isDouble() && std::isfinite(duration.toDouble())
                                    ? int(std::clamp(std::trunc(duration.toDouble()), 0.0, 1e9))
                                    : 0;
            QWidget *tile = makeVideoTile(address, poster, seconds, save, 140);
            if (!tile) {
                // Without the media area's player the poster stands alone.
                NetImg::Settings s;
                s.url = poster;
                s.width = 140;
                s.height = 140;
                s.radius = 12;
                tile = new NetImg(s);
            }
            tile->setObjectName(QStringLiteral("recordVideo"));
            gl->addWidget(tile);
        }
        col->addWidget(grid);
    }
    // Takes up the spare height, so a short record stays at the top.
    col->addStretch(1);
    m_layout->addWidget(m_content);
    // On later rebuilds the body is already on screen, and a child given to a visible parent does
    // not appear with it, so it is shown here.
    m_content->show();
}

// Shows the form over a copy of the record. A cancelled form changes nothing here; after a save
// the record is read back from the service and not taken from the form.
QCoro::Task<> RecordDetailBody::edit()
{
    QJsonObject copy = m_r;
    // Sets the id this view was opened with, so the form knows its record even when the loaded map
    // carries no id.
    copy.insert(QStringLiteral("id"), m_id);
    QPointer<RecordDetailBody> self(this);
    auto showing = RecordFormDialog::show(this, RecordFormArgs{.record = copy});
    const bool saved = co_await std::move(showing);
    if (!self || !saved)
        co_return;
    auto loading = refetch();
    co_await std::move(loading);
}

// Deletes the record and leaves the view. A failure clears m_busy and draws the buttons as before.
// After a success m_busy stays set, so a change announced for the deleted record does not start a
// refetch.
QCoro::Task<> RecordDetailBody::remove()
{
    if (m_busy)
        co_return;
    // Set before the first wait, so a second press finds it and returns.
    m_busy = true;
    // Redraws at once, so the waiting mark is there while the request runs.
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
    // The toast and the signal both need this widget, so they come before the navigation, which
    // may take it away.
    toast(this, QStringLiteral("已删除"));
    Q_EMIT deleted();
    // In the pane the list around the record stays and the stage is loaded again. As a page of its
    // own the view has nothing left to show and goes back.
    if (m_embedded)
        reloadStage();
    else
        goBack();
}

// The record's page. An id that pathId does not accept ends in the message that the record is
// gone, and no request is made.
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
             // Not embedded: after a delete this body goes back to the page before.
             return new RecordDetailBody(recordId, r, false);
         },
         .skeletonHeight = 320,
         .loadKey = recordId}));
    l->addStretch(1);
    return w;
}

// Lists the event types for reading only; its rows are given no tap handler. An empty name or
// group gets a general word, so no row shows a blank line.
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
                 // The divider is asked for on every row but the last: with three types, rows 0
                 // and 1 have one.
                 ll->addWidget(new ListRowW(ListRowSettings{.icon = Glyph::calendar,
                                                            .tint = AT::accent,
                                                            .title = name,
                                                            .subtitle = group,
                                                            .divider = i + 1 < types.size()}));
             }
             return new Bento(list, 8);
         },
         .skeletonHeight = 160}));
    l->addWidget(hintFooter(QStringLiteral("登记后归入对应猫咪的档案")));
    l->addStretch(1);
    return w;
}

namespace {

// The thumbnails of the painted rows, decoded for their box and kept within the loader's
// memory budget.
class ThumbCache : public NetThumbs {
public:
    // Repaints the whole owner whichever address the call is for, since painted rows are not
    // widgets that could update themselves. The guarded pointer covers a call that comes after the
    // owner has gone.
    explicit ThumbCache(QWidget *owner)
        : NetThumbs(owner, [owner = QPointer<QWidget>(owner)](const QString &) {
              if (owner)
                  owner->update();
          })
    {
    }
};

// Paints one row by hand: the picture, the names, the event chip and the photo mark from the left,
// the day and the price against the right inset. Widths are settled in the other direction: the
// day first, then the chip, and the names take what remains.
void paintVaccineRow(QPainter &p, const QRectF &rect, const QJsonObject &row, bool isLast, ThumbCache *thumbs,
                     QWidget *list)
{
    // In the 64 px row the list gives, an inset of 12 on each side leaves 40 px, exactly the
    // height of the picture.
    const QRectF r = rect.adjusted(12, 12, -12, -12);
    const QList<QJsonObject> cats = recordCats(row);
    const QJsonObject cat = cats.isEmpty() ? QJsonObject{} : cats.first();
    const QRectF thumbRect(r.left(), r.center().y() - 20, 40, 40);
    QPainterPath clip;
    clip.addRoundedRect(thumbRect, 10, 10);
    // The saved state ends the rounded clip again; without the restore the texts below would be
    // cut to the picture's square.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipPath(clip);
    if (const QImage img = thumbs->image(cat.value(QStringLiteral("thumb")).toString(), thumbRect.size());
        !img.isNull())
        p.drawImage(thumbRect, img);
    else
        p.fillRect(thumbRect, AT::whiteA05);
    p.restore();
    const QString event = eventNameOf(row);
    const qreal x = thumbRect.right() + 12;
    const QString day = mapDate(row, QStringLiteral("event_date"));
    const std::optional<QString> price = recordPriceText(row);
    // The day is measured in the face it is drawn in, so that it ends at the inset as the price does.
    const QFont dayFont = AT::monoStyle(AT::textDim, 11).font;
    const qreal dayW = QFontMetricsF(dayFont).horizontalAdvance(day);
    p.setFont(kit::uiFont(10, 400, 0));
    const QFontMetricsF tagFm(p.font());
    // The name's font and pen are set last because the name is drawn first. tagFm keeps the
    // metrics of the font it was made from.
    p.setFont(kit::uiFont(13, 500, 0));
    p.setPen(AT::text);
    const QFontMetricsF nameFm(p.font());
    // The names and the event chip share what the picture mark and the day column leave: each
    // keeps its whole text while both fit, else a long one gives way first (to half the room when
    // both are long), cut with an ellipsis; the chip never runs past the row.
    const QString names = recordCatNames(cats);
    // Takes away the day with its 24 px gap, the chip's 16 px of padding and the 8 px before it,
    // and 18 px for the photo mark. With r.right() 600, a day 66 wide and x 64 this leaves 600 -
    // 66 - 24 - 64 - 24 - 18 = 404.
    const qreal textRoom = std::max<qreal>(0, r.right() - dayW - 24 - x - (16 + 8) - 18);
    // With 404 to share, names of 380 and an event of 60 give the chip its full 60. Names of 100
    // and an event of 350 give it 404 - 100 = 304. At 300 each, both get 202.
    const qreal tagRoom = std::min(tagFm.horizontalAdvance(event),
                                   std::max(textRoom / 2, textRoom - nameFm.horizontalAdvance(names)));
    const QString tagText = tagFm.elidedText(event, Qt::ElideRight, tagRoom);
    // Measured from the cut text and not from tagRoom, so the few pixels the ellipsis leaves over
    // go to the names.
    const QString name = nameFm.elidedText(names, Qt::ElideRight, std::max<qreal>(0, textRoom - tagFm.horizontalAdvance(tagText)));
    const QString desc = mapStr(row, QStringLiteral("event_desc"));
    const QFontMetricsF descFm(kit::uiFont(12, 400, 0));
    // The name's line, and the description's 4 px under it, stand together on the row's middle.
    const qreal nameY = desc.isEmpty() ? r.center().y()
                                       : r.center().y() - (4 + descFm.height()) / 2;
    // Drawing at a point goes by the baseline, so the line's middle is turned into one: with a
    // height of 18 and an ascent of 14 it lies 5 px below nameY.
    const qreal nameBaseline = nameY - nameFm.height() / 2 + nameFm.ascent();
    p.drawText(QPointF(x, nameBaseline), name);
    qreal tagX = x + nameFm.horizontalAdvance(name) + 8;
    // The event's tag in `tagW`'s look: 8 px either side and 4 above and below the 10-px text.
    p.setFont(kit::uiFont(10, 400, 0));
    const qreal tagH = tagFm.height() + 8;
    const QRectF tag(tagX, nameY - tagH / 2, tagFm.horizontalAdvance(tagText) + 16, tagH);
    const QColor tone = AT::readable(recordColor(event));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit::withAlpha(tone, 0.2), 1));
    p.setBrush(kit::withAlpha(tone, 0.1));
    // Moved in by half the 1 px pen, so the outline stays within the chip's box.
    p.drawRoundedRect(tag.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.setPen(tone);
    p.drawText(tag, Qt::AlignCenter, tagText);
    if (!jsonread::textFormOrNone(row.value(QStringLiteral("photos"))).value_or(QString()).isEmpty()) {
        p.setFont(Glyphs::font(12));
        p.setPen(AT::textDim);
        p.drawText(QPointF(tag.right() + 6, nameY + 5), Glyphs::text(kImageGlyph));
    }
    if (!desc.isEmpty()) {
        // The description has a line to itself, so it may run under the chip and the photo mark up
        // to the gap before the day.
        p.setFont(kit::uiFont(12, 400, 0));
        p.setPen(AT::textDim);
        p.drawText(QPointF(x, nameY + nameFm.height() / 2 + 4 + descFm.ascent()),
                   descFm.elidedText(desc, Qt::ElideRight, r.right() - dayW - 24 - x));
    }
    p.setFont(dayFont);
    p.setPen(AT::textDim);
    const bool showPrice = price.has_value();
    // With a price the two lines stand about the middle, the day's baseline 4 px above it and the
    // price's 14 px below. Alone, the day sits 4 px lower than the middle, which centres its small
    // digits.
    p.drawText(QPointF(r.right() - dayW, showPrice ? r.center().y() - 4 : r.center().y() + 4), day);
    if (showPrice) {
        p.setFont(AT::monoStyle(AT::text, 12).font);
        p.setPen(AT::text);
        const QString text = *price;
        // Measured in the price's own font, which was set just above, so that the text ends at the
        // inset.
        p.drawText(QPointF(r.right() - QFontMetricsF(p.font()).horizontalAdvance(text), r.center().y() + 14), text);
    }
    if (!isLast) {
        p.setPen(QPen(AT::whiteA05, 1));
        // Half a pixel above the bottom edge, so that a 1 px line falls on one row of pixels and
        // is not blurred over two.
        p.drawLine(QPointF(rect.left() + 12, rect.bottom() - 0.5), QPointF(rect.right() - 12, rect.bottom() - 0.5));
    }
    Q_UNUSED(list);
}

} // namespace

// The rows are painted and not built as widgets, so the list needs a row height, a paint function
// and a shared store of thumbnails.
QWidget *vaccineListView(QWidget *context, const ViewParams &)
{
    auto *w = new QWidget(context);
    w->setObjectName(QStringLiteral("vaccineListView"));
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(sectionLabel(QStringLiteral("免疫 / 驱虫记录")));
    l->addSpacing(16);
    auto *thumbs = new ThumbCache(w);
    PagedListSettings s;
    // Both event types go into one request, so the pages run over the two together and no merging
    // is needed here.
    s.loader = [](int page, int size) { return care_api::recordsPage(page, size, QStringLiteral("1,2")); };
    s.pageSize = 20;
    s.emptyText = QStringLiteral("还没有免疫或驱虫记录 · 点「新增记录」记一条");
    // Tied to paintVaccineRow: its insets and its 40 px picture fill exactly this height, so the
    // two have to change together.
    s.itemHeight = [](const QJsonObject &) { return 64.0; };
    s.paintItem = [thumbs, w](QPainter &p, const QRectF &r, const QJsonObject &row, int, bool isLast, bool) {
        paintVaccineRow(p, r, row, isLast, thumbs, w);
    };
    s.onTap = [](const QJsonObject &row, int) {
        const QString name = recordCatNames(recordCats(row));
        const std::optional<QString> id = pathId(row.value(QStringLiteral("id")));
        // A row without a usable id has no detail to open, and the tap does nothing.
        if (!id)
            return;
        // Passes on the id and a name, not the row's map; the detail page loads the record afresh.
        goView(QStringLiteral("recordDetail"), ViewParams{{QStringLiteral("id"), *id}, {QStringLiteral("name"), name}});
    };
    auto *list = new PagedListView(s);
    list->setObjectName(QStringLiteral("vaccineList"));
    // Takes the kind alone and reloads on any care record, whatever its event type, since an edit
    // can move a record into this list or out of it. With `list` as the context object the
    // connection ends when the list does.
    QObject::connect(&RecordChanges::instance(), &RecordChanges::changed, list, [list](const QString &kind) {
        if (kind == RecordChanges::careRecord)
            list->rows()->reload();
    });
    l->addWidget(list, 1);
    l->addSpacing(8);
    l->addWidget(hintFooter(QStringLiteral("免疫/驱虫来自统一日常记录(事件类型:疫苗 + 驱虫)")));
    return w;
}

// Opens the form for a new record with types that are already loaded, so it does not have to wait
// for them. The health list's add button hands the result on.
QCoro::Task<bool> showRecordSheet(QWidget *context, QList<QJsonObject> types)
{
    auto showing = RecordFormDialog::show(context, RecordFormArgs{.types = std::move(types)});
    const bool saved = co_await std::move(showing);
    co_return saved;
}

namespace {

// The event's tag as the kit's `tagW` draws it, painted in the row: 10 px text in the readable tone
// over a tint of it at 10 %, edged at 20 %, in its 8 × 4 px box.
InlineMark eventTag(const QString &event)
{
    const QColor tone = AT::readable(recordColor(event));
    return InlineMark{.text = event,
                      .color = tone,
                      .fill = kit::withAlpha(tone, 0.1),
                      .outline = kit::withAlpha(tone, 0.2),
                      .px = 10,
                      .weight = 400,
                      .tag = true};
}

// Every cat of the record, so that a record for several cats is found by any of them.
QString catNameOf(const QJsonObject &r)
{
    return recordCatNames(recordCats(r));
}

// Gathers the callbacks MasterDetail works with: how pages are fetched and filtered, how a row
// looks and how its detail is built. `types` is read once here, so a type added later has no tab
// until the view is built again.
MasterDetailSettings healthListSettings(const QList<QJsonObject> &types)
{
    // The records' tiles: a 36-px thumbnail, the name at 13 px with the event chip beside it, the
    // description and the day on a 10-px monospaced line; 4 px between tiles.
    static const EntityRowLook kRecordTile;
    MasterDetailSettings s;
    // The settings keep just the address of the look, which is why it is static and outlives this
    // call.
    s.rowLook = &kRecordTile;
    // The "event_ids" read here is the key serverFilter writes. Under the tab for all there is no
    // such key, and the service is asked with an empty text.
    s.fetch = [](int page, int pageSize, QJsonObject query) {
        return care_api::recordsPage(page, pageSize, query.value(QStringLiteral("event_ids")).toString());
    };
    s.pageSize = 30;
    // The row's identity as text. detailBuilder gets an id of this form, and HealthListView gives
    // replaceRow the id that RecordChanges announces, so the forms have to agree.
    s.idOf = [](const QJsonObject &r) { return QString::number(looseInt(r.value(QStringLiteral("id")))); };
    // Joins the names, the event and the description, which are the texts the search hint speaks
    // of. The title a row shows is set in rowBuilder.
    s.titleOf = [](const QJsonObject &r) -> QString {
        return catNameOf(r) + u' ' + eventNameOf(r) + u' ' + mapStr(r, QStringLiteral("event_desc"));
    };
    // The empty key stands for all records; serverFilter and filterMatches both test for it first.
    s.filters = {{QString(), QStringLiteral("全部")}};
    for (const QJsonObject &t : types) {
        QString name = t.value(QStringLiteral("name")).toString();
        if (name.isEmpty())
            name = QStringLiteral("事件");
        // The key is the type's id as text, made the same way as the text filterMatches compares
        // it with.
        s.filters.append({QString::number(looseInt(t.value(QStringLiteral("id")))), name});
    }
    s.serverFilter = [](const QString &key) {
        return key.isEmpty() ? QJsonObject{} : QJsonObject{{QStringLiteral("event_ids"), key}};
    };
    // Each type's chip counts (and, until the service's page comes, keeps) the loaded records of
    // its type; a row that names no type is left to the service's filter.
    s.filterMatches = [](const QJsonObject &r, const QString &key) {
        // A row with "event_id" 2 matches the key "2" and the empty key but not "1". A row whose
        // "event_id" is absent or null matches every key.
        const QJsonValue type = r.value(QStringLiteral("event_id"));
        return key.isEmpty() || type.isUndefined() || type.isNull() || QString::number(looseInt(type)) == key;
    };
    s.rowBuilder = [](const QJsonObject &r, bool selected) {
        EntityRow row;
        const QList<QJsonObject> cats = recordCats(r);
        row.thumb = cats.isEmpty() ? QString() : cats.first().value(QStringLiteral("thumb")).toString();
        // A cat without a picture shows the network image's placeholder, as the detail's pictures do.
        row.imagePlaceholder = true;
        row.title = catNameOf(r);
        row.badge = eventTag(eventNameOf(r));
        const QString day = mapDate(r, QStringLiteral("event_date"));
        const QString desc = mapStr(r, QStringLiteral("event_desc"));
        // The day always closes the line. Without a description it stands alone, so there is no
        // leading dot.
        row.subtitle = desc.isEmpty() ? day : desc + QStringLiteral(" · ") + day;
        if (const std::optional<QString> price = recordPriceText(r))
            row.value = *price;
        row.selected = selected;
        return row;
    };
    // The detail scrolls inside its pane: a record with many photos or videos runs below it.
    s.detailBuilder = [](const QString &id) -> QWidget * {
        auto *pane = new QWidget;
        auto *l = new QVBoxLayout(pane);
        l->setContentsMargins(24, 24, 24, 24);
        // The body is built as embedded, so a delete loads the stage again and does not leave the
        // list.
        l->addWidget(new AsyncBox<QJsonObject>(
            {.loader = [id] { return care_api::record(id); },
             .builder = [id](QWidget *, const QJsonObject &r) -> QWidget * { return new RecordDetailBody(id, r, true); },
             .skeletonHeight = 320,
             .loadKey = id}));
        l->addStretch(1);
        QScrollArea *scroll = kit::scrollArea(QStringLiteral("recordDetailScroll"));
        scroll->setWidget(pane);
        pane->setAutoFillBackground(false); // after setWidget, which turns it on: the stage's ground shows
        return scroll;
    };
    s.searchHint = QStringLiteral("搜索猫名 / 内容…");
    s.emptyDetailText = QStringLiteral("从左侧选择一条记录查看详情");
    s.listWidth = 320;
    // Rows, compact rows or the gallery, for as long as the list lives: no choice is kept for the next run.
    s.densityKey = QStringLiteral("healthList");
    s.keepDensity = false;
    // The handler takes its own copy of the types, since it runs long after this call and its
    // reference parameter have ended.
    s.onAdd = [types](QWidget *context) { return showRecordSheet(context, types); };
    s.addLabel = QStringLiteral("新增记录");
    return s;
}

// Waits for the event types, then shows the list with a tab per type.
class HealthListView : public QWidget {
public:
    // Fills the view with skeleton rows and starts load(). That call runs up to its first wait
    // inside this constructor, so m_layout and m_waiting have to be set before it.
    explicit HealthListView(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("healthListView"));
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_waiting = new QWidget;
        auto *wl = new QVBoxLayout(m_waiting);
        wl->setContentsMargins(16, 16, 16, 16);
        for (int i = 0; i < 8; ++i)
            wl->addWidget(skeletonRow());
        wl->addStretch(1);
        m_layout->addWidget(m_waiting);
        async::detach(load());
    }

private:
    QCoro::Task<> load()
    {
        QPointer<HealthListView> self(this);
        QList<QJsonObject> types;
        try {
            auto fetching = Backend::list(QStringLiteral("/api/admin/common/events"));
            types = co_await std::move(fetching);
        } catch (...) {
            // Without the types the list still opens, with the tab for all records alone.
            types.clear();
        }
        if (!self)
            co_return;
        // Hidden first, because deleteLater() acts only once control is back in the event loop;
        // until then the skeleton would share the layout with the list.
        m_waiting->hide();
        m_waiting->deleteLater();
        auto *md = new MasterDetail(healthListSettings(types));
        m_layout->addWidget(md);
        // A record written anywhere: its row takes the record, or the list reads its page again.
        connect(&RecordChanges::instance(), &RecordChanges::changed, md,
                [md](const QString &kind, const QString &id, const QJsonObject &record) {
                    if (kind != RecordChanges::careRecord)
                        return;
                    // An empty map has nothing to put into a row, so the list reloads without
                    // trying. Otherwise replaceRow is tried first, and the list reloads when it
                    // returns false.
                    if (record.isEmpty() || !md->replaceRow(id, record))
                        md->reload();
                });
    }
    QVBoxLayout *m_layout;
    QWidget *m_waiting;
};

} // namespace

QWidget *healthListView(QWidget *context, const ViewParams &)
{
    return new HealthListView(context);
}
