/*
 * Holds the state of one export and turns it to and from JSON, with counts and progress worked out
 * from the item list on each call. Items start from a plan entry or from stored JSON; their state,
 * ticket and received bytes are what the sums and progress read. Time left also needs history, so
 * sample must have run at least twice before eta can answer. Reading is lenient with most single
 * values, which fall back to defaults, and strict with lists, which throw when they are of another
 * kind. PendingReport gathers file keys by outcome, without repeats within a list.
 */
#include "shared/domain/media_wall/export_task.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/domain/common/json_read.h"
#include "shared/domain/media_wall/media_export_plan.h"

#include <QJsonArray>
#include <algorithm>
#include <cmath>

namespace {

std::optional<qint64> truncOf(const QJsonValue &v)
{
    if (!v.isDouble())
        return std::nullopt;
    const double d = std::trunc(v.toDouble());
    // The bound lies just under the 64-bit limit of about 9.22e18, because converting a double
    // beyond that limit to qint64 is undefined. In range, -3.7 becomes -3.
    if (!std::isfinite(d) || std::abs(d) > 9.2e18)
        return std::nullopt;
    return qint64(d);
}

qint64 intOr0(const QJsonValue &v)
{
    return truncOf(v).value_or(0);
}

QString textOf(const QJsonValue &v, const QString &fallback = {})
{
    return jsonread::textFormOrNone(v).value_or(fallback);
}

bool exactlyTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

bool trueUnlessFalse(const QJsonValue &v)
{
    // Missing, null and other kinds count as true, so an entry stored without the key keeps the
    // field's default of true.
    return !(v.isBool() && !v.toBool());
}

template <typename E> E clampedEnum(qint64 v, int last)
{
    // A stored number outside the enum is pulled to the nearest end: with last 5, 9 becomes 5 and
    // -1 becomes 0. The callers' `last` must follow the enum when enumerators are added.
    return E(std::clamp<qint64>(v, 0, last));
}

QStringList keysOf(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        jsonread::throwKind(QString::fromLatin1(key), v, "List");
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        const QString k = textOf(e, QStringLiteral("null"));
        if (!out.contains(k))
            out.append(k);
    }
    return out;
}

QString recordTypeOf(const MediaWallItem &item)
{
    QString t = item.record && item.record->type ? text::trim(*item.record->type) : QString();
    if (t.isEmpty() && item.source == QStringLiteral("album"))
        t = item.isVideo() ? QStringLiteral("视频集") : QStringLiteral("照片集");
    return t;
}

} // namespace

ExportItem ExportItem::fromPlan(const ExportPlanEntry &entry, bool lite)
{
    const MediaWallItem &w = entry.item;
    ExportItem i;
    i.key = w.key;
    i.isVideo = w.isVideo();
    i.thumbUrl = w.thumbUrl.isEmpty() ? w.url : w.thumbUrl;
    i.day = mediaexport::dayTextOf(w.date);
    i.dayNo = w.dayNo;
    i.recordType = recordTypeOf(w);
    i.weightG = w.weightG;
    i.note = w.record && w.record->note ? text::trim(*w.record->note) : QString();
    i.rawUrl = w.rawUrl;
    i.liteUrl = w.liteUrl;
    i.fileName = entry.fileName;
    i.relPath = entry.relPath;
    i.bytes = entry.bytes;
    i.lite = lite;
    return i;
}

ExportItem ExportItem::fromJson(const QJsonObject &m)
{
    const auto at = [&m](const char *k) { return m.value(QLatin1String(k)); };
    ExportItem i;
    i.key = textOf(at("key"));
    i.isVideo = exactlyTrue(at("v"));
    i.thumbUrl = textOf(at("th"));
    i.day = textOf(at("d"));
    i.dayNo = truncOf(at("dn"));
    i.recordType = textOf(at("rt"));
    i.weightG = truncOf(at("w"));
    i.note = textOf(at("nt"));
    i.rawUrl = textOf(at("rs"));
    i.liteUrl = textOf(at("ls"));
    i.fileName = textOf(at("n"));
    i.relPath = textOf(at("p"));
    i.url = textOf(at("u"));
    i.bytes = intOr0(at("b"));
    i.ticketId = intOr0(at("tk"));
    i.lite = exactlyTrue(at("l"));
    // States are stored as their enum number, so reordering ExportItemState would change the
    // meaning of exports already stored. The 5 is cancelled, the last enumerator.
    i.state = clampedEnum<ExportItemState>(intOr0(at("st")), 5);
    i.retryable = trueUnlessFalse(at("re"));
    i.error = jsonread::text(m, QStringLiteral("e"));
    i.existed = exactlyTrue(at("ex"));
    return i;
}

