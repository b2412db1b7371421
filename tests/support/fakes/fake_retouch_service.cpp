/*
 * Answers the retouch API on a loopback server from state held in memory. The constructor
 * registers one handler for each route, and these read and change the same public `jobs` and
 * `batches` that tests edit directly. A job starts in addJob(), moves through setStatus() or
 * step(), and gets its variants in finish(), after which adopt, export and undo find a variant by
 * its id through markAdopted(). Batches hold copies of their jobs, so refreshBatchCounts() has to
 * bring them up to date before a batch is read. Optional callbacks let a register of cats supply
 * pictures and take part in adoptions; without them fixed sample answers are given.
 */
#include "tests/support/fakes/fake_retouch_service.h"

#include "tests/support/net/loopback_server.h"

#include <QDateTime>
#include <algorithm>
#include <QJsonDocument>

namespace mewstead::test {

namespace {
QJsonObject bodyOf(const RecordedRequest &r)
{
    // A body that is not a JSON object gives an empty one, so handlers see its fields as undefined
    // rather than failing.
    return QJsonDocument::fromJson(r.body).object();
}

Answer notFound()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("没有这条记录")}}, 404);
}

qint64 idOf(const QString &text)
{
    // Text that is not a number gives 0, which then normally fails the lookup, as counted job ids
    // start at 100.
    return text.toLongLong();
}

// An adoption can be undone for ten minutes.
constexpr qint64 kUndoMs = 10 * 60 * 1000;
// Why an adoption for a cat the register no longer has is refused.
const QString kCatGone = QStringLiteral("档案里没有这只宠物");
} // namespace

// Uses three consecutive ids from `firstId`: 1000 gives 1000, 1001 and 1002. finish() moves its
// variant counter by the same three, so change both together. Only the second is recommended, and
// only the "stage" kind is marked `aigc`.
QJsonArray FakeRetouchService::sampleVariants(qint64 jobId, const QString &imageBase, qint64 firstId)
{
    const auto v = [&](qint64 id, const char *backdrop, const char *kind, const QString &name, int sort, bool rec) {
        return QJsonObject{{"id", id},
                           {"job_id", jobId},
                           {"backdrop", QString::fromLatin1(backdrop)},
                           {"kind", QString::fromLatin1(kind)},
                           {"angle", "eye"},
                           {"name", name},
                           {"url", QStringLiteral("%1/retouch/%2_%3.jpg").arg(imageBase).arg(jobId).arg(id)},
                           {"aigc", QString::fromLatin1(kind) == QLatin1String("stage")},
                           {"recommended", rec},
                           {"sort", sort},
                           {"adopted", QJsonArray{}}};
    };
    return QJsonArray{v(firstId, "studio:paper", "studio", QStringLiteral("纸白"), 1, false),
                      v(firstId + 1, "studio:mist", "studio", QStringLiteral("雾灰"), 2, true),
                      v(firstId + 2, "stage:velvet", "stage", QStringLiteral("墨色丝绒台布"), 3, false)};
}

// Tasks sent with the job win over its plan. A missing or unknown plan falls through to the same
// list as "sale".
QJsonArray FakeRetouchService::appliedOf(const QJsonObject &job)
{
    const QJsonArray tasks = job.value("tasks").toArray();
    if (!tasks.isEmpty())
        return tasks;
    const QString plan = job.value("plan").toString();
    if (plan == QLatin1String("scene"))
        return QJsonArray{"enhance", "bg_blur"};
    if (plan == QLatin1String("cutout"))
        return QJsonArray{"bg_replace"};
    return QJsonArray{"enhance", "eye_clean", "bg_replace"};
}

