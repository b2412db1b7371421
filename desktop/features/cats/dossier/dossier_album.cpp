/*
 * Builds the album tab of a cat's dossier and carries out its changes to photos, detail photos,
 * videos and gene reports. The tab's fields hand added, removed and reordered addresses to free
 * coroutines, which write to the service and then have the panel show the result, while refresh
 * gives the fields the panel's current lists. Writes that send a whole list back read a fresh
 * record under the upload queue's per-cat lock, so an item added meanwhile is not lost. Detail
 * photos differ: the panel's local list changes first and is then saved whole. The dossier may
 * close during a wait, so the coroutines hold the panel by QPointer.
 */
#include "desktop/features/cats/dossier/dossier_album.h"

#include "desktop/app/backend/backend.h"
#include "desktop/app/retouch/retouch.h"
#include "desktop/app/uploads/upload_center.h"
#include "desktop/app/workbench/record_changes.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/cats/dossier/cat_detail_panel.h"
#include "desktop/features/cats/dossier/cat_outputs_section.h"
#include "desktop/features/cats/dossier/cat_record_media.h"
#include "desktop/features/cats/dossier/dossier_care_tabs.h"
#include "desktop/features/cats/dossier/dossier_ledger.h"
#include "desktop/features/cats/dossier/dossier_sections.h"
#include "desktop/features/cats/multi_cat_picker.h"
#include "desktop/features/uploads/image_upload.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/revalidate_scope.h"
#include "desktop/kit/lists/async_box.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "shared/core/async/async.h"
#include "shared/core/json/json_value.h"
#include "shared/core/net/path_segment.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/data/services/cat/cat_api_service.h"
#include "shared/domain/cat/cat_display.h"
#include "shared/domain/cat/cat_form_body.h"
#include "shared/domain/cat/dossier_facts.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Writes go to a cat whose id is a positive number only.
qint64 writableId(const CatDetailPanel *panel)
{
    // Throwing instead of returning 0 lets a refused id travel the same way as a failed request:
    // lockedWrite, putDetailPhotos and removeGenePhoto catch both in one place, while addPhotoUrl
    // and addGenePhoto pass both on. An id of 0 or -3 is refused, 1 is accepted.
    const qint64 id = panel->catIdInt();
    if (id < 1)
        throw std::invalid_argument("not a cat id");
    return id;
}

// The rest begins with its own slash: id 42 with "/photos/delete" gives
// "/api/admin/cats/42/photos/delete". It is read as Latin-1, so it should stay plain ASCII.
QString catPath(qint64 id, const char *rest)
{
    return QStringLiteral("/api/admin/cats/") + net::pathSegment(QString::number(id)) + QLatin1String(rest);
}

// Called inside the lock by the writes that build on stored lists. The panel's copy may be older
// than what a finished upload has added, and a list written from it would drop that addition.
QCoro::Task<QJsonObject> freshRecord(qint64 id)
{
    const QString path = QStringLiteral("/api/admin/cats/detail/") + net::pathSegment(QString::number(id));
    auto asking = Backend::obj(path);
    co_return co_await std::move(asking);
}

// The fields and the writes both get their queue here, so that uploads and edits of one cat meet
// at the same queue's lock.
UploadCenter *queueOf(const CatDetailPanel *panel)
{
    return panel->uploadQueue() ? panel->uploadQueue() : &UploadCenter::instance();
}

QString nameOf(const CatDetailPanel *panel, const QString &fallback)
{
    return mapStr(panel->record(), QStringLiteral("name"), fallback);
}

// Takes the guard and not a raw pointer because it is called after waits. With the panel gone
// there is nowhere to show the message, and it is dropped.
void failToast(const QPointer<CatDetailPanel> &panel, const QString &text)
{
    if (panel)
        toast(panel, text, {.error = true});
}

