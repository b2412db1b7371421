/*
 * Builds the music tab: mood chips, a row for no music, the tracks of the chosen mood, a row that
 * starts an AI track, and the sound settings below. Each build takes one GeAudioState snapshot and
 * draws the list and the tail from it, so they agree with each other. Taps do not change the
 * snapshot; they call the controller, whose watched signals cover document revisions, the preview
 * and the AI job. Only the chosen mood is the tab's own state. The parameter box is made once and
 * merely shown or hidden, while the list and the tail are made anew.
 */
#include "desktop/features/growth_video/editor/tabs/ge_audio_tab.h"

#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/inspector/ge_element_panes.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <cmath>

namespace {

// One filter chip. `key` is compared with a track's mood, except "mine", which selects by the
// track's `mine` flag instead.
struct GeMood {
    const char *key;
    QString label;
};

// The list order is the order of the chips on screen.
const QList<GeMood> &geMoods()
{
    static const QList<GeMood> moods{{"warm", QStringLiteral("温暖")},
                                     {"calm", QStringLiteral("安静")},
                                     {"light", QStringLiteral("轻快")},
                                     {"mine", QStringLiteral("我的")}};
    return moods;
}

QLabel *geCheckMark()
{
    QLabel *l = geTabText(Glyphs::text(Glyphs::codePoint(Glyph::check)), {Glyphs::font(16), AT::primary});
    l->setObjectName(QStringLiteral("geCheck"));
    return l;
}

// Title over an optional dim line.
QVBoxLayout *geTitleColumn(const QString &title, bool strong, const QString &sub)
{
    auto *col = new QVBoxLayout;
    col->setSpacing(1);
    // One line, cut with an ellipsis where the row ends.
    const TextStyle look = AT::body(AT::text, strong ? 600 : 400);
    // The constructor takes only size, weight and colour, so the style's complete font is set
    // right after it.
    auto *t = new ElidedText(title, look.size(), look.font.weight(), look.color);
    t->setFont(look.font);
    t->setObjectName(QStringLiteral("geRowTitle"));
    col->addWidget(t);
    if (!sub.isEmpty()) {
        QLabel *s = geTabText(sub, AT::caption(AT::textDim));
        s->setObjectName(QStringLiteral("geRowMeta"));
        col->addWidget(s);
    }
    return col;
}

} // namespace

// Copies the controller's present values, so `c` must not be null. `beatsOf` is the exception: it
// asks the session at call time, through a guarded pointer, and answers false once the session is
// gone.
GeAudioState GeAudioState::of(const DeskGrowthEditorController *c)
{
    GeAudioState s;
    s.library = c->musicList();
    s.current = c->currentMusic();
    if (c->doc().music)
        s.musicId = c->doc().music->id;
    s.keepOriginal = c->doc().keepOriginal;
    s.templateMood = c->templateMood();
    s.previewing = c->previewingMusic();
    s.job = c->aiMusicJob();
    QPointer<const GvEditSession> guard = c;
    s.beatsOf = [guard](qint64 id) { return guard && guard->beatsOf(id); };
    return s;
}

// Ownership wins over mood: a current track that is `mine` and tagged "calm" opens "mine", since
// geTracksOf would not list it under "calm". Without a current track, or with a missing or empty
// mood, the template's mood decides.
QString geInitialMood(const GeAudioState &s)
{
    if (s.current && s.current->mine)
        return QStringLiteral("mine");
    if (s.current && s.current->mood && !s.current->mood->isEmpty())
        return *s.current->mood;
    return s.templateMood;
}

// Keeps the library's order. A user's own track appears under "mine" only, whatever its mood; any
// other track without a mood counts as "warm", so it still has a chip to be found under.
QList<GrowthMusic> geTracksOf(const QList<GrowthMusic> &library, const QString &mood)
{
    QList<GrowthMusic> out;
    for (const GrowthMusic &m : library) {
        if (mood == u"mine") {
            if (m.mine)
                out.append(m);
        } else if (!m.mine && m.mood.value_or(QStringLiteral("warm")) == mood) {
            out.append(m);
        }
    }
    return out;
}

// Parts that do not apply are left out, so the result can be empty and the row then has no second
// line. The duration is rounded before it is split: 125.6 s becomes 126 and shows as 2:06.
QString geTrackMeta(const GrowthMusic &entry, bool beats)
{
    QStringList parts;
    if (entry.duration && *entry.duration > 0) {
        const qint64 secs = std::llround(*entry.duration);
        parts << QStringLiteral("%1:%2").arg(secs / 60).arg(secs % 60, 2, 10, QChar(u'0'));
    }
    // Either source is enough: beats known to the session or the flag on the library entry.
    if (beats || entry.hasBeats)
        parts << QStringLiteral("可卡点");
    if (entry.mine)
        parts << QStringLiteral("我的");
    return parts.join(QStringLiteral(" · "));
}

