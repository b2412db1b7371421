/*
 * Turns the service's JSON maps into retouch records and converts the enumerations to and from
 * their wire texts. A fromJson fetches its fields through at() and passes them to the single-value
 * readers, which supply the defaults; nested records are built the same way, from a batch down to
 * its jobs and their variants. The enum conversions in both directions share the name tables
 * below, indexed by enumerator value. Nothing is kept between calls but two constant lists, built
 * on first use.
 */
#include "shared/domain/retouch/retouch.h"

#include "shared/core/json/json_value.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

namespace {

// Uses the enumerator's number as the index into its name table, so RetouchTask::bgReplace (7)
// gives "bg_replace".
template <typename E, std::size_t N> QString wireOf(const std::array<const char *, N> &names, E v)
{
    const auto i = std::size_t(v);
    // A value cast from outside the enum gives an empty text instead of a read past the table; a
    // negative one wraps to a huge index and fails the same test.
    return i < N ? QString::fromLatin1(names[i]) : QString();
}

// The reverse of wireOf: finds the text in the table and casts its position back to the enum. The
// match is exact and case-sensitive, and none stands for both an absent value and an unknown text,
// so callers can't tell these apart.
template <typename E, std::size_t N> std::optional<E> lookup(const std::array<const char *, N> &names, const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    // Numbers and other non-strings are compared by their text form, so they simply fail to match
    // rather than needing a type check of their own.
    const QString t = v.isString() ? v.toString() : json::textForm(v);
    for (std::size_t i = 0; i < N; ++i)
        if (t == QLatin1String(names[i]))
            return E(i);
    return std::nullopt;
}

// In all the tables from here to kKinds an entry's position is its enumerator's number. Add,
// remove or move a name together with its enumerator in the header: a change on one side alone
// shifts the later names onto the wrong members, in wire() and in parsing alike, and still
// compiles.
constexpr std::array<const char *, 4> kPlans{"sale", "scene", "custom", "cutout"};
constexpr std::array<const char *, 10> kTasks{"enhance",     "quality",   "style_tone", "eye_clean",  "eye_light",
                                              "ear_furnish", "stray_fur", "bg_replace", "bg_blur",    "declutter"};
constexpr std::array<const char *, 4> kTones{"cream", "japan", "film", "fresh"};
constexpr std::array<const char *, 6> kStatuses{"queued", "running", "done", "partial", "failed", "canceled"};
constexpr std::array<const char *, 9> kStages{"queued",  "analyze", "light", "clean", "detail",
                                              "matting", "compose", "check", "done"};
constexpr std::array<const char *, 3> kAngles{"eye", "top", "close"};
constexpr std::array<const char *, 4> kKinds{"studio", "stage", "scene", "plain"};

// Keeps the order and the duplicates of the received list and drops texts the table lacks:
// ["enhance", "foo", "enhance"] gives enhance twice.
template <typename E, std::size_t N> QList<E> enumList(const std::array<const char *, N> &names, const QJsonValue &v)
{
    QList<E> out;
    for (const QString &t : retouch::readTextList(v))
        if (const auto e = lookup<E>(names, QJsonValue(t)))
            out.append(*e);
    return out;
}

// A missing key comes back as an undefined QJsonValue, not an error, which is what lets the
// readers handle missing fields without a contains() check.
QJsonValue at(const QJsonObject &m, const char *key)
{
    return m.value(QLatin1String(key));
}

} // namespace

