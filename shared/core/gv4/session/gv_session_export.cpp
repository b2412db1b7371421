// The edit session's export: checks, voice lines, the exporter's run with its
// observable state, and every failure worded; a refused render traced back to
// the clip, text or setting it concerns.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/export/gv_exporter.h"
#include "shared/core/gv4/export/gv_layer_uploader.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/overlay/gv_overlay_planner.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/core/json/ordered_json.h"
#include "shared/core/net/http_types.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_export_records.h"

#include <QDebug>
#include <QRegularExpression>

namespace {

// Group 1 is the list name and group 2 the digits between the brackets, so a field holding
// "clips[2]" gives "clips" and "2". locateRejected turns that pair into a clip, a text or a label.
const QRegularExpression &indexPattern()
{
    static const QRegularExpression re = text::jsRegex(QStringLiteral("(segments|clips|texts|overlays|voice)\\[(\\d+)\\]"));
    return re;
}

// Matches "c_" or "t_" followed by at least three digits or letters, standing as a word of its
// own: "c_ab" is too short to match, "c_ab1" is captured whole. The prefix is not used to tell
// clips from texts; locateRejected looks the id up in both lists.
const QRegularExpression &idPattern()
{
    static const QRegularExpression re = text::jsRegex(QStringLiteral("\\b([ct]_[0-9a-z]{3,})\\b"));
    return re;
}

} // namespace

// Both bounds are inclusive, so a film of exactly minSegments() or maxClips() clips passes. A
// failed check has already shown its notice, which is why callers just stop on false.
bool GvEditSession::clipCountOk()
{
    const qsizetype n = doc().clips.size();
    if (n < minSegments()) {
        notice(GvStr::needMin, {minSegments()});
        return false;
    }
    if (n > maxClips()) {
        notice(GvStr::clipsOverMax, {maxClips(), qint64(n)});
        return false;
    }
    return true;
}

QCoro::Task<> GvEditSession::openExport()
{
    if (m_exportState || !m_editor || !m_facts || m_life->closed)
        co_return;
    // Taken before the first suspension. After each co_await the coroutine asks this local copy
    // whether the session was closed meanwhile, before it touches the session's members again.
    const LifeRef l = life();
    pausePlayer();
    // The commit comes before the count, so the check below reads the document as the commit
    // leaves it.
    commitLive();
    if (!clipCountOk())
        co_return;
    std::optional<QString> answer;
    if (aiPending() && !m_aiGateSkipped) {
        // A question that throws leaves `answer` empty, which the test for "skip" further down
        // treats like a cancel.
        try {
            auto gate = m_host->askAiGate();
            answer = co_await std::move(gate);
        } catch (...) {
        }
        if (l->closed)
            co_return;
        // Choosing "write" ends this call after the captions are generated. No export follows by
        // itself; it has to be opened again.
        if (answer == u"write") {
            auto writing = generateAiCaptions(true);
            co_await std::move(writing);
            co_return;
        }
        if (answer != u"skip")
            co_return;
        // Reached on "skip" alone. The flag keeps the gate from being asked again, and the reset
        // makes sure a confirm question that throws leaves no answer behind from this one.
        m_aiGateSkipped = true;
        answer.reset();
    }
    try {
        auto asking = m_host->askExportConfirm();
        answer = co_await std::move(asking);
    } catch (...) {
    }
    if (l->closed)
        co_return;
    // runExport repeats the guards and the clip count, because the document and the export state
    // may have changed while the questions were open. An answer other than the two handled here
    // does nothing.
    if (answer == u"export") {
        auto running = runExport();
        co_await std::move(running);
    } else if (answer == u"write") {
        auto writing = generateAiCaptions(true);
        co_await std::move(writing);
    }
}

