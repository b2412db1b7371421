/*
 * Keeps one document stored twice, in a local key-value box and as a draft on the service, and
 * reports its state through one status. A change only replaces m_pending, raises m_counter and
 * starts timers; when they fire, the document becomes JSON and is compared with the last stored
 * form. Service saves run one after another along m_chain, and m_counter tells a finished save
 * whether a newer change came in meanwhile. The draft id is part of the local key, so the key
 * changes when the service assigns one.
 */
#include "shared/core/gv4/export/gv_draft_store.h"

#include "shared/core/gv4/model/gv_json.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/core/storage/kv_box.h"
#include "shared/core/storage/storage_paths.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/data/services/growth/growth_video_v2_api_service.h"

#include <QDebug>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString kLivePrefix = QStringLiteral("gv4_draft:");
const QString kKeptPrefix = QStringLiteral("gv4_draft_kept:");

QString errorText(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const TransportError &t) {
        return t.text();
    } catch (const AppError &a) {
        return a.text();
    } catch (const std::exception &x) {
        return QString::fromUtf8(x.what());
    } catch (...) {
        return QStringLiteral("unknown");
    }
}

// The draft box: opened before every access; entries are ordered JSON text.
QCoro::Task<KvBox *> openBox()
{
    co_await StoragePaths::open(GvDraftStore::kBoxName);
    co_return StoragePaths::box(GvDraftStore::kBoxName);
}

QCoro::Task<std::optional<ojson::Map>> boxRead(QString key)
{
    KvBox *box = co_await openBox();
    const QJsonValue v = box->value(key);
    if (v.isString()) {
        const std::optional<ojson::Value> parsed = ojson::read(v.toString().toUtf8());
        if (parsed && parsed->isMap())
            co_return parsed->toMap();
        co_return std::nullopt;
    }
    if (v.isObject())
        co_return ojson::fromQt(v).toMap();
    co_return std::nullopt;
}

QCoro::Task<> boxWrite(QString key, ojson::Map entry)
{
    KvBox *box = co_await openBox();
    box->put(key, QString::fromUtf8(ojson::write(entry)));
}

QCoro::Task<> boxRemove(QString key)
{
    KvBox *box = co_await openBox();
    box->remove(key);
}

// Accepts an integer or a string of ASCII digits: " 42 " gives 42, while "-3" and a number too
// large for qint64 give nothing.
std::optional<qint64> intOf(const ojson::Value &v)
{
    if (v.isInt())
        return v.toInt();
    if (v.isString()) {
        static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
        const QString s = v.toString().trimmed();
        if (digits.match(s).hasMatch()) {
            bool ok = false;
            const qint64 n = s.toLongLong(&ok, 10);
            if (ok)
                return n;
        }
    }
    return std::nullopt;
}

ojson::Value orNull(const std::optional<qint64> &v)
{
    return v ? ojson::Value(*v) : ojson::Value();
}

} // namespace

GvDraftStore::GvDraftStore(GrowthVideoV2ApiService *api, Options o, QObject *parent)
    : QObject(parent), m_api(api), m_catId(o.catId), m_draftId(o.draftId), m_projectId(o.projectId),
      m_meta(std::move(o.meta)), m_timing(o.timing), m_now(std::move(o.nowMs))
{
    GvOneShotFactory make = o.timers ? o.timers : GvOneShotFactory(gvQtOneShot);
    m_localDebounce = make();
    m_localMax = make();
    m_serverDebounce = make();
    m_serverMax = make();
    m_retry = make();
    if (!m_now)
        m_now = [] { return Clock::instance().now().toMSecsSinceEpoch(); };
    if (o.saved)
        m_savedSnapshot = o.saved->toJson();
    // An already finished task, so the first save has a predecessor to wait for.
    m_chain = async::Shared<bool>([]() -> QCoro::Task<bool> { co_return true; }());
}

GvDraftStore::~GvDraftStore()
{
    dispose();
}

