/*
 * Produces the voice lines of a document, reusing those still fresh and requesting the rest.
 * Pending texts with the same spoken wording share one request, run through the worker pool, and
 * the answers are put back in document order. A failed request marks its texts as failed and lets
 * the others go on. Audition makes a single request outside this bookkeeping.
 */
#include "shared/core/gv4/export/gv_voice_synth.h"

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/export/gv_run_pool.h"
#include "shared/core/text/text.h"
#include "shared/data/services/growth/growth_video_api_service.h"

#include <QHash>
#include <QSet>
#include <cmath>

namespace {

struct SayGroup {
    QString say;
    QStringList ids;
};

} // namespace

QCoro::Task<GvVoiceSynthResult> GvTtsVoiceSynth::synth(GvDoc doc, QString engine,
                                                       std::function<void(qint64, qint64)> onProgress) const
{
    const QString language = doc.style.language;
    const QString voice = doc.voice.voice;
    const qint64 speed = doc.voice.speed;
    QStringList ids;
    QHash<QString, GvVoiceLine> fresh;
    for (const GvText &t : doc.texts) {
        ids.append(t.id);
        if (const std::optional<GvVoiceLine> line = GvCompiler::freshLineOf(doc, t, engine)) {
            GvVoiceLine copy = *line;
            // The text field of a line carries the text's id, as in the lines made below; the
            // wording is in say.
            copy.text = t.id;
            fresh.insert(t.id, copy);
        }
    }
    QList<SayGroup> groups;
    QHash<QString, qsizetype> groupOf;
    qint64 total = 0;
    for (const GvText &t : GvCompiler::voicePending(doc, engine)) {
        // Grouping goes by the spoken form, not the raw text. Three pending texts, two of which
        // sound alike, make two requests but a total of 3.
        const QString s = GvCompiler::sayOf(t.text, language);
        if (!groupOf.contains(s)) {
            groupOf.insert(s, groups.size());
            groups.append(SayGroup{s, {}});
        }
        groups[groupOf.value(s)].ids.append(t.id);
        ++total;
    }
    qint64 done = 0;
    if (onProgress)
        onProgress(0, total);

    QHash<QString, GvVoiceLine> made;
    QSet<QString> failed;
    const GrowthVideoApiService *api = m_api;
    // Captures by reference hold because the pool is awaited to its end within this frame.
    std::function<QCoro::Task<>(SayGroup)> job = [&, api](SayGroup g) -> QCoro::Task<> {
        std::optional<GrowthTtsPreview> answer;
        try {
            QList<GrowthTtsLine> shots{GrowthTtsLine{4.0, g.say}};
            QCoro::Task<std::optional<GrowthTtsPreview>> asking = api->ttsPreview(shots, speed, voice);
            answer = co_await std::move(asking);
        } catch (...) {
            // An error let out of the job would stop the pool from starting further groups, so it
            // becomes an empty answer.
            answer.reset();
        }
        // Capped before rounding: a duration past what 64 bits hold rounds to nothing useful.
        const double exact = answer ? answer->seconds * 1000.0 : 0.0;
        // 1.2346 s becomes 1235 ms and anything from 60 s up becomes 60000. Zero, negative and NaN
        // durations give 0, which counts as failed below.
        const qint64 ms = exact >= 60000.0 ? 60000 : exact > 0 ? qint64(std::llround(exact)) : 0;
        const QString sig = GvCompiler::voiceSig(g.say, voice, speed, engine);
        for (const QString &id : g.ids) {
            if (answer && !answer->url.isEmpty() && ms > 0)
                made.insert(id, GvVoiceLine{id, g.say, answer->url, ms, sig});
            else
                failed.insert(id);
        }
        // Progress counts texts, not requests, and failed groups count as well, so it still
        // reaches the total.
        done += g.ids.size();
        if (onProgress)
            onProgress(done, total);
    };
    co_await gvRunPool<SayGroup>(groups, m_workers, job);

    GvVoiceSynthResult result;
    // Walking the ids in document order keeps the result independent of which request finished
    // first. A fresh line wins over a made one and over a failure.
    for (const QString &id : ids) {
        if (fresh.contains(id))
            result.lines.append(fresh.value(id));
        else if (made.contains(id))
            result.lines.append(made.value(id));
        if (failed.contains(id) && !fresh.contains(id))
            result.failed.append(id);
    }
    co_return result;
}

QCoro::Task<std::optional<QString>> GvTtsVoiceSynth::audition(QString text, qint64 speed, QString voice) const
{
    const QString t = text::trim(text);
    if (t.isEmpty())
        co_return std::nullopt;
    std::optional<GrowthTtsPreview> answer;
    try {
        QList<GrowthTtsLine> shots{GrowthTtsLine{4.0, t}};
        QCoro::Task<std::optional<GrowthTtsPreview>> asking = m_api->ttsPreview(shots, speed, voice);
        answer = co_await std::move(asking);
    } catch (...) {
        answer.reset();
    }
    // A failed request and an answer without an address both end as no value, so the caller sees
    // no exception from the request.
    if (answer && !answer->url.isEmpty())
        co_return answer->url;
    co_return std::nullopt;
}