namespace retouch {

QString wire(RetouchPlan v) { return wireOf(kPlans, v); }
QString wire(RetouchTask v) { return wireOf(kTasks, v); }
QString wire(RetouchStyleTone v) { return wireOf(kTones, v); }
QString wire(RetouchJobStatus v) { return wireOf(kStatuses, v); }
QString wire(RetouchStage v) { return wireOf(kStages, v); }
QString wire(RetouchAngle v) { return wireOf(kAngles, v); }
QString wire(RetouchBackdropKind v) { return wireOf(kKinds, v); }

// The fallback covers unknown texts as well as absent values, so a plan this table doesn't list is
// read as sale.
RetouchPlan parsePlan(const QJsonValue &v) { return lookup<RetouchPlan>(kPlans, v).value_or(RetouchPlan::sale); }
std::optional<RetouchTask> parseTask(const QJsonValue &v) { return lookup<RetouchTask>(kTasks, v); }
// Falling back to queued means a job with an unrecognised status counts as active in isActive().
RetouchJobStatus parseStatus(const QJsonValue &v)
{
    return lookup<RetouchJobStatus>(kStatuses, v).value_or(RetouchJobStatus::queued);
}
std::optional<RetouchStage> parseStage(const QJsonValue &v) { return lookup<RetouchStage>(kStages, v); }
std::optional<RetouchAngle> parseAngle(const QJsonValue &v) { return lookup<RetouchAngle>(kAngles, v); }
RetouchBackdropKind parseBackdropKind(const QJsonValue &v)
{
    return lookup<RetouchBackdropKind>(kKinds, v).value_or(RetouchBackdropKind::plain);
}

const QList<RetouchTask> &allTasks()
{
    // Built once, on the first call, and then shared; callers get a reference that stays valid.
    // The order is that of kTasks, so a name added there appears here without further change.
    static const QList<RetouchTask> all = [] {
        QList<RetouchTask> l;
        for (std::size_t i = 0; i < kTasks.size(); ++i)
            l.append(RetouchTask(i));
        return l;
    }();
    return all;
}

bool isActive(RetouchJobStatus s)
{
    return s == RetouchJobStatus::queued || s == RetouchJobStatus::running;
}

// A partial result counts as made, which is how RetouchBatch::fromJson counts it when the service
// sends no "done" figure.
bool isMade(RetouchJobStatus s)
{
    return s == RetouchJobStatus::done || s == RetouchJobStatus::partial;
}

std::optional<qint64> readOptInt(const QJsonValue &v)
{
    return jsonread::lenientInteger(v);
}

qint64 readInt(const QJsonValue &v, qint64 fallback)
{
    return readOptInt(v).value_or(fallback);
}

// The fallback replaces only an absent value. An empty string was sent on purpose as far as this
// reader knows and is returned empty; use readOptText where empty should mean none.
QString readText(const QJsonValue &v, const QString &fallback)
{
    if (json::isAbsent(v))
        return fallback;
    return v.isString() ? v.toString() : json::textForm(v);
}

// Folds absent and empty into none, so a field filled from here holds a non-empty text whenever it
// is set.
std::optional<QString> readOptText(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    QString t = readText(v);
    if (t.isEmpty())
        return std::nullopt;
    return t;
}

// The fallback applies only to types other than bool, number and string. A string is true just for
// "true" or "1", case-sensitive, so "yes" or "TRUE" gives false even with a true fallback.
bool readFlag(const QJsonValue &v, bool fallback)
{
    if (v.isBool())
        return v.toBool();
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString())
        return v.toString() == QLatin1String("true") || v.toString() == QLatin1String("1");
    return fallback;
}

