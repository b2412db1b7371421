// The edit session's look of the whole film: ratio, platform, purpose
// template, pack and accent, transitions, and the cover's source frame.

#include "shared/core/gv4/model/gv_const.h"
#include "shared/core/gv4/overlay/gv_fonts.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/core/text/text.h"
#include "shared/data/services/growth/growth_video_api_service.h"

#include <QDebug>
#include <cmath>

bool GvEditSession::setRatio(const QString &ratio)
{
    return apply(SetRatio(ratio));
}

bool GvEditSession::setPlatform(const QString &platform)
{
    SetStyle::Args a;
    a.platform = platform;
    return apply(SetStyle(a));
}

bool GvEditSession::setAccent(const QString &accent)
{
    SetStyle::Args a;
    a.accent = accent;
    return apply(SetStyle(a));
}

// The font task is detached, so the style change does not wait for it.
void GvEditSession::setPack(const QString &pack)
{
    if (pack == doc().style.pack)
        return;
    SetStyle::Args a;
    a.pack = pack;
    apply(SetStyle(a));
    async::detach(GvFonts::ensureForPack(pack));
}

// Switches the purpose template: it asks for consent, fetches a draft for the new template, then
// applies style, clip lengths and end card as one batch.
QCoro::Task<> GvEditSession::setTemplate(QString templateName)
{
    static const QStringList templates{QStringLiteral("diary"), QStringLiteral("home"), QStringLiteral("sale")};
    // One refresh of the server draft at a time: a template switch, a language or a caption
    // source change each wait for none of the others to run.
    if (!m_editor || !m_facts || templateName == doc().style.templateName || !templates.contains(templateName) ||
        m_switchingTemplate || m_refreshing)
        co_return;
    const LifeRef l = life();
    auto asking = m_host->confirmTemplate(templateName);
    const bool go = co_await std::move(asking);
    // The checks are repeated because the editor may have gone, or another refresh begun, while
    // the question was open. No wait lies between them and setting the flags below.
    if (!go || l->closed || !m_editor || m_switchingTemplate || m_refreshing)
        co_return;
    setRefreshing(true);
    setSwitchingTemplate(true);
    const GvTemplate before = GvConst::templateOf(doc().style.templateName);
    const GvTemplate after = GvConst::templateOf(templateName);
    std::optional<QString> title, subtitle;
    try {
        GrowthVideoApiService::DraftArgs args;
        // The request names the new template although the document still holds the old one, which
        // changes only with the batch at the end.
        args.config = legacyConfigOf(doc(), std::nullopt, templateName);
        args.projectId = m_projectId;
        auto refreshing = m_deps.api->draft(m_catId, args);
        GrowthDraft draft = co_await std::move(refreshing);
        if (l->closed)
            co_return;
        // The end card texts are taken out before the draft is moved into the facts.
        title = draft.endCardTitle;
        subtitle = draft.endCardSub;
        m_facts->merge(std::move(draft));
    } catch (...) {
        if (l->closed)
            co_return;
        // A failed fetch does not stop the switch. It goes on with the facts at hand, and the end
        // card keeps its texts because no title was received.
        qDebug().noquote() << QStringLiteral("[GrowthEditor] template refresh: ") +
                                  gvsession::errorText(std::current_exception());
    }
    if (!m_editor) {
        // Both flags must be lowered on this way out, or every later template switch would be
        // refused.
        setRefreshing(false);
        setSwitchingTemplate(false);
        co_return;
    }
    const GvDoc &d = doc();
    SetStyle::Args style;
    style.templateName = templateName;
    // The pack follows the template only if it is still the old template's own; a pack chosen by
    // hand stays.
    if (d.style.pack == before.pack)
        style.pack = after.pack;
    QList<GvOpPtr> ops{std::make_shared<SetStyle>(style)};
    for (const GvClip &c : d.clips) {
        if (!c.isVideo()) {
            ops.append(std::make_shared<TrimClip>(c.id, 0, after.photoMs, *m_facts));
            continue;
        }
        if (c.freeze)
            continue;
        const std::optional<qint64> s = m_facts->durationMsOf(c.asset);
        qint64 length = after.videoMs;
        qint64 in = 0;
        // The clip cannot run longer than its source lasts at its speed: 4000 ms at speed 2 fill
        // only 2000 ms of film. With no known duration the template's length is used from the
        // source's start.
        if (s && *s >= 1)
            length = std::min<qint64>(after.videoMs, qint64(std::floor(double(*s) / c.speed)));
        // Centres the cut in the source. With 10000 ms at speed 2 and a length of 3000, the cut
        // uses 6000 and starts at (10000 - 6000) / 2 = 2000.
        if (s)
            in = std::max<qint64>(qint64(std::floor((double(*s) - double(length) * c.speed) / 2)), 0);
        ops.append(std::make_shared<TrimClip>(c.id, in, length, *m_facts));
    }
    if (title) {
        SetEndCard::Args e;
        e.title = *title;
        const QString sub = text::trim(subtitle.value_or(QString()));
        // A blank subtitle has to be cleared explicitly, since leaving the field unset would not
        // ask for a change.
        if (sub.isEmpty())
            e.clearSub = true;
        else
            e.sub = sub;
        ops.append(std::make_shared<SetEndCard>(e));
    }
    applyAsync(std::make_shared<Batch>(ops, m_host->text(GvStr::opTemplate)));
    setRefreshing(false);
    setSwitchingTemplate(false);
}