// The draft id wins over the project id. Cat 7 gives "gv4_draft:7:42" with draft 42,
// "gv4_draft:7:p9" with only project 9 and "gv4_draft:7:new" with neither.
QString GvDraftStore::keyOf(qint64 catId, std::optional<qint64> draftId, std::optional<qint64> projectId)
{
    QString rest;
    if (draftId)
        rest = QString::number(*draftId);
    else if (projectId)
        rest = u'p' + QString::number(*projectId);
    else
        rest = QStringLiteral("new");
    return kLivePrefix + QString::number(catId) + u':' + rest;
}

void GvDraftStore::set(GvSaveStatus s)
{
    if (m_disposed || m_status == s)
        return;
    m_status = s;
    Q_EMIT statusChanged(s);
}

void GvDraftStore::onChanged(const GvDoc &doc)
{
    if (m_disposed)
        return;
    // A C++ copy: it shares the editor's lists, no operation writes into a record's kept keys,
    // and the JSON form is made once, when the timers fire (a copy through it on every change
    // cost more than the change).
    m_pending = doc;
    ++m_counter;
    if (m_status != GvSaveStatus::offline)
        set(GvSaveStatus::saving);
    // The debounce restarts on each change, while the max timer runs on from the first one. With
    // changes every second the 1500 ms debounce never ends, so the write comes after 5000 ms.
    m_localDebounce->start(m_timing.localDebounceMs, [this] { fireLocal(); });
    if (!m_localMax->isActive())
        m_localMax->start(m_timing.localMaxMs, [this] { fireLocal(); });
    m_serverDebounce->start(m_timing.serverDebounceMs, [this] { fireServer(); });
    if (!m_serverMax->isActive())
        m_serverMax->start(m_timing.serverMaxMs, [this] { fireServer(); });
}

// Both timers stop whichever fired, so one burst gives one write and the next change opens a new
// window.
void GvDraftStore::fireLocal()
{
    m_localDebounce->stop();
    m_localMax->stop();
    async::detach(writeLocal());
}

void GvDraftStore::fireServer()
{
    m_serverDebounce->stop();
    m_serverMax->stop();
    async::detach(save());
}

void GvDraftStore::cancelTimers()
{
    m_localDebounce->stop();
    m_localMax->stop();
    m_serverDebounce->stop();
    m_serverMax->stop();
    m_retry->stop();
}

// Queues a save behind the one before it, and later calls behind this one. Two requests side by
// side could create two drafts while no id is known yet.
QCoro::Task<bool> GvDraftStore::save()
{
    const async::Shared<bool> previous = m_chain;
    m_chain = async::Shared<bool>(chained(previous));
    const async::Shared<bool> mine = m_chain;
    co_return co_await mine.wait();
}

QCoro::Task<bool> GvDraftStore::chained(async::Shared<bool> previous)
{
    QPointer<GvDraftStore> self(this);
    // Only the end of the earlier save matters here; its exception must not stop this one.
    try {
        (void)co_await previous.wait();
    } catch (...) {
    }
    if (!self)
        co_return false;
    QCoro::Task<bool> saving = saveOnce();
    co_return co_await std::move(saving);
}

