/*
 * Builds the inspector column for one clip, which is held by id and looked up again in the
 * controller's document on each refresh. The constructor creates six slots once; refresh() then
 * passes each slot a list of values (its look) together with a builder for its widgets. Callbacks
 * in those widgets hold a guarded controller pointer and act through it, so an edit comes back to
 * the pane as a new document state at the next refresh. Sliders send live changes first and finish
 * them with commitLive(). Two paths bypass the refresh cycle: playback swaps the split button
 * alone, and a drag updates its own value label directly.
 */
#include "desktop/features/growth_video/editor/inspector/ge_clip_pane.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/ge_text.h"
#include "desktop/features/growth_video/editor/timeline/ge_transition_glyph.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "desktop/theme/motion_curves.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/player/gv_player.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <cmath>

namespace {

// Rounds to the nearest whole percent, so a zoom of 1.234 reads "123%".
QString percent(double f)
{
    return QString::number(std::llround(f * 100)) + QStringLiteral("%");
}

// A preset of the speed row: mono text, in the text colour when current.
class SpeedPreset : public GvPressable {
public:
    // An empty `tap` leaves the preset without a handler and without the hand cursor; read-only
    // clips pass it that way.
    SpeedPreset(QString label, bool current, std::function<void()> tap)
        : m_label(std::move(label)), m_current(current)
    {
        setFixedHeight(20);
        if (tap) {
            setCursor(Qt::PointingHandCursor);
            onTap = std::move(tap);
        }
    }
    bool current() const { return m_current; }
    QSize sizeHint() const override { return {40, 20}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const TextStyle s = AT::monoStyle(m_current ? AT::text : AT::textFaint, 11);
        p.setFont(s.font);
        p.setPen(m_current ? AT::text : AT::textFaint);
        p.drawText(rect(), Qt::AlignCenter, m_label);
    }

private:
    QString m_label;
    bool m_current;
};

// One cell of the transition grid: a 34-px sunken tile (the type's pictogram) over its label.
class TransitionCell : public GvPressable {
public:
    // A `type` of nullopt is the cell that follows the style instead of naming a transition. As
    // with the speed presets, an empty `tap` makes the cell inert, and paintEvent then also draws
    // its label fainter.
    TransitionCell(std::optional<QString> type, QString label, bool selected, std::function<void()> tap)
        : m_type(std::move(type)), m_label(std::move(label)), m_selected(selected)
    {
        // The class is local to this file, so these properties let code elsewhere read the cell's
        // state through QObject.
        setProperty("selected", selected);
        setProperty("label", m_label);
        if (tap) {
            setCursor(Qt::PointingHandCursor);
            onTap = std::move(tap);
        }
        // Room for the tallest fallback glyphs of the label below the tile.
        setFixedHeight(34 + 3 + QFontMetrics(labelFont()).height() + 4);
        setMinimumWidth(40);
    }
    bool selected() const { return m_selected; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The inset of 0.75 is half of the 1.5 pen, so the selection ring ends exactly at the
        // widget's edge instead of being clipped.
        const QRectF tile(0.75, 0.75, width() - 1.5, 34 - 1.5);
        p.setPen(m_selected ? QPen(AT::accent, 1.5) : Qt::NoPen);
        p.setBrush(AT::sunken);
        p.drawRoundedRect(tile, 6, 6);
        GeTransitionGlyph::paint(p, QRectF(0, 0, width(), 34), m_type, AT::text);
        p.setFont(labelFont());
        p.setPen(onTap ? AT::textMut : AT::textFaint);
        // 37 is the 34 px tile plus the 3 px gap. The fixed height in the constructor is built
        // from the same numbers, so change both together or the label is cut off.
        const QRect text(0, 37, width(), height() - 37);
        p.drawText(text, Qt::AlignHCenter | Qt::AlignTop,
                   QFontMetrics(labelFont()).elidedText(m_label, Qt::ElideRight, width()));
    }

private:
    // Used for measuring, eliding and painting alike. The weight depends on the selection, and a
    // font that differed between these steps would elide at the wrong width.
    QFont labelFont() const
    {
        QFont f = AT::micro().font;
        f.setWeight(m_selected ? QFont::DemiBold : QFont::Normal);
        return f;
    }
    std::optional<QString> m_type;
    QString m_label;
    bool m_selected;
};

// The order here is the order in the grid, after the leading "follow the style" cell. With twelve
// types that gives thirteen cells: three full rows of four and one cell in a fourth row.
const QStringList &transitionTypes()
{
    static const QStringList t{QStringLiteral("cut"),       QStringLiteral("fade"),       QStringLiteral("fadeblack"),
                               QStringLiteral("fadewhite"), QStringLiteral("slideleft"),  QStringLiteral("slideright"),
                               QStringLiteral("slideup"),   QStringLiteral("slidedown"),  QStringLiteral("wipeleft"),
                               QStringLiteral("wiperight"), QStringLiteral("circleopen"), QStringLiteral("zoomin")};
    return t;
}

} // namespace

