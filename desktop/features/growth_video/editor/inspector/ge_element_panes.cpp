/*
 * Builds the inspector panes for a text, the music, a sticker, a voice line, the hook and the end
 * card, plus the inline picker of emphasised words. A pane's constructor first adds its slots and
 * then calls refresh(), which reads the controller's document, sets the heading and hands the
 * slots builder functions through fill(). Buttons and sliders do not touch the document
 * themselves: their callbacks hold a guarded controller pointer, ids and plain values, and call
 * the controller. Many of those values are fixed when a section is built, so a section has to be
 * rebuilt when they change. The music sliders, the hook editor and the end card editor look after
 * their own updates, so the panes leave them in place.
 */
#include "desktop/features/growth_video/editor/inspector/ge_element_panes.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/inspector/ge_tokens.h"
#include "desktop/features/growth_video/editor/tabs/ge_data_tab.h"
#include "desktop/features/growth_video/editor/tabs/ge_hook_end_tab.h"
#include "desktop/features/growth_video/editor/timeline/ge_timeline_geom.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/text/fitted_text.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/timeline/gv_timeline_model.h"
#include "shared/core/text/text.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPainter>
#include <cmath>

namespace {

// An empty `tap` is passed on as it is; callers in these panes use that for an action that is
// unavailable right now. The object name goes on the button itself.
GeActionBtn *action(const QString &name, const QString &label, char32_t icon, std::function<void()> tap,
                    const QString &tooltip = {}, bool danger = false)
{
    GeActionBtnOptions o;
    o.onTap = std::move(tap);
    o.tooltip = tooltip;
    o.danger = danger;
    auto *b = new GeActionBtn(label, icon, o);
    b->setObjectName(name);
    return b;
}

// A guarded call on the controller, or no action at all when `on` is false.
std::function<void()> when(bool on, QPointer<DeskGrowthEditorController> c, std::function<void(DeskGrowthEditorController *)> f)
{
    // `on` is judged while the button is being built, not when it is tapped. A section using this
    // has to be rebuilt when its condition changes, or the button keeps its old state.
    if (!on)
        return {};
    // The QPointer turns null when the controller is destroyed, so a tap arriving after that does
    // nothing.
    return [c, f] {
        if (c)
            f(c.data());
    };
}

// The wording of a text on a surface; a tap opens the text editor.
class WordingBox : public GvPressable {
public:
    WordingBox(const QString &wording, std::function<void()> tap)
    {
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(12, 10, 12, 10);
        h->setSpacing(8);
        // Wording made only of spaces counts as blank and gets the placeholder in the faint
        // colour; any other wording is shown untrimmed.
        const bool blank = text::trim(wording).isEmpty();
        // The title style at weight 500, its lines 1.4 times its size apart.
        const TextStyle style = AT::title(QColor(), 500);
        auto *l = new FittedText(blank ? QStringLiteral("(空)") : wording, style.font, blank ? AT::textFaint : AT::text,
                                 nullptr, 1.4, Qt::AlignLeft);
        l->setObjectName(QStringLiteral("geTextWording"));
        h->addWidget(l, 1);
        auto *icon = new QLabel(Glyphs::text(geglyph::kEdit));
        icon->setFont(Glyphs::font(15));
        // `tap` is tested here and again below before it is moved into onTap. A test placed after
        // the move could no longer tell whether there was an action.
        kit::setColor(icon, tap ? AT::textMut : AT::textFaint);
        h->addWidget(icon, 0, Qt::AlignTop);
        if (tap) {
            setCursor(Qt::PointingHandCursor);
            onTap = std::move(tap);
        }
    }

protected:
    // Paints the surface with its hairline border, then a hover tint if the box can be tapped. The
    // half-pixel inset centres the 1-pixel pen on whole pixels, which keeps the border sharp.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        QColor fill = AT::surface;
        if (onTap && hoverLevel() > 0)
            fill = kit::withAlpha(AT::text, 0.04 * hoverLevel());
        // The surface goes down first because the hover fill is nearly transparent: at hover level
        // 0.5 its alpha is 0.02, so alone it would let the parent show through.
        p.setBrush(AT::surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        if (onTap && hoverLevel() > 0) {
            p.setBrush(fill);
            p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        }
    }
};

} // namespace

// --- emphasis ------------------------------------------------------------------