QJsonObject ExportItem::toJson() const
{
    // The received bytes and the progress are not stored, so a running item is written as pending
    // and does not come back as a download in flight.
    const ExportItemState stored = state == ExportItemState::running ? ExportItemState::pending : state;
    QJsonObject o{{"key", key}, {"v", isVideo},    {"th", thumbUrl}, {"d", day},      {"rt", recordType},
                  {"nt", note}, {"rs", rawUrl},    {"ls", liteUrl},  {"n", fileName}, {"p", relPath},
                  {"u", url},   {"b", bytes},      {"tk", ticketId}, {"l", lite},     {"st", int(stored)},
                  {"re", retryable}, {"ex", existed}};
    // Optional values are written only when set, so fromJson can tell a weight of 0 from no
    // weight.
    if (dayNo)
        o.insert(QStringLiteral("dn"), *dayNo);
    if (weightG)
        o.insert(QStringLiteral("w"), *weightG);
    if (error)
        o.insert(QStringLiteral("e"), *error);
    return o;
}

QString ExportItem::monthFolder() const
{
    return day.size() < 7 ? QString() : day.left(7);
}

bool ExportItem::settled() const
{
    switch (state) {
    case ExportItemState::done:
    case ExportItemState::skipped:
    case ExportItemState::cancelled:
        return true;
    case ExportItemState::failed:
        // A failed file that may be retried is still open work, so it is not settled.
        return !retryable;
    default:
        return false;
    }
}

// State, pause and creation time are not arguments: a new task is running, has no pause reason and
// is created now.
ExportTask::ExportTask(QString id_, qint64 merchantId_, qint64 catId_, QString catName_, QString quality_,
                       QString root_, bool byMonth_, bool manifest_, bool overwrite_, qint64 ticketMaxBytes_,
                       QList<ExportItem> items_, QMap<qint64, qint64> tickets_)
    : id(std::move(id_)), merchantId(merchantId_), catId(catId_), catName(std::move(catName_)),
      quality(std::move(quality_)), root(std::move(root_)), byMonth(byMonth_), manifest(manifest_),
      overwrite(overwrite_), ticketMaxBytes(ticketMaxBytes_), items(std::move(items_)), tickets(std::move(tickets_))
{
}

ExportTask ExportTask::fromJson(const QJsonObject &m, int *skippedItems)
{
    const auto at = [&m](const char *k) { return m.value(QLatin1String(k)); };
    ExportTask t;
    t.id = textOf(at("id"));
    t.merchantId = intOr0(at("m"));
    t.catId = intOr0(at("cat"));
    t.catName = textOf(at("cn"));
    t.quality = textOf(at("q"), QStringLiteral("raw"));
    t.root = textOf(at("root"));
    t.byMonth = trueUnlessFalse(at("bm"));
    t.manifest = trueUnlessFalse(at("csv"));
    t.overwrite = exactlyTrue(at("ow"));
    t.ticketMaxBytes = intOr0(at("tmax"));
    const QJsonValue items = at("items");
    // A missing or null list means no items. Another kind gives up the whole task, while a broken
    // single item below costs only itself.
    if (!items.isUndefined() && !items.isNull() && !items.isArray())
        jsonread::throwKind(QStringLiteral("items"), items, "List");
    int skipped = 0;
    for (const QJsonValue &v : items.toArray()) {
        if (!v.isObject()) {
            ++skipped;
            continue;
        }
        try {
            t.items.append(ExportItem::fromJson(v.toObject()));
        } catch (const JsonTypeError &) {
            ++skipped; // one broken file does not cost the others
        }
    }
    if (skippedItems)
        *skippedItems = skipped;
    const QJsonObject tickets = at("tickets").toObject();
    for (auto it = tickets.begin(); it != tickets.end(); ++it) {
        bool ok = false;
        const qint64 id = it.key().toLongLong(&ok, 10);
        // Ticket ids were written as decimal text because JSON object keys are strings. A key that
        // does not parse is filed under 0.
        t.tickets.insert(ok ? id : 0, intOr0(it.value()));
    }
    t.state = clampedEnum<ExportTaskState>(intOr0(at("state")), 3);
    t.pause = clampedEnum<ExportPause>(intOr0(at("pause")), 3);
    t.createdAt = QDateTime::fromMSecsSinceEpoch(intOr0(at("created")));
    t.notified = exactlyTrue(at("nf"));
    return t;
}

QJsonObject ExportTask::toJson() const
{
    QJsonArray list;
    for (const ExportItem &i : items)
        list.append(i.toJson());
    QJsonObject ticketMap;
    for (auto it = tickets.cbegin(); it != tickets.cend(); ++it)
        ticketMap.insert(QString::number(it.key()), it.value());
    return QJsonObject{{"id", id},
                       {"m", merchantId},
                       {"cat", catId},
                       {"cn", catName},
                       {"q", quality},
                       {"root", root},
                       {"bm", byMonth},
                       {"csv", manifest},
                       {"ow", overwrite},
                       {"tmax", ticketMaxBytes},
                       {"items", list},
                       {"tickets", ticketMap},
                       {"state", int(state)},
                       {"pause", int(pause)},
                       {"created", createdAt.toMSecsSinceEpoch()},
                       {"nf", notified}};
}

namespace {
template <typename Pred> int countOf(const QList<ExportItem> &items, Pred &&p)
{
    return int(std::count_if(items.cbegin(), items.cend(), p));
}
} // namespace