// Turns a slider position into a speed, where x is the base-2 logarithm: -2 is 0.25×, 0 is 1×, 2
// is 4×. Positions within 0.07 of a listed speed snap to it: x = 0.55 is 0.035 away from log2(1.5)
// ≈ 0.585 and gives 1.5. Elsewhere the speed is rounded to two decimals, so x = 0.3 gives 1.23.
double GeClipPane::speedFromX(double x)
{
    double s = std::pow(2.0, x);
    // The snap zones do not overlap (the closest pair, 1.5 and 2, lies about 0.415 apart), so at
    // most one value matches and the order of the list does not matter. A wider tolerance must
    // stay below half that distance to keep this true.
    for (double v : {0.5, 1.0, 1.5, 2.0})
        if (std::abs(x - std::log2(v)) <= 0.07) {
            s = v;
            break;
        }
    return std::round(s * 100) / 100;
}

// The longest fade in milliseconds: the clip's length, but at most 3000. A clip of 1800 gives 1800
// and one of 5000 gives 3000. A length of zero or less gives 1, so the fade sliders still get a
// range that is not empty.
qint64 GeClipPane::fadeMax(qint64 dur)
{
    const qint64 l = std::min<qint64>(dur, 3000);
    return l > 0 ? l : 1;
}

// The duration a newly picked transition type starts with. The clip's own moving transition passes
// its duration on; otherwise the effective one does, or 400 ms when that is a cut. An own duration
// of 800 under a cap of 600 gives 600.
qint64 GeClipPane::startDuration(const std::optional<GvTransition> &own, const GvTransitionSpec &spec, qint64 cap)
{
    const qint64 from = own && !own->isCut() ? own->dur : (spec.isCut() ? 400 : spec.dur);
    // The upper bound is raised to at least 100 because std::clamp requires ordered bounds: with a
    // cap of 60 both bounds become 100.
    return std::clamp<qint64>(from, 100, std::max<qint64>(cap, 100));
}

// The base class is initialised before the members, so `clipId` is still intact when the "clip-"
// key is built from it and is moved into m_clipId only afterwards.
GeClipPane::GeClipPane(DeskGrowthEditorController *controller, QString clipId, QWidget *parent)
    : GeInspectorPane(QStringLiteral("clip-") + clipId, controller, parent), m_clipId(std::move(clipId))
{
    m_failed = addSlot(QStringLiteral("geClipFailed"));
    m_actions = addSlot(QStringLiteral("geClipActions"));
    m_frame = addSlot(QStringLiteral("geClipFrame"));
    m_speed = addSlot(QStringLiteral("geClipSpeed"));
    m_audio = addSlot(QStringLiteral("geClipAudio"));
    m_transition = addSlot(QStringLiteral("geClipTransition"));
    // A controller may have no player. The split button then changes through refresh() alone.
    if (GvPlayer *player = controller->player())
        connect(player, &GvPlayer::msChanged, this, &GeClipPane::followPlayhead);
    refresh();
}