QWidget *geEmphasisInline(DeskGrowthEditorController *controller, const QString &textId)
{
    // A text that is gone is treated as empty wording. The return on an empty token list then also
    // guards the later read of t->emphasis, so geTokens has to give no tokens for an empty string.
    const GvText *t = controller->doc().textById(textId);
    const QString wording = t ? t->text : QString();
    const QList<GvToken> tokens = geTokens(wording);
    if (tokens.isEmpty())
        return geNote(QStringLiteral("先写几个字再标重点"));
    const QSet<int> picked = gePickedOf(wording, tokens, t->emphasis);
    std::function<void(int)> toggle;
    if (!controller->readOnly()) {
        QPointer<DeskGrowthEditorController> c = controller;
        // The callback works from the wording, tokens and picks of the moment it was built. After
        // a change the picker must be made anew, otherwise the next tap starts from the old picks;
        // GeTextPane keys its emphasis section on text and emphasis for this.
        toggle = [c, textId, wording, tokens, picked](int k) {
            if (!c)
                return;
            QSet<int> next = picked;
            // QSet::remove returns true if the token was picked, so one tap either unpicks it or,
            // when nothing was removed, picks it.
            if (!next.remove(k))
                next.insert(k);
            const QStringList runs = geRuns(wording, tokens, next);
            // The limit counts the runs that geRuns returns, not the picked tokens. With a third
            // run the user gets a notice and the function returns before setEmphasis, so the
            // document keeps its earlier emphasis.
            if (runs.size() > 2) {
                c->notify(kGeEmphasisLimit);
                return;
            }
            c->setEmphasis(textId, runs);
        };
    }
    auto *wrap = new GeTokenWrap(tokens, picked, toggle);
    wrap->setObjectName(QStringLiteral("geEmphasisInline"));
    return wrap;
}

// --- text ----------------------------------------------------------------------

GeTextPane::GeTextPane(DeskGrowthEditorController *controller, QString textId, GeEditText editText, QWidget *parent)
    : GeInspectorPane(QStringLiteral("text-") + textId, controller, parent), m_textId(std::move(textId)),
      m_editText(std::move(editText))
{
    // The slots must exist before refresh() fills them. The base class has already used the id for
    // its key by now: bases are constructed before members, so moving the id into m_textId comes
    // later and does no harm.
    m_wording = addSlot(QStringLiteral("geTextWordingSlot"));
    m_emphasis = addSlot(QStringLiteral("geTextEmphasis"));
    m_actions = addSlot(QStringLiteral("geTextActions"));
    m_time = addSlot(QStringLiteral("geTextTime"));
    refresh();
}

// Looks the text up by id on each call, since the pane can outlive the text. The build functions
// look it up again without a null check, so they may run only after the check made here.
void GeTextPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const GvText *t = c->doc().textById(m_textId);
    if (!t) {
        // The text has been removed: blank the heading and empty all four slots, so that no button
        // for the old id stays behind.
        setHead(QString());
        for (QWidget *slot : {m_wording, m_emphasis, m_actions, m_time})
            clear(slot);
        return;
    }
    // -1 stands for a text without a clip or with a clip that is not found. Such a caption gets
    // the plain heading; otherwise the index is shown counting from 1, so index 2 reads as segment
    // 3.
    const int index = t->clip ? c->clipIndexOf(*t->clip) : -1;
    setHead(t->isCaption() && index >= 0 ? QStringLiteral("第 ") + QString::number(index + 1) + QStringLiteral(" 段 · 字幕")
                                         : QStringLiteral("文字"),
            std::nullopt, true);
    // Each section's look: what it shows and what its callbacks hold.
    const bool ro = c->readOnly();
    // The values in braces must cover everything the builder reads that can change. A new
    // condition in one of the build functions needs its value added to the list here too.
    fill(m_wording, {ro, t->text}, [this] { return buildWording(); });
    fill(m_emphasis, {ro, t->text, t->emphasis}, [this, c] {
        return geColumn({geSection(QStringLiteral("重点词(最多 2 处)")), geEmphasisInline(c, m_textId)});
    });
    // These five values mirror buildActions: read-only state, whether the reroll button exists,
    // whether it can be tapped, which speak button is shown, and whether there is a position or
    // scale to reset.
    fill(m_actions, {ro, t->isCaption() && c->aiSession().has_value(), c->aiWriting(), t->speak, t->pos || t->scale != 1},
         [this] { return buildActions(); });
    fill(m_time, timeLook(*t), [this] { return buildTime(); });
}

// Collects the values buildTime depends on, both those it shows and those its step callbacks
// capture. The two functions have to take the same branches, or the time section could keep steps
// made from old numbers.
QVariantList GeTextPane::timeLook(const GvText &t) const
{
    DeskGrowthEditorController *c = m_c;
    // An open end and an end of 0 would look alike through value_or(0) alone, so has_value() is
    // listed as well.
    const QVariantList common{c->readOnly(), t.isCaption(), t.start, t.end.has_value(), t.end.value_or(0)};
    if (!t.isCaption())
        return common + QVariantList{c->timeline().total};
    const GvSegment *seg = t.clip ? c->segOf(*t.clip) : nullptr;
    // The same test makes buildTime return no section, and the single false records that state.
    // Once the clip is found, the list grows to true plus the segment's numbers and therefore
    // differs.
    if (!t.clip || c->clipIndexOf(*t.clip) < 0 || !seg)
        return common + QVariantList{false};
    qint64 d = 0;
    // The length comes from the laid-out row in the model, not from the text's own start and end,
    // since a caption may have no end of its own. It stays 0 if the model has no row for this
    // text.
    for (const GvTrackText &row : c->model().texts)
        if (row.id == t.id)
            d = row.end - row.start;
    return common + QVariantList{true, seg->hookEnd, seg->dur, d};
}

