/*
 * Runs the batch retouch dialog: a settings view where cats are ticked and options chosen, then a
 * review view where finished pictures are picked and adopted. showRetouchBatch() opens it on a
 * list of cats, showRetouchBatchReview() on an existing batch. Network work sits in detached
 * coroutines that hold a QPointer to the dialog and test it, mostly together with shown(), after a
 * wait before touching members again. Batch data enters through attach(), which registers with the
 * shared watcher, and then through apply() on each later update. RetouchBatchViews builds widgets
 * from the dialog's fields: refresh() replaces the whole content, while refreshReview() swaps only
 * the header, footer and changed tiles.
 */
#include "desktop/features/retouch/retouch_batch.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/features/retouch/retouch_backdrops.h"
#include "desktop/features/retouch/retouch_banners.h"
#include "desktop/features/retouch/retouch_parts.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/net_img.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/form_fields.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/settings/pt_tokens.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/services/analytics.h"
#include "shared/data/services/retouch/retouch_api_service.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/retouch/retouch_copy.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace {
// Accepts an id sent either as a JSON number or as text. An id that can't be read becomes 0, which
// retouchBatchCats() then drops because it keeps only ids of 1 and above.
qint64 idOf(const QJsonObject &cat)
{
    const QJsonValue v = cat.value(QStringLiteral("id"));
    if (v.isDouble())
        return jsonread::integerOf(v).value_or(0);
    return retouch::readOptInt(QJsonValue(json::textOrEmpty(v))).value_or(0);
}

bool finishedJob(const RetouchJob &j)
{
    return retouch::isMade(j.status);
}

// A null entry stands for a stretch, so {label, nullptr, box} puts the label at the left edge and
// the box at the right.
QWidget *hrow(std::initializer_list<QWidget *> items, int spacing = 8)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(spacing);
    for (QWidget *i : items) {
        if (i)
            h->addWidget(i);
        else
            h->addStretch(1);
    }
    return w;
}

// Hands back the same widget, so a name can be given in the middle of an addWidget() call.
QWidget *named(QWidget *w, const QString &n)
{
    w->setObjectName(n);
    return w;
}

// The round tick mark of a tile.
class Tick : public QWidget {
public:
    Tick(qreal size, bool on, QWidget *parent) : QWidget(parent), m_on(on)
    {
        setFixedSize(qCeil(size), qCeil(size));
        // The tick lies over a clickable picture, so clicks have to pass through it to the tile
        // below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("tick"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The mark fills its box either way: the disc to the edge, the ring's stroke inside it.
        const QRectF box = QRectF(rect());
        if (m_on) {
            p.setPen(Qt::NoPen);
            p.setBrush(AT::primary);
            p.drawEllipse(box);
            p.setPen(AT::onPrimary);
            p.setFont(Glyphs::font(box.height() * 0.7));
            p.drawText(box, Qt::AlignCenter, rt_icons::check());
        } else {
            p.setPen(QPen(Qt::white, 1.5));
            p.setBrush(QColor(0, 0, 0, 90));
            // The inset is half of the 1.5 px stroke, which puts the outer edge of the ring
            // exactly on the edge of the box.
            p.drawEllipse(box.adjusted(0.75, 0.75, -0.75, -0.75));
        }
    }

private:
    bool m_on;
};

// A frame that dims its content and carries a selection ring; a ring just turned on or off
// shows or fades over the fast duration.
class Ring : public QWidget {
public:
    Ring(QWidget *child, bool on, bool turning, QWidget *parent = nullptr) : QWidget(parent), m_level(on ? 1 : 0)
    {
        auto *l = new QHBoxLayout(this);
        // The ring is a 2 px stroke centred 1 px inside the edge, so it covers the outer 2 px. The
        // 4 px margin keeps the child clear of it, and jobTile() takes the matching 8 px off its
        // frame.
        l->setContentsMargins(4, 4, 4, 4);
        l->addWidget(child);
        // Without a turn, or when the theme gives a zero duration, the level set by the
        // constructor is already final and no animation is made.
        const int ms = turning ? AT::d(120) : 0;
        if (ms <= 0)
            return;
        auto *fade = new QVariantAnimation(this);
        // At this point m_level still holds the target. Turning on runs from 0 to 1 and turning
        // off from 1 to 0.
        fade->setStartValue(1 - m_level);
        fade->setEndValue(m_level);
        fade->setDuration(ms);
        // Flipped only after the end value has been read, so that the first paint shows the old
        // state and not a flash of the new one.
        m_level = 1 - m_level;
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_level = v.toReal();
            update();
        });
        // The animation deletes itself at the end; being a child of the ring, it also goes if the
        // ring is destroyed halfway.
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_level <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kit::withAlpha(AT::primary, m_level), 2));
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);
    }

private:
    qreal m_level;
};