// Reads the mode from the clips: "auto" if none has a transition of its own, "cut" if all have a
// cut, otherwise "mixed". Two cuts and one unset clip are "mixed"; an empty film is "auto".
QString GvEditSession::transitionMode() const
{
    const GvDoc &d = doc();
    bool any = false, allCut = !d.clips.isEmpty();
    for (const GvClip &c : d.clips) {
        any = any || c.transition.has_value();
        allCut = allCut && c.transition && c.transition->isCut();
    }
    if (!any)
        return QStringLiteral("auto");
    return allCut ? QStringLiteral("cut") : QStringLiteral("mixed");
}

// Any mode but "cut" removes the clips' own transitions, after which transitionMode reads "auto".
void GvEditSession::setTransitionMode(const QString &mode)
{
    if (mode == u"cut")
        apply(SetAllTransitions(GvTransition{QStringLiteral("cut"), 0}));
    else
        apply(SetAllTransitions(std::nullopt));
}

// Allows two fifths of the shorter neighbour, but no less than 100. Segments of 3000 and 2000 give
// 800; a shorter one of 200 would give 80 and is raised to 100. A junction with no segment after
// it also gives 100.
qint64 GvEditSession::transitionCap(int junction) const
{
    const QList<GvSegment> &segs = m_timeline.segments;
    if (junction < 0 || junction + 1 >= segs.size())
        return 100;
    const qint64 shorter = std::min(segs.at(junction).dur, segs.at(junction + 1).dur);
    return std::max<qint64>(100, 2 * shorter / 5);
}

// Reads the transition from the computed timeline, not from the clip's own setting, which may be
// unset.
GvTransitionSpec GvEditSession::transitionAt(int junction) const
{
    if (junction < 0 || junction >= m_timeline.transitions.size())
        return GvTransitionSpec{QStringLiteral("cut"), 0};
    return m_timeline.transitions.at(junction);
}

void GvEditSession::openTransition(int clipIndex)
{
    if (clipIndex < 0 || clipIndex >= doc().clips.size())
        return;
    pausePlayer();
    // setTransition and applyTransitionToAll take their clip from this index, so it is set before
    // the panel opens.
    m_openJunction = clipIndex;
    select(GeSel::clip(doc().clips.at(clipIndex).id));
    setPanel(GePanel::transition);
}

void GvEditSession::setTransition(const std::optional<GvTransition> &transition, bool isLive)
{
    // Checked again on each call, because clips may have been removed since the junction was
    // opened.
    if (m_openJunction < 0 || m_openJunction >= doc().clips.size())
        return;
    const SetTransition op(doc().clips.at(m_openJunction).id, transition);
    isLive ? live(op) : void(apply(op));
}

void GvEditSession::applyTransitionToAll()
{
    if (m_openJunction < 0 || m_openJunction >= doc().clips.size())
        return;
    // Copied before the op changes the clips. An unset transition is passed on as well, which
    // clears it on all of them.
    const std::optional<GvTransition> t = doc().clips.at(m_openJunction).transition;
    apply(SetAllTransitions(t));
    notice(GvStr::transitionAppliedAll);
}

// Takes the point 40% into the first clip, converted to source time: in-point 1000, length 3000
// and speed 2 give 1000 + 2400 = 3400. A frozen clip uses its in-point and a photo 0.
std::optional<std::pair<QString, qint64>> GvEditSession::defaultCoverSourceOf(const GvDoc &d)
{
    if (d.clips.isEmpty())
        return std::nullopt;
    const GvClip &c = d.clips.first();
    qint64 at = 0;
    if (c.isVideo() && !c.freeze)
        at = c.inMs + gvRoundHalfAway(double(c.dur) * c.speed * 0.4);
    else if (c.isVideo())
        at = c.inMs;
    return std::pair<QString, qint64>{c.asset, at};
}

// A cover that names no asset of its own falls back to the default source.
std::optional<std::pair<QString, qint64>> GvEditSession::coverSourceOf(const GvDoc &d)
{
    if (d.cover && d.cover->asset)
        return std::pair<QString, qint64>{*d.cover->asset, d.cover->at};
    return defaultCoverSourceOf(d);
}

void GvEditSession::saveCover(const GvCover &cover, const std::optional<QByteArray> &frame,
                              const std::optional<QString> &frameKey)
{
    // The deep copy keeps the document's cover from sharing nested data with the caller's.
    apply(SetCover(GvCover::fromJson(ojson::deepCopy(cover.toJson()))));
    // Frame and key are replaced together; without a new frame the earlier pair stays.
    if (frame) {
        m_coverFrame = frame;
        m_coverFrameKey = frameKey;
    }
}