QWidget *GeTextPane::buildWording()
{
    DeskGrowthEditorController *c = m_c;
    const GvText *t = c->doc().textById(m_textId);
    std::function<void()> tap;
    // Without an edit callback, or in read-only mode, the box gets no tap and paints no hover. The
    // tap holds copies of the callback and the id, so it needs nothing from the pane.
    if (!c->readOnly() && m_editText) {
        const GeEditText edit = m_editText;
        const QString id = m_textId;
        tap = [edit, id] { edit(id, std::nullopt); };
    }
    auto *box = new WordingBox(t->text, tap);
    box->setObjectName(QStringLiteral("geTextWordingBox"));
    return geColumn({geGap(10), box, geGap(4), geNote(QStringLiteral("点上面改字;画面上双击文字也能改。"))});
}

QWidget *GeTextPane::buildActions()
{
    DeskGrowthEditorController *c = m_c;
    const GvText *t = c->doc().textById(m_textId);
    const bool ro = c->readOnly();
    QPointer<DeskGrowthEditorController> g = c;
    const QString id = m_textId;
    QList<QWidget *> buttons;
    // The reroll button exists only for a caption while there is an AI session. While the AI is
    // writing it stays visible but has no action.
    if (t->isCaption() && c->aiSession())
        buttons << action(QStringLiteral("geTextReroll"), QStringLiteral("换个说法"), geglyph::kReroll,
                          when(!ro && !c->aiWriting(), g, [id](DeskGrowthEditorController *x) { async::detach(x->reroll(id)); }));
    // Both variants share one object name and the same toggle. The label tells the current state
    // and the tooltip what a tap does; the matching button in GeVoicePane names the action
    // instead.
    buttons << (t->speak ? action(QStringLiteral("geTextSpeak"), QStringLiteral("配音:念"), geglyph::kSpeak,
                                  when(!ro, g, [id](DeskGrowthEditorController *x) { x->toggleSpeak(id); }),
                                  QStringLiteral("这一句要念;点了改成不念"))
                         : action(QStringLiteral("geTextSpeak"), QStringLiteral("配音:不念"), geglyph::kMute,
                                  when(!ro, g, [id](DeskGrowthEditorController *x) { x->toggleSpeak(id); }),
                                  QStringLiteral("这一句不念;点了改成要念")));
    // Available once the text has a position of its own or a scale other than exactly 1; otherwise
    // there is nothing to reset.
    buttons << action(QStringLiteral("geTextResetPos"), QStringLiteral("复位位置"), geglyph::kRefresh,
                      when(!ro && (t->pos || t->scale != 1), g, [id](DeskGrowthEditorController *x) { x->resetTextPos(id); }));
    buttons << action(QStringLiteral("geTextDelete"), QStringLiteral("删除"), Glyphs::codePoint(Glyph::trash),
                      when(!ro, g, [id](DeskGrowthEditorController *x) { x->removeText(id); }), {}, true);
    return geColumn({geSection(QStringLiteral("操作")), geWrap(buttons, 6, 6)});
}