// Starts from the id each time because a clip's index shifts when clips before it are added,
// removed or moved. Without a controller or an editor it returns early and leaves the column as it
// stands.
void GeClipPane::refresh()
{
    DeskGrowthEditorController *c = m_c;
    if (!c || !c->editor())
        return;
    const int index = c->clipIndexOf(m_clipId);
    if (index < 0) {
        // The clip is gone: an empty column without a head.
        setHead(QString());
        for (QWidget *slot : {m_failed, m_actions, m_frame, m_speed, m_audio, m_transition})
            clear(slot);
        return;
    }
    const GvClip clip = c->doc().clips.at(index);
    const bool failed = c->failedClip() == m_clipId;
    // The number shown counts from 1. A failed clip gets no subtitle; the hint bar in the first
    // slot explains its state instead.
    setHead(QStringLiteral("第 ") + QString::number(index + 1) + QStringLiteral(" 段"),
            failed ? std::nullopt : std::optional<QString>(c->clipSub(m_clipId)), true);
    fill(m_failed, {failed}, [failed]() -> QWidget * {
        if (!failed)
            return nullptr;
        auto *bar = new GeHintBar(QStringLiteral("这一段没生成出来 · 换一段或去掉"), std::nullopt, {}, true);
        bar->setObjectName(QStringLiteral("geClipFailedHint"));
        return geColumn({geGap(8), bar});
    });
    // Each section's look: what it shows and what its callbacks hold.
    const bool ro = c->readOnly(), limit = c->atClipLimit();
    const bool moving = clip.isVideo() && !clip.freeze;
    const GvFrame &f = clip.frame;
    // The last value is the same condition buildSplit() uses, so a change of whether the playhead
    // can split here is part of this look too.
    fill(m_actions, {ro, limit, moving, !ro && !limit && c->splitAt().has_value()},
         [&] { return buildActions(index, clip); });
    // The frame's fields belong in the look even where no label shows them: the callbacks of
    // buildFrame() copy the whole frame and write it back, so widgets kept from an older frame
    // would restore its old focus or zoom.
    fill(m_frame, {ro, clip.isVideo(), f.fit, f.x, f.y, f.zoom, f.motion, c->panel() == GePanel::frame},
         [&] { return buildFrame(clip); });
    // The duration is listed beside the speed because the section's heading shows the clip's
    // length after the speed change.
    fill(m_speed, {ro, moving, clip.speed, clip.dur}, [&] { return buildSpeed(clip); });
    // The clip's duration is here because it sets the upper end of both fade sliders through
    // fadeMax().
    fill(m_audio, {ro, moving, c->doc().keepOriginal, clip.volume, clip.fadeIn, clip.fadeOut, clip.dur},
         [&] { return buildAudio(clip); });
    fill(m_transition, transitionLook(index), [&] { return buildTransition(index); });
    maybeReveal(index);
}

// Builds the button in one of three states: it splits, it explains the clip limit when tapped
// while disabled, or it does nothing because the clip is read-only or the playhead allows no
// split. m_splitOn records whether it splits, for followPlayhead() to compare against.
QWidget *GeClipPane::buildSplit()
{
    DeskGrowthEditorController *c = m_c;
    const bool ro = c->readOnly();
    const bool limit = c->atClipLimit();
    m_splitOn = !ro && !limit && c->splitAt().has_value();
    QPointer<DeskGrowthEditorController> g = c;
    GeActionBtnOptions o;
    o.tooltip = QStringLiteral("在播放头处分割(S)");
    if (m_splitOn)
        o.onTap = [g] {
            if (g)
                g->split();
        };
    else if (limit)
        o.onDisabledTap = [g] {
            if (g)
                g->explainClipLimit();
        };
    auto *b = new GeActionBtn(QStringLiteral("分割"), geglyph::kSplit, o);
    b->setObjectName(QStringLiteral("geClipSplit"));
    return b;
}

void GeClipPane::followPlayhead()
{
    // Only the split button follows playback, and only when its state changes.
    if (!m_c || !m_splitHolder)
        return;
    // Must stay the same test as the one in buildSplit(). If the two differed, the comparison
    // below could stay unequal and replace the button at each playhead change, losing a press in
    // progress.
    const bool on = !m_c->readOnly() && !m_c->atClipLimit() && m_c->splitAt().has_value();
    if (on != m_splitOn)
        kit::setContent(m_splitHolder, buildSplit());
}

