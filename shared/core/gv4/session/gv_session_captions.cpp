// Caption sources, languages, the persona and AI captions of the edit session.

#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/session/gv_session_p.h"
#include "shared/core/text/text.h"
#include "shared/data/services/growth/growth_video_api_service.h"

#include <QDebug>

namespace {

// Reads caption state from the current document and runs the coroutines that ask the service for
// drafts or AI captions and turn replies into edit operations. A request takes a life reference,
// raises a flag, waits, gives up if the session has closed, lowers the flag and applies its
// result. The refreshing flag keeps language and source changes from overlapping, and the writing
// flag does the same for full AI runs and single rerolls.
const QStringList &languages()
{
    static const QStringList l{QStringLiteral("zh"), QStringLiteral("zh_hant"), QStringLiteral("en"),
                               QStringLiteral("bilingual")};
    return l;
}

} // namespace

const QStringList &GvEditSession::captionSources()
{
    static const QStringList s{QStringLiteral("ai"), QStringLiteral("cat_pov"), QStringLiteral("record"),
                               QStringLiteral("auto")};
    return s;
}

bool GvEditSession::isAiSource(const QString &source)
{
    return source == u"ai" || source == u"cat_pov";
}

bool GvEditSession::aiSource() const
{
    return isAiSource(doc().captionSource);
}

std::optional<QString> GvEditSession::aiSession() const
{
    return doc().ai ? std::optional<QString>(doc().ai->session) : std::nullopt;
}

// Compares the language stored with the AI captions to the style's, so a record in "zh" under an
// "en" style is stale. The session test comes first because doc().ai may be unset.
bool GvEditSession::aiStale() const
{
    return aiSession().has_value() && doc().ai->language != doc().style.language;
}

// True while an AI source has yet to deliver: some clip lacks a caption or has an unedited one,
// and no AI text with visible characters exists. With one clip edited and another uncaptioned it
// can be true; with all edited, or no clips, it is false.
bool GvEditSession::aiPending() const
{
    const GvDoc &d = doc();
    if (!isAiSource(d.captionSource))
        return false;
    bool open = false;
    for (const GvClip &c : d.clips) {
        const GvText *t = d.captionOf(c.id);
        open = open || !t || !t->edited;
    }
    if (!open)
        return false;
    for (const GvText &t : d.texts)
        if (t.ai && !text::trim(t.text).isEmpty())
            return false;
    return true;
}

QList<std::pair<GvClip, std::optional<GvText>>> GvEditSession::captionRows() const
{
    const GvDoc &d = doc();
    QList<std::pair<GvClip, std::optional<GvText>>> rows;
    for (const GvClip &c : d.clips) {
        const GvText *t = d.captionOf(c.id);
        rows.append({c, t ? std::optional<GvText>(*t) : std::nullopt});
    }
    return rows;
}

void GvEditSession::setPersona(const QString &key)
{
    m_persona = key;
    Q_EMIT personaChanged();
}

void GvEditSession::setRefreshing(bool on)
{
    m_refreshing = on;
    Q_EMIT refreshingChanged();
}

void GvEditSession::setSwitchingTemplate(bool on)
{
    m_switchingTemplate = on;
    Q_EMIT switchingTemplateChanged();
}

void GvEditSession::setAiWriting(bool on)
{
    m_aiWriting = on;
    Q_EMIT aiWritingChanged();
}