QWidget *GeTextPane::buildTime()
{
    DeskGrowthEditorController *c = m_c;
    const GvText *t = c->doc().textById(m_textId);
    const bool ro = c->readOnly();
    QPointer<DeskGrowthEditorController> g = c;
    const QString id = m_textId;
    // Makes a callback that writes fixed start and end times, not a relative shift. Tapping it
    // twice without a rebuild would write the same times twice, which is why timeLook includes
    // start and end.
    const auto set = [g, id](qint64 start, std::optional<qint64> end) {
        return [g, id, start, end] {
            if (g)
                g->setTextTime(id, start, end);
        };
    };
    // Gives an empty function in read-only mode or when the step would leave the allowed range, so
    // the limits are enforced here and not at the moment of the tap.
    const auto step = [ro](bool on, std::function<void()> f) { return ro || !on ? std::function<void()>() : f; };
    const QString note = QStringLiteral("时间线上也能拖文字条两头改起止");

    if (t->isCaption()) {
        const GvSegment *seg = t->clip ? c->segOf(*t->clip) : nullptr;
        if (!t->clip || c->clipIndexOf(*t->clip) < 0 || !seg)
            return nullptr;
        // A caption's two times have different origins: the start counts from the end of the hook,
        // the end from the beginning of the clip. With hookEnd 2000 and start 500 the caption
        // begins 2500 ms into the clip, and that sum is what the stepper shows.
        const qint64 h = seg->hookEnd, s = t->start, l = seg->dur;
        qint64 d = 0;
        for (const GvTrackText &row : c->model().texts)
            if (row.id == id)
                d = row.end - row.start;
        const qint64 e = t->end.value_or(l);
        QList<QWidget *> parts{geSection(QStringLiteral("时间"))};
        // Stepping back stops at 0, so 300 goes to 0 and not to -200. Stepping forward must leave
        // more than 300 ms of the clip: with dur 4000 and hookEnd 1000, a start of 2100 may go to
        // 2600 because 2900 < 3000, but 2600 may go no further.
        QWidget *startStep = geStepper(QStringLiteral("从第几秒开始"), GeText::secs(h + s),
                                       step(s > 0, set(std::max<qint64>(s - 500, 0), t->end)),
                                       step(s + 800 < l - h, set(s + 500, t->end)));
        startStep->setObjectName(QStringLiteral("geTextStart"));
        parts << startStep;
        std::function<void(bool)> toEnd;
        if (!ro)
            toEnd = [g, id, s, l, h, d](bool on) {
                if (!g)
                    return;
                // Switching on removes the end. Switching off sets one in clip time, from the
                // length now shown but at least 1000 ms, capped at the clip's length: hookEnd
                // 1000, start 500 and a length of 300 give 2500.
                g->setTextTime(id, s, on ? std::nullopt : std::optional<qint64>(std::min(l, h + s + std::max<qint64>(d, 1000))));
            };
        auto *sw = new GeSwitch(!t->end, toEnd);
        sw->setObjectName(QStringLiteral("geTextToEnd"));
        parts << geRow(QStringLiteral("显示到这一段结束"), std::nullopt, std::nullopt, sw, !ro);
        // The length can be stepped only when the caption has its own end. Shortening needs more
        // than 800 ms, so over 300 ms remain (900 becomes 400); lengthening may reach the clip's
        // end but not pass it.
        if (t->end) {
            QWidget *len = geStepper(QStringLiteral("显示多久(秒)"), GeText::secs(d), step(d > 800, set(s, e - 500)),
                                     step(e + 500 <= l, set(s, e + 500)));
            len->setObjectName(QStringLiteral("geTextLength"));
            parts << len;
        }
        parts << geGap(4) << geNote(note);
        return geColumn(parts);
    }

    // A text that is not a caption has both times on the whole timeline. If it has no end, 3000 ms
    // after the start is assumed, and any step below then writes an explicit end.
    const qint64 s = t->start, e = t->end.value_or(t->start + 3000), total = c->timeline().total;
    QList<QWidget *> parts{geSection(QStringLiteral("时间"))};
    const qint64 back = std::max<qint64>(s - 500, 0);
    // Moving the start shifts the end by the same amount, so the length is kept even when the step
    // back is cut short: 300 to 2300 becomes 0 to 2000. Forward is blocked once the end could not
    // move the full 500 ms.
    QWidget *startStep = geStepper(QStringLiteral("从第几秒开始"), GeText::clock(s), step(s > 0, set(back, e + (back - s))),
                                   step(e + 500 <= total, set(s + 500, e + 500)));
    startStep->setObjectName(QStringLiteral("geTextStart"));
    // Changes the end alone. The same 800 ms threshold as for captions keeps more than 300 ms on
    // screen, and the end may not pass the timeline's total.
    QWidget *len = geStepper(QStringLiteral("显示多久(秒)"), GeText::secs(e - s), step(e - s > 800, set(s, e - 500)),
                             step(e + 500 <= total, set(s, e + 500)));
    len->setObjectName(QStringLiteral("geTextLength"));
    parts << startStep << len << geGap(6);
    std::function<void()> fromHead;
    if (!ro)
        fromHead = [g, id, s, e, total] {
            if (!g)
                return;
            // The playhead is read at the tap, while the other numbers date from the build. The
            // inner max keeps the upper bound from dropping below 0 on a very short timeline,
            // since std::clamp requires ordered bounds.
            const qint64 at = std::clamp<qint64>(g->playhead(), 0, std::max<qint64>(total - 300, 0));
            // Keeps the length where there is room and otherwise cuts it at the total: 1000 to
            // 4000 moved to 9000 on a 10000 ms timeline ends at 10000, not 12000.
            g->setTextTime(id, at, std::min(total, e + at - s));
        };
    // The button sits in a row with a stretch after it, which takes up the spare width and keeps
    // the button at the left.
    auto *row = new QWidget;
    auto *rh = new QHBoxLayout(row);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->addWidget(action(QStringLiteral("geTextFromPlayhead"), QStringLiteral("从播放头开始"), geglyph::kPlay, fromHead));
    rh->addStretch(1);
    parts << row << geGap(4) << geNote(note);
    return geColumn(parts);
}