// Builds the row of clip actions. Splitting, duplicating and freezing add a clip and therefore
// stop at the clip limit, where a tap explains why; replacing and deleting depend on read-only
// alone.
QWidget *GeClipPane::buildActions(int index, const GvClip &clip)
{
    Q_UNUSED(index);
    DeskGrowthEditorController *c = m_c;
    QPointer<DeskGrowthEditorController> g = c;
    const bool ro = c->readOnly();
    const bool limit = c->atClipLimit();
    const bool moving = clip.isVideo() && !clip.freeze;
    const auto explain = [g] {
        if (g)
            g->explainClipLimit();
    };
    // The split button sits in a holder of its own so that followPlayhead() can swap it during
    // playback without rebuilding its four neighbours.
    m_splitHolder = kit::holder();
    kit::setContent(m_splitHolder, buildSplit());

    GeActionBtnOptions replace{.tooltip = QStringLiteral("从照片视频里换一个,时长、转场、字幕都留着")};
    if (!ro)
        replace.onTap = [g] {
            // replaceClip() is asynchronous and nothing here waits for it; the callback returns at
            // once.
            if (g)
                async::detach(g->replaceClip());
        };
    auto *replaceBtn = new GeActionBtn(QStringLiteral("替换"), geglyph::kReplace, replace);
    replaceBtn->setObjectName(QStringLiteral("geClipReplace"));

    GeActionBtnOptions dup{.tooltip = QStringLiteral("复制这一段(%1)").arg(shortcutText(QStringLiteral("D")))};
    if (!ro && !limit)
        dup.onTap = [g] {
            if (g)
                g->duplicate();
        };
    else if (limit)
        dup.onDisabledTap = explain;
    auto *dupBtn = new GeActionBtn(QStringLiteral("复制"), geglyph::kCopy, dup);
    dupBtn->setObjectName(QStringLiteral("geClipDuplicate"));

    GeActionBtnOptions freeze{.tooltip = QStringLiteral("在播放头处取这一帧,插一段 2 秒定格")};
    if (!ro && !limit && moving)
        freeze.onTap = [g] {
            // Freezing needs a moving picture. For a photo or a frozen clip the button stays
            // silent even at the limit, since the limit is not what prevents the action there.
            if (g)
                g->freezeAtPlayhead();
        };
    else if (limit && moving)
        freeze.onDisabledTap = explain;
    auto *freezeBtn = new GeActionBtn(QStringLiteral("定格"), geglyph::kFreeze, freeze);
    freezeBtn->setObjectName(QStringLiteral("geClipFreeze"));

    GeActionBtnOptions del{.tooltip = QStringLiteral("删除这一段(Delete)"), .danger = true};
    if (!ro)
        del.onTap = [g] {
            if (g)
                g->deleteClip();
        };
    auto *delBtn = new GeActionBtn(QStringLiteral("删除"), Glyphs::codePoint(Glyph::trash), del);
    delBtn->setObjectName(QStringLiteral("geClipDelete"));

    return geColumn({geGap(10), geWrap({m_splitHolder.data(), replaceBtn, dupBtn, freezeBtn, delBtn}, 6, 6)});
}

// Builds the framing section. The fit decides what appears: "cover" offers the on-canvas
// adjustment and the zoom, plus the slow push for photos, while any other fit is shown as
// "contain" and gets the fit switch and a note.
QWidget *GeClipPane::buildFrame(const GvClip &clip)
{
    DeskGrowthEditorController *c = m_c;
    QPointer<DeskGrowthEditorController> g = c;
    const bool ro = c->readOnly();
    const GvFrame f = clip.frame;
    const bool cover = f.fit == u"cover";

    std::function<void()> reset;
    if (!ro)
        reset = [g] {
            if (g)
                g->resetFrame();
        };
    QWidget *resetLink = geLink(QStringLiteral("复位"), reset, std::nullopt, geglyph::kRefresh);
    resetLink->setObjectName(QStringLiteral("geClipFrameReset"));
    QList<QWidget *> parts{geSection(QStringLiteral("取景"), QMargins(0, 18, 0, 8), resetLink)};

    auto *fitRow = new QWidget;
    auto *fh = new QHBoxLayout(fitRow);
    fh->setContentsMargins(0, 0, 0, 0);
    fh->setSpacing(8);
    std::function<void(const QVariant &)> onFit;
    // Holds a copy of the frame from build time and changes the fit in it. Going to "contain" also
    // sets the zoom to 1 and the motion to "none", as their controls are hidden there and
    // leftovers could not be changed. The focus x and y are kept; a zoom of 1.8 does not return
    // when switching back to "cover".
    if (!ro)
        onFit = [g, f](const QVariant &v) {
            if (!g)
                return;
            GvFrame next = f;
            next.fit = v.toString();
            if (next.fit == u"contain") {
                next.zoom = 1;
                next.motion = QStringLiteral("none");
            }
            g->setFrame(next);
        };
    auto *fit = new GvSeg({{QStringLiteral("cover"), QStringLiteral("裁满")}, {QStringLiteral("contain"), QStringLiteral("完整")}},
                          cover ? QStringLiteral("cover") : QStringLiteral("contain"), onFit, true);
    fit->setObjectName(QStringLiteral("geClipFit"));
    fh->addWidget(fit, 1);
    if (cover) {
        const bool open = c->panel() == GePanel::frame;
        GeActionBtnOptions o{.tooltip = open ? QStringLiteral("收起画面上的取景") : QStringLiteral("在画面上拖动改焦点,%1 + 滚轮放大").arg(shortcutModifierText())};
        if (!ro)
            o.onTap = [g] {
                if (g)
                    g->togglePanel();
            };
        auto *b = new GeActionBtn(open ? QStringLiteral("调好了") : QStringLiteral("在画面上调"), geglyph::kCrop, o);
        b->setObjectName(QStringLiteral("geClipFramePanel"));
        fh->addWidget(b);
    }
    parts.append(fitRow);

    if (cover && !clip.isVideo()) {
        std::function<void(bool)> onPan;
        if (!ro)
            onPan = [g, f](bool on) {
                if (!g)
                    return;
                GvFrame next = f;
                next.motion = on ? QStringLiteral("pan") : QStringLiteral("none");
                g->setFrame(next);
            };
        // The switch is on for "pan" alone, so any other motion value reads as off, and switching
        // it off writes "none".
        auto *sw = new GeSwitch(f.motion == u"pan", onPan);
        sw->setObjectName(QStringLiteral("geClipPan"));
        parts.append(geRow(QStringLiteral("缓推"), QStringLiteral("照片慢慢推向焦点"), std::nullopt, sw, !ro));
    }
    if (cover) {
        QWidget *value = geValueLabel(QStringLiteral("放大"), percent(f.zoom));
        // The second label in the row is taken as the one with the number. The drag writes to it
        // directly, and value(1) yields null if there is no such label, which the callback checks.
        QPointer<QLabel> shown = value->findChildren<QLabel *>().value(1);
        // Each step of the drag sends the frame from build time with the new zoom, marked live by
        // `true`; the second callback commits the whole drag.
        auto *zoom = new GeSlider(f.zoom, 1, 3, [g, f, shown](double v) {
            if (shown)
                shown->setText(percent(v));
            if (!g)
                return;
            GvFrame next = f;
            next.zoom = v;
            g->setFrame(next, true);
        }, [g](double) {
            if (g)
                g->commitLive();
        }, !ro);
        zoom->setObjectName(QStringLiteral("geClipZoom"));
        parts << value << zoom;
    }
    parts << geGap(4)
          << geNote(cover ? QStringLiteral("点「在画面上调」后,在画面上拖动改焦点")
                          : QStringLiteral("完整显示整幅画面,空出来的地方用模糊的画面补上"));
    return geColumn(parts);
}