// Fetches a draft in the new language, then changes the style and, where a counterpart exists, the
// hook in one batch.
QCoro::Task<> GvEditSession::setLanguage(QString language)
{
    if (!m_editor || !m_facts || language == doc().style.language || !languages().contains(language) || m_refreshing)
        co_return;
    const LifeRef l = life();
    // Copied before merge(), because the same field is read as the new list afterwards.
    const QList<GrowthHook> oldHooks = m_facts->draft.hooks;
    setRefreshing(true);
    SetStyle::Args style;
    style.language = language;
    try {
        GrowthVideoApiService::DraftArgs args;
        args.config = legacyConfigOf(doc(), language);
        args.projectId = m_projectId;
        auto asking = m_deps.api->draft(m_catId, args);
        GrowthDraft draft = co_await std::move(asking);
        if (l->closed)
            co_return;
        setRefreshing(false);
        m_facts->merge(std::move(draft));
        QList<GvOpPtr> ops{std::make_shared<SetStyle>(style)};
        const GvDoc &d = doc();
        // A custom hook, and one whose lines equal an AI hook idea, is left as it is.
        if (d.hook && d.hook->type != u"custom") {
            bool fromAi = false;
            for (const GrowthHook &h : m_hookIdeas)
                fromAi = fromAi || h.lines == d.hook->lines;
            if (!fromAi) {
                // Finds the current hook by its lines in the old list and takes the new one at the
                // same index: the second old hook gives index 1 and so the second new one. If it
                // isn't found, or the new list is too short, the first new hook of the same type
                // is used; with none, the hook stays.
                qsizetype index = -1;
                for (qsizetype i = 0; i < oldHooks.size() && index < 0; ++i)
                    if (oldHooks.at(i).lines == d.hook->lines)
                        index = i;
                const QList<GrowthHook> &fresh = m_facts->draft.hooks;
                std::optional<GrowthHook> counterpart;
                if (index >= 0 && index < fresh.size()) {
                    counterpart = fresh.at(index);
                } else {
                    for (const GrowthHook &h : fresh) {
                        if (h.type == d.hook->type) {
                            counterpart = h;
                            break;
                        }
                    }
                }
                if (counterpart) {
                    // Only type and lines come from the new hook; position and scale are carried
                    // over so the hook keeps its placement.
                    GvHook hook;
                    hook.type = counterpart->type;
                    hook.lines = counterpart->lines;
                    hook.pos = d.hook->pos;
                    hook.scale = d.hook->scale;
                    ops.append(std::make_shared<SetHook>(hook));
                }
            }
        }
        applyAsync(std::make_shared<Batch>(ops, m_host->text(GvStr::opLanguage)));
    } catch (...) {
        if (l->closed)
            co_return;
        setRefreshing(false);
        qDebug().noquote() << QStringLiteral("[GrowthEditor] language: ") + gvsession::errorText(std::current_exception());
        // The language still changes without a draft; the hook keeps its old lines.
        applyAsync(std::make_shared<SetStyle>(style));
    }
}