// --- music ---------------------------------------------------------------------

qint64 GeMusicParams::offsetRoom(qint64 durationMs)
{
    // The latest start offset into a track, leaving at least its last second to play: 30000 gives
    // 29000. A track of a second or less, or an unknown length passed as 0, gives 0.
    return std::max<qint64>(durationMs - 1000, 0);
}

GeMusicParams::GeMusicParams(DeskGrowthEditorController *controller, QWidget *parent) : QWidget(parent), m_c(controller)
{
    setObjectName(QStringLiteral("geMusicParams"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_holder = kit::holder();
    v->addWidget(m_holder);
    // A rebuild replaces all the sliders, which would pull a slider out from under the pointer, so
    // it is skipped while inUse reports the holder as busy. With `this` as context the connection
    // ends when the widget is destroyed.
    connect(controller, &GvEditSession::revChanged, this, [this] {
        if (!GeInspectorPane::inUse(m_holder))
            rebuild();
    });
    rebuild();
}

void GeMusicParams::rebuild()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const std::optional<GvMusic> &music = c->doc().music;
    // Without music there is nothing to adjust, so a note replaces the sliders. This return also
    // makes the later reads of `music` valid.
    if (!music) {
        kit::setContent(m_holder, geColumn({geGap(8), geNote(QStringLiteral("只留原声")), geGap(8)}));
        return;
    }
    const std::optional<GrowthMusic> entry = c->currentMusic();
    // The document's own length in milliseconds comes first. Failing that, the library entry's
    // length in seconds is converted, so 92.4 becomes 92400. With neither the result is 0, and the
    // offset slider is left out.
    const qint64 m = music->duration ? *music->duration
                                     : (entry && entry->duration ? qint64(std::llround(*entry->duration * 1000)) : 0);
    const qint64 room = offsetRoom(m);
    QPointer<DeskGrowthEditorController> g = c;
    // Shared by all the sliders as their end callback: the change callbacks pass values to
    // setMusicParams during the movement, and this one then calls commitLive.
    const auto end = [g](double) {
        if (g)
            g->commitLive();
    };
    const auto pct = [](double v) -> QString { return QString::number(std::llround(v * 100)) + QStringLiteral("%"); };
    QList<QWidget *> parts;
    const auto add = [&](const QString &name, const QString &label, const QString &value, double at, double lo, double hi,
                         std::function<QString(double)> shown, std::function<void(double)> onChange) {
        QWidget *vl = geValueLabel(label, value);
        // Takes the second label inside the value row, so this depends on geValueLabel creating
        // the caption first and the value after it. If there is no second label the pointer is
        // null and the text update is skipped.
        QPointer<QLabel> text = vl->findChildren<QLabel *>().value(1);
        // A stored value outside the slider's range is clamped for the handle only: a fade of 6000
        // puts the handle at 5000 while the label still reads the stored value. The document
        // changes only once the slider reports a new value.
        auto *s = new GeSlider(std::clamp(at, lo, hi), lo, hi, [text, shown, onChange](double v) {
            if (text)
                text->setText(shown(v));
            // The label was set just before by hand because the rebuild that would otherwise
            // refresh it is held back while the slider is in use.
            onChange(v);
        }, end, true);
        s->setObjectName(name);
        parts << vl << s;
    };
    // The label and the stored volume use the same rounding to steps of 0.05, so they agree: 0.43
    // becomes 9 / 20 = 0.45 and reads 45%.
    add(QStringLiteral("geMusicVolume"), QStringLiteral("音乐音量"), pct(music->volume), music->volume, 0, 1,
        [pct](double v) { return pct(std::round(v * 20) / 20); }, [g](double v) {
            if (g)
                g->setMusicParams({.volume = std::round(v * 20) / 20});
        });
    // Both give a QString, not a builder of their own temporaries (they go through std::function).
    const auto secs = [](double v) -> QString {
        // Rounds to whole tenths of a second, as the fade callbacks below do before storing: 1260
        // becomes 1300.
        return GeText::secs(qint64(std::llround(v / 100)) * 100) + QStringLiteral(" s");
    };
    add(QStringLiteral("geMusicFadeIn"), QStringLiteral("淡入"), GeText::secs(music->fadeIn) + QStringLiteral(" s"),
        double(music->fadeIn), 0, 5000, secs, [g](double v) {
            if (g)
                g->setMusicParams({.fadeIn = qint64(std::llround(v / 100)) * 100});
        });
    add(QStringLiteral("geMusicFadeOut"), QStringLiteral("淡出"), GeText::secs(music->fadeOut) + QStringLiteral(" s"),
        double(music->fadeOut), 0, 5000, secs, [g](double v) {
            if (g)
                g->setMusicParams({.fadeOut = qint64(std::llround(v / 100)) * 100});
        });
    // With no room the slider would run from 0 to 0, so it is added only for a track whose length
    // is known and longer than one second.
    if (room > 0)
        add(QStringLiteral("geMusicOffset"), QStringLiteral("从曲子第几秒开始"), GeText::clock(music->inMs), double(music->inMs),
            0, double(room), [](double v) { return GeText::clock(qint64(std::llround(v / 100)) * 100); }, [g](double v) {
                if (g)
                    g->setMusicParams({.inMs = qint64(std::llround(v / 100)) * 100});
            });
    kit::setContent(m_holder, geColumn(parts));
}

GeMusicPane::GeMusicPane(DeskGrowthEditorController *controller, std::function<void(GeDeskTab)> goTab, QWidget *parent)
    : GeInspectorPane(QStringLiteral("music"), controller, parent), m_goTab(std::move(goTab))
{
    m_actions = addSlot(QStringLiteral("geMusicActions"));
    m_params = addSlot(QStringLiteral("geMusicParamsSlot"));
    m_notes = addSlot(QStringLiteral("geMusicNotes"));
    m_keep = addSlot(QStringLiteral("geMusicKeep"));
    refresh();
}

void GeMusicPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const std::optional<GvMusic> &music = c->doc().music;
    const std::optional<GrowthMusic> entry = c->currentMusic();
    // The library entry's title is preferred. If there is no entry, or its title is empty, the
    // title saved with the document's music is used.
    setHead(QStringLiteral("音乐"),
            !music ? QStringLiteral("只留原声") : (entry && !entry->title.isEmpty() ? entry->title : music->title),
            true);
    const bool ro = c->readOnly();
    const bool beats = music && c->beatsOf(music->id);
    QPointer<DeskGrowthEditorController> g = c;
    // The builder captures the locals of refresh() by reference, so it must run before fill()
    // returns. Callbacks that outlive the call, such as the ones on the buttons, take copies
    // instead.
    fill(m_actions, [&]() -> QWidget * {
        std::function<void()> change;
        // Changing the track only opens the audio tab, so this works in read-only mode too; it
        // depends solely on a tab callback having been given.
        if (m_goTab)
            change = [go = m_goTab] { go(GeDeskTab::audio); };
        return geColumn({geGap(10), geWrap({action(QStringLiteral("geMusicChange"), QStringLiteral("换曲"), geglyph::kMusic, change),
                                         action(QStringLiteral("geMusicBeat"), QStringLiteral("一键卡点"), geglyph::kBeat,
                                                when(!ro && beats, g, [](DeskGrowthEditorController *x) { x->beatSync(); })),
                                         action(QStringLiteral("geMusicRemove"), QStringLiteral("去掉音乐"), Glyphs::codePoint(Glyph::trash),
                                                when(!ro && music.has_value(), g, [](DeskGrowthEditorController *x) { x->noMusic(); }),
                                                {}, true)},
                                        6, 6)});
    });
    // The sliders keep themselves current; the pane only makes them when the music comes or goes.
    const bool hasParams = m_params->findChild<GeMusicParams *>() != nullptr;
    // With music present and the sliders already made, the slot is left alone, so swapping one
    // track for another does not destroy a slider in use. When music appears the sliders are
    // created; when it goes, the builder returns null.
    if (bool(music) != hasParams || !music)
        fill(m_params, [&]() -> QWidget * { return music ? new GeMusicParams(c) : nullptr; });
    // The beat note follows the track: another track picked in the audio tab may have no beats.
    fill(m_notes, {music.has_value(), beats}, [&]() -> QWidget * {
        if (!music)
            return nullptr;
        return geColumn({geGap(6),
                         geNote(beats ? QStringLiteral("卡点:把每段的交界挪到最近的节拍上,每段不短于 1.2 秒;可以撤销")
                                      : QStringLiteral("这首没有节拍数据,不能卡点")),
                         geGap(4), geNote(QStringLiteral("时间线上拖音乐条整体挪,拖左头改从曲子第几秒开始,拖右头改到哪结束。"))});
    });
    // Without music the original sound is always kept, so the switch shows on, whatever
    // keepOriginal says, and has no callback. The stored setting is not changed by this.
    fill(m_keep, [&]() -> QWidget * {
        std::function<void(bool)> keep;
        if (!ro && music)
            keep = [g](bool on) {
                if (g)
                    g->setKeepOriginal(on);
            };
        auto *sw = new GeSwitch(!music || c->doc().keepOriginal, keep);
        sw->setObjectName(QStringLiteral("geMusicKeepSwitch"));
        return geRow(QStringLiteral("保留小猫原声"),
                     music ? QStringLiteral("关掉 = 只要音乐和旁白") : QStringLiteral("没选音乐时原声一直保留"), std::nullopt, sw,
                     bool(keep));
    });
}