// A translucent wash over a picture (the dimmed state). Given `from`, the picture's level moves
// from it to `opacity` over the fast duration.
void dim(QWidget *picture, qreal opacity, qreal from = -1)
{
    // The default of -1 for `from` means no fade, and equal levels need none either.
    const int ms = from >= 0 && !qFuzzyCompare(from, opacity) ? AT::d(120) : 0;
    // A fully opaque picture at rest gets no wash at all. When fading up to 1 the wash is still
    // needed for the way there, and stays behind fully transparent.
    if (opacity >= 1 && ms <= 0)
        return;
    auto *wash = new QWidget(picture);
    wash->setAutoFillBackground(true);
    const auto level = [wash](qreal o) {
        QPalette pal = wash->palette();
        // The wash takes the complement of the picture's level: at 0.55 the panel colour lies over
        // the picture with an alpha of 0.45.
        pal.setColor(QPalette::Window, kit::withAlpha(AT::panel, 1 - o));
        wash->setPalette(pal);
    };
    level(ms > 0 ? from : opacity);
    // The size is copied once and not followed later, so the picture must have its final size
    // before dim() is called. Children added to the picture afterwards stack above the wash and
    // stay undimmed.
    wash->setGeometry(picture->rect());
    wash->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (ms > 0) {
        auto *fade = new QVariantAnimation(wash);
        fade->setStartValue(from);
        fade->setEndValue(opacity);
        fade->setDuration(ms);
        QObject::connect(fade, &QVariantAnimation::valueChanged, wash, [level](const QVariant &v) { level(v.toReal()); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
}
} // namespace

// Finds the cover address: "thumb" if it is an http address, otherwise the first http address
// among "photos". Relative paths and other text are passed over, and an empty string means that
// there is no cover.
QString retouchCoverOf(const QJsonObject &cat)
{
    const QString thumb = json::textOrEmpty(cat.value(QStringLiteral("thumb")));
    if (thumb.startsWith(QLatin1String("http")))
        return thumb;
    QJsonValue photos = cat.value(QStringLiteral("photos"));
    if (photos.isString()) {
        // "photos" may arrive as an array or as text holding JSON. Blank or undecodable text turns
        // into null here and then fails the array test below.
        const QString t = photos.toString();
        photos = t.trimmed().isEmpty() ? QJsonValue() : jsonread::decode(t).value_or(QJsonValue());
    }
    if (!photos.isArray())
        return {};
    for (const QJsonValue &item : photos.toArray()) {
        QString url;
        if (item.isObject()) {
            const QJsonObject m = item.toObject();
            // A null "url" is none: the item's "file_url" then speaks.
            const QJsonValue u = json::isAbsent(m.value(QStringLiteral("url"))) ? m.value(QStringLiteral("file_url"))
                                                                                 : m.value(QStringLiteral("url"));
            url = json::textOrEmpty(u);
        } else if (item.isString()) {
            url = item.toString();
        } else {
            url = json::textForm(item);
        }
        if (url.startsWith(QLatin1String("http")))
            return url;
    }
    return {};
}

// A cover counts as already retouched when its address contains "/retouch/". This decides the
// default ticks in the dialog and the label on the cat tile.
bool retouchCoverDone(const QJsonObject &cat)
{
    return retouchCoverOf(cat).contains(QLatin1String("/retouch/"));
}

// Drops cats without a usable id and repeats, keeping the first of each in the given order: ids 7,
// 0, 7, 3 give 7, 3. The dialog keys its ticks by id, so two entries with one id would toggle
// together.
QList<QJsonObject> retouchBatchCats(const QList<QJsonObject> &cats)
{
    QList<QJsonObject> out;
    QSet<qint64> seen;
    for (const QJsonObject &c : cats) {
        const qint64 id = idOf(c);
        if (id < 1 || seen.contains(id))
            continue;
        seen.insert(id);
        out.append(c);
    }
    return out;
}

int retouchReviewColumns(qreal width)
{
    // A column needs at least 150 px with gaps of 14 px between, so n columns fit when 164n - 14
    // <= width. A width of 992 gives floor(1006 / 164) = 6. Narrow bodies still get 2 columns,
    // with tiles below 150 px.
    return std::max(2, int(std::floor((width + 14) / 164)));
}

namespace {
QCoro::Task<> openBatchDialog(QWidget *context, QList<QJsonObject> cats, std::optional<QString> batchId,
                              std::optional<RetouchBatch> batch)
{
    auto shown = showDesktopDialog(context, [cats, batchId, batch](DialogRoute *route) -> QWidget * {
        auto *dialog = new RetouchBatchDialog(cats, batchId, batch);
        if (QWidget *w = route->window())
            dialog->setWindowSize(w->size());
        // A batch that ends while the dialog slides out is no longer on screen: it gets its banner.
        QObject::connect(route, &DialogRoute::closing, dialog, &RetouchBatchDialog::detachFromWatcher);
        // Both signals lead to the same call, which does its work only once, so it doesn't matter
        // whether one or both of them arrive.
        QObject::connect(route, &DialogRoute::finished, dialog, &RetouchBatchDialog::detachFromWatcher);
        return escDismissible(dialog);
    });
    (void)co_await std::move(shown);
}
} // namespace

QCoro::Task<> showRetouchBatch(QWidget *context, QList<QJsonObject> cats, QString src)
{
    // Checked before the dialog opens; start(), retry() and adopt() check again at the moment of
    // each write.
    if (rtRefuseReadOnly(context))
        co_return;
    const QList<QJsonObject> kept = retouchBatchCats(cats);
    if (kept.isEmpty())
        co_return;
    Analytics::track(QStringLiteral("desk.retouch.open"), {{QStringLiteral("src"), src}});
    // Started without waiting, so the dialog opens at once; start() awaits the watcher itself
    // before it sends anything.
    async::detach(ensureRetouchWatcher());
    auto opening = openBatchDialog(context, kept, std::nullopt, std::nullopt);
    co_await std::move(opening);
}

QCoro::Task<> showRetouchBatchReview(QWidget *context, std::optional<RetouchBatch> batch, QString batchId)
{
    Analytics::track(QStringLiteral("desk.retouch.open"), {{QStringLiteral("src"), QStringLiteral("batch_review")}});
    async::detach(ensureRetouchWatcher());
    // There are no cats to choose in a review. The batch may be absent, in which case openBatch()
    // looks it up by its id.
    auto opening = openBatchDialog(context, {}, batchId, batch);
    co_await std::move(opening);
}

RetouchBatchDialog::RetouchBatchDialog(QList<QJsonObject> cats, std::optional<QString> batchId,
                                       std::optional<RetouchBatch> batch, QWidget *parent)
    : QWidget(parent), m_cats(std::move(cats))
{
    setObjectName(QStringLiteral("retouchBatch"));
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Cats whose cover is already retouched start unticked, but can still be ticked by hand.
    for (const QJsonObject &c : std::as_const(m_cats))
        if (!retouchCoverDone(c))
            m_checked.insert(idOf(c));
    async::detach(loadCatalog());
    async::detach(fillDetails());
    if (batchId) {
        // Set before the refresh() at the end of the constructor, so that the first content built
        // is already the review and the settings don't flash up.
        m_phase = Phase::review;
        async::detach(openBatch(*batchId, std::move(batch)));
    }
    refresh();
}

RetouchBatchDialog::~RetouchBatchDialog()
{
    detachFromWatcher();
}

// Ends the dialog's part in the batch: no more updates, and its id leaves the watcher's set of
// open batches. It is reached from the route's signals and from the destructor, and the flag makes
// later calls do nothing. From then on shown() is false.
void RetouchBatchDialog::detachFromWatcher()
{
    if (m_detached)
        return;
    m_detached = true;
    disconnect(m_batchSub);
    if (m_batch && m_watcher)
        m_watcher->openBatchIds.remove(m_batch->batchId);
}

// Tells the coroutines whether results may still be put on screen. A dialog that is sliding out
// still exists, so the QPointer test alone would not catch it. A dialog without a route counts as
// shown.
bool RetouchBatchDialog::shown() const
{
    if (m_detached)
        return false;
    const DialogRoute *r = DialogRoute::of(const_cast<RetouchBatchDialog *>(this));
    return !r || !r->isClosing();
}

QList<QJsonObject> RetouchBatchDialog::checkedCats() const
{
    QList<QJsonObject> out;
    // Walks m_cats rather than the set, because a QSet has no defined order; the ids sent by
    // start() thus follow the order of the tiles.
    for (const QJsonObject &c : m_cats)
        if (m_checked.contains(idOf(c)))
            out.append(c);
    return out;
}

// Chooses the one variant that a job's tile shows and that a tick stands for. Unfinished jobs have
// none. After a uniform start it is the variant on that backdrop, and if there is no such variant,
// or no uniform backdrop is known, the job's primary one.
std::optional<RetouchVariant> RetouchBatchDialog::variantOf(const RetouchJob &job) const
{
    if (!finishedJob(job))
        return std::nullopt;
    if (m_uniformBackdrop)
        for (const RetouchVariant &v : job.variants)
            if (v.backdrop == *m_uniformBackdrop)
                return v;
    return job.primaryVariant();
}

void RetouchBatchDialog::toggleCat(qint64 catId)
{
    // remove() returns false when the id was not in the set, which is the case where it has to be
    // added.
    if (!m_checked.remove(catId))
        m_checked.insert(catId);
    // Set only while refresh() runs, so that just this tile fades to its new level. Left in place,
    // it would make the tile fade again on each later rebuild. The 0 matches no cat, since kept
    // ids start at 1.
    m_turnedCat = catId;
    refresh();
    m_turnedCat = 0;
}

void RetouchBatchDialog::setUniform(bool on)
{
    m_uniform = on;
    refresh();
}

void RetouchBatchDialog::chooseBackdrop(const QString &id)
{
    m_backdropId = id;
    refresh();
}

void RetouchBatchDialog::setLight(bool on)
{
    m_light = on;
    refresh();
}

void RetouchBatchDialog::setTearClean(bool on)
{
    m_tearClean = on;
    refresh();
}

// Goes through refreshReview(), so normally only this tile, the header and the footer are rebuilt
// and the scroll position stays. m_turnedPick marks the tile whose ring should fade, for this one
// rebuild.
void RetouchBatchDialog::togglePick(qint64 variantId)
{
    if (!m_picked.remove(variantId))
        m_picked.insert(variantId);
    m_turnedPick = variantId;
    refreshReview();
    m_turnedPick = 0;
}

void RetouchBatchDialog::closeDialog()
{
    if (DialogRoute *r = DialogRoute::of(this))
        r->pop();
}

// Replaces the initial backdrops with those from the catalog, limited to the two kinds that the
// settings view has sections for. An empty list, or one without these kinds, leaves the present
// backdrops in place.
QCoro::Task<> RetouchBatchDialog::loadCatalog()
{
    QPointer<RetouchBatchDialog> self(this);
    auto loading = RetouchDesk::catalog();
    const QList<RetouchBackdrop> list = co_await std::move(loading);
    if (!self || !shown() || list.isEmpty())
        co_return;
    QList<RetouchBackdrop> kept;
    for (const RetouchBackdrop &b : list)
        if (b.kind == RetouchBackdropKind::studio || b.kind == RetouchBackdropKind::stage)
            kept.append(b);
    if (kept.isEmpty())
        co_return;
    m_backdrops = kept;
    bool has = false;
    for (const RetouchBackdrop &b : kept)
        has = has || b.id == m_backdropId;
    // The chosen backdrop must be one of the offered swatches, or start() would send an id that no
    // tile shows as selected. If it has dropped out, the first kept one takes over.
    if (!has)
        m_backdropId = kept.first().id;
    refresh();
}

// Fetches missing names and covers one cat after the other, and refreshes after each so that tiles
// fill in as answers come. Cats that already have both cost no request.
QCoro::Task<> RetouchBatchDialog::fillDetails()
{
    QPointer<RetouchBatchDialog> self(this);
    for (int i = 0; i < m_cats.size(); ++i) {
        const QJsonObject cat = m_cats[i];
        if (!retouchCoverOf(cat).isEmpty() && !json::textOrEmpty(cat.value(QStringLiteral("name"))).isEmpty())
            continue;
        QJsonObject detail;
        bool ok = true;
        try {
            auto pending = Backend::obj(QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(idOf(cat)));
            detail = co_await std::move(pending);
        } catch (...) {
            // A failed request only skips this cat; the loop goes on with the next one.
            ok = false;
        }
        // The dialog may have been destroyed during the wait, so this test has to come before
        // m_cats is touched, including by the loop condition.
        if (!self || !shown())
            co_return;
        if (!ok || i >= m_cats.size())
            continue;
        // Only gaps are filled: a name or thumb that the caller supplied wins over the fetched
        // one, and an existing "photos" key is kept even if its value is empty.
        QJsonObject &copy = m_cats[i];
        if (json::textOrEmpty(copy.value(QStringLiteral("name"))).isEmpty())
            copy.insert(QStringLiteral("name"), detail.value(QStringLiteral("name")));
        if (json::textOrEmpty(copy.value(QStringLiteral("thumb"))).isEmpty())
            copy.insert(QStringLiteral("thumb"), detail.value(QStringLiteral("thumb")));
        if (!copy.contains(QStringLiteral("photos")))
            copy.insert(QStringLiteral("photos"), detail.value(QStringLiteral("photos")));
        // The constructor ticked this cat while its cover was unknown. If the fetched cover turns
        // out to be retouched already, that tick is taken back.
        if (retouchCoverDone(copy))
            m_checked.remove(idOf(copy));
        refresh();
    }
}

// Sends the ticked cats as a new batch and moves to the review. All inputs are copied into locals
// before the first wait, because the dialog may be gone after it and the request must still go out
// with what was chosen at the press.
QCoro::Task<> RetouchBatchDialog::start()
{
    if (m_starting || m_checked.isEmpty())
        co_return;
    if (rtRefuseReadOnly(this))
        co_return;
    QPointer<RetouchBatchDialog> self(this);
    // Blocks a second press while the request is under way and shows the start button as busy.
    m_starting = true;
    m_error.reset();
    refresh();
    // The request is taken at the press: a dialog closed (and gone) before the watcher's first
    // restore answers still sends its batch, which the watcher then follows.
    QList<qint64> ids;
    for (const QJsonObject &c : checkedCats())
        ids.append(idOf(c));
    QList<RetouchTask> tasks;
    // Background replacement is part of every batch and comes last; the two switches only add
    // tasks before it. With light on and tear cleaning off the list is enhance, bgReplace.
    if (m_light)
        tasks.append(RetouchTask::enhance);
    if (m_tearClean)
        tasks.append(RetouchTask::eyeClean);
    tasks.append(RetouchTask::bgReplace);
    const bool uniform = m_uniform;
    const QString backdrop = m_backdropId;
    auto ensuring = ensureRetouchWatcher();
    // From here until the test of `self` only locals may be used; reading a member such as
    // m_uniform would touch a dialog that may no longer exist.
    RetouchWatcher *watcher = co_await std::move(ensuring);
    std::exception_ptr failure;
    std::optional<RetouchBatch> created;
    try {
        // Under "by_coat" no backdrop is sent at all, even though m_backdropId still holds the
        // last choice.
        auto pending = RetouchDesk::api()->createBatch(uniform ? std::optional<QString>(backdrop) : std::nullopt,
                                                        uniform ? QStringLiteral("uniform") : QStringLiteral("by_coat"),
                                                        ids, tasks);
        created = co_await std::move(pending);
    } catch (...) {
        // Kept for later, as what to do with the error depends on whether the dialog is still
        // there.
        failure = std::current_exception();
    }
    // With the dialog gone, a created batch goes straight to the watcher so that it is still
    // followed. An error has no place to be shown and is dropped.
    if (!self || !shown()) {
        if (created && watcher)
            watcher->trackBatch(*created);
        co_return;
    }
    if (created) {
        // Must be set before attach(), which leads through apply() to variantOf(): finished jobs
        // are auto-picked there by this backdrop. m_skipped likewise has to be ready for the
        // review that attach() builds.
        m_uniformBackdrop = uniform ? std::optional<QString>(backdrop) : std::nullopt;
        m_skipped = created->skipped;
        attach(*created, watcher);
    } else if (failure) {
        // A request exception carries its own message; anything else is turned into text by
        // rtErrorText(). The settings view shows it as its error line and the ticks stay, so the
        // user can press start again.
        try {
            std::rethrow_exception(failure);
        } catch (const RetouchRequestException &e) {
            m_error = e.message();
        } catch (...) {
            m_error = rtErrorText(failure);
        }
    }
    m_starting = false;
    refresh();
}

// Loads a batch for review from the nearest source: the one passed in, else the watcher's copy,
// else the server. A batch that was passed in is shown at once and then brought up to date by a
// second request.
QCoro::Task<> RetouchBatchDialog::openBatch(QString batchId, std::optional<RetouchBatch> given)
{
    QPointer<RetouchBatchDialog> self(this);
    m_loading = true;
    auto ensuring = ensureRetouchWatcher();
    RetouchWatcher *watcher = co_await std::move(ensuring);
    if (!self || !shown())
        co_return;
    std::optional<RetouchBatch> batch = given ? given : watcher->batchOf(batchId);
    if (!batch) {
        auto fetching = RetouchDesk::api()->getBatch(batchId);
        batch = co_await std::move(fetching);
    }
    // The fetch was another wait, so the earlier test no longer holds and has to be repeated.
    if (!self || !shown())
        co_return;
    m_loading = false;
    if (!batch) {
        m_error = QStringLiteral("没有找到这一批");
        refresh();
        co_return;
    }
    attach(*batch, watcher);
    if (given) {
        auto fetching = RetouchDesk::api()->getBatch(batchId);
        const std::optional<RetouchBatch> fresh = co_await std::move(fetching);
        // The newer state goes to the watcher and not directly to apply(), so that the shared copy
        // is updated too; the dialog follows it through the subscription made in attach().
        if (fresh && self && shown() && m_watcher)
            m_watcher->trackBatch(*fresh);
    }
}

// Binds the dialog to one batch and switches to the review. It also works without a watcher, but
// then no updates arrive.
void RetouchBatchDialog::attach(const RetouchBatch &batch, RetouchWatcher *watcher)
{
    m_watcher = watcher;
    if (watcher) {
        // Entered before trackBatch(), so that the batch already counts as open on screen while
        // the watcher takes it in. detachFromWatcher() removes the id again.
        watcher->openBatchIds.insert(batch.batchId);
        watcher->trackBatch(batch);
        // Drops the subscription of an earlier attach(), which would otherwise keep a second
        // handler running.
        disconnect(m_batchSub);
        const QString id = batch.batchId;
        QPointer<RetouchBatchDialog> self(this);
        // The signal tells of any batch, so other ids are ignored. The handler reads the current
        // state from the watcher, as the signal carries only the id.
        m_batchSub = connect(watcher, &RetouchWatcher::batchUpdated, this, [self, id](const QString &changed) {
            if (!self || changed != id || !self->shown() || !self->m_watcher)
                return;
            if (const auto b = self->m_watcher->batchOf(id))
                self->apply(*b);
        });
    }
    // Called directly because the subscription is made after trackBatch() and so can't have
    // delivered this first state.
    apply(batch);
    m_phase = Phase::review;
    refresh();
}

// Takes in a new state of the batch and ticks results that have just finished. Each job is
// auto-ticked at most once: if job 5 finishes, is ticked and then unticked by the user, the next
// update leaves it unticked.
void RetouchBatchDialog::apply(const RetouchBatch &batch)
{
    m_batch = batch;
    for (const RetouchJob &j : batch.jobs) {
        if (!finishedJob(j) || m_autoPicked.contains(j.id))
            continue;
        m_autoPicked.insert(j.id);
        const auto v = variantOf(j);
        // A result with poor edges is left for the user to tick, and a job without an analysis
        // counts as good. Either way the job is already marked as seen, so a later update won't
        // tick it.
        if (v && (!j.analysis || j.analysis->edgeQuality != QLatin1String("poor")))
            m_picked.insert(v->id);
    }
    refreshReview();
}

// Runs one failed job of the batch again. m_retrying guards against a second press for the same
// job while letting other jobs be retried alongside, and it makes the tile's button show as busy.
QCoro::Task<> RetouchBatchDialog::retry(qint64 jobId)
{
    if (!m_batch || m_retrying.contains(jobId))
        co_return;
    if (rtRefuseReadOnly(this))
        co_return;
    QPointer<RetouchBatchDialog> self(this);
    // A copy, since m_batch can be replaced by an update while the request is waiting.
    const RetouchBatch from = *m_batch;
    m_retrying.insert(jobId);
    refreshReview();
    std::exception_ptr failure;
    std::optional<RetouchJob> job;
    try {
        auto pending = RetouchDesk::api()->retryBatchJob(from.batchId, jobId);
        job = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only existence is tested here, not shown(): a dialog that is just closing should still pass
    // the restarted job on to the watcher.
    if (!self)
        co_return;
    if (job) {
        // Starts from the newest state rather than from the copy, so that progress which arrived
        // during the wait isn't undone. Only the retried job is replaced and the count of failures
        // lowered by one, not below 0.
        RetouchBatch next = m_batch.value_or(from);
        next.failed = std::max<qint64>(0, next.failed - 1);
        for (RetouchJob &j : next.jobs)
            if (j.id == jobId)
                j = *job;
        // With a watcher the change takes the same path as any other update; without one nothing
        // would report back, so it is applied here.
        if (m_watcher)
            m_watcher->trackBatch(next);
        else if (shown())
            apply(next);
    } else if (failure && shown()) {
        rtHandleError(this, failure);
    }
    // Removed before the refresh, because the retrying state is part of the tile key and the tile
    // is rebuilt only if that key changes.
    m_retrying.remove(jobId);
    refreshReview();
}

// Sends the picked variants either as covers or to the album, depending on `action`. m_adopting
// holds the action while it runs, which blocks a second one and lets the footer show the pressed
// button as busy.
QCoro::Task<> RetouchBatchDialog::adopt(QString action)
{
    if (!m_batch || m_picked.isEmpty() || m_adopting)
        co_return;
    if (rtRefuseReadOnly(this))
        co_return;
    QPointer<RetouchBatchDialog> self(this);
    const RetouchBatch batch = *m_batch;
    QList<qint64> ids = m_picked.values();
    // A QSet gives its values in no fixed order; sorting makes the request the same for the same
    // picks.
    std::sort(ids.begin(), ids.end());
    m_adopting = action;
    refreshReview();
    std::exception_ptr failure;
    std::optional<RetouchBatchAdoption> answer;
    try {
        auto pending = RetouchDesk::api()->adoptBatch(batch.batchId, action, ids);
        answer = co_await std::move(pending);
    } catch (...) {
        failure = std::current_exception();
    }
    // The adoption has happened on the server whether or not the dialog still exists, so the rest
    // of the app is told first. This part uses only locals, and the test of `self` comes after it.
    if (answer) {
        // Collects the cats with a new thumb and the cats of the adopted variants. With a thumb
        // for cat 12 and adopted variants of cats 12 and 15, the set holds 12 and 15, so each is
        // notified once.
        QSet<qint64> changed;
        for (auto it = answer->thumbs.begin(); it != answer->thumbs.end(); ++it)
            changed.insert(it.key());
        for (qint64 vid : answer->adopted)
            for (const RetouchJob &j : batch.jobs)
                for (const RetouchVariant &v : j.variants)
                    if (v.id == vid && j.catId)
                        changed.insert(*j.catId);
        for (qint64 cat : changed)
            if (cat > 0)
                RetouchDesk::notifyCatChanged(cat);
        rtAfterAdopt(std::nullopt);
        if (!self || !shown())
            co_return;
        const QString message = action == QLatin1String("cover") ? RtCopy::batchCoverDone(int(answer->adopted.size()))
                                                                 : QStringLiteral("已加入照片集");
        // A partial failure gives the count of failures and the first reason, if there is one. The
        // toast is styled as an error only when nothing at all was adopted.
        if (!answer->failed.isEmpty()) {
            QString text = message + QStringLiteral(" · ") + RtCopy::batchFailedSome(int(answer->failed.size()));
            if (!answer->failed.first().reason.isEmpty())
                text += QStringLiteral(":") + answer->failed.first().reason;
            toast(this, text, {.duration = 4000, .error = answer->adopted.isEmpty()});
        } else {
            toast(this, message);
        }
        m_adopting.reset();
        closeDialog();
        co_return;
    }
    if (!self || !shown())
        co_return;
    // On failure the dialog stays open with its picks untouched, so the same action can be tried
    // again.
    rtHandleError(this, failure);
    m_adopting.reset();
    refreshReview();
}

void RetouchBatchDialog::setWindowSize(QSize size)
{
    m_window = size;
    refresh();
}

void RetouchBatchDialog::setBodyWidth(qreal width)
{
    m_bodyWidth = width;
    refresh();
}

QSize RetouchBatchDialog::sizeHint() const
{
    // The review is wider than the settings because of its grid. In a 1440 x 900 window the
    // settings take min(620, 1392) = 620 and the review min(1320, 1040) = 1040, while the height
    // stops at 86% of 900, which is 774.
    const int w = m_phase == Phase::settings ? std::min(620, m_window.width() - 48) : std::min(m_window.width() - 120, 1040);
    return {w, std::min(QWidget::sizeHint().height(), int(m_window.height() * 0.86))};
}

void RetouchBatchDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // Inset by half the pen width so that the 1 px border lies wholly inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

// ---- views ----

class RetouchBatchViews {
public:
    using D = RetouchBatchDialog;

    static RtButton *button(const QString &name, RtButtonSettings settings)
    {
        auto *b = new RtButton(std::move(settings));
        b->setObjectName(name);
        return b;
    }

    static QWidget *header(D *d)
    {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(20, 14, 16, 14);
        h->setSpacing(10);
        QLabel *badge = Glyphs::label(rt_icons::retouch(), 18, rtGold());
        badge->setFixedSize(32, 32);
        h->addWidget(new kit::Box(badge, {AT::whiteA05, AT::hairline, 9, 1}));
        // In the settings the title counts the ticked cats, so it changes with each tick. The
        // progress text appears only once a batch is loaded.
        const QString title = d->m_phase == D::Phase::settings ? RtCopy::batchTitle(int(d->m_checked.size()))
                                                              : QStringLiteral("批量修图");
        h->addWidget(named(rtOneLine(title, 15, 600, AT::text), QStringLiteral("batchTitle")), 1);
        if (d->m_phase == D::Phase::review && d->m_batch)
            h->addWidget(named(kit::monoText(RtCopy::batchProgress(d->m_batch->done, d->m_batch->total), 12, AT::textDim),
                               QStringLiteral("batchProgress")));
        h->addWidget(named(new Clickable(Glyphs::label(rt_icons::close(), 18, AT::textDim), [d] { d->closeDialog(); }),
                           QStringLiteral("closeCross")));
        return w;
    }

    static QWidget *catTile(D *d, const QJsonObject &cat)
    {
        const qint64 id = idOf(cat);
        const bool on = d->m_checked.contains(id);
        auto *col = new QWidget;
        col->setFixedWidth(64);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        auto *pic = new NetImg({.url = retouchCoverOf(cat), .width = 64, .height = 64, .radius = 10});
        // The size is fixed before dim() is called, because the wash copies the picture's
        // rectangle. The tick and the label are added later and so lie above the wash.
        pic->setFixedSize(64, 64);
        // The cat just ticked or unticked moves between its levels; the others stand.
        dim(pic, on ? 1 : 0.55, id == d->m_turnedCat ? (on ? 0.55 : 1) : -1);
        (new Tick(18, on, pic))->move(64 - 18 - 2, 2);
        if (retouchCoverDone(cat)) {
            QLabel *done = kit::text(QStringLiteral("已是卖相图"), 9, 500, QColor(0x1C, 0x1C, 0x1E), pic);
            done->setAlignment(Qt::AlignCenter);
            done->setAutoFillBackground(true);
            QPalette pal = done->palette();
            pal.setColor(QPalette::Window, QColor(255, 255, 255, 230));
            done->setPalette(pal);
            done->setGeometry(0, 64 - 16, 64, 16);
            done->setObjectName(QStringLiteral("coverDone"));
        }
        v->addWidget(pic);
        const QString name = json::textOrEmpty(cat.value(QStringLiteral("name")));
        PtTextLine *n = rtOneLine(name.isEmpty() ? QStringLiteral("—") : name, 11, 400, on ? AT::text : AT::textFaint,
                                  Qt::AlignCenter);
        n->setFixedWidth(64);
        v->addWidget(n);
        return named(new Clickable(col, [d, id] { d->toggleCat(id); }), QStringLiteral("cat:%1").arg(id));
    }

    static QWidget *swatchTile(D *d, const RetouchBackdrop &b)
    {
        const bool on = b.id == d->m_backdropId;
        auto *col = new QWidget;
        col->setFixedWidth(68);
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(new kit::Box(new RtBackdropSwatch(b, 60, 60), {QColor(), on ? AT::primary : QColor(), 9, 2}, QMargins(2, 2, 2, 2)),
                     0, Qt::AlignHCenter);
        PtTextLine *n = rtOneLine(b.name, 11, on ? 600 : 400, on ? AT::text : AT::textDim, Qt::AlignCenter);
        n->setFixedWidth(68);
        v->addWidget(n);
        // Copied out because `b` refers into m_backdrops, which loadCatalog() may replace while
        // this tile is on screen.
        const QString id = b.id;
        return named(new Clickable(col, [d, id] { d->chooseBackdrop(id); }), QStringLiteral("swatch:") + b.id);
    }

    static QWidget *wrapGrid(const QList<QWidget *> &items, int perRow, int hGap, int vGap)
    {
        auto *w = new QWidget;
        auto *g = new QGridLayout(w);
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(hGap);
        g->setVerticalSpacing(vGap);
        // Fills row by row: with 7 per row, item 9 lands in row 1, column 2. perRow must not be 0.
        for (int i = 0; i < items.size(); ++i)
            g->addWidget(items[i], i / perRow, i % perRow, Qt::AlignLeft | Qt::AlignTop);
        // An empty extra column takes up the spare width, so a short row stays packed to the left.
        g->setColumnStretch(perRow, 1);
        return w;
    }

    // Builds the settings from the dialog's fields and keeps no state of its own. Each control
    // calls a setter on the dialog, which stores the value and rebuilds this view.
    static QWidget *settingsBody(D *d)
    {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(24, 20, 24, 20);
        v->setSpacing(12);
        v->addWidget(kit::text(QStringLiteral("用每只现在的封面照片"), 13, 400, AT::textDim));
        QList<QWidget *> tiles;
        for (const QJsonObject &c : d->m_cats)
            tiles.append(catTile(d, c));
        // Seven tiles of 64 px with six gaps of 10 px make 508 px, which fits the 572 px left by a
        // 620 px dialog with its 24 px margins. More per row would need a wider dialog.
        v->addWidget(wrapGrid(tiles, 7, 10, 12));
        QLabel *section = kit::text(QStringLiteral("背景"), 12, 600, AT::textMut);
        kit::setLetterSpacing(section, 1);
        v->addWidget(section);
        auto *modes = new QWidget;
        auto *mh = new QHBoxLayout(modes);
        mh->setContentsMargins(2, 2, 2, 2);
        for (const auto &[uniform, label] : {std::pair{true, QStringLiteral("全部同一种")}, std::pair{false, QStringLiteral("按毛色各配各的")}}) {
            const bool on = d->m_uniform == uniform;
            QLabel *l = kit::text(label, 12, on ? 600 : 400, on ? AT::text : AT::textDim);
            l->setAlignment(Qt::AlignCenter);
            l->setFixedHeight(26);
            auto *box = new kit::Box(l, {on ? AT::surface : QColor(), QColor(), 8, 1});
            if (on)
                rtSegmentLift(box);
            // The lambda gets its own copy of the flag, as it runs long after the loop variable is
            // gone.
            auto *c = new Clickable(box, [d, uniform = uniform] { d->setUniform(uniform); });
            mh->addWidget(named(c, uniform ? QStringLiteral("modeUniform") : QStringLiteral("modeByCoat")), 1);
        }
        v->addWidget(new kit::Box(modes, {AT::sunken, AT::hairline, 10, 1}));
        if (d->m_uniform) {
            for (const auto &[kind, label] : {std::pair{RetouchBackdropKind::studio, QStringLiteral("棚拍色")},
                                              std::pair{RetouchBackdropKind::stage, QStringLiteral("赛照台面")}}) {
                QList<QWidget *> swatches;
                for (const RetouchBackdrop &b : d->m_backdrops)
                    if (b.kind == kind)
                        swatches.append(swatchTile(d, b));
                // A kind without any backdrop gets no heading either.
                if (swatches.isEmpty())
                    continue;
                v->addWidget(kit::text(label, 11, 400, AT::textDim));
                v->addWidget(wrapGrid(swatches, 7, 8, 10));
            }
            v->addWidget(kit::text(QStringLiteral("同一种背景,小程序列表更整齐。"), 12, 400, AT::textFaint));
        } else {
            v->addWidget(kit::text(QStringLiteral("按档案毛色自动挑最合适的背景。"), 12, 400, AT::textFaint));
        }
        for (const auto &[label, on, name] :
             {std::tuple{QStringLiteral("同时调光线"), d->m_light, QStringLiteral("lightSwitch")},
              std::tuple{QStringLiteral("同时去泪痕"), d->m_tearClean, QStringLiteral("tearSwitch")}}) {
            const bool light = name == QLatin1String("lightSwitch");
            auto *box = new SwitchMark(on, AT::accent, 0.8, [d, light](bool v) { light ? d->setLight(v) : d->setTearClean(v); });
            box->setObjectName(name);
            v->addWidget(hrow({kit::text(label, 13, 400, AT::textBody), nullptr, box}));
        }
        // With nothing ticked the estimate is given for one cat instead of zero.
        v->addWidget(named(kit::text(RtCopy::batchEta(std::max<qint64>(1, d->m_checked.size())), 12, 400, AT::textMut),
                           QStringLiteral("batchEta")));
        v->addWidget(kit::text(QStringLiteral("做完逐张确认,不会自动换封面。"), 12, 400, AT::textMut));
        v->addWidget(rtFidelityLine());
        if (d->m_error) {
            QLabel *e = kit::text(*d->m_error, 12, 400, AT::rose);
            e->setWordWrap(true);
            v->addWidget(named(hrow({Glyphs::label(rt_icons::warning(), 14, AT::rose), e}), QStringLiteral("errorLine")));
        }
        return w;
    }

    // Builds one review tile of width x. A finished job shows its chosen variant with a tick and a
    // small original, an active one a spinner over the dimmed source, and a failed one a warning
    // and a retry button. Whatever it shows that can change must also be part of tileKey().
    static QWidget *jobTile(D *d, const RetouchJob &j, qreal x)
    {
        const std::optional<RetouchVariant> v = d->variantOf(j);
        const bool done = finishedJob(j);
        const bool ticked = v && d->m_picked.contains(v->id);
        auto *col = new QWidget;
        col->setFixedWidth(qRound(x));
        auto *vl = new QVBoxLayout(col);
        vl->setContentsMargins(0, 0, 0, 0);
        vl->setSpacing(4);
        // The 8 px leave room for the 4 px margin that Ring adds on every side. At x = 150 the
        // frame is 142 x 192, and with the ring 150 x 200.
        auto *frame = new RtFrame(v ? v->url : j.sourceUrl, x - 8, x * 4 / 3 - 8, false);
        dim(frame, done ? 1 : 0.45);
        if (done && j.sourceUrl.startsWith(QLatin1String("http"))) {
            const qreal iw = (x - 8) * 0.28;
            auto *inset = new kit::Box(new NetImg({.url = j.sourceUrl, .width = iw, .height = iw * 4 / 3, .radius = 5}),
                                       {Qt::white, QColor(), 6, 1}, QMargins(1, 1, 1, 1));
            inset->setParent(frame);
            // The size has to be set before the move, because the position at the bottom left is
            // worked out from the inset's height.
            inset->setFixedSize(qRound(iw + 3), qRound(iw * 4 / 3 + 3));
            inset->move(6, frame->height() - 6 - inset->height());
        }
        if (done)
            (new Tick(20, ticked, frame))->move(frame->width() - 26, 6);
        if (!done) {
            auto *overlay = new QWidget(frame);
            overlay->setGeometry(frame->rect());
            auto *ov = new QVBoxLayout(overlay);
            ov->addStretch(1);
            // This branch is for unfinished jobs only, so one that is no longer active has ended
            // without a result.
            const bool failed = !retouch::isActive(j.status);
            if (failed)
                ov->addWidget(Glyphs::label(rt_icons::warning(), 16, AT::rose), 0, Qt::AlignHCenter);
            else
                ov->addWidget(new Spinner(12, 1.6), 0, Qt::AlignHCenter);
            QLabel *s = kit::text(RtCopy::status(j), 11, 400, AT::text);
            s->setAlignment(Qt::AlignCenter);
            ov->addWidget(named(s, QStringLiteral("tileStatus")));
            if (failed) {
                QPointer<D> self(d);
                const qint64 id = j.id;
                ov->addWidget(button(QStringLiteral("retry:%1").arg(j.id),
                                     {.label = QStringLiteral("重试"), .icon = rt_icons::retry(),
                                      .onTap = [self, id] { if (self) async::detach(self->retry(id)); },
                                      .busy = d->m_retrying.contains(j.id), .small = true}),
                              0, Qt::AlignHCenter);
            }
            ov->addStretch(1);
        }
        QWidget *picture = frame;
        if (v) {
            const qint64 vid = v->id;
            // Only a tile with a variant can be picked; the others keep the plain frame, which
            // leaves clicks to the retry button.
            picture = new Clickable(frame, [d, vid] { d->togglePick(vid); });
        }
        vl->addWidget(named(new Ring(picture, ticked, v && v->id == d->m_turnedPick), QStringLiteral("job:%1").arg(j.id)));
        const QString name = j.catName().isEmpty() ? QStringLiteral("这张照片") : j.catName();
        vl->addWidget(named(rtOneLine(name, 12, 400, AT::text), QStringLiteral("tileName")));
        if (done && j.analysis && j.analysis->edgeQuality == QLatin1String("poor"))
            vl->addWidget(named(rtOneLine(QStringLiteral("毛发边缘可能不干净"), 11, 400, AT::amber), QStringLiteral("edgeWarning")));
        return col;
    }

    static QWidget *reviewBody(D *d, qreal bodyWidth)
    {
        auto *w = new QWidget;
        auto *v = new QVBoxLayout(w);
        v->setContentsMargins(24, 20, 24, 20);
        v->setSpacing(10);
        // No batch yet means either an error, a spinner while loading, or an empty box of the same
        // height.
        if (!d->m_batch) {
            if (d->m_error) {
                v->addWidget(named(kit::text(*d->m_error, 13, 400, AT::textMut), QStringLiteral("reviewError")));
            } else {
                auto *box = hrow({nullptr, d->m_loading ? static_cast<QWidget *>(new Spinner(22, 2)) : new QWidget, nullptr});
                box->setFixedHeight(200);
                v->addWidget(box);
            }
            return w;
        }
        v->addWidget(kit::text(QStringLiteral("点图勾选或取消,左下角是原图。"), 12, 400, AT::textDim));
        if (!d->m_skipped.isEmpty())
            v->addWidget(named(kit::text(RtCopy::batchSkipped(int(d->m_skipped.size())), 12, 400, AT::textFaint),
                               QStringLiteral("skippedLine")));
        // Returns without setting m_grid, which makes refreshReview() fall back to a full
        // refresh() once jobs appear.
        if (d->m_batch->jobs.isEmpty()) {
            QLabel *e = kit::text(QStringLiteral("这一批还没有任务"), 13, 400, AT::textFaint);
            e->setAlignment(Qt::AlignCenter);
            e->setContentsMargins(0, 40, 0, 40);
            v->addWidget(named(e, QStringLiteral("noJobs")));
            return w;
        }
        const int cols = retouchReviewColumns(bodyWidth);
        // Shares the width left after the gaps evenly. A body of 992 px with 6 columns gives (992
        // - 70) / 6, about 153.7 px per tile.
        const qreal x = (bodyWidth - 14 * (cols - 1)) / cols;
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(14);
        grid->setVerticalSpacing(18);
        // These three lists run parallel to the batch's jobs: index i means the same job in all of
        // them. refreshReview() relies on this to find the tile and its cell.
        d->m_tileJobs.clear();
        d->m_tileKeys.clear();
        d->m_tiles.clear();
        for (int i = 0; i < d->m_batch->jobs.size(); ++i) {
            const RetouchJob &j = d->m_batch->jobs[i];
            QWidget *tile = jobTile(d, j, x);
            grid->addWidget(tile, i / cols, i % cols, Qt::AlignTop | Qt::AlignLeft);
            d->m_tileJobs.append(j.id);
            d->m_tileKeys.append(d->tileKey(j));
            d->m_tiles.append(tile);
        }
        // Kept so that refreshReview() can build a replacement tile of the same size and put it in
        // the same cell.
        d->m_tileWidth = x;
        d->m_columns = cols;
        grid->setColumnStretch(cols, 1);
        auto *gw = new QWidget;
        d->m_grid = gw;
        gw->setObjectName(QStringLiteral("reviewGrid"));
        gw->setProperty("columns", cols);
        gw->setLayout(grid);
        v->addWidget(gw);
        return w;
    }

    static QWidget *footer(D *d)
    {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(20, 12, 20, 12);
        h->setSpacing(8);
        QPointer<D> self(d);
        if (d->m_phase == D::Phase::settings) {
            h->addStretch(1);
            h->addWidget(button(QStringLiteral("cancelButton"), {.label = QStringLiteral("取消"), .onTap = [d] { d->closeDialog(); }}));
            const int n = int(d->m_checked.size());
            RtButtonSettings start{.primary = true, .busy = d->m_starting};
            // Without a ticked cat the button gets no tap handler and its label asks for a
            // selection.
            if (n >= 1) {
                start.label = RtCopy::batchStart(n);
                start.onTap = [self] { if (self) async::detach(self->start()); };
            } else {
                start.label = QStringLiteral("先勾选要用的");
            }
            h->addWidget(button(QStringLiteral("startButton"), start));
            return w;
        }
        const int n = int(d->m_picked.size());
        if (n >= 1)
            h->addWidget(named(kit::text(RtCopy::batchSelected(n), 12, 400, AT::textDim), QStringLiteral("pickedCount")));
        h->addStretch(1);
        // Both actions need a loaded batch and at least one pick; otherwise the buttons get a null
        // handler.
        const bool can = n >= 1 && d->m_batch;
        h->addWidget(button(QStringLiteral("albumButton"),
                            {.label = QStringLiteral("只放进照片集"), .icon = rt_icons::album(),
                             .onTap = can ? std::function<void()>([self] { if (self) async::detach(self->adopt(QStringLiteral("album"))); }) : nullptr,
                             .busy = d->m_adopting == QLatin1String("album")}));
        h->addWidget(button(QStringLiteral("coverButton"),
                            {.label = can ? RtCopy::batchAdoptCover(n) : QStringLiteral("先勾选要用的"),
                             .onTap = can ? std::function<void()>([self] { if (self) async::detach(self->adopt(QStringLiteral("cover"))); }) : nullptr,
                             .primary = true, .busy = d->m_adopting == QLatin1String("cover")}));
        return w;
    }
};

// Sums up a tile's visible state so that refreshReview() can tell whether it must be rebuilt. A
// value that jobTile() newly shows has to be added here as well, or tiles would keep displaying
// the old one.
RetouchBatchDialog::TileKey RetouchBatchDialog::tileKey(const RetouchJob &job) const
{
    const auto v = variantOf(job);
    return TileKey{job.status,
                   v ? v->id : -1,
                   v ? v->url : job.sourceUrl,
                   job.catName(),
                   v && m_picked.contains(v->id),
                   m_retrying.contains(job.id),
                   job.analysis && job.analysis->edgeQuality == QLatin1String("poor")};
}

// Updates the review in place, which keeps the scroll area and the unchanged tiles. That works
// only while the same jobs stand in the same order as when the grid was built; in any other case
// it hands over to refresh().
void RetouchBatchDialog::refreshReview()
{
    QList<qint64> ids;
    if (m_batch)
        for (const RetouchJob &j : m_batch->jobs)
            ids.append(j.id);
    auto *contentLayout = m_content ? qobject_cast<QVBoxLayout *>(m_content->layout()) : nullptr;
    if (m_phase != Phase::review || !m_batch || !m_grid || !m_header || !m_footer || !contentLayout || ids != m_tileJobs ||
        ids.isEmpty()) {
        refresh();
        return;
    }
    // Puts a new widget in the old one's place in the layout, retires the old one and points the
    // member at the new one, so the next swap finds the right widget.
    const auto swap = [contentLayout](QPointer<QWidget> &old, QWidget *fresh) {
        delete contentLayout->replaceWidget(old, fresh); // the old item is ours to free
        kit::retire(old);
        old = fresh;
        fresh->show();
    };
    // Rebuilt each time without comparing, as they show the progress, the number of picks and the
    // busy state.
    swap(m_header, RetouchBatchViews::header(this));
    swap(m_footer, RetouchBatchViews::footer(this));
    auto *grid = static_cast<QGridLayout *>(m_grid->layout());
    m_tilesRebuilt = 0;
    for (int i = 0; i < m_batch->jobs.size(); ++i) {
        const RetouchJob &j = m_batch->jobs[i];
        const TileKey key = tileKey(j);
        // A tile with an equal key is left alone, so its picture and any running ring fade are not
        // restarted.
        if (key == m_tileKeys[i] && m_tiles[i])
            continue;
        QWidget *fresh = RetouchBatchViews::jobTile(this, j, m_tileWidth);
        if (QWidget *old = m_tiles[i]) {
            grid->removeWidget(old);
            kit::retire(old);
        }
        // The same cell as in reviewBody(): with 6 columns, job 8 goes to row 1, column 2.
        grid->addWidget(fresh, i / m_columns, i % m_columns, Qt::AlignTop | Qt::AlignLeft);
        fresh->show();
        m_tiles[i] = fresh;
        m_tileKeys[i] = key;
        ++m_tilesRebuilt;
    }
}

// Throws away the whole content and builds it again for the current phase. This is the simple path
// for any change of the settings, the size or the set of jobs; the new scroll area starts at the
// top.
void RetouchBatchDialog::refresh()
{
    m_tilesRebuilt = 0;
    // This call often comes from a click inside the old content, for example toggleCat() from a
    // cat tile. Deleting the content directly would destroy that widget while its handler is still
    // running.
    kit::retire(m_content);
    m_content = nullptr;
    const int width = sizeHint().width();
    rtEaseDialogWidth(this, m_widthAnim, width);
    // A width set through setBodyWidth() wins; otherwise it is the dialog's width less the two 24
    // px side margins, for example 1040 - 48 = 992.
    const qreal bodyWidth = m_bodyWidth > 0 ? m_bodyWidth : width - 48;
    m_content = new QWidget(this);
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    // Cleared first because reviewBody() sets it only when there are jobs. An old pointer would
    // let refreshReview() work on a retired grid.
    m_grid = nullptr;
    m_header = RetouchBatchViews::header(this);
    v->addWidget(m_header);
    v->addWidget(kit::rule(AT::hairline));
    QWidget *body = m_phase == Phase::settings ? RetouchBatchViews::settingsBody(this) : RetouchBatchViews::reviewBody(this, bodyWidth);
    auto *scroll = kit::scrollArea(QStringLiteral("batchScroll"));
    scroll->setWidget(body);
    body->setAutoFillBackground(false); // the dialog's panel shows through
    // The area is as tall as its content up to a limit that leaves 140 px for the parts around it:
    // in a 900 px high window 774 - 140 = 634. Taller content scrolls.
    scroll->setFixedHeight(std::min(body->sizeHint().height(), int(m_window.height() * 0.86) - 140));
    v->addWidget(scroll);
    v->addWidget(kit::rule(AT::hairline));
    m_footer = RetouchBatchViews::footer(this);
    v->addWidget(m_footer);
    m_layout->addWidget(m_content);
    m_content->show(); // a child made after its parent is shown stays hidden (and sizeless) until shown
    updateGeometry();
    // The content may now have another size, so the route has to fit the dialog again; this comes
    // last, when the new size hint is complete.
    if (DialogRoute *r = DialogRoute::of(this))
        r->fit();
}