// Switches at once for AI sources; the others need a draft whose captions are fitted to the clips.
// The argument is taken by value because it is used again after the wait.
QCoro::Task<> GvEditSession::setCaptionSource(QString source)
{
    if (!m_editor || !m_facts || source == doc().captionSource || !captionSources().contains(source) || m_refreshing)
        co_return;
    // Carries no captions, just the source name. The captured reference points at the coroutine's
    // own parameter, so the catch can still call this after the wait.
    const auto sourceOnly = [this, &source] {
        QList<GvOpPtr> ops{std::make_shared<ApplyAiCaptions>(QList<std::pair<QString, QString>>(), source)};
        return std::make_shared<Batch>(ops, m_host->text(GvStr::opCaptionSource));
    };
    if (isAiSource(source)) {
        apply(*sourceOnly());
        co_return;
    }
    const LifeRef l = life();
    setRefreshing(true);
    GrowthConfig config = legacyConfigOf(doc());
    config.captionSource = source;
    // Clears unedited captions in the request's copy of the config, so only edited ones are sent
    // along; the document is untouched.
    for (GrowthSegCfg &s : config.segments)
        if (!s.caption.edited)
            s.caption = GrowthCaption();
    try {
        GrowthVideoApiService::DraftArgs args;
        args.config = config;
        args.projectId = m_projectId;
        auto asking = m_deps.api->draft(m_catId, args);
        GrowthDraft draft = co_await std::move(asking);
        if (l->closed)
            co_return;
        setRefreshing(false);
        // Copied rather than moved, since draft.config is read below.
        m_facts->merge(draft);
        // Maps asset key to proposed text. Clips that share an asset get the same text, and a key
        // without text yields an empty string from value().
        QHash<QString, QString> proposed;
        for (const GrowthSegCfg &s : draft.config.segments)
            if (s.caption.text)
                proposed.insert(s.key, *s.caption.text);
        QList<GvOpPtr> ops{std::make_shared<ApplyAiCaptions>(QList<std::pair<QString, QString>>(), source)};
        const GvDoc &d = doc();
        // Grows with each new id, because the document won't know the batch's ids until it is
        // applied and two new captions could otherwise share one.
        QSet<QString> taken = d.takenIds();
        for (const GvClip &c : d.clips) {
            const GvText *caption = d.captionOf(c.id);
            if (caption && caption->edited)
                continue;
            const QString fresh = GvDefaults::cleanTextOf(proposed.value(c.asset));
            const GrowthSegInfo *info = m_facts->assetOf(c.asset);
            const std::optional<QString> chapter = info ? info->milestoneLabel : std::nullopt;
            // For a clip without an edited caption, no proposed text removes an existing caption,
            // text without a caption adds one, and text with a caption updates that one under its
            // old id.
            if (fresh.isEmpty()) {
                if (caption)
                    ops.append(std::make_shared<RemoveText>(caption->id));
            } else if (!caption) {
                QString id;
                do {
                    id = gvRandomId(QStringLiteral("t"));
                } while (taken.contains(id));
                taken.insert(id);
                GvText t;
                t.id = id;
                t.text = fresh;
                t.clip = c.id;
                t.emphasis = GvDefaults::defaultEmphasis(fresh, chapter);
                t.speak = true;
                ops.append(std::make_shared<AddText>(t));
            } else {
                ops.append(std::make_shared<UpdateText>(caption->id, fresh, GvDefaults::defaultEmphasis(fresh, chapter),
                                                        false, false));
            }
        }
        applyAsync(std::make_shared<Batch>(ops, m_host->text(GvStr::opCaptionSource)));
    } catch (...) {
        if (l->closed)
            co_return;
        setRefreshing(false);
        qDebug().noquote() << QStringLiteral("[GrowthEditor] caption source: ") +
                                  gvsession::errorText(std::current_exception());
        // The source still changes when the draft fails, but no new captions come with it, so the
        // user is told.
        applyAsync(sourceOnly());
        notice(GvStr::captionRefreshFailed);
    }
}

void GvEditSession::explainAi(const GrowthAiResult &reply)
{
    const QString code = reply.code.value_or(QString());
    if (code == u"REROLL_LIMIT")
        notice(GvStr::aiRerollLimit);
    else if (code == u"BLOCKED")
        notice(GvStr::aiBlocked);
    else
        notice(GvStr::aiFailed);
}