// m_exportState follows the run: set when it starts, moved on by the exporter's progress, cleared
// on acceptance or refusal, and left holding an error after other failures. While it is set, even
// with an error, another run returns at the first guard, so closeExportError has to clear a failed
// state before a new attempt.
QCoro::Task<> GvEditSession::runExport()
{
    if (m_exportState || !m_editor || !m_facts || m_life->closed)
        co_return;
    const LifeRef l = life();
    if (!m_deps.exporter) {
        notice(GvStr::exportUnavailable, {}, GvNoticeLevel::error);
        co_return;
    }
    commitLive();
    if (!clipCountOk())
        co_return;
    pausePlayer();
    co_await stopAudio();
    if (l->closed)
        co_return;
    // The last field carries whether the voice is on while the voice lines are checked; the state
    // set after that check passes false.
    setExportState(GeExportState{GvExportStage::fonts, 0, 0, std::nullopt, m_editor->doc().voice.on});
    m_exportCancel = std::make_shared<CancelToken>();
    // The run keeps its own reference to the token and gives that one to the job, so the job's
    // token does not depend on what m_exportCancel holds later.
    const std::shared_ptr<CancelToken> cancel = m_exportCancel;
    try {
        auto checking = voiceReadyForExport();
        const bool ready = co_await std::move(checking);
        if (l->closed)
            co_return;
        // Not being ready is not treated as an error here: the state is cleared and the run ends
        // with no failure text.
        if (!ready) {
            setExportState(std::nullopt);
            co_return;
        }
        setExportState(GeExportState{GvExportStage::fonts, 0, 0, std::nullopt, false});
        // The flush is a best effort, so its failure does not stop the export. It comes before the
        // job reads the store's draft id, so an id the store gains by then is the one sent.
        if (m_draftStore) {
            try {
                auto flushing = m_draftStore->flush(effectiveOf(m_editor->doc()));
                co_await std::move(flushing);
            } catch (...) {
            }
            if (l->closed)
                co_return;
        }
        // One copied snapshot feeds the timeline, the layer plan, the cover frame and the job.
        // Edits made during the awaits below therefore cannot leave these parts describing
        // different documents.
        const GvDoc d = effectiveOf(m_editor->doc()).copy();
        GvTimeline tl = GvCompiler::compile(d, *m_facts, engine());
        GvLayerPlan plan = GvFonts::stamp(GvOverlayPlanner::plan(tl, d, *m_facts, usesAi(d)));
        auto framing = coverFrameFor(d);
        const std::optional<QByteArray> frame = co_await std::move(framing);
        if (l->closed)
            co_return;
        GvExporter::Job job;
        job.catId = m_catId;
        job.doc = d;
        job.facts = *m_facts;
        job.plan = plan;
        // Progress may still arrive after the session closed or the run failed. Such a report is
        // dropped, because it would otherwise replace the error on show with an ordinary progress
        // state.
        job.onProgress = [this, l](const GvExportProgress &p) {
            if (l->closed || (m_exportState && m_exportState->error))
                return;
            setExportState(GeExportState{p.stage, p.done, p.total, std::nullopt, false});
        };
        job.projectId = m_projectId;
        job.timeline = tl;
        // The store's id wins when it has one; otherwise the id the session was opened with, or
        // got from the server on loading, is used.
        job.draftId = (m_draftStore && m_draftStore->draftId()) ? m_draftStore->draftId() : m_draftId;
        job.coverFrame = frame;
        job.cancel = cancel;
        auto exporting = m_deps.exporter->exportVideo(std::move(job));
        const GvExportResult result = co_await std::move(exporting);
        if (l->closed)
            co_return;
        const GrowthGenerateResult &reply = result.result;
        // A reply marked ok but without a task counts as refused too, since the code below reads
        // the task. The state is cleared before the refusal is explained, so no running export is
        // shown beside the notice.
        if (!reply.ok || !reply.task) {
            setExportState(std::nullopt);
            explainRefusal(reply);
            co_return;
        }
        // The id on the reply goes before the one on its task. When neither is given, the session
        // keeps the project id it had.
        if (reply.projectId)
            m_projectId = reply.projectId;
        else if (reply.task->projectId)
            m_projectId = reply.task->projectId;
        // The local copy is dropped after the export is accepted, so a refused or failed one
        // leaves it in place. A failure to clear is ignored because the task already exists.
        if (m_draftStore) {
            try {
                auto clearing = m_draftStore->clearLocal();
                co_await std::move(clearing);
            } catch (...) {
            }
            if (l->closed)
                co_return;
        }
        setExportState(std::nullopt);
        // A missing queue length counts as 0 and shows nothing; a value of 3 shows the notice with
        // 3.
        if (reply.task->queueAhead.value_or(0) > 0)
            notice(GvStr::queueAhead, {*reply.task->queueAhead});
        m_host->onExportAccepted(*reply.task);
    } catch (const GvRenderRejected &rejected) {
        if (l->closed)
            co_return;
        setExportState(std::nullopt);
        explainRejected(rejected);
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        qDebug().noquote() << QStringLiteral("[GrowthEditor] export: ") + gvsession::errorText(error) + u'\n';
        if (l->closed)
            co_return;
        // The stage the state last reported decides the wording, so a transport error during
        // upload gets the upload text. If the state was already cleared, submit stands in as the
        // stage. The failed state stays until closeExportError.
        const GeExportState state = m_exportState.value_or(GeExportState{GvExportStage::submit, 0, 0, {}, false});
        setExportState(state.failed(exportErrorText(error, state.stage)));
    }
}