// The handlers capture `this`, so this object must still exist whenever the server runs one of
// them.
FakeRetouchService::FakeRetouchService(LoopbackServer &server, QString imageBase)
    : m_imageBase(std::move(imageBase))
{
    const QString base = QStringLiteral("/api/admin/retouch");
    server.on("GET", base + QStringLiteral("/active"), [this](const RecordedRequest &) {
        QJsonArray items;
        if (activeFromJobs) {
            QList<qint64> ids = jobs.keys();
            // QHash has no fixed order, so the ids are sorted to make the answer repeatable,
            // lowest id first.
            std::sort(ids.begin(), ids.end());
            for (qint64 id : std::as_const(ids)) {
                const QString s = jobs.value(id).value("status").toString();
                if (s == QLatin1String("queued") || s == QLatin1String("running"))
                    items.append(jobs.value(id));
            }
        }
        for (qint64 id : std::as_const(active))
            if (jobs.contains(id))
                items.append(jobs.value(id));
        return Answer::json(QJsonObject{{"items", items}});
    });
    server.on("GET", base + QStringLiteral("/backdrops"),
              [this](const RecordedRequest &) { return Answer::json(QJsonObject{{"items", backdrops}}); });
    server.on("GET", base + QStringLiteral("/jobs/*"), [this](const RecordedRequest &r) {
        const qint64 id = idOf(r.rest);
        if (!jobs.contains(id))
            return notFound();
        // The step comes before the answer, so the first read of a queued job already shows it
        // running at "analyze", the second shows "check" and the third shows it done.
        if (autoAdvance)
            step(id);
        return Answer::json(jobs.value(id));
    });
    server.on("GET", base + QStringLiteral("/batch/*"), [this](const RecordedRequest &r) {
        if (!batches.contains(r.rest))
            return notFound();
        if (autoAdvance) {
            const QJsonArray js = batches.value(r.rest).value("jobs").toArray();
            for (const QJsonValue &j : js)
                step(j.toObject().value("id").toInteger());
        }
        // Needed without autoAdvance as well: tests change `jobs` through setStatus() or finish(),
        // and the copies inside the batch do not follow by themselves.
        refreshBatchCounts(r.rest);
        return Answer::json(batches.value(r.rest));
    });

    server.on("POST", base + QStringLiteral("/jobs"), [this](const RecordedRequest &r) {
        ++m_writes;
        // Kept before the scripted refusals are tried, so createdBodies() also holds the creates
        // that were turned down.
        m_createBodies.append(bodyOf(r));
        if (busyNext) {
            QJsonObject b{{"code", "RETOUCH_BUSY"}};
            // The id goes out as a string, so 42 is sent as "42". The refusal is used up by one
            // request; if createFailsWith is set too, it stays for the create after this one.
            if (*busyNext > 0)
                b.insert("job_id", QString::number(*busyNext));
            busyNext.reset();
            return Answer::json(b, 409);
        }
        if (createFailsWith) {
            const QString m = *createFailsWith;
            createFailsWith.reset();
            return Answer::json(QJsonObject{{"message", m}}, 422);
        }
        return Answer::json(createJob(bodyOf(r), QStringLiteral("desktop")));
    });
    server.on("POST", base + QStringLiteral("/jobs/*"), [this](const RecordedRequest &r) {
        ++m_writes;
        // "120/cancel" splits into the id 120 and the action "cancel". With no action,
        // parts.value(1) is an empty string and the request ends in the 404 at the bottom.
        const QStringList parts = r.rest.split(u'/');
        const qint64 id = idOf(parts.value(0));
        const QString action = parts.value(1);
        if (!jobs.contains(id))
            return notFound();
        QJsonObject job = jobs.value(id);
        if (action == QLatin1String("cancel")) {
            // Only a job still waiting can be canceled; one that is running or has ended answers
            // 409 and keeps its state.
            if (job.value("status").toString() != QLatin1String("queued"))
                return Answer::json(QJsonObject{{"message", QStringLiteral("已开始处理")}}, 409);
            job.insert("status", "canceled");
            jobs.insert(id, job);
            return Answer::json(job);
        }
        if (action == QLatin1String("seen")) {
            job.insert("seen", true);
            jobs.insert(id, job);
            return Answer::json(QJsonObject{});
        }
        if (action == QLatin1String("rerun")) {
            QJsonObject b = bodyOf(r);
            // A rerun makes a new job and leaves the old one alone. The body brings the new
            // settings, but the photo and cat are written over it from the old job. Passing on
            // "cat" also keeps createJob() from looking the cat up again.
            b.insert("source_url", job.value("source_url"));
            b.insert("cat_id", job.value("cat_id"));
            if (job.contains("cat"))
                b.insert("cat", job.value("cat"));
            return Answer::json(createJob(b, job.value("scene").toString()));
        }
        if (action == QLatin1String("compose")) {
            if (composeFails)
                return Answer::json(QJsonObject{{"message", QStringLiteral("换背景失败")}}, 500);
            const QJsonObject b = bodyOf(r);
            // Shares its counter with finish(), so composed and generated variants draw from one
            // run of ids. markAdopted() relies on that, since it searches by variant id alone.
            const qint64 vid = m_nextVariant++;
            const QJsonObject v{{"id", vid},
                                {"job_id", id},
                                {"backdrop", b.value("backdrop")},
                                {"kind", b.value("backdrop").toString().section(u':', 0, 0)},
                                {"angle", b.value("angle")},
                                {"name", QStringLiteral("新背景")},
                                {"url", QStringLiteral("%1/retouch/%2_%3.jpg").arg(m_imageBase).arg(id).arg(vid)},
                                {"sort", 9}};
            // The callback may replace the variant whole. What it returns is both stored in the
            // job and sent back, so a later adopt or export finds it only if it keeps the "id".
            const QJsonObject made = composedOf ? composedOf(job, v) : v;
            QJsonArray vs = job.value("variants").toArray();
            vs.append(made);
            job.insert("variants", vs);
            jobs.insert(id, job);
            return Answer::json(made);
        }
        return notFound();
    });
    server.on("DELETE", base + QStringLiteral("/jobs/*"), [this](const RecordedRequest &r) {
        ++m_writes;
        const qint64 id = idOf(r.rest);
        // Batches are not touched: refreshBatchCounts() goes on using its own copy of a job
        // removed here.
        if (!jobs.remove(id))
            return notFound();
        return Answer::json(QJsonObject{});
    });
    server.on("POST", base + QStringLiteral("/variants/*"), [this](const RecordedRequest &r) {
        ++m_writes;
        const QStringList parts = r.rest.split(u'/');
        const qint64 vid = idOf(parts.value(0));
        const QJsonObject b = bodyOf(r);
        if (parts.value(1) == QLatin1String("export")) {
            if (exportUrlOf) {
                // The empty action makes this a plain lookup that marks nothing. Without
                // exportUrlOf no lookup is made, and an id that no job has still gets an address.
                const auto found = markAdopted(vid, {}, false);
                if (!found)
                    return notFound();
                return Answer::json(QJsonObject{{"url", exportUrlOf(found->second)},
                                                {"filename_hint", QStringLiteral("retouch_%1").arg(vid)}});
            }
            return Answer::json(QJsonObject{
                {"url", QStringLiteral("%1/export/%2.jpg?sign=x").arg(m_imageBase).arg(vid)},
                {"filename_hint", QStringLiteral("retouch_%1").arg(vid)}});
        }
        if (parts.value(1) != QLatin1String("adopt"))
            return notFound();
        const QString action = b.value("action").toString();
        // Marked before the register is asked, because the same call finds the picture's address
        // and its cat. If the register then refuses, the mark is taken off again below.
        const auto found = markAdopted(vid, action, true);
        // A cat named in the request wins; a missing or null "cat_id" falls back to the cat of the
        // job that made the variant.
        QJsonValue catId = b.value("cat_id");
        if ((catId.isUndefined() || catId.isNull()) && found)
            catId = found->first;
        const QString url = found ? found->second : QString();
        QJsonObject cat{{"id", catId}, {"thumb", QStringLiteral("t.jpg")}};
        // With a register, a picture no job made, or a cat it no longer has, is refused.
        if (onAdopt && url.isEmpty())
            return notFound();
        const qint64 adoptionId = m_nextAdoption++;
        if (onAdopt && catId.toInteger() > 0) {
            // Must be read before onAdopt runs, since that call may change the cat, and an undo
            // hands this earlier state back.
            const QJsonObject before = beforeAdopt ? beforeAdopt(catId.toInteger()) : QJsonObject();
            const QJsonObject now = onAdopt(catId.toInteger(), action, url);
            // An empty object is how onAdopt says the cat is gone.
            if (now.isEmpty()) {
                markAdopted(vid, action, false);
                return Answer::json(QJsonObject{{"message", kCatGone}}, 404);
            }
            // The register's fields replace the placeholder id and thumb set above.
            for (auto it = now.begin(); it != now.end(); ++it)
                cat.insert(it.key(), it.value());
            // Only adoptions that reached the register are kept for undo. One without onAdopt, or
            // without a cat id above 0, still gets an adoption id but no record here.
            m_adoptions.insert(adoptionId, Adoption{catId.toInteger(), vid, action, url, before,
                                                    QDateTime::currentMSecsSinceEpoch(), false});
        }
        return Answer::json(QJsonObject{{"adoption_id", adoptionId},
                                        {"action", b.value("action")},
                                        {"undo_until", QDateTime::currentMSecsSinceEpoch() + kUndoMs},
                                        {"cat", cat}});
    });
    server.on("POST", base + QStringLiteral("/adoptions/*"), [this](const RecordedRequest &r) {
        ++m_writes;
        if (undoFails)
            return Answer::json(QJsonObject{{"message", QStringLiteral("超时")}}, 410);
        // Without a register there is nothing to restore, so this answers ok without checking the
        // adoption id.
        if (!onUndo)
            return Answer::json(QJsonObject{{"action", "undo"}});
        const qint64 id = idOf(r.rest.section(u'/', 0, 0));
        if (!m_adoptions.contains(id))
            return notFound();
        Adoption &a = m_adoptions[id];
        // The limit itself still counts: an undo exactly 600,000 ms after the adoption is
        // accepted, one millisecond later is not. The time comes straight from the system, so
        // advancing a FakeClock does not expire it.
        if (a.undone || QDateTime::currentMSecsSinceEpoch() > a.at + kUndoMs)
            return Answer::json(QJsonObject{{"message", QStringLiteral("超时")}}, 410);
        a.undone = true;
        markAdopted(a.variantId, a.action, false);
        QJsonObject cat = onUndo(a.catId, a.action, a.url, a.before);
        // Set after the callback, so the answer names the adopted cat whatever "id" the register
        // returned.
        cat.insert("id", a.catId);
        return Answer::json(QJsonObject{{"adoption_id", id}, {"action", "undo"}, {"cat", cat}});
    });
    server.on("POST", base + QStringLiteral("/batch"), [this](const RecordedRequest &r) {
        ++m_writes;
        m_createBodies.append(bodyOf(r));
        const QJsonObject b = bodyOf(r);
        QList<qint64> ids;
        QJsonArray skipped;
        for (const QJsonValue &c : b.value("cat_ids").toArray()) {
            // Cat id 404 is a scripted case for a cat without a photo. The ids 7 and 404 give a
            // batch of one job and one "skipped" entry.
            if (c.toInteger() == 404) {
                skipped.append(QJsonObject{{"cat_id", 404}, {"reason", "no_photo"}});
                continue;
            }
            QJsonObject fields{{"cat_id", c},
                               {"cat", QJsonObject{{"name", QStringLiteral("猫%1").arg(c.toInteger())}}},
                               {"source_url", QStringLiteral("%1/cats/%2.jpg").arg(m_imageBase).arg(c.toInteger())},
                               {"tasks", b.value("tasks")},
                               {"backdrop_mode", b.value("backdrop_mode")}};
            if (b.contains("backdrop"))
                fields.insert("backdrop", b.value("backdrop"));
            // The register's cat and its cover, where there is a register.
            const QJsonObject cat = catOf ? catOf(c.toInteger()) : QJsonObject();
            // A register entry counts only when it has a name; otherwise the made-up name and
            // photo stay. Its thumb becomes the source only when it starts with "http".
            if (cat.contains("name")) {
                fields.insert("cat", cat);
                if (cat.value("thumb").toString().startsWith(QLatin1String("http")))
                    fields.insert("source_url", cat.value("thumb"));
            }
            ids.append(addJob(fields));
        }
        const QString id = addBatch(ids);
        QJsonObject batch = batches.value(id);
        // Added after addBatch(), which builds the batch object. Later refreshes edit that stored
        // object, so "skipped" stays in it.
        batch.insert("skipped", skipped);
        batches.insert(id, batch);
        return Answer::json(batch);
    });
    server.on("POST", base + QStringLiteral("/batch/*"), [this](const RecordedRequest &r) {
        ++m_writes;
        const QStringList parts = r.rest.split(u'/');
        const QString batchId = parts.value(0);
        if (!batches.contains(batchId))
            return notFound();
        if (parts.value(1) == QLatin1String("adopt")) {
            QJsonArray adopted, refused;
            const QString action = bodyOf(r).value("action").toString();
            // adoptNone leaves out this loop alone; the entries in adoptFailures are still
            // reported.
            if (!adoptNone)
                for (const QJsonValue &v : bodyOf(r).value("variant_ids").toArray()) {
                    QJsonObject entry{{"variant_id", v}};
                    // Without a register nothing is looked up or marked, and each variant id sent
                    // is reported as adopted.
                    const auto found = onAdopt ? markAdopted(v.toInteger(), action, true) : std::nullopt;
                    if (onAdopt && !found) {
                        refused.append(QJsonObject{{"variant_id", v}, {"reason", QStringLiteral("没有这张图")}});
                        continue;
                    }
                    // A variant whose job has no cat is marked and reported as adopted, but the
                    // register is not asked. Unlike a single adoption, no record for undo is made
                    // here.
                    if (found && found->first > 0) {
                        // The cat, and its new cover when it got one; a cat gone from the register fails.
                        const QJsonObject now = onAdopt(found->first, action, found->second);
                        if (now.isEmpty()) {
                            // Takes back the mark set above, so a refused variant does not look
                            // adopted.
                            markAdopted(v.toInteger(), action, false);
                            refused.append(QJsonObject{{"variant_id", v}, {"reason", kCatGone}});
                            continue;
                        }
                        entry.insert("cat_id", found->first);
                        if (action == QLatin1String("cover") && !now.value("thumb").toString().isEmpty())
                            entry.insert("thumb", now.value("thumb"));
                    }
                    adopted.append(entry);
                }
            QJsonArray failed = refused;
            for (const QJsonObject &f : std::as_const(adoptFailures))
                failed.append(f);
            return Answer::json(QJsonObject{{"adopted", adopted}, {"failed", failed}});
        }
        // The path has four parts, as in "b1/jobs/100/retry". The job goes back to "queued" with
        // its stage removed, and the batch's copy follows at the next read.
        if (parts.value(1) == QLatin1String("jobs") && parts.value(3) == QLatin1String("retry")) {
            const qint64 id = idOf(parts.value(2));
            if (!jobs.contains(id))
                return notFound();
            setStatus(id, QStringLiteral("queued"));
            return Answer::json(jobs.value(id));
        }
        return notFound();
    });
}