// --- sticker -------------------------------------------------------------------

GeStickerPane::GeStickerPane(DeskGrowthEditorController *controller, QString kind, QWidget *parent)
    : GeInspectorPane(QStringLiteral("sticker-") + kind, controller, parent), m_kind(std::move(kind))
{
    m_body = addSlot(QStringLiteral("geStickerBody"));
    refresh();
}

// Reads a copy of the sticker's settings for this kind. Its position and scale decide whether the
// reset button has an action.
void GeStickerPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    setHead(geStickerName(m_kind), std::nullopt, true);
    const GvSticker s = c->doc().stickerOf(m_kind);
    const bool ro = c->readOnly();
    QPointer<DeskGrowthEditorController> g = c;
    const QString kind = m_kind;
    QPointer<GeStickerPane> self = this;
    fill(m_body, [&]() -> QWidget * {
        std::function<void()> range;
        if (!ro)
            range = [g, self, kind] {
                // The range chooser is given the pane as well as the controller, so both must
                // still exist at the tap. The call is detached, and the tap handler does not wait
                // for its result.
                if (g && self)
                    async::detach(showGeStickerRange(self, g, kind));
            };
        return geColumn({geGap(10),
                       geWrap({action(QStringLiteral("geStickerRange"),
                                      QStringLiteral("显示范围 · ") + geStickerRangeText(c, kind), geglyph::kDuration, range),
                               action(QStringLiteral("geStickerResetPos"), QStringLiteral("复位位置"), geglyph::kRefresh,
                                      when(!ro && (s.pos || s.scale != 1), g,
                                           [kind](DeskGrowthEditorController *x) { x->resetStickerPos(kind); })),
                               action(QStringLiteral("geStickerHide"), QStringLiteral("隐藏"), geglyph::kHide,
                                      when(!ro, g, [kind](DeskGrowthEditorController *x) { x->setStickerOn(kind, false); }))},
                              6, 6),
                       geGap(10), geNote(QStringLiteral("在画面上拖动改位置,%1 + 滚轮缩放;数据按记录自动算。").arg(shortcutModifierText()))});
    });
}