// Builds the speed section. Photos and frozen clips have no motion to speed up and get a note
// instead of controls.
QWidget *GeClipPane::buildSpeed(const GvClip &clip)
{
    DeskGrowthEditorController *c = m_c;
    const bool moving = clip.isVideo() && !clip.freeze;
    if (!moving)
        return geColumn({geSection(QStringLiteral("变速")), geNote(QStringLiteral("照片和定格段不能变速"))});
    QPointer<DeskGrowthEditorController> g = c;
    const bool ro = c->readOnly();
    QLabel *after = gePlain(QStringLiteral("变速后 ") + GeText::secs(clip.dur) + QStringLiteral(" 秒"), AT::caption(), AT::textDim);
    QList<QWidget *> parts{geSection(QStringLiteral("变速 · ") + GeText::speed(clip.speed) + QStringLiteral("×"),
                                     QMargins(0, 18, 0, 8), after)};
    // The slider runs over the logarithm of the speed, which puts 1× in the middle and gives
    // halving and doubling the same travel. The floor of 0.01 keeps log2 finite for a stored speed
    // of zero.
    auto *slider = new GeSlider(std::log2(std::max(clip.speed, 0.01)), -2, 2, [g](double x) {
        if (g)
            g->setSpeed(speedFromX(x), true);
    }, [g](double) {
        if (g)
            g->commitLive();
    }, !ro);
    slider->setObjectName(QStringLiteral("geClipSpeedSlider"));
    parts.append(slider);
    auto *presets = new QWidget;
    auto *ph = new QHBoxLayout(presets);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->setSpacing(0);
    for (double v : {0.25, 0.5, 1.0, 2.0, 4.0}) {
        std::function<void()> tap;
        if (!ro)
            tap = [g, v] {
                // A preset sets its exact value in one finished step: it skips the snapping of
                // speedFromX() and needs no commitLive().
                if (g)
                    g->setSpeed(v);
            };
        // The tolerance lets a stored speed such as 0.995 still mark 1×. A speed between the
        // presets, such as 1.5, marks none of them.
        auto *p = new SpeedPreset(GeText::speed(v) + QStringLiteral("×"), std::abs(clip.speed - v) <= 0.01, tap);
        p->setObjectName(QStringLiteral("geClipSpeedPreset"));
        ph->addWidget(p, 1);
    }
    parts << presets << geGap(4) << geNote(QStringLiteral("原声保留,变速不变调"));
    return geColumn(parts);
}