// Runs one write of the panel's cat under its per-cat lock; a refused id or a failure shows
// `failText`. True when the write went through and the panel still lives.
QCoro::Task<bool> lockedWrite(QPointer<CatDetailPanel> panel, std::function<QCoro::Task<>(qint64)> write,
                              QString failText)
{
    if (!panel)
        co_return false;
    try {
        // Inside the try on purpose: a refused id must end in failText like any other failure, not
        // escape into a detached task.
        const qint64 id = writableId(panel);
        // Binds the checked id now. The write may have to wait for the lock, and by then the panel
        // it came from can be gone.
        std::function<QCoro::Task<>()> op = [write, id]() -> QCoro::Task<> {
            auto writing = write(id);
            co_await std::move(writing);
        };
        auto locked = queueOf(panel)->withCatLock(id, std::move(op));
        // Covers the wait for the lock as well as the write. An exception skips the notice below;
        // after a success the notice goes out even if this dossier has closed, since it needs only
        // the id.
        co_await std::move(locked);
        // The album is part of the cat: its row, its media wall and its other dossiers follow.
        RecordChanges::instance().tell(RecordChanges::cat, QString::number(id));
    } catch (...) {
        failToast(panel, failText);
        co_return false;
    }
    // False can also mean that the write went through but the panel has closed. Callers use the
    // result only to decide whether to touch the panel, so they need not tell the two apart.
    co_return bool(panel);
}

// A removal went through: say so and show the cat again.
void removed(CatDetailPanel *panel)
{
    // The pointer is used untested, so callers make sure of it first: a true from lockedWrite does
    // that for photos and videos, and removeGenePhoto tests its guard itself.
    toast(panel, QStringLiteral("已删除"));
    panel->bumpRecord();
}

QCoro::Task<bool> confirm(QPointer<CatDetailPanel> panel, QString title, QString message)
{
    if (!panel)
        co_return false;
    auto asking = confirmDialog(panel, title, ConfirmOptions{.message = message});
    const bool yes = co_await std::move(asking);
    // A "yes" counts only while the panel lives, so a caller that gets true may use the panel
    // directly until its next wait.
    co_return yes && panel;
}

// Saves the panel's local detail photos; a refusal or a failure is only shown.
QCoro::Task<> putDetailPhotos(QPointer<CatDetailPanel> panel)
{
    if (!panel)
        co_return;
    // Starts as false so that a null service, a refusal and an exception all arrive at the one
    // message below.
    bool saved = false;
    try {
        const qint64 id = writableId(panel);
        if (CatApiService *cats = Backend::cats()) {
            // Sends the list as the panel holds it at this moment, which is why callers set the
            // local list before they call.
            auto putting = cats->putDetailPhotoItems(id, panel->detailPhotos());
            saved = co_await std::move(putting);
        }
    } catch (...) {
        saved = false;
    }
    if (!saved)
        failToast(panel, QStringLiteral("细节图保存失败"));
}

// The detail photos may change only once they have been read.
bool detailEditable(const CatDetailPanel *panel)
{
    // Loaded alone does not prove a successful read: refreshDetail treats loaded together with
    // failed as unread. Saving sends the whole local list, so a change based on an unread one
    // would send a list without the stored photos.
    return panel && panel->detailPhotosLoaded() && !panel->detailPhotosFailed();
}

} // namespace