// Rethrows the stored exception to sort it by type. Font trouble and a refused layer host have
// their own words whatever the stage. Transport and network errors get the upload text in the
// upload stage and the network text in the others. What remains is worded by the stage alone.
QString GvEditSession::exportErrorText(std::exception_ptr error, GvExportStage stage) const
{
    bool network = false;
    try {
        std::rethrow_exception(error);
    } catch (const GvFontsNotReady &) {
        return m_host->text(GvStr::exportErrFonts);
    } catch (const GvLayerHostRefused &e) {
        // Not the network: the storage named is none of ours, and says so.
        return e.message();
    } catch (const StateError &e) {
        // A StateError that does not mention "font" leaves the try block with `network` still
        // false and is worded by the stage below.
        if (e.message().contains(u"font"))
            return m_host->text(GvStr::exportErrFonts);
    } catch (const TransportError &) {
        network = true;
    } catch (const NetworkException &) {
        network = true;
    } catch (...) {
    }
    if (network)
        return m_host->text(stage == GvExportStage::upload ? GvStr::exportErrUpload : GvStr::exportErrNetwork);
    switch (stage) {
    case GvExportStage::fonts: return m_host->text(GvStr::exportErrFonts);
    case GvExportStage::render: return m_host->text(GvStr::exportErrRender);
    case GvExportStage::upload: return m_host->text(GvStr::exportErrUpload);
    case GvExportStage::submit: break;
    }
    return m_host->text(GvStr::generateFailed);
}

void GvEditSession::closeExportError()
{
    // A state without an error belongs to a running export and is left alone.
    if (m_exportState && m_exportState->error)
        setExportState(std::nullopt);
}

// Returns true when at least one clip went and the notice was shown. On false nothing has been
// said yet, and the caller must explain the refusal itself.
bool GvEditSession::dropMissingClips(const QStringList &assets)
{
    if (!m_editor)
        return false;
    QStringList ids;
    for (const GvClip &c : m_editor->doc().clips)
        if (assets.contains(c.asset))
            ids.append(c.id);
    if (ids.isEmpty())
        return false;
    // The ids are collected first and removed in one Batch, so the editor gets a single labelled
    // change instead of one for each clip.
    QList<GvOpPtr> ops;
    for (const QString &id : ids)
        ops.append(std::make_shared<RemoveClip>(id));
    // The last clip is never removed: the notice counts the clips that went, and when none could
    // go (a film of one missing clip) the refusal is explained as any other.
    const qsizetype before = m_editor->doc().clips.size();
    m_editor->apply(Batch(ops, m_host->text(GvStr::opDropMissing)));
    // Counted from the document, not from `ids`: with three clips that are all missing, two go and
    // one stays, so the notice says 2 although three ids were asked for.
    const qsizetype removed = before - m_editor->doc().clips.size();
    if (removed <= 0)
        return false;
    // The failed mark would otherwise point at a clip that is no longer in the document.
    if (m_failedClip && !m_editor->doc().clipById(*m_failedClip))
        setFailedClip(std::nullopt, std::nullopt);
    notice(GvStr::missingDropped, {qint64(removed)});
    return true;
}

// Tries the most specific answer first: missing media that can be dropped, then a busy service,
// then the server's own message, then the general text. When "missing" leads to no removal, the
// reply goes on through the remaining cases.
void GvEditSession::explainRefusal(const GrowthGenerateResult &reply)
{
    const QString reason = reply.reason.value_or(QString());
    if (reason == u"missing" && dropMissingClips(reply.missing))
        return;
    if (reason == u"busy") {
        notice(GvStr::busy);
        return;
    }
    if (reply.message && !reply.message->isEmpty())
        m_host->notify(*reply.message);
    else
        notice(GvStr::generateFailed);
}

void GvEditSession::explainRejected(const GvRenderRejected &rejection)
{
    if (rejection.code() == u"missing" && dropMissingClips(rejection.missing()))
        return;
    locateRejected(rejection);
}