// --- voice ---------------------------------------------------------------------

GeVoicePane::GeVoicePane(DeskGrowthEditorController *controller, QString textId, std::function<void(GeDeskTab)> goTab,
                         QWidget *parent)
    : GeInspectorPane(QStringLiteral("voice-") + textId, controller, parent), m_textId(std::move(textId)),
      m_goTab(std::move(goTab))
{
    m_body = addSlot(QStringLiteral("geVoiceBody"));
    refresh();
}

// Words the state of this line. A failure is tested first so that it wins over whatever state the
// model's track holds. A line with no track is then explained either by the line not being read or
// by voice-over being off altogether.
QString GeVoicePane::status() const
{
    DeskGrowthEditorController *c = m_c;
    if (!c)
        return {};
    if (c->voiceFailed().contains(m_textId))
        return QStringLiteral("这一句没合成出来");
    const GvTrackVoice *v = c->model().voiceOf(m_textId);
    if (!v)
        return c->doc().voice.on ? QStringLiteral("这一句不念") : QStringLiteral("没开配音");
    // There is no default case, so compilers that check enum switches can point out a newly added
    // state. The return after the switch covers a value outside the enum.
    switch (v->state) {
    case GvVoiceState::ready:
        return QStringLiteral("已合成 · ") + GeText::secs(v->end - v->start) + QStringLiteral(" 秒");
    case GvVoiceState::stale:
        return QStringLiteral("字或音色改过了,要重新合成");
    case GvVoiceState::missing:
        return QStringLiteral("还没合成");
    }
    return {};
}