namespace dossier_album {

// "file_url" counts only when "url" is empty: an empty "url" with "file_url" "/v/1.mp4" gives
// "/v/1.mp4". deleteVideo compares both sides through this function, so a video is matched
// whichever key holds its address.
QString videoAddress(const QJsonObject &video)
{
    const QString url = mapStr(video, QStringLiteral("url"));
    return url.isEmpty() ? mapStr(video, QStringLiteral("file_url")) : url;
}

QList<QJsonObject> videoObjs(const QJsonValue &value)
{
    return json::mapElements(json::listOrJsonText(value));
}

// The field gets this task back through onAdded, so exceptions, those of writableId included, are
// left to reach it. Caught here, a failed attach would look like a finished one.
QCoro::Task<> addPhotoUrl(QPointer<CatDetailPanel> panel, QString url)
{
    if (!panel)
        co_return;
    // A failure belongs to the upload whose attach this is.
    auto adding = queueOf(panel)->addCatPhoto(writableId(panel), url);
    co_await std::move(adding);
    // Tested again because the panel may have closed during the attach; the photo is stored all
    // the same.
    if (panel)
        panel->bumpRecord();
}

QCoro::Task<> deletePhoto(QPointer<CatDetailPanel> panel, QString url)
{
    auto asking = confirm(panel, QStringLiteral("删除这张照片?"), QStringLiteral("从该猫咪相册移除,不可撤销。"));
    if (!co_await std::move(asking))
        co_return;
    auto writing = lockedWrite(
        panel,
        [url](qint64 id) -> QCoro::Task<> {
            const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("photo_url"), url}};
            // The request names the single photo to remove, so no fresh list has to be read first,
            // unlike in deleteVideo and the reorder functions.
            auto sending = Backend::del(catPath(id, "/photos/delete"), body);
            co_await std::move(sending);
        },
        QStringLiteral("删除失败"));
    if (co_await std::move(writing))
        removed(panel);
}

QCoro::Task<> reorderPhotos(QPointer<CatDetailPanel> panel, QStringList urls)
{
    auto writing = lockedWrite(
        panel,
        [urls](qint64 id) -> QCoro::Task<> {
            auto reading = freshRecord(id);
            const QJsonObject record = co_await std::move(reading);
            // The wanted order comes from the screen, but the stored addresses come from the
            // record just read. keptOrder gets both, because the two lists may differ when
            // something was added or removed meanwhile.
            const QStringList stored = UploadCenter::_decodeMediaUrls(record.value(QStringLiteral("photos")));
            // The body starts from the scalar entries of the fresh record, and the photos are put
            // on top. Taken from the panel's record they could be older values, and sending those
            // would undo an edit made elsewhere.
            QJsonObject body = dossier_facts::scalarEntries(record);
            body.insert(QStringLiteral("photos"), cat_form::photosJson(dossier_facts::keptOrder(urls, stored)));
            const std::optional<QJsonValue> sent = body;
            auto sending = Backend::put(QStringLiteral("/api/admin/cats/update/") + net::pathSegment(QString::number(id)),
                                        sent);
            co_await std::move(sending);
        },
        QStringLiteral("排序保存失败"));
    if (co_await std::move(writing))
        panel->bumpRecord();
}

QCoro::Task<> addDetailPhoto(QPointer<CatDetailPanel> panel, QString url)
{
    if (!detailEditable(panel))
        co_return;
    QList<CatDetailPhoto> items = panel->detailPhotos();
    items << CatDetailPhoto(url, QString());
    // The local list has to change before the save, since putDetailPhotos takes no list of its own
    // and sends what the panel holds.
    panel->setDetailPhotos(items);
    auto saving = putDetailPhotos(panel);
    co_await std::move(saving);
}

QCoro::Task<> removeDetailPhoto(QPointer<CatDetailPanel> panel, QString url)
{
    if (!detailEditable(panel))
        co_return;
    QList<CatDetailPhoto> items = panel->detailPhotos();
    // Every entry with this address goes: for a, b, a the removal of a leaves only b.
    items.removeIf([&url](const CatDetailPhoto &p) { return p.url == url; });
    panel->setDetailPhotos(items);
    auto saving = putDetailPhotos(panel);
    co_await std::move(saving);
}

QCoro::Task<> reorderDetailPhotos(QPointer<CatDetailPanel> panel, QStringList urls)
{
    if (!detailEditable(panel))
        co_return;
    // The leading :: names the helper outside this namespace, which returns the list in its new
    // order, and not this coroutine of the same name.
    panel->setDetailPhotos(::reorderDetailPhotos(panel->detailPhotos(), urls));
    auto saving = putDetailPhotos(panel);
    co_await std::move(saving);
}