// Without music the switch is drawn on and has no callback, whatever `keepOriginal` holds in the
// document. With music it shows the stored value and writes changes back through the controller.
QWidget *geKeepOriginalRow(DeskGrowthEditorController *controller)
{
    QPointer<DeskGrowthEditorController> c = controller;
    const bool music = controller->doc().music.has_value();
    GeSwitch *sw;
    if (!music) {
        sw = new GeSwitch(true, {});
    } else {
        sw = new GeSwitch(controller->doc().keepOriginal, [c](bool keep) {
            if (c)
                c->setKeepOriginal(keep);
        });
    }
    sw->setObjectName(QStringLiteral("geKeepOriginal"));
    return geRow(QStringLiteral("保留小猫原声"),
                 music ? QStringLiteral("关掉 = 只要音乐和旁白") : QStringLiteral("没选音乐时原声一直保留"), std::nullopt,
                 sw);
}

GeAudioTab::GeAudioTab(DeskGrowthEditorController *controller, std::function<GeAudioState()> source, QWidget *parent)
    : GeTabView(controller, QMargins(16, 12, 16, 0), parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("geAudioTab"));
    // Under the rebuilt list: the kept settings, then the part rebuilt with the list.
    m_paramsBox = new QWidget;
    m_paramsBox->setObjectName(QStringLiteral("geAudioParams"));
    auto *pv = new QVBoxLayout(m_paramsBox);
    pv->setContentsMargins(16, 0, 16, 0);
    pv->setSpacing(0);
    pv->addWidget(geDivider(6, 0));
    // Created once, outside build(), so a rebuild of the list does not replace the controls while
    // they are in use.
    m_params = new GeMusicParams(controller);
    pv->addWidget(m_params);
    m_tail = kit::holder();
    m_tail->setContentsMargins(16, 0, 16, 20);
    // Index 0 stays with the rebuilt list; the box and the tail follow it in this order.
    body()->insertWidget(1, m_paramsBox);
    body()->insertWidget(2, m_tail);
    // Must be set before the first build, which filters by it. Later builds do not derive it
    // again, so picking a track from elsewhere leaves the open chip as it is.
    m_mood = geInitialMood(read());
    watch(&GvEditSession::revChanged);
    watch(&GvEditSession::previewingMusicChanged);
    watch(&GvEditSession::aiMusicJobChanged);
    rebuildNow();
}

// A given `source` replaces the controller as the origin of what is shown; the taps still go to
// the controller.
GeAudioState GeAudioTab::read() const
{
    return m_source ? m_source() : GeAudioState::of(c());
}

// Called from the tap of a chip that the rebuild itself replaces, hence rebuildSoon and not
// rebuildNow.
void GeAudioTab::setMood(const QString &mood)
{
    m_mood = mood;
    rebuildSoon();
}

void GeAudioTab::build(QVBoxLayout *column)
{
    const GeAudioState s = read();
    QPointer<GeAudioTab> self = this;
    QPointer<DeskGrowthEditorController> c = this->c();

    QList<QWidget *> chips;
    // The "mine" chip is offered only when the library holds at least one such track; the other
    // moods always have a chip, even with no tracks.
    bool anyMine = false;
    for (const GrowthMusic &m : s.library)
        anyMine = anyMine || m.mine;
    for (const GeMood &m : geMoods()) {
        const QString key = QString::fromLatin1(m.key);
        if (key == u"mine" && !anyMine)
            continue;
        auto *chip = new GvChip(m.label, key == m_mood, [self, key] {
            if (self)
                self->setMood(key);
        });
        chip->setObjectName(QStringLiteral("geMood-") + key);
        chips.append(chip);
    }
    column->addWidget(geWrap(chips));
    column->addSpacing(8);
    if (s.library.isEmpty())
        column->addWidget(geNote(QStringLiteral("曲库还在准备,这次先用原声;小猫叫的声音都会保留。")));

    // No music.
    const bool none = !s.musicId.has_value();
    // This row carries the check mark exactly when the document has no music id.
    auto *noMusic = new GeListRow(none, [c] {
        if (c)
            c->noMusic();
    });
    noMusic->setObjectName(QStringLiteral("geNoMusic"));
    auto *nh = new QHBoxLayout(noMusic);
    nh->setContentsMargins(8, 8, 8, 8);
    nh->setSpacing(10);
    nh->addWidget(new GeRoundBtn({.ring = AT::hairline, .glyph = geglyph::kNoMusic, .glyphPx = 15}, {}));
    nh->addLayout(geTitleColumn(QStringLiteral("不要音乐"), none, QStringLiteral("只留原声")), 1);
    if (none)
        nh->addWidget(geCheckMark());
    column->addWidget(noMusic);

    const QList<GrowthMusic> tracks = geTracksOf(s.library, m_mood);
    for (const GrowthMusic &m : tracks)
        column->addWidget(track(m, s));
    // An empty library already has its own note above, so this one is kept for a mood without
    // tracks.
    if (!s.library.isEmpty() && tracks.isEmpty())
        column->addWidget(geNote(QStringLiteral("这一类还没有曲子,可以让 AI 现写一首")));

    column->addWidget(geDivider(8, 2));
    column->addWidget(aiRow(s));

    // The settings stay; what follows them is built with the list.
    m_paramsBox->setVisible(s.musicId.has_value());
    QList<QWidget *> tail;
    if (s.musicId) {
        // `beatsOf` may be unset in a state from a custom source, and calling an empty
        // std::function throws.
        const bool beats = s.beatsOf && s.beatsOf(*s.musicId);
        GeActionBtnOptions o;
        // Without beat data `onTap` stays empty, and the row's text says why the button does
        // nothing.
        if (beats)
            o.onTap = [c] {
                if (c)
                    c->beatSync();
            };
        auto *sync = new GeActionBtn(QStringLiteral("一键卡点"), geglyph::kBeat, o);
        sync->setObjectName(QStringLiteral("geBeatSync"));
        tail << geRow(QStringLiteral("卡点"),
                      beats ? QStringLiteral("把每段的交界挪到最近的节拍上,每段不短于 1.2 秒;可以撤销")
                            : QStringLiteral("这首没有节拍数据,不能卡点"),
                      std::nullopt, sync, beats);
    }
    // Added with or without music, unlike the beat row; geKeepOriginalRow adapts itself to both
    // cases.
    tail << geKeepOriginalRow(this->c()) << geGap(6)
         << geNote(QStringLiteral("曲库是平台用 AI 生成的纯音乐 · 用了成片开头会标「AI 生成」"));
    kit::setContent(m_tail, geColumn(tail));
}