// Unlike GeTextPane, this pane is not emptied when its text is gone: the heading loses its segment
// number and the wording and speak button drop out, while the status, retry and voice tab button
// stay.
void GeVoicePane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const GvText *t = c->doc().textById(m_textId);
    const int index = t && t->clip ? c->clipIndexOf(*t->clip) : -1;
    setHead(index >= 0 ? QStringLiteral("配音 · 第 ") + QString::number(index + 1) + QStringLiteral(" 段") : QStringLiteral("配音"),
            c->voices().nameOf(c->doc().voice.voice), true);
    const bool ro = c->readOnly();
    const bool failed = c->voiceFailed().contains(m_textId);
    QPointer<DeskGrowthEditorController> g = c;
    const QString id = m_textId;
    fill(m_body, [&]() -> QWidget * {
        QList<QWidget *> parts{geGap(10)};
        if (t) {
            const TextStyle body = AT::body();
            auto *w = new FittedText(t->text, body.font, AT::text, nullptr, 1.5, Qt::AlignLeft);
            auto *box = new kit::Box(w, {AT::sunken, QColor(), 10}, QMargins(12, 10, 12, 10));
            box->setObjectName(QStringLiteral("geVoiceWording"));
            parts << box << geGap(8);
        }
        // A failed line also gets a hint to try again and the rose colour; in other states both
        // stay unset.
        QWidget *row = geRow(status(), failed ? std::optional<QString>(QStringLiteral("点「重新合成」再试一次")) : std::nullopt,
                             failed ? std::optional<QColor>(AT::rose) : std::nullopt);
        row->setObjectName(QStringLiteral("geVoiceStatus"));
        parts << row;
        // retryVoice is called without the text's id, so this pane does not tell the controller
        // which line the retry was tapped on.
        QList<QWidget *> buttons{action(QStringLiteral("geVoiceRetry"), QStringLiteral("重新合成"), geglyph::kRefresh,
                                        when(!ro, g, [](DeskGrowthEditorController *x) { x->retryVoice(); }))};
        // The label names what a tap will do, so a line that is read now offers not to read it.
        // The icon follows the same logic: mute for a spoken line, speak for a silent one.
        if (t)
            buttons << action(QStringLiteral("geVoiceSpeak"), t->speak ? QStringLiteral("这一句不念") : QStringLiteral("这一句要念"),
                              t->speak ? geglyph::kMute : geglyph::kSpeak,
                              when(!ro, g, [id](DeskGrowthEditorController *x) { x->toggleSpeak(id); }));
        std::function<void()> tab;
        if (m_goTab)
            tab = [go = m_goTab] { go(GeDeskTab::voice); };
        buttons << action(QStringLiteral("geVoiceTab"), QStringLiteral("音色与语速"), geglyph::kVoice, tab);
        parts << geGap(8) << geWrap(buttons, 6, 6);
        return geColumn(parts);
    });
}

// --- hook ----------------------------------------------------------------------

GeHookPane::GeHookPane(DeskGrowthEditorController *controller, QWidget *parent)
    : GeInspectorPane(QStringLiteral("hook"), controller, parent)
{
    m_actions = addSlot(QStringLiteral("geHookActions"));
    // The editor keeps itself current, so its field survives every refresh of the pane.
    QWidget *editor = addSlot(QStringLiteral("geHookEditorSlot"));
    // Created once here, and its slot is not kept in a member, so refresh() cannot replace it and
    // interrupt typing.
    kit::setContent(editor, new GeHookEditor(controller));
    refresh();
}

void GeHookPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    setHead(QStringLiteral("开头"), std::nullopt, true);
    const std::optional<GvHook> &hook = c->doc().hook;
    const bool ro = c->readOnly();
    QPointer<DeskGrowthEditorController> g = c;
    // The pane also has to work without a hook: `hook` is tested before its position and scale are
    // read, and then neither reset nor remove gets an action.
    fill(m_actions, [&]() -> QWidget * {
        return geColumn({geGap(10),
                         geWrap({action(QStringLiteral("geHookResetPos"), QStringLiteral("复位位置"), geglyph::kRefresh,
                                        when(!ro && hook && (hook->pos || hook->scale != 1), g,
                                             [](DeskGrowthEditorController *x) { x->resetHookPos(); })),
                                 action(QStringLiteral("geHookRemove"), QStringLiteral("去掉开头"), Glyphs::codePoint(Glyph::trash),
                                        when(!ro && hook.has_value(), g, [](DeskGrowthEditorController *x) { x->removeHook(); }),
                                        {}, true)},
                                6, 6)});
    });
}

// --- end card ------------------------------------------------------------------

GeEndCardPane::GeEndCardPane(DeskGrowthEditorController *controller, QWidget *parent)
    : GeInspectorPane(QStringLiteral("endCard"), controller, parent)
{
    // As in the hook pane, the editor is made once and its slot is held only locally. The remove
    // slot is added after it and therefore kept in a member, since refresh() refills it.
    QWidget *editor = addSlot(QStringLiteral("geEndCardEditorSlot"));
    kit::setContent(editor, geColumn({geGap(6), new GeEndCardEditor(controller)}));
    m_remove = addSlot(QStringLiteral("geEndCardRemove"));
    refresh();
}

void GeEndCardPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    setHead(QStringLiteral("片尾"), std::nullopt, true);
    const bool on = c->doc().endCard.on;
    const bool ro = c->readOnly();
    QPointer<DeskGrowthEditorController> g = c;
    fill(m_remove, [&]() -> QWidget * {
        auto *row = new QWidget;
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 10, 0, 0);
        // Has an action only while the end card is on and the document can be edited. It switches
        // the card off through setEndCardOn and does not close the pane itself.
        h->addWidget(action(QStringLiteral("geEndCardOff"), QStringLiteral("去掉片尾"), Glyphs::codePoint(Glyph::trash),
                            when(!ro && on, g, [](DeskGrowthEditorController *x) { x->setEndCardOn(false); }), {}, true));
        h->addStretch(1);
        return row;
    });
}