QCoro::Task<> deleteVideo(QPointer<CatDetailPanel> panel, QJsonObject video)
{
    auto asking = confirm(panel, QStringLiteral("删除这个视频?"), QStringLiteral("从该猫咪视频集移除,不可撤销。"));
    if (!co_await std::move(asking))
        co_return;
    // Only the address is kept. The video is looked up again in the record read under the lock,
    // where its position or other entries may have changed since the panel showed it.
    const QString address = videoAddress(video);
    auto writing = lockedWrite(
        panel,
        [address](qint64 id) -> QCoro::Task<> {
            auto reading = freshRecord(id);
            const QJsonObject record = co_await std::move(reading);
            QJsonArray kept;
            // Removal means sending the remainder: with a, b and c stored and b deleted, a and c
            // are sent. Built from the panel's list instead, it would miss a video added since the
            // panel loaded.
            for (const QJsonObject &v : UploadCenter::_decodeMediaList(record.value(QStringLiteral("videos"))))
                if (videoAddress(v) != address)
                    kept.append(v);
            // The list travels as JSON text inside the body, not as an array. When the last video
            // goes, the text is "[]".
            const QString text = QString::fromUtf8(QJsonDocument(kept).toJson(QJsonDocument::Compact));
            const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("video_objects_json"), text}};
            auto sending = Backend::post(catPath(id, "/videos/add"), body);
            co_await std::move(sending);
        },
        QStringLiteral("删除失败"));
    if (co_await std::move(writing))
        removed(panel);
}

QCoro::Task<> addGenePhoto(QPointer<CatDetailPanel> panel, QString url)
{
    if (!panel)
        co_return;
    // Follows addPhotoUrl: the queue does the attaching, and an exception is left to the upload
    // field that awaits it.
    auto adding = queueOf(panel)->addCatGenePhoto(writableId(panel), url);
    co_await std::move(adding);
    if (panel)
        panel->bumpRecord();
}

QCoro::Task<> removeGenePhoto(QPointer<CatDetailPanel> panel, QString url)
{
    auto asking = confirm(panel, QStringLiteral("删除这份基因报告?"), QStringLiteral("从该猫咪档案移除,不可撤销。"));
    if (!co_await std::move(asking))
        co_return;
    // The queue has its own call for this removal, so lockedWrite is not used and its handling of
    // failures is repeated here. confirm has just vouched for the panel, so queueOf may use it
    // without another test.
    try {
        auto removing = queueOf(panel)->removeCatGenePhoto(writableId(panel), url);
        co_await std::move(removing);
    } catch (...) {
        failToast(panel, QStringLiteral("删除失败"));
        co_return;
    }
    if (panel)
        removed(panel);
}

QCoro::Task<> reorderGenePhotos(QPointer<CatDetailPanel> panel, QStringList urls)
{
    auto writing = lockedWrite(
        panel,
        [urls](qint64 id) -> QCoro::Task<> {
            auto reading = freshRecord(id);
            const QJsonObject record = co_await std::move(reading);
            const QStringList stored = UploadCenter::_decodeMediaUrls(record.value(QStringLiteral("gene_photos")));
            // The whole list is sent in its new order, again merged from the screen and the fresh
            // record. Unlike reorderPhotos, the body carries no other entries of the cat.
            const QStringList order = dossier_facts::keptOrder(urls, stored);
            const std::optional<QJsonValue> body = QJsonObject{{QStringLiteral("gene_photos"), QJsonArray::fromStringList(order)}};
            auto sending = Backend::post(catPath(id, "/gene_photos/add"), body);
            co_await std::move(sending);
        },
        QStringLiteral("排序保存失败"));
    if (co_await std::move(writing))
        panel->bumpRecord();
}