// Builds the controls for the clip's original sound, or a note for photos and frozen clips, which
// have none.
QWidget *GeClipPane::buildAudio(const GvClip &clip)
{
    DeskGrowthEditorController *c = m_c;
    const bool moving = clip.isVideo() && !clip.freeze;
    if (!moving)
        return geColumn({geSection(QStringLiteral("原声")), geNote(QStringLiteral("照片和定格段没有原声"))});
    QPointer<DeskGrowthEditorController> g = c;
    const bool ro = c->readOnly();
    QList<QWidget *> parts{geSection(QStringLiteral("原声"))};
    // When the whole video drops its original sound, the hint comes on top but the sliders below
    // stay usable, so levels can be set before the sound is turned back on. In read-only mode the
    // hint has no link.
    if (!c->doc().keepOriginal) {
        std::function<void()> keep;
        if (!ro)
            keep = [g] {
                if (g)
                    g->setKeepOriginal(true);
            };
        auto *bar = new GeHintBar(QStringLiteral("全片没留原声,这里调了也听不到"),
                                  ro ? std::nullopt : std::optional<QString>(QStringLiteral("保留原声 ›")), keep, true);
        bar->setObjectName(QStringLiteral("geClipMutedHint"));
        parts.append(bar);
    }
    const auto commit = [g](double) {
        if (g)
            g->commitLive();
    };
    QWidget *volLabel = geValueLabel(QStringLiteral("原声音量"), percent(clip.volume));
    QPointer<QLabel> volShown = volLabel->findChildren<QLabel *>().value(1);
    auto *vol = new GeSlider(clip.volume, 0, 2, [g, volShown](double v) {
        // Volume moves in steps of 5 %: 0.97 becomes 19 / 20 = 0.95. The label and the controller
        // get the same rounded value.
        const double r = std::round(v * 20) / 20;
        if (volShown)
            volShown->setText(percent(r));
        if (g)
            g->setClipAudio(r);
    }, commit, !ro);
    vol->setObjectName(QStringLiteral("geClipVolume"));
    parts << volLabel << vol;

    const qint64 l = fadeMax(clip.dur);
    for (const bool in : {true, false}) {
        // A stored fade can be longer than the clip now permits. With a clip of 1200 ms and a fade
        // of 2000 the slider and label show 1200, while the document keeps 2000 until the slider
        // is moved.
        const qint64 now = std::clamp<qint64>(in ? clip.fadeIn : clip.fadeOut, 0, l);
        QWidget *label = geValueLabel(in ? QStringLiteral("淡入") : QStringLiteral("淡出"),
                                      GeText::secs(now) + QStringLiteral(" s"));
        QPointer<QLabel> shown = label->findChildren<QLabel *>().value(1);
        auto *s = new GeSlider(double(now), 0, double(l), [g, in, shown](double v) {
            // Fades move in steps of 100 ms, so 740 becomes 700.
            const qint64 ms = qint64(std::llround(v / 100)) * 100;
            if (shown)
                shown->setText(GeText::secs(ms) + QStringLiteral(" s"));
            if (!g)
                return;
            // setClipAudio() takes volume, fade-in and fade-out in that order. Just the dragged
            // value is passed; the others go as nullopt.
            if (in)
                g->setClipAudio(std::nullopt, ms);
            else
                g->setClipAudio(std::nullopt, std::nullopt, ms);
        }, commit, !ro);
        s->setObjectName(in ? QStringLiteral("geClipFadeIn") : QStringLiteral("geClipFadeOut"));
        parts << label << s;
    }
    return geColumn(parts);
}

// Lists what buildTransition() shows or captures for the junction after clip `i`. The clip count
// and the end card belong here because they decide whether the clip is last and whether anything
// follows it. An index out of range gives a list of the index alone, matching the null widget
// built for it.
QVariantList GeClipPane::transitionLook(int i) const
{
    DeskGrowthEditorController *c = m_c;
    const GvDoc &doc = c->doc();
    if (i < 0 || i >= doc.clips.size())
        return {i};
    const std::optional<GvTransition> &own = doc.clips.at(i).transition;
    const GvTransitionSpec spec = c->transitionAt(i);
    return {i,
            qint64(doc.clips.size()),
            doc.endCard.visible(),
            c->readOnly(),
            own.has_value(),
            own ? own->type : QString(),
            own ? own->dur : 0,
            spec.type,
            spec.dur,
            c->transitionCap(i),
            c->panel() == GePanel::transition && c->openJunction() == i};
}