// Values in `fields` override the defaults, and an "id" given there replaces any job already
// stored under it. Such an id does not move m_nextJob, so keep it clear of the counted ones, which
// begin at 100.
qint64 FakeRetouchService::addJob(QJsonObject fields)
{
    const qint64 id = fields.contains("id") ? fields.value("id").toInteger() : m_nextJob++;
    QJsonObject job{{"id", id},
                    {"status", "queued"},
                    {"plan", "sale"},
                    {"scene", "desktop"},
                    {"source_url", QStringLiteral("%1/cats/source_%2.jpg").arg(m_imageBase).arg(id)},
                    {"stages", QJsonArray{"analyze", "light", "matting", "compose", "check"}},
                    {"queue_ahead", 0},
                    {"created_at", QDateTime::currentMSecsSinceEpoch()}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        job.insert(it.key(), it.value());
    jobs.insert(id, job);
    return id;
}

// Turns a request body into a stored job and returns it as stored. `scene` overrides one in the
// body, and "source_kind" is dropped. The cat is looked up only when the body has a numeric
// "cat_id" and no "cat" of its own.
QJsonObject FakeRetouchService::createJob(const QJsonObject &body, const QString &scene)
{
    QJsonObject fields = body;
    fields.insert("scene", scene);
    fields.remove("source_kind");
    if (!fields.contains("cat") && body.value("cat_id").isDouble())
        fields.insert("cat", catOf ? catOf(body.value("cat_id").toInteger()) : QJsonObject{{"name", QStringLiteral("云朵")}});
    const qint64 id = addJob(fields);
    return jobs.value(id);
}

// An empty stage removes the old one rather than keeping it. Pass the id of an existing job: for
// an unknown id a job with just these fields is stored.
void FakeRetouchService::setStatus(qint64 id, const QString &status, const QString &stage)
{
    QJsonObject job = jobs.value(id);
    job.insert("status", status);
    if (stage.isEmpty())
        job.remove("stage");
    else
        job.insert("stage", stage);
    jobs.insert(id, job);
}

void FakeRetouchService::finish(qint64 id, const QString &status, QJsonObject analysis)
{
    QJsonObject job = jobs.value(id);
    job.insert("status", status);
    job.insert("stage", "done");
    job.insert("finished_at", QDateTime::currentMSecsSinceEpoch());
    // Variants already on the job are kept if there are any. Otherwise variantsOf is asked, unless
    // the job has a "variants" key, and the samples fill in when that leaves none.
    const QJsonArray made = variantsOf && !job.contains("variants") ? variantsOf(job, m_nextVariant) : QJsonArray();
    if (!made.isEmpty()) {
        job.insert("variants", made);
    } else if (!job.contains("variants") || job.value("variants").toArray().isEmpty()) {
        QJsonArray variants = sampleVariants(id, m_imageBase, m_nextVariant);
        QStringList urls = variantUrlsOf ? variantUrlsOf(job.value("cat_id").toInteger(), id) : QStringList();
        if (urls.isEmpty())
            urls = sampleUrls;
        for (int i = 0; i < variants.size() && !urls.isEmpty(); ++i) {
            QJsonObject v = variants[i].toObject();
            // Starting at the job id spreads the pictures between jobs. With three addresses, job
            // 100 starts at 100 % 3 = 1 and takes numbers 1, 2 and 0.
            v.insert("url", urls.at(int((id + i) % urls.size())));
            variants[i] = v;
        }
        job.insert("variants", variants);
    }
    // Moves by three whichever variants were used, so variantsOf should give out no more than
    // three ids from the one it is handed.
    m_nextVariant += 3;
    if (analysis.isEmpty())
        analysis = QJsonObject{{"angle", "eye"}, {"faces", false}, {"pets", 1}, {"edge_quality", "good"}};
    job.insert("analysis", analysis);
    job.insert("applied", appliedOf(job));
    jobs.insert(id, job);
}

// Searches the variants of each job and stops at the first match, so variant ids must be unique
// across jobs. An empty action changes nothing and only returns the cat id and address. The cat id
// is 0 when the job has none.
std::optional<std::pair<qint64, QString>> FakeRetouchService::markAdopted(qint64 variantId, const QString &action,
                                                                         bool adopted)
{
    for (auto it = jobs.begin(); it != jobs.end(); ++it) {
        QJsonArray vs = it->value("variants").toArray();
        for (int i = 0; i < vs.size(); ++i) {
            QJsonObject v = vs[i].toObject();
            if (v.value("id").toInteger() != variantId)
                continue;
            if (!action.isEmpty()) {
                QJsonArray actions = v.value("adopted").toArray();
                // Adopting appends without checking for duplicates, and taking back removes one
                // entry: "album", "cover", "album" becomes "cover", "album".
                if (adopted)
                    actions.append(action);
                else if (const qsizetype at = actions.toVariantList().indexOf(action); at >= 0)
                    actions.removeAt(at);
                v.insert("adopted", actions);
                vs[i] = v;
                it->insert("variants", vs);
            }
            return std::pair(it->value("cat_id").toInteger(), v.value("url").toString());
        }
    }
    return std::nullopt;
}

// The stage is left as it was, so a failed job still shows how far it got.
void FakeRetouchService::fail(qint64 id, const QString &code)
{
    QJsonObject job = jobs.value(id);
    job.insert("status", "failed");
    job.insert("error", QJsonObject{{"code", code}, {"message", QStringLiteral("失败")}});
    jobs.insert(id, job);
}

QString FakeRetouchService::addBatch(const QList<qint64> &jobIds)
{
    const QString id = QStringLiteral("b%1").arg(m_nextBatch++);
    QJsonArray js;
    for (qint64 j : jobIds) {
        // The batch id is written into the stored job first, so that the copy placed in the batch
        // carries it too.
        QJsonObject job = jobs.value(j);
        job.insert("batch_id", id);
        jobs.insert(j, job);
        js.append(job);
    }
    batches.insert(id, QJsonObject{{"batch_id", id}, {"jobs", js}});
    refreshBatchCounts(id);
    return id;
}

void FakeRetouchService::refreshBatchCounts(const QString &batchId)
{
    QJsonObject b = batches.value(batchId);
    QJsonArray js;
    int done = 0, failed = 0;
    for (const QJsonValue &v : b.value("jobs").toArray()) {
        // The current job replaces the batch's copy. A job no longer in `jobs` falls back to that
        // copy, so it stays listed and counted with its last known status.
        const QJsonObject job = jobs.value(v.toObject().value("id").toInteger(), v.toObject());
        const QString s = job.value("status").toString();
        // A "partial" job counts as done. Jobs that are done, partial, failed and running give
        // done 2, failed 1 and total 4.
        done += (s == QLatin1String("done") || s == QLatin1String("partial")) ? 1 : 0;
        failed += s == QLatin1String("failed") ? 1 : 0;
        js.append(job);
    }
    b.insert("jobs", js);
    // A batch with a "fixed_total" key keeps the "total" it was given instead of the number of
    // jobs listed.
    if (!b.contains("fixed_total"))
        b.insert("total", js.size());
    b.insert("done", done);
    b.insert("failed", failed);
    batches.insert(batchId, b);
}

// Moves a job one stage on: queued, then running at "analyze", then "check", then finish(). A
// running job at a stage other than "analyze" finishes at once. Ended and unknown jobs are left as
// they are, so repeated reads do no harm.
void FakeRetouchService::step(qint64 id)
{
    const QJsonObject job = jobs.value(id);
    const QString s = job.value("status").toString();
    if (s == QLatin1String("queued")) {
        setStatus(id, QStringLiteral("running"), QStringLiteral("analyze"));
    } else if (s == QLatin1String("running")) {
        if (job.value("stage").toString() == QLatin1String("analyze"))
            setStatus(id, QStringLiteral("running"), QStringLiteral("check"));
        else
            finish(id);
    }
}

} // namespace mewstead::test