// Looks for the rejected part in three ways: by an id in the field, by a list index, then by a
// word such as "bgm" or "cover". If none fits, the message is shown alone and the selection is
// left as it is.
void GvEditSession::locateRejected(const GvRenderRejected &rejection)
{
    if (m_life->closed)
        return;
    QString message = text::trim(rejection.message());
    if (message.isEmpty())
        message = m_host->text(GvStr::generateFailed);
    const QString field = rejection.field().value_or(QString());
    const GvDoc &d = doc();
    std::optional<GeSel> sel;
    std::optional<QString> label;
    const QRegularExpressionMatch idMatch = idPattern().match(field);
    if (idMatch.hasMatch()) {
        const QString id = idMatch.captured(1);
        // An id that belongs to no clip and no text leaves `sel` empty, so the index search below
        // still gets its turn.
        const qsizetype at = d.indexOfClip(id);
        if (at >= 0) {
            sel = GeSel::clip(id);
            label = m_host->text(GvStr::segN, {qint64(at + 1)});
        } else if (d.textById(id)) {
            sel = GeSel::text(id);
            label = m_host->text(GvStr::rejectedText);
        }
    }
    if (!sel) {
        const QRegularExpressionMatch m = indexPattern().match(field);
        if (!m.hasMatch()) {
            if (field.contains(u"bgm") || field.contains(u"music")) {
                label = m_host->text(GvStr::rejectedMusic);
                // The label is given even if the document has no music, but there is then nothing
                // to select.
                if (d.music)
                    sel = GeSel::of(GeSelKind::music);
            } else if (field.contains(u"cover")) {
                label = m_host->text(GvStr::coverLabel);
            }
        } else {
            const QString list = m.captured(1);
            bool ok = false;
            // The pattern lets through digits alone, so the index cannot be negative. `ok` turns
            // false when the number is too large for 64 bits, and the lookups below check it
            // before using `i`.
            const qint64 i = m.captured(2).toLongLong(&ok, 10);
            if (list == u"segments" || list == u"clips") {
                if (ok && i < d.clips.size()) {
                    sel = GeSel::clip(d.clips.at(i).id);
                    label = m_host->text(GvStr::segN, {i + 1});
                } else if (d.endCard.visible()) {
                    sel = GeSel::of(GeSelKind::endCard);
                    label = m_host->text(GvStr::rejectedEndCard);
                }
            } else if (list == u"texts") {
                if (ok && i < d.texts.size()) {
                    sel = GeSel::text(d.texts.at(i).id);
                    label = m_host->text(GvStr::rejectedText);
                }
            } else if (list == u"overlays") {
                // Overlay indexes count just the free texts that are not blank, so they differ
                // from positions in d.texts. With a caption, a blank free text, free "A" and free
                // "B", overlays[1] is "B", the fourth text.
                qint64 n = 0;
                for (const GvText &t : d.texts) {
                    if (t.role != u"free" || text::trim(t.text).isEmpty())
                        continue;
                    if (ok && n++ == i) {
                        sel = GeSel::text(t.id);
                        label = m_host->text(GvStr::rejectedText);
                        break;
                    }
                }
            } else if (list == u"voice") {
                label = m_host->text(GvStr::toolVoice);
            }
        }
    }
    // The selection comes before the notice, so the part is already on view when the message names
    // it. For a clip the player is moved there too.
    if (sel) {
        selectAndReveal(*sel);
        if (sel->kind == GeSelKind::clip)
            seekToClip(sel->id);
    }
    if (label)
        m_host->notify(m_host->text(GvStr::rejectedAt, {*label, message}));
    else
        m_host->notify(message);
}

// Two documents with the same signature have the same cover choice. "rendered" is taken out so
// that a change in that field alone does not count as another cover, and the deep copy keeps the
// removal away from the document's own data. No cover gives an empty signature.
QString GvEditSession::coverSigOf(const GvDoc &d)
{
    if (!d.cover)
        return {};
    ojson::Map m = ojson::deepCopy(d.cover->toJson()).toMap();
    m.remove(QStringLiteral("rendered"));
    return QString::fromUtf8(ojson::write(m));
}

void GvEditSession::useExternalCoverFrame(const QByteArray &bytes)
{
    m_externalCover = bytes;
    // Ties the bytes to the cover settings of this moment. Once the cover changes, the signatures
    // differ and coverFrameFor passes these bytes over.
    m_externalCoverSig = coverSigOf(doc());
}

// Prefers the frame handed in from outside, then the last grabbed one, then a new grab. No frame
// is a valid result: runExport passes it on and does not stop.
QCoro::Task<std::optional<QByteArray>> GvEditSession::coverFrameFor(GvDoc d)
{
    // The caches are returned as copies: co_return of a member moves from it, and the next export
    // would find an empty cover.
    if (m_externalCover && m_externalCoverSig == coverSigOf(d)) {
        const std::optional<QByteArray> cover = m_externalCover;
        co_return cover;
    }
    const std::optional<std::pair<QString, qint64>> source = coverSourceOf(d);
    if (!source)
        co_return std::nullopt;
    const auto &[asset, at] = *source;
    // Asset and time together name the frame, for example "abc@1500", so moving the cover to
    // another moment of the same clip misses the cache.
    const QString key = asset + u'@' + QString::number(at);
    if (m_coverFrame && m_coverFrameKey == key) {
        const std::optional<QByteArray> cover = m_coverFrame;
        co_return cover;
    }
    const LifeRef l = life();
    auto grabbing = grabFrame(asset, at);
    const std::optional<QByteArray> got = co_await std::move(grabbing);
    if (l->closed)
        co_return std::nullopt;
    // A failed grab is not stored, so the next export tries again and an older cached frame keeps
    // its own key.
    if (got) {
        m_coverFrame = got;
        m_coverFrameKey = key;
    }
    co_return got;
}