// Builds the section for the junction between clip `i` and the next clip, or the end card after
// the last one. It tells two things apart: `own`, the transition stored on the clip, if any, and
// `spec`, the one in effect at the junction.
QWidget *GeClipPane::buildTransition(int i)
{
    DeskGrowthEditorController *c = m_c;
    const GvDoc &doc = c->doc();
    if (i < 0 || i >= doc.clips.size())
        return nullptr;
    const bool last = i == doc.clips.size() - 1;
    if (last && !doc.endCard.visible()) {
        auto *w = geColumn({geSection(QStringLiteral("转场")), geNote(QStringLiteral("最后一段后面没有片尾,不用转场"))});
        w->setObjectName(QStringLiteral("geTransitionSection"));
        return w;
    }
    QPointer<DeskGrowthEditorController> g = c;
    const bool ro = c->readOnly();
    const std::optional<GvTransition> own = doc.clips.at(i).transition;
    const GvTransitionSpec spec = c->transitionAt(i);
    const qint64 cap = c->transitionCap(i);
    const bool ownMoves = own && !own->isCut();
    // A stored duration may exceed what the neighbouring clips allow: an own 900 ms under a cap of
    // 600 is shown as 600. Without an own moving transition the effective duration is shown.
    const qint64 d = ownMoves ? std::min(own->dur, cap) : spec.dur;
    const QString title = QStringLiteral("转场 · 第 ") + QString::number(i + 1) + QStringLiteral(" 段 → ") +
                          (last ? QStringLiteral("片尾") : QStringLiteral("第 ") + QString::number(i + 2) + QStringLiteral(" 段"));
    const QString now = spec.isCut() ? QStringLiteral("现在:硬切")
                                     : QStringLiteral("现在:") + GeText::transitionType(spec.type) + QStringLiteral(" ") +
                                           GeText::secs(spec.dur) + QStringLiteral(" 秒");
    QList<QWidget *> parts{geSection(title, QMargins(0, 18, 0, 8), gePlain(now, AT::caption(), AT::textDim))};

    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("geTransitionGrid"));
    auto *gl = new QGridLayout(grid);
    gl->setContentsMargins(0, 0, 0, 0);
    gl->setHorizontalSpacing(6);
    gl->setVerticalSpacing(6);
    for (int col = 0; col < 4; ++col)
        gl->setColumnStretch(col, 1);
    QList<std::optional<QString>> cells{std::nullopt};
    for (const QString &t : transitionTypes())
        cells.append(t);
    for (int k = 0; k < cells.size(); ++k) {
        const std::optional<QString> type = cells.at(k);
        // Selection follows what is stored on the clip, not what is in effect. A clip without its
        // own transition marks the first cell, even when the style gives it a fade; the heading
        // names that fade.
        const bool selected = type ? (own && own->type == *type) : !own;
        std::function<void()> tap;
        if (!ro)
            tap = [g, i, type, own, spec, cap] {
                if (!g)
                    return;
                // The first cell removes the clip's own transition, while "cut" stores one of
                // length 0, so the clip stays a hard cut whatever the style says. Other types
                // start from startDuration(): changing an own 500 ms fade to a wipe under a cap of
                // 800 keeps the 500.
                if (!type)
                    g->setTransitionOf(i, std::nullopt);
                else if (*type == u"cut")
                    g->setTransitionOf(i, GvTransition{QStringLiteral("cut"), 0});
                else
                    g->setTransitionOf(i, GvTransition{*type, startDuration(own, spec, cap)});
            };
        auto *cell = new TransitionCell(type, type ? GeText::transitionType(*type) : QStringLiteral("跟风格"), selected, tap);
        cell->setObjectName(QStringLiteral("geTransitionCell-") + type.value_or(QStringLiteral("style")));
        gl->addWidget(cell, k / 4, k % 4);
    }
    parts << grid;

    QWidget *durLabel = geValueLabel(QStringLiteral("转场时长"), GeText::secs(d) + QStringLiteral(" 秒 · 最长 ") +
                                                                    GeText::secs(cap) + QStringLiteral(" 秒"));
    QPointer<QLabel> durShown = durLabel->findChildren<QLabel *>().value(1);
    // Keeps the slider's range and the clamp below valid when the cap is 100 or less; the slider
    // is disabled in that case because there is nothing to choose.
    const double hi = double(std::max<qint64>(cap, 101));
    const QString ownType = own ? own->type : QString();
    // Enabled only when the clip has its own moving transition, so `ownType` is a real type
    // whenever a drag reaches the callback. Durations move in steps of 10 ms: 434 becomes 430.
    auto *dur = new GeSlider(std::clamp(double(d), 100.0, hi), 100, hi, [g, i, ownType, cap, durShown](double v) {
        const qint64 ms = qint64(std::llround(v / 10)) * 10;
        if (durShown)
            durShown->setText(GeText::secs(ms) + QStringLiteral(" 秒 · 最长 ") + GeText::secs(cap) + QStringLiteral(" 秒"));
        if (g)
            g->setTransitionOf(i, GvTransition{ownType, ms}, true);
    }, [g](double) {
        if (g)
            g->commitLive();
    }, !ro && ownMoves && cap > 100);
    dur->setObjectName(QStringLiteral("geTransitionDuration"));
    parts << durLabel << dur;

    auto *row = new QWidget;
    auto *rh = new QHBoxLayout(row);
    rh->setContentsMargins(0, 6, 0, 0);
    rh->setSpacing(8);
    rh->addWidget(geNote(QStringLiteral("时长不超过相邻两段较短那段的 40%")), 1);
    GeActionBtnOptions all;
    if (!ro)
        all.onTap = [g, i] {
            if (g)
                g->applyTransitionToAllFrom(i);
        };
    auto *allBtn = new GeActionBtn(QStringLiteral("应用到全部"), geglyph::kCopy, all);
    allBtn->setObjectName(QStringLiteral("geTransitionApplyAll"));
    rh->addWidget(allBtn);
    parts << row;

    QWidget *section = geColumn(parts);
    // While this junction is open the section is wrapped in a tinted box. The object name and
    // "standsOut" go on the outer widget, so they are found in the same place with or without the
    // box.
    const bool open = c->panel() == GePanel::transition && c->openJunction() == i;
    QWidget *out = section;
    if (open) {
        QColor fill = AT::whiteA03;
        out = new kit::Box(section, {fill, AT::hairline, 10, 1}, QMargins(10, 0, 10, 10));
    }
    out->setObjectName(QStringLiteral("geTransitionSection"));
    out->setProperty("standsOut", open);
    return out;
}