// A value that isn't an array gives an empty list, not a list of one. Absent and empty elements
// are dropped, so positions in the result need not match those in the array; numbers are kept in
// their text form.
QStringList readTextList(const QJsonValue &v)
{
    QStringList out;
    if (!v.isArray())
        return out;
    for (const QJsonValue &e : v.toArray()) {
        if (json::isAbsent(e))
            continue;
        QString t = readText(e);
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

// Reads milliseconds since the epoch into a local-time QDateTime. Zero and negative readings mean
// no time, so a 0 doesn't show up as a date in 1970.
std::optional<QDateTime> readTime(const QJsonValue &v)
{
    const auto ms = readOptInt(v);
    if (!ms || *ms <= 0)
        return std::nullopt;
    QDateTime t = QDateTime::fromMSecsSinceEpoch(*ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

} // namespace retouch

using namespace retouch;

RetouchVariant RetouchVariant::fromJson(const QJsonObject &m)
{
    RetouchVariant v;
    v.id = readInt(at(m, "id"));
    v.backdrop = readText(at(m, "backdrop"), QStringLiteral("plain"));
    v.kind = parseBackdropKind(at(m, "kind"));
    // Stays none for an unknown angle, while RetouchAnalysis::fromJson settles on eye level for
    // the same field.
    v.angle = parseAngle(at(m, "angle"));
    v.name = readText(at(m, "name"));
    v.url = readText(at(m, "url"));
    v.aigc = readFlag(at(m, "aigc"));
    v.recommended = readFlag(at(m, "recommended"));
    v.sort = readInt(at(m, "sort"));
    v.adopted = readTextList(at(m, "adopted"));
    return v;
}

RetouchAnalysis RetouchAnalysis::fromJson(const QJsonObject &m)
{
    RetouchAnalysis a;
    a.angle = parseAngle(at(m, "angle")).value_or(RetouchAngle::eye);
    a.faces = readFlag(at(m, "faces"));
    // A photo counts as showing one pet unless the service gives a figure; a 0 it sends is kept.
    a.pets = readInt(at(m, "pets"), 1);
    a.edgeQuality = readText(at(m, "edge_quality"), QStringLiteral("good"));
    return a;
}

RetouchError RetouchError::fromJson(const QJsonObject &m)
{
    RetouchError e;
    e.code = readText(at(m, "code"), QStringLiteral("engine_failed"));
    return e;
}

RetouchSkipped RetouchSkipped::fromJson(const QJsonObject &m)
{
    RetouchSkipped s;
    // The same value is read twice: an unknown task leaves this none while taskKey still holds the
    // received text, so the entry isn't lost.
    s.task = parseTask(at(m, "task"));
    s.taskKey = readText(at(m, "task"));
    s.reason = readText(at(m, "reason"));
    return s;
}

RetouchCatBrief RetouchCatBrief::fromJson(const QJsonObject &m)
{
    return RetouchCatBrief{readText(at(m, "name"))};
}

RetouchJob RetouchJob::fromJson(const QJsonObject &m)
{
    RetouchJob j;
    for (const QJsonObject &e : json::mapElements(at(m, "variants")))
        j.variants.append(RetouchVariant::fromJson(e));
    // Stable, so variants with equal sort values keep the order in which the service sent them.
    std::stable_sort(j.variants.begin(), j.variants.end(),
                     [](const RetouchVariant &a, const RetouchVariant &b) { return a.sort < b.sort; });
    j.id = readInt(at(m, "id"));
    j.catId = readOptInt(at(m, "cat_id"));
    j.batchId = readOptText(at(m, "batch_id"));
    // Tested as an object first so that a null or malformed "cat" leaves the optional unset,
    // instead of holding a brief with an empty name. "analysis" and "error" follow the same rule.
    if (at(m, "cat").isObject())
        j.cat = RetouchCatBrief::fromJson(at(m, "cat").toObject());
    j.scene = readText(at(m, "scene"), QStringLiteral("viewer"));
    j.plan = parsePlan(at(m, "plan"));
    j.tasks = enumList<RetouchTask>(kTasks, at(m, "tasks"));
    j.sourceUrl = readText(at(m, "source_url"));
    j.status = parseStatus(at(m, "status"));
    j.stage = parseStage(at(m, "stage"));
    j.stages = enumList<RetouchStage>(kStages, at(m, "stages"));
    j.queueAhead = readInt(at(m, "queue_ahead"));
    j.etaSeconds = readOptInt(at(m, "eta_seconds"));
    if (at(m, "analysis").isObject())
        j.analysis = RetouchAnalysis::fromJson(at(m, "analysis").toObject());
    j.cutoutUrl = readOptText(at(m, "cutout_url"));
    j.applied = enumList<RetouchTask>(kTasks, at(m, "applied"));
    for (const QJsonObject &e : json::mapElements(at(m, "skipped")))
        j.skipped.append(RetouchSkipped::fromJson(e));
    j.notes = readTextList(at(m, "notes"));
    if (at(m, "error").isObject())
        j.error = RetouchError::fromJson(at(m, "error").toObject());
    j.seen = readFlag(at(m, "seen"));
    j.createdAt = readTime(at(m, "created_at"));
    j.finishedAt = readTime(at(m, "finished_at"));
    return j;
}

// An argument left as none keeps the current value. A given variant list isn't sorted here, which
// is why primaryVariant() can't rely on the order fromJson set up.
RetouchJob RetouchJob::copyWith(std::optional<bool> seenFlag, std::optional<QList<RetouchVariant>> newVariants) const
{
    RetouchJob c = *this;
    if (seenFlag)
        c.seen = *seenFlag;
    if (newVariants)
        c.variants = std::move(*newVariants);
    return c;
}

std::optional<RetouchVariant> RetouchJob::primaryVariant() const
{
    if (variants.isEmpty())
        return std::nullopt;
    // Sorts a copy, as the method is const and the list may have come through copyWith. With sort
    // values 3 (recommended), 1 and 2 (recommended) the result is the one at 2; with none
    // recommended it is the one at 1.
    QList<RetouchVariant> sorted = variants;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RetouchVariant &a, const RetouchVariant &b) { return a.sort < b.sort; });
    for (const RetouchVariant &v : sorted)
        if (v.recommended)
            return v;
    return sorted.first();
}

RetouchBatch RetouchBatch::fromJson(const QJsonObject &m)
{
    RetouchBatch b;
    b.batchId = readText(at(m, "batch_id"));
    for (const QJsonObject &e : json::mapElements(at(m, "jobs")))
        b.jobs.append(RetouchJob::fromJson(e));
    // Own counts, used only for figures the service leaves out. Jobs done, partial and failed give
    // made 2, failed 1 and a total of 3, so finished() holds (2 + 1 >= 3).
    qint64 made = 0, failed = 0;
    for (const RetouchJob &j : b.jobs) {
        made += isMade(j.status) ? 1 : 0;
        failed += j.status == RetouchJobStatus::failed ? 1 : 0;
    }
    // A figure that is present wins even when it differs from the jobs listed, and a sent 0 is not
    // replaced by the count.
    b.total = readOptInt(at(m, "total")).value_or(b.jobs.size());
    b.done = readOptInt(at(m, "done")).value_or(made);
    b.failed = readOptInt(at(m, "failed")).value_or(failed);
    for (const QJsonObject &e : json::mapElements(at(m, "skipped")))
        b.skipped.append({readInt(e.value(QLatin1String("cat_id"))), readText(e.value(QLatin1String("reason")))});
    return b;
}

RetouchAdoption RetouchAdoption::fromJson(const QJsonObject &m)
{
    RetouchAdoption a;
    a.adoptionId = readInt(at(m, "adoption_id"));
    // The cat's id sits inside the nested "cat" map, not at the top level as in a job.
    if (at(m, "cat").isObject())
        a.catId = readOptInt(at(m, "cat").toObject().value(QLatin1String("id")));
    return a;
}

RetouchExport RetouchExport::fromJson(const QJsonObject &m)
{
    RetouchExport e;
    e.url = readText(at(m, "url"));
    e.filenameHint = readText(at(m, "filename_hint"), QStringLiteral("retouch"));
    return e;
}

RetouchBackdrop RetouchBackdrop::fromJson(const QJsonObject &m)
{
    RetouchBackdrop b;
    b.id = readText(at(m, "id"));
    b.kind = parseBackdropKind(at(m, "kind"));
    b.name = readText(at(m, "name"));
    const QList<RetouchAngle> angles = enumList<RetouchAngle>(kAngles, at(m, "angles"));
    // An empty list, or one with only unknown angles, keeps the default of all three, so the
    // backdrop offers every angle; ["top", "side"] narrows it to top alone.
    if (!angles.isEmpty())
        b.angles = angles;
    b.thumbUrl = readOptText(at(m, "thumb_url"));
    b.swatch = readTextList(at(m, "swatch"));
    return b;
}

// The entries leave angles and thumbUrl at their defaults: all three angles, and no thumbnail, so
// the two swatch colours (top, then bottom) are what there is to draw. The kind is passed
// separately and not derived from the id's prefix, so keep the two in step when adding one.
const QList<RetouchBackdrop> &RetouchBackdrop::builtIn()
{
    static const QList<RetouchBackdrop> list = [] {
        const auto b = [](const char *id, RetouchBackdropKind kind, const QString &name, const char *top,
                          const char *bottom) {
            RetouchBackdrop r;
            r.id = QString::fromLatin1(id);
            r.kind = kind;
            r.name = name;
            r.swatch = {QString::fromLatin1(top), QString::fromLatin1(bottom)};
            return r;
        };
        using K = RetouchBackdropKind;
        return QList<RetouchBackdrop>{
            b("studio:paper", K::studio, QStringLiteral("纸白"), "#EFEFEC", "#E2E1DD"),
            b("studio:mist", K::studio, QStringLiteral("雾灰"), "#D3D4D2", "#C1C2C0"),
            b("studio:ink", K::studio, QStringLiteral("墨色"), "#2A2B2E", "#1B1C1E"),
            b("studio:blue", K::studio, QStringLiteral("雾霭蓝"), "#B6BEC9", "#A2AAB5"),
            b("studio:sage", K::studio, QStringLiteral("鼠尾草"), "#B5BFB0", "#A1AB9C"),
            b("studio:mauve", K::studio, QStringLiteral("藕荷"), "#C4BCC7", "#B0A8B3"),
            b("stage:velvet", K::stage, QStringLiteral("墨色丝绒台布"), "#2E2E31", "#1E1E21"),
            b("stage:marble", K::stage, QStringLiteral("白色大理石台面"), "#F1F0ED", "#D9D7D2"),
            b("stage:white", K::stage, QStringLiteral("纸白台面"), "#F6F6F4", "#E5E4E0"),
            b("stage:linen", K::stage, QStringLiteral("浅灰亚麻台布"), "#D8D7D3", "#C5C3BE"),
            b("stage:slate", K::stage, QStringLiteral("雾蓝台面"), "#B8C0CA", "#9AA3AE"),
            b("stage:walnut", K::stage, QStringLiteral("胡桃木台面"), "#6A5444", "#4A3B30"),
        };
    }();
    return list;
}