// Asks for captions for the whole document and returns true only if at least one was written.
// Passing false for announce silences just the success notice; failed requests are still reported.
QCoro::Task<bool> GvEditSession::generateAiCaptions(bool announce)
{
    if (m_aiWriting || !m_editor || !m_facts || m_life->closed)
        co_return false;
    const LifeRef l = life();
    setAiWriting(true);
    try {
        const GvDoc d = doc();
        auto asking = m_deps.api->aiCaptions(m_catId, legacyConfigOf(d), m_persona,
                                             d.captionSource == u"cat_pov" ? QStringLiteral("cat") : QStringLiteral("owner"));
        const GrowthAiResult reply = co_await std::move(asking);
        if (l->closed)
            co_return false;
        setAiWriting(false);
        if (!reply.ok) {
            explainAi(reply);
            co_return false;
        }
        ApplyAiCaptions::Args args;
        args.hooks = reply.hooks;
        args.session = reply.session;
        args.language = doc().style.language;
        // An AI source is kept, so cat_pov stays cat_pov; any other source, such as record,
        // becomes ai along with the captions.
        auto op = std::make_shared<ApplyAiCaptions>(
            reply.texts, isAiSource(doc().captionSource) ? std::nullopt : std::optional<QString>(QStringLiteral("ai")),
            args);
        int written = 0;
        // During a transient the count comes from a trial run on a copy, read before the real
        // operation is handed over. Otherwise the operation itself holds the count after
        // applyAsync.
        if (m_editor->inTransient()) {
            GvDoc probe = m_editor->doc().copy();
            op->apply(probe);
            written = op->written();
            applyAsync(op);
        } else {
            applyAsync(op);
            written = op->written();
        }
        m_hookIdeas = reply.hooks;
        Q_EMIT hookIdeasChanged();
        async::detach(refreshFacts());
        // A reply marked ok that writes nothing still counts as a failure, whatever announce says.
        if (written == 0) {
            notice(GvStr::aiFailed);
        } else if (announce) {
            notice(GvStr::aiWritten, {written}, GvNoticeLevel::success);
        }
        co_return written > 0;
    } catch (...) {
        if (l->closed)
            co_return false;
        setAiWriting(false);
        qDebug().noquote() << QStringLiteral("[GrowthEditor] ai captions: ") + gvsession::errorText(std::current_exception());
        notice(GvStr::aiFailed);
        co_return false;
    }
}

// Returns a new line for one caption without changing the document. Needs a text tied to an
// existing clip and a stored AI session, which goes along with the request.
QCoro::Task<std::optional<QString>> GvEditSession::rerollLine(QString textId)
{
    const GvText *t = doc().textById(textId);
    const GvClip *clip = t && t->clip ? doc().clipById(*t->clip) : nullptr;
    if (!t || !clip || m_life->closed)
        co_return std::nullopt;
    const std::optional<QString> session = aiSession();
    if (!session) {
        notice(GvStr::aiRerollNeedsSession);
        co_return std::nullopt;
    }
    if (m_aiWriting)
        co_return std::nullopt;
    const LifeRef l = life();
    setAiWriting(true);
    try {
        const GvDoc d = doc();
        GrowthVideoApiService::CaptionArgs extra;
        extra.onlyKey = clip->asset;
        extra.session = session;
        auto asking = m_deps.api->aiCaptions(m_catId, legacyConfigOf(d), m_persona,
                                             d.captionSource == u"cat_pov" ? QStringLiteral("cat") : QStringLiteral("owner"),
                                             extra);
        const GrowthAiResult reply = co_await std::move(asking);
        if (l->closed)
            co_return std::nullopt;
        setAiWriting(false);
        if (reply.ok && reply.text)
            co_return GvDefaults::cleanTextOf(*reply.text);
        explainAi(reply);
        co_return std::nullopt;
    } catch (...) {
        if (l->closed)
            co_return std::nullopt;
        setAiWriting(false);
        notice(GvStr::aiFailed);
        co_return std::nullopt;
    }
}

QCoro::Task<> GvEditSession::reroll(QString textId)
{
    const LifeRef l = life();
    auto asking = rerollLine(textId);
    const std::optional<QString> line = co_await std::move(asking);
    if (l->closed || !line || line->isEmpty())
        co_return;
    // Looked up again because the text may have been deleted or changed during the wait.
    const GvText *t = doc().textById(textId);
    if (!t)
        co_return;
    std::optional<QString> chapter;
    if (t->clip && m_facts) {
        if (const GvClip *c = doc().clipById(*t->clip))
            if (const GrowthSegInfo *info = m_facts->assetOf(c->asset))
                chapter = info->milestoneLabel;
    }
    applyAsync(std::make_shared<UpdateText>(textId, *line, GvDefaults::defaultEmphasis(*line, chapter), true, false));
}