QCoro::Task<> batchRetouch(QPointer<CatDetailPanel> panel)
{
    if (!panel)
        co_return;
    // Read before the picker opens and used again after it, so that the cat preselected and the
    // cat replaced below are the same one.
    const qint64 id = panel->catIdInt();
    MultiCatPickerOptions options;
    options.ledgerHints = false;
    if (id > 0)
        options.preselectedIds = {id};
    auto picking = pickCatsMulti(panel, QStringLiteral("批量修图 · 选宠物"), options);
    const std::optional<QList<QJsonObject>> chosen = co_await std::move(picking);
    // A cancelled picker (no value) and an empty choice both end quietly, as does a panel closed
    // meanwhile.
    if (!panel || !chosen || chosen->isEmpty())
        co_return;
    QList<QJsonObject> cats;
    for (const QJsonObject &c : *chosen) {
        // The picker's entry for the cat on show is exchanged for the panel's record, with the id
        // written in as a number. Picking 9 and 7 from the dossier of 7 gives the picker's 9, then
        // the panel's 7: the order stays. An id below 1 matches nothing.
        if (id > 0 && mapInt(c, QStringLiteral("id")) == id) {
            QJsonObject whole = panel->record();
            whole.insert(QStringLiteral("id"), id);
            cats << whole;
        } else {
            cats << c;
        }
    }
    // The opener is a replaceable function that may be unset; then the choice has no effect.
    if (const auto &open = RetouchDesk::instance().openBatch)
        open(panel, cats, QStringLiteral("album"));
}

} // namespace dossier_album