// Saves what is pending when its turn comes, not when it was queued, so several queued saves can
// end in one request. True means the service holds the content or nothing was pending.
QCoro::Task<bool> GvDraftStore::saveOnce()
{
    QPointer<GvDraftStore> self(this);
    if (m_disposed)
        co_return false;
    if (!m_pending)
        co_return true;
    m_retry->stop();
    const qint64 a = m_counter;
    const ojson::Map snapshot = m_pending->toJson();
    if (m_savedSnapshot && gvJsonEquals(snapshot, *m_savedSnapshot)) {
        co_await dropLocal();
        if (self && m_counter == a)
            set(GvSaveStatus::saved);
        co_return true;
    }
    // The local copy goes first, so the content is still on disk if the request fails or the
    // program ends.
    co_await writeLocal();
    if (!self || m_disposed)
        co_return false;
    if (m_status != GvSaveStatus::offline)
        set(GvSaveStatus::saving);
    const std::optional<GvDraftMetaOf> meta = metaOf(*m_pending);
    // co_await is not allowed inside a catch handler, so the failure is stored and dealt with
    // after the block.
    std::exception_ptr failure;
    qint64 newId = 0;
    bool lost = false;
    try {
        QCoro::Task<qint64> putting = put(snapshot, meta);
        newId = co_await std::move(putting);
    } catch (const TransportError &e) {
        failure = std::current_exception();
        // A 404 counts as a lost draft only if an id was held. self is tested first because
        // m_draftId goes away with the store.
        lost = self && e.status() == 404 && m_draftId;
    } catch (...) {
        failure = std::current_exception();
    }
    if (lost) {
        // The service no longer knows the draft: save it as a new one.
        failure = nullptr;
        // put() reads m_draftId, so the second request goes out without an id. If that fails too,
        // the id stays empty and the local key falls back to its project or "new" form.
        m_draftId.reset();
        try {
            QCoro::Task<qint64> again = put(snapshot, meta);
            newId = co_await std::move(again);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return false;
    if (!failure) {
        if (m_disposed)
            co_return true;
        m_draftId = newId;
        m_savedSnapshot = snapshot;
        m_retryDelay.reset();
        // Without a newer change the local copy goes. Otherwise the newer document is written
        // under the key of the current id, and the status stays at saving because that change has
        // its own timer or queued save.
        if (m_counter == a) {
            co_await dropLocal();
            if (self)
                set(GvSaveStatus::saved);
        } else {
            co_await writeLocal();
            if (self)
                set(GvSaveStatus::saving);
        }
        co_return true;
    }
    if (m_disposed)
        co_return false;
    if (offline(failure)) {
        set(GvSaveStatus::offline);
        scheduleRetry();
    } else {
        qDebug().noquote() << QStringLiteral("[gv4] 草稿没存上:") + errorText(failure);
        set(GvSaveStatus::error);
        // A status of 500 or more is tried again by timer. After a 400, the next attempt waits for
        // a change or a flush().
        bool serverFault = false;
        try {
            std::rethrow_exception(failure);
        } catch (const TransportError &e) {
            serverFault = e.status().value_or(0) >= 500;
        } catch (...) {
        }
        if (serverFault)
            scheduleRetry();
    }
    co_return false;
}

// With the default timing the waits are 5, 10, 20, 40 and then 60 seconds, as 80 is capped; a save
// the service accepts starts the row over.
void GvDraftStore::scheduleRetry()
{
    m_retry->stop();
    const qint64 delay = m_retryDelay.value_or(m_timing.firstRetryMs);
    m_retryDelay = std::min(delay * 2, m_timing.longestRetryMs);
    m_retry->start(delay, [this] { async::detach(save()); });
}

// True when no response came back, except for a cancelled request or a bad certificate, which
// count as errors.
bool GvDraftStore::offline(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportError &e) {
        return !e.response() && e.kind() != TransportKind::Cancel && e.kind() != TransportKind::BadCertificate;
    } catch (...) {
        return false;
    }
}

QCoro::Task<qint64> GvDraftStore::put(ojson::Map snapshot, std::optional<GvDraftMetaOf> meta)
{
    GvDraftMeta m;
    if (meta) {
        m.title = meta->title;
        m.thumbUrl = meta->thumbUrl;
        m.durationMs = meta->durationMs;
    }
    GrowthVideoV2ApiService::SaveArgs args{m_draftId, m_projectId};
    QCoro::Task<GvDraftSaved> saving = m_api->saveDraft(m_catId, snapshot, m, args);
    const GvDraftSaved saved = co_await std::move(saving);
    co_return saved.draftId;
}

std::optional<GvDraftMetaOf> GvDraftStore::metaOf(const GvDoc &doc)
{
    if (!m_meta)
        return std::nullopt;
    GvDraftMetaOf raw;
    try {
        raw = m_meta(doc);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[gv4] 草稿摘要没取到:") + errorText(std::current_exception());
        return std::nullopt;
    }
    GvDraftMetaOf m;
    if (raw.title) {
        const QString t = text::trim(*raw.title);
        // The cut counts code points, not UTF-16 units, so a surrogate pair is not split.
        if (!t.isEmpty())
            m.title = text::codePoints(t) > 60 ? text::leftCodePoints(t, 60) : t;
    }
    if (raw.thumbUrl) {
        const QString u = text::trim(*raw.thumbUrl);
        if (u.startsWith(u"https://") || u.startsWith(u"http://"))
            m.thumbUrl = u;
    }
    // Held between zero and one hour: -5 becomes 0 and 4,000,000 becomes 3,600,000.
    m.durationMs = std::clamp<qint64>(raw.durationMs, 0, 3'600'000);
    return m;
}

// Members are read and set before the first await only, which lets dispose() start this from the
// destructor and leave it running. A failure is logged and does not stop the save to the service.
QCoro::Task<> GvDraftStore::writeLocal()
{
    QPointer<GvDraftStore> self(this);
    if (!m_pending)
        co_return;
    const QString k = key();
    const ojson::Map snapshot = m_pending->toJson();
    if (m_savedSnapshot && gvJsonEquals(snapshot, *m_savedSnapshot)) {
        co_await dropLocal();
        co_return;
    }
    // Same key and same content as the last write. A changed key alone does lead to a write, which
    // is how the entry follows a new draft id.
    if (m_lastLocalKey == k && m_lastLocalSnapshot && gvJsonEquals(snapshot, *m_lastLocalSnapshot))
        co_return;
    const std::optional<QString> previous = m_lastLocalKey;
    m_lastLocalKey = k;
    m_lastLocalSnapshot = snapshot;
    const ojson::Map entry{{QStringLiteral("v"), 1},
                           {QStringLiteral("cat_id"), m_catId},
                           {QStringLiteral("draft_id"), orNull(m_draftId)},
                           {QStringLiteral("project_id"), orNull(m_projectId)},
                           {QStringLiteral("at"), m_now()},
                           {QStringLiteral("doc"), ojson::deepCopy(snapshot)}};
    try {
        // The new entry is written before the old key is removed, so a failure between the two
        // leaves two copies instead of none.
        co_await boxWrite(k, entry);
        if (previous && *previous != k)
            co_await boxRemove(*previous);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[gv4] 本机底稿没写上:") + errorText(std::current_exception());
    }
}

// Removes by the remembered key, since key() may already contain a new draft id.
QCoro::Task<> GvDraftStore::dropLocal()
{
    const std::optional<QString> k = m_lastLocalKey;
    m_lastLocalKey.reset();
    m_lastLocalSnapshot.reset();
    if (!k)
        co_return;
    try {
        co_await boxRemove(*k);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[gv4] 本机底稿没删掉:") + errorText(std::current_exception());
    }
}

// An entry left by an earlier run is not in m_lastLocalKey, so key() is removed as well when the
// two differ. The local timers stop first, or they could write the entry again.
QCoro::Task<> GvDraftStore::clearLocal()
{
    m_localDebounce->stop();
    m_localMax->stop();
    const std::optional<QString> remembered = m_lastLocalKey;
    const QString current = key();
    co_await dropLocal();
    if (!remembered || *remembered != current) {
        try {
            co_await boxRemove(current);
        } catch (...) {
            qDebug().noquote() << QStringLiteral("[gv4] 本机底稿没删掉:") + errorText(std::current_exception());
        }
    }
}

// With draft 42 held, an entry with draft_id null or 42 passes and one with 41 does not; null is
// what a copy made before the first save carries. Without a draft id the project ids must be
// equal, and two missing ones count as equal.
bool GvDraftStore::usable(const ojson::Map &entry) const
{
    if (!entry.value(QStringLiteral("doc")).isMap())
        return false;
    if (!m_draftId)
        return intOf(entry.value(QStringLiteral("project_id"))) == m_projectId;
    const ojson::Value d = entry.value(QStringLiteral("draft_id"));
    return d.isNull() || intOf(d) == m_draftId;
}

QCoro::Task<std::optional<GvDoc>> GvDraftStore::localDraft()
{
    try {
        const std::optional<ojson::Map> entry = co_await boxRead(key());
        if (!entry || !usable(*entry))
            co_return std::nullopt;
        co_return GvDoc::fromJson(ojson::deepCopy(entry->value(QStringLiteral("doc"))).toMap());
    } catch (...) {
        qDebug().noquote() << QStringLiteral("[gv4] 本机底稿读不出来:") + errorText(std::current_exception());
        co_return std::nullopt;
    }
}

// Stores the document without waiting for the timers. The retry timer stops too, since save()
// takes its place.
QCoro::Task<bool> GvDraftStore::flush(GvDoc doc)
{
    QPointer<GvDraftStore> self(this);
    if (m_disposed)
        co_return false;
    m_pending = doc.copy();
    ++m_counter;
    cancelTimers();
    co_await writeLocal();
    if (!self)
        co_return false;
    QCoro::Task<bool> saving = save();
    co_return co_await std::move(saving);
}

// Unsaved changes go to the local box only; no request is sent. The write reads its members before
// this returns, as a QCoro task runs up to its first suspension when called.
void GvDraftStore::dispose()
{
    if (m_disposed)
        return;
    const bool localDue = m_localDebounce->isActive() || m_localMax->isActive();
    cancelTimers();
    if (localDue)
        async::detach(writeLocal());
    m_disposed = true;
}

// The live entry "gv4_draft:7:42" with at 1000 becomes "gv4_draft_kept:7:42:1000". It is written
// there before the live key is removed, so a failure in between loses nothing.
QCoro::Task<bool> GvDraftStore::keepLocalAside()
{
    const QString k = key();
    const std::optional<ojson::Map> entry = co_await boxRead(k);
    if (!entry)
        co_return false;
    const QString kept = kKeptPrefix + k.mid(kLivePrefix.size()) + u':'
        + QString::number(intOf(entry->value(QStringLiteral("at"))).value_or(0));
    co_await boxWrite(kept, *entry);
    co_await boxRemove(k);
    if (m_lastLocalKey == k) {
        m_lastLocalKey.reset();
        m_lastLocalSnapshot.reset();
    }
    co_return true;
}

QCoro::Task<QList<GvKeptDraft>> GvDraftStore::keptDrafts()
{
    KvBox *box = co_await openBox();
    // The closing colon keeps cat 7 from matching the keys of cat 71.
    const QString prefix = kKeptPrefix + QString::number(m_catId) + u':';
    QList<GvKeptDraft> out;
    for (const QString &k : box->all().keys()) {
        if (!k.startsWith(prefix))
            continue;
        const std::optional<ojson::Map> entry = co_await boxRead(k);
        if (!entry || !usable(*entry))
            continue;
        out.append(GvKeptDraft{k, intOf(entry->value(QStringLiteral("at"))).value_or(0),
                               GvDoc::fromJson(ojson::deepCopy(entry->value(QStringLiteral("doc"))).toMap())});
    }
    std::stable_sort(out.begin(), out.end(), [](const GvKeptDraft &a, const GvKeptDraft &b) { return a.at > b.at; });
    co_return out;
}

QCoro::Task<> GvDraftStore::dropKept(QString key)
{
    if (!key.startsWith(kKeptPrefix))
        co_return;
    co_await boxRemove(key);
}