int ExportTask::pendingCount() const
{
    return countOf(items, [](const ExportItem &i) {
        return i.state == ExportItemState::pending || i.state == ExportItemState::running;
    });
}

int ExportTask::retryableFailed() const
{
    return countOf(items, [](const ExportItem &i) { return i.state == ExportItemState::failed && i.retryable; });
}

int ExportTask::doneCount() const
{
    return countOf(items, [](const ExportItem &i) { return i.state == ExportItemState::done; });
}

int ExportTask::failedCount() const
{
    return countOf(items, [](const ExportItem &i) { return i.state == ExportItemState::failed; });
}

int ExportTask::skippedCount() const
{
    return countOf(items, [](const ExportItem &i) { return i.state == ExportItemState::skipped; });
}

int ExportTask::settledCount() const
{
    return countOf(items, [](const ExportItem &i) { return i.settled(); });
}

bool ExportTask::unfinished() const
{
    // hasWork alone is not enough, because a done or cancelled task may still hold retryable
    // failures.
    const bool live = state == ExportTaskState::running || state == ExportTaskState::paused;
    return live && hasWork();
}

qint64 ExportTask::bytesTotal() const
{
    qint64 sum = 0;
    for (const ExportItem &i : items) {
        // Items without a ticket and files marked as existed are left out. bytesDone must leave
        // out the same items, or progress would divide sums over different files.
        if (i.ticketId >= 1 && !i.existed)
            sum += i.bytes;
    }
    return sum;
}

qint64 ExportTask::bytesDone() const
{
    qint64 sum = 0;
    for (const ExportItem &i : items) {
        if (i.ticketId < 1 || i.existed)
            continue;
        if (i.state == ExportItemState::done)
            sum += i.bytes;
        else if (i.state == ExportItemState::running)
            sum += i.received;
    }
    return sum;
}

double ExportTask::progress() const
{
    // With items of 100, 200 and 300 bytes, the first done and the second at 50 received, this is
    // 150 / 600 = 0.25. The clamp covers received bytes beyond the expected size.
    const qint64 total = bytesTotal();
    if (total > 0)
        return std::clamp(double(bytesDone()) / double(total), 0.0, 1.0);
    // Without bytes to measure, an empty task is complete and another goes by its settled items: 3
    // of 4 gives 0.75.
    if (items.isEmpty())
        return 1;
    return double(settledCount()) / double(items.size());
}

void ExportTask::sample(qint64 nowMs)
{
    samples.append({nowMs, bytesDone()});
    // Keeps about ten seconds of history, so the speed follows the recent rate. With samples at 0,
    // 4000 and 9000 and now at 12000, the one at 0 is dropped. Two stay in any case, since eta
    // needs a pair even when samples are far apart.
    while (samples.size() > 2 && nowMs - samples.first().first > 10'000)
        samples.removeFirst();
}

std::optional<qint64> ExportTask::eta() const
{
    if (state != ExportTaskState::running || samples.size() < 2)
        return std::nullopt;
    const auto &first = samples.first();
    const auto &last = samples.last();
    const qint64 span = last.first - first.first;
    // A short span or no growth gives no usable speed, and the growth test keeps perMs above 0 for
    // the division below. bytesDone can also fall, for example when a running item fails.
    if (span < 1500 || last.second <= first.second)
        return std::nullopt;
    const qint64 remaining = bytesTotal() - bytesDone();
    if (remaining < 1)
        return 0;
    // 8,000,000 bytes in 4000 ms is 2000 bytes per ms, so 30,000,000 bytes remaining give 15,000
    // ms.
    const double perMs = double(last.second - first.second) / double(span);
    return qint64(std::llround(double(remaining) / perMs));
}

void PendingReport::add(QStringList PendingReport::*set, const QString &key)
{
    // `set` picks one of the four lists. The key is checked against that list alone, so it may
    // stand in another one too.
    QStringList &list = this->*set;
    if (!list.contains(key))
        list.append(key);
}

void PendingReport::merge(const PendingReport &other)
{
    // merchantId is left as it is, so the caller must join reports of the same merchant. Merging
    // the same report twice adds nothing.
    for (const QString &k : other.done)
        add(&PendingReport::done, k);
    for (const QString &k : other.failed)
        add(&PendingReport::failed, k);
    for (const QString &k : other.cancelled)
        add(&PendingReport::cancelled, k);
    for (const QString &k : other.skipped)
        add(&PendingReport::skipped, k);
}

PendingReport PendingReport::fromJson(const QJsonObject &m)
{
    PendingReport r;
    r.merchantId = intOr0(m.value(QLatin1String("m")));
    r.done = keysOf(m, "d");
    r.failed = keysOf(m, "f");
    r.cancelled = keysOf(m, "c");
    r.skipped = keysOf(m, "s");
    return r;
}

QJsonObject PendingReport::toJson() const
{
    return QJsonObject{{"m", merchantId},
                       {"d", QJsonArray::fromStringList(done)},
                       {"f", QJsonArray::fromStringList(failed)},
                       {"c", QJsonArray::fromStringList(cancelled)},
                       {"s", QJsonArray::fromStringList(skipped)}};
}