// The closures hold their own copy of `entry`, because the row outlives the snapshot it was built
// from. Selection and preview are independent: a track can play without being the film's music,
// and the reverse.
QWidget *GeAudioTab::track(const GrowthMusic &entry, const GeAudioState &s)
{
    QPointer<DeskGrowthEditorController> c = this->c();
    const bool selected = s.musicId && *s.musicId == entry.id;
    auto *row = new GeListRow(selected, [c, entry] {
        if (c)
            c->pickMusic(entry);
    });
    row->setObjectName(QStringLiteral("geTrack-") + QString::number(entry.id));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);
    const bool playing = s.previewing && *s.previewing == entry.id;
    GeRoundLook look{.fill = playing ? AT::accent : AT::surface,
                     .ring = playing ? QColor() : AT::hairline,
                     .glyph = playing ? geglyph::kStop : geglyph::kPlay,
                     .glyphPx = 16,
                     .glyphColor = playing ? AT::onAccent : AT::text};
    // The same call serves play and stop; only the look and the tooltip depend on `playing`. The
    // tap cannot await the coroutine, so it is detached.
    auto *preview = new GeRoundBtn(look, [c, entry] {
        if (c)
            async::detach(c->previewMusic(entry));
    });
    preview->setObjectName(QStringLiteral("gePreview"));
    geTooltip(preview, playing ? QStringLiteral("停止试听") : QStringLiteral("试听 ") + entry.title, 500);
    h->addWidget(preview);
    const bool beats = s.beatsOf && s.beatsOf(entry.id);
    QVBoxLayout *col = geTitleColumn(entry.title, selected, geTrackMeta(entry, beats));
    h->addLayout(col, 1);
    if (selected)
        h->addWidget(geCheckMark());
    return row;
}

// While a job runs the row gets an empty tap and a spinner, so it cannot start a second one.
QWidget *GeAudioTab::aiRow(const GeAudioState &s)
{
    QPointer<DeskGrowthEditorController> c = this->c();
    const bool running = s.job && s.job->isRunning();
    std::function<void()> tap;
    if (!running) {
        std::optional<QString> mood;
        // "mine" is a filter and not a musical mood, so no mood is passed for it; with "calm"
        // open, "calm" is passed. The value is fixed at build time, which holds because setMood
        // asks for a rebuild.
        if (m_mood != u"mine")
            mood = m_mood;
        tap = [c, mood] {
            if (c)
                async::detach(c->startAiMusic(mood));
        };
    }
    auto *row = new GeListRow(false, tap);
    row->setObjectName(QStringLiteral("geAiMusic"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(8, 8, 8, 8);
    h->setSpacing(10);
    h->addWidget(new GeRoundBtn({.ring = AT::hairline, .ringWidth = 1.5, .glyph = Glyphs::codePoint(Glyph::sparkle), .glyphPx = 15,
                                 .glyphColor = AT::text, .spinner = running},
                                {}));
    h->addLayout(geTitleColumn(QStringLiteral("AI 按这条现写一首"), true,
                               running ? QStringLiteral("AI 正在写 · 大约 1 分钟,可以先改别的")
                                       : QStringLiteral("约 1 分钟")),
                 1);
    return row;
}