// Scrolls to the transition section once per opening of this clip's junction. refresh() calls this
// each time it reaches its end, so without m_revealed a later edit would pull the column back
// while the user is scrolling or dragging. Closing the panel or opening another junction arms it
// again.
void GeClipPane::maybeReveal(int index)
{
    DeskGrowthEditorController *c = m_c;
    if (c->panel() != GePanel::transition || c->openJunction() != index) {
        m_revealed = false;
        return;
    }
    if (m_revealed)
        return;
    m_revealed = true;
    // Once the frame is laid out: the section 5 % from the top of the viewport.
    QPointer<GeClipPane> self(this);
    // Waits for the event loop because the slots were just refilled and have no final geometry
    // yet. By then the pane may be gone or hidden, hence the checks.
    QTimer::singleShot(0, this, [self] {
        if (!self || !self->isVisible())
            return;
        QScrollArea *area = self->scrollArea();
        QWidget *section = self->m_transition;
        if (!area || !section || !area->widget())
            return;
        // Forces a pending layout now; otherwise the position read on the next line could still be
        // that of the old content.
        area->widget()->layout()->activate();
        // A section at y = 900 in a viewport 600 high gives 900 - 30 = 870. The clamp below limits
        // this to the bar's range, so content that fits without scrolling does not move.
        const int target = section->mapTo(area->widget(), QPoint(0, 0)).y() - int(area->viewport()->height() * 0.05);
        QScrollBar *bar = area->verticalScrollBar();
        const int to = std::clamp(target, bar->minimum(), bar->maximum());
        ++self->m_reveals;
        // Stops an earlier scroll first, or two animations would set the same bar in turn.
        if (self->m_scrollAnim)
            self->m_scrollAnim->stop();
        const int ms = AT::d(120);
        // A duration of zero or less means no animation, so the bar jumps straight to the target.
        if (ms <= 0) {
            bar->setValue(to);
            return;
        }
        auto *anim = new QPropertyAnimation(bar, "value", self);
        anim->setDuration(ms);
        anim->setStartValue(bar->value());
        anim->setEndValue(to);
        anim->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
        self->m_scrollAnim = anim;
        anim->start(QAbstractAnimation::DeleteWhenStopped);
    });
}