// Creates the sections once and in their display order, mostly empty; refresh fills in heads,
// lists and callbacks. The raw panel pointer is used directly only during construction.
DossierAlbumTab::DossierAlbumTab(CatDetailPanel *panel, QWidget *parent) : QWidget(parent), m_panel(panel)
{
    setObjectName(QStringLiteral("dossier-tab-album"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(30);
    // The callbacks stored in the child widgets hold this guard, because they can fire after the
    // panel has gone.
    QPointer<CatDetailPanel> guard(panel);
    UploadCenter *queue = queueOf(panel);

    // Limit and queue are given again in refresh, which replaces this field's settings as a whole.
    m_photos = new ImageUploadField(ImageUploadFieldSettings{.maxCount = 9, .queue = queue});
    v->addWidget(sectionFrame(QStringLiteral("相册"), m_photos, &m_photoHead));

    // Only a holder: its content depends on whether the detail photos are loading, unread or read,
    // and refreshDetail puts it in.
    m_detailBody = new QWidget;
    auto *dv = new QVBoxLayout(m_detailBody);
    dv->setContentsMargins(0, 0, 0, 0);
    dv->setSpacing(10);
    v->addWidget(sectionFrame(QStringLiteral("细节图"), m_detailBody, &m_detailHead));

    const qint64 id = panel->catIdInt();
    // The label names the cat as it is called when the upload starts (a rename meanwhile shows).
    m_videos = new VideoUploadField(VideoUploadFieldSettings{
        .targetFor = [id, guard]() -> std::optional<UploadTarget> {
            const QString label = guard ? nameOf(guard, QStringLiteral("这只猫")) : QStringLiteral("这只猫");
            // An id that is not positive is passed as 0, so the target never carries a negative
            // number.
            return UploadTarget::catVideo(id > 0 ? id : 0, label);
        },
        .maxCount = 99,
        .queue = queue});
    v->addWidget(sectionFrame(QStringLiteral("视频集"), m_videos, &m_videoHead));

    m_genes = new ImageUploadField(ImageUploadFieldSettings{.maxCount = 20, .queue = queue});
    QWidget *gene = sectionFrame(QStringLiteral("基因报告"), m_genes, &m_geneHead);
    // Replaces the general name set by sectionFrame, so that this section can be found by the
    // panel's key.
    gene->setObjectName(QLatin1String(CatDetailPanel::kGeneSectionKey));
    v->addWidget(gene);

    m_recordMedia = new CatRecordMediaSection(CatRecordMediaSettings{
        .catId = panel->catId(),
        .catName = nameOf(panel, QStringLiteral("这只猫")),
        .limit = 12,
        .version = panel->detailVersion(),
        .onChanged = [guard] { if (guard) guard->bump(); },
        .onAddRecord = [guard] { if (guard) async::detach(guard->addRecord()); },
        .queue = queue});
    v->addWidget(m_recordMedia);

    m_outputs = new CatOutputsSection(panel->catId(), panel->detailVersion());
    v->addWidget(m_outputs);

    // Copied so that the loader, which runs later, does not have to reach for the panel.
    const QString catId = panel->catId();
    AsyncBox<QJsonObject>::Settings ledger;
    ledger.loader = [catId]() -> QCoro::Task<QJsonObject> {
        // A failed read becomes an empty object, so the box goes on to ledgerBody as it would with
        // an empty answer, and the failure is not shown.
        try {
            const QString path = QStringLiteral("/api/admin/content/cat-ledger/") + net::pathSegment(catId);
            auto asking = Backend::obj(path);
            co_return co_await std::move(asking);
        } catch (...) {
        }
        co_return QJsonObject{};
    };
    ledger.builder = [](QWidget *, const QJsonObject &answer) { return ledgerBody(answer); };
    ledger.skeletonHeight = 60;
    ledger.loadKey = catId;
    auto *ledgerBox = new AsyncBox<QJsonObject>(std::move(ledger));
    ledgerBox->setObjectName(QStringLiteral("ledger-box"));
    QWidget *create = dossier::link(QStringLiteral("去创作台拍它"), dossier::icons::shoot, [] { goView(QStringLiteral("creation")); });
    create->setObjectName(QStringLiteral("ledger-create"));
    QWidget *ledgerSection = dossier::section(QStringLiteral("内容履历"), ledgerBox, {}, create);
    v->addWidget(ledgerSection);
    v->addStretch(1);
    // Has to come last, because it reaches for the fields and heads created above.
    refresh();
}

// Null while the detail photos are loading or unread, since refreshDetail creates the field only
// after a successful read.
ImageUploadField *DossierAlbumTab::detailField() const
{
    return m_detail.data();
}

// Puts an empty placeholder above the body and returns it through head. setHead needs a widget in
// that place to find out where the real heading belongs.
QWidget *DossierAlbumTab::sectionFrame(const QString &title, QWidget *body, QWidget **head)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-section"));
    w->setAccessibleName(title);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    *head = new QWidget;
    v->addWidget(*head);
    v->addWidget(body);
    return w;
}

void DossierAlbumTab::setHead(QWidget *&head, const QString &title, const QString &note, QWidget *action)
{
    QWidget *next = secHead(title, action, note);
    next->setObjectName(QStringLiteral("album-head"));
    next->setAccessibleName(note);
    // Relies on the frame having been made by sectionFrame: the cast to QVBoxLayout is unchecked.
    QWidget *frame = head->parentWidget();
    auto *v = static_cast<QVBoxLayout *>(frame->layout());
    // The position is taken before the old head is retired; once that has left the layout, indexOf
    // would give -1 and the new head would land below the body.
    const int at = v->indexOf(head);
    kit::retire(head);
    v->insertWidget(at, next);
    next->show();
    // The head is a reference to the member, which now follows the new widget. Otherwise the next
    // refresh would look for a retired one.
    head = next;
}

// May be called any number of times: the fields stay, and only their settings and the heads are
// replaced. Lists and counts are read from the panel's record on each call.
void DossierAlbumTab::refresh()
{
    if (!m_panel)
        return;
    QPointer<CatDetailPanel> guard(m_panel);
    const QJsonObject &record = m_panel->record();
    const bool readOnly = accountReadOnly();
    UploadCenter *queue = queueOf(m_panel);

    const QStringList photos = cat_display::mediaUrls(record.value(QStringLiteral("photos")));
    QWidget *batch = nullptr;
    // For a read-only account the batch link stays null and, further down, onRetouch stays unset,
    // so neither way into retouching is offered.
    if (!readOnly) {
        batch = dossier::link(QStringLiteral("批量修图"), dossier::icons::retouch, [guard] { async::detach(dossier_album::batchRetouch(guard)); });
        batch->setObjectName(QStringLiteral("album-batch-retouch"));
    }
    setHead(m_photoHead, QStringLiteral("相册"),
            QString::number(photos.size()) + QStringLiteral(" 张 · 拖入照片或视频,首图即封面"), batch);
    ImageUploadFieldSettings ps{
        .urls = photos,
        .onAdded = [guard](QString url) { return dossier_album::addPhotoUrl(guard, std::move(url)); },
        .onRemove = [guard](QString url) { async::detach(dossier_album::deletePhoto(guard, std::move(url))); },
        .maxCount = 9,
        .onReorder = [guard](QStringList urls) { async::detach(dossier_album::reorderPhotos(guard, std::move(urls))); },
        .queue = queue};
    if (!readOnly) {
        const QString name = mapStr(record, QStringLiteral("name"));
        // The name is the one known at this refresh, while the id is read from the panel at the
        // click. An id that is not positive goes on as nullopt, and with no opener set the click
        // does nothing.
        ps.onRetouch = [guard, name](QString url) -> QCoro::Task<> {
            if (guard && RetouchDesk::instance().openSingle) {
                const qint64 id = guard->catIdInt();
                RetouchDesk::instance().openSingle(guard, url, id > 0 ? std::optional<qint64>(id) : std::nullopt, name,
                                                   QStringLiteral("album"), QStringLiteral("album"));
            }
            co_return;
        };
    }
    m_photos->setSettings(std::move(ps));

    // Detail photos come from a list of their own in the panel, not from the record, and so have
    // their own refresh.
    refreshDetail();

    const QList<QJsonObject> videos = dossier_album::videoObjs(record.value(QStringLiteral("videos")));
    setHead(m_videoHead, QStringLiteral("视频集"), QString::number(videos.size()) + QStringLiteral(" 个"), nullptr);
    // Starts from the current settings so that targetFor, the limit and the queue given in the
    // constructor stay. A fresh struct, as used for the image fields, would lose them.
    VideoUploadFieldSettings vs = m_videos->settings();
    vs.videos = videos;
    vs.onRemove = [guard](QJsonObject video) { async::detach(dossier_album::deleteVideo(guard, std::move(video))); };
    m_videos->setSettings(std::move(vs));

    const QStringList genes = cat_display::mediaUrls(record.value(QStringLiteral("gene_photos")));
    // With no report or only one there is no order to change, so the hint about dragging appears
    // from two on.
    setHead(m_geneHead, QStringLiteral("基因报告"),
            QString::number(genes.size())
                + (genes.size() < 2 ? QStringLiteral(" 份 · 小程序详情页「基因检测」展示")
                                    : QStringLiteral(" 份 · 拖动排顺序,排第一的买家最先看到")),
            nullptr);
    m_genes->setSettings(ImageUploadFieldSettings{
        .urls = genes,
        .onAdded = [guard](QString url) { return dossier_album::addGenePhoto(guard, std::move(url)); },
        .onRemove = [guard](QString url) { async::detach(dossier_album::removeGenePhoto(guard, std::move(url))); },
        .maxCount = 20,
        .onReorder = [guard](QStringList urls) { async::detach(dossier_album::reorderGenePhotos(guard, std::move(urls))); },
        .queue = queue});

    // This section and the next load their own data and get only the version, not the record.
    m_recordMedia->setVersion(m_panel->detailVersion());
    m_outputs->setVersion(m_panel->detailVersion());
}

void DossierAlbumTab::refreshDetail()
{
    QPointer<CatDetailPanel> guard(m_panel);
    const QList<CatDetailPhoto> &items = m_panel->detailPhotos();
    setHead(m_detailHead, QStringLiteral("细节图"),
            QString::number(items.size()) + QStringLiteral(" 张 · 喂给 AI 介绍图的特写"), nullptr);
    // 0 loading, 1 unread, 2 read.
    const int state = !m_panel->detailPhotosLoaded() ? 0 : m_panel->detailPhotosFailed() ? 1 : 2;
    auto *v = static_cast<QVBoxLayout *>(m_detailBody->layout());
    // Content is rebuilt only when the state changes. While it stays at 2, the same upload field
    // lives on and merely gets new settings below, so adding a photo does not replace the widget
    // in use.
    if (state != m_detailState) {
        m_detailState = state;
        if (m_detailContent)
            kit::retire(m_detailContent);
        if (m_detailHint)
            kit::retire(m_detailHint);
        // Cleared for each new state, so that detailField and the last block do not reach the
        // retired field; only state 2 sets it again.
        m_detail = nullptr;
        if (state == 1) {
            auto *row = new QWidget;
            row->setObjectName(QStringLiteral("album-detail-unread"));
            auto *h = new QHBoxLayout(row);
            h->setContentsMargins(0, 0, 0, 0);
            h->setSpacing(10);
            h->addWidget(kit::text(QStringLiteral("没读到"), 12, 400, AT::textDim));
            h->addWidget(dossier::link(QStringLiteral("重试"), [guard] {
                if (guard)
                    async::detach(guard->loadDetailPhotos());
            }));
            h->addStretch(1);
            m_detailContent = row;
        } else if (state == 2) {
            m_detail = new ImageUploadField(ImageUploadFieldSettings{.maxCount = 9, .queue = queueOf(m_panel)});
            m_detailContent = m_detail;
        } else {
            // Loading shows an empty widget, so that there is content to add here and to retire at
            // the next change.
            m_detailContent = new QWidget;
        }
        v->addWidget(m_detailContent);
        m_detailContent->show();
    }
    // An empty list means "no photos yet" only after a successful read; while loading or unread it
    // says nothing, and the hint stays away.
    const bool hint = state == 2 && items.isEmpty();
    if (hint && !m_detailHint) {
        QLabel *l = kit::text(QStringLiteral("拍 3-5 张特写:眼睛·毛质·爪爪·侧颜,买家最爱看,也能让 AI 介绍图更像它"), 12,
                              400, AT::textFaint);
        l->setWordWrap(true);
        l->setObjectName(QStringLiteral("album-detail-hint"));
        // Index 0 puts the hint above the upload field, which is already in the layout.
        v->insertWidget(0, l);
        l->show();
        m_detailHint = l;
    } else if (!hint && m_detailHint) {
        kit::retire(m_detailHint);
    }
    if (m_detail) {
        QStringList urls;
        // The field deals in addresses alone. Its callbacks hand addresses back, and the
        // dossier_album functions match them with the panel's items, so whatever else an item
        // holds stays with the panel.
        for (const CatDetailPhoto &p : items)
            urls << p.url;
        m_detail->setSettings(ImageUploadFieldSettings{
            .urls = urls,
            .onAdded = [guard](QString url) { return dossier_album::addDetailPhoto(guard, std::move(url)); },
            .onRemove = [guard](QString url) { async::detach(dossier_album::removeDetailPhoto(guard, std::move(url))); },
            .maxCount = 9,
            .onReorder = [guard](QStringList urls) {
                async::detach(dossier_album::reorderDetailPhotos(guard, std::move(urls)));
            },
            .queue = queueOf(m_panel)});
    }
}
