/*
 * Lays out the narration settings for the captions and passes the user's choices to the
 * controller. build() takes one GeVoiceState snapshot, from the injected source or else from the
 * controller, and derives the switch, voice grid, speed and status from it, so they agree with
 * each other. Session signals, a new width or a new parent lead to a rebuild; the callbacks only
 * change the session or m_showAll. Each voice tile paints its own box and name and holds a
 * separate button for the sample.
 */
#include "desktop/features/growth_video/editor/tabs/ge_voice_tab.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/ge_glyphs.h"
#include "desktop/features/growth_video/editor/growth_editor_desk.h"
#include "desktop/features/growth_video/editor/tabs/ge_audio_tab.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tween.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// With two tiles to a row, this shows four rows before the link for more voices is needed.
constexpr int kFirstVoices = 8;
} // namespace

// Copies what the tab shows into plain values, which lets the status text and layout work without
// a controller when a source is injected.
GeVoiceState GeVoiceState::of(const DeskGrowthEditorController *c)
{
    GeVoiceState s;
    const GvDoc &d = c->doc();
    s.on = d.voice.on;
    s.voiceId = d.voice.voice;
    s.speed = d.voice.speed;
    // An empty list from the controller falls back to the built-in voices, so the grid still has
    // something to choose from.
    s.voices = c->voices().voices.isEmpty() ? GrowthVoiceList::builtIn() : c->voices().voices;
    s.readiness = c->voiceReadiness();
    s.synthesizing = c->voiceBusy();
    s.progress = c->voiceProgress();
    s.failed = c->voiceFailed();
    s.auditioning = c->auditioning();
    // Only texts marked to be spoken and not blank count. One is enough, and without any the tab
    // shows its hint to write captions first.
    for (const GvText &t : d.texts)
        s.anySpoken = s.anySpoken || (t.speak && !text::trim(t.text).isEmpty());
    return s;
}

// Off wins over everything, then a running synthesis, then readiness. A progress pair of 2 and 5
// reads as 2/5 sentences, and the readiness pair takes over once the synthesis ends.
QString geVoiceStatus(const GeVoiceState &s)
{
    if (!s.on)
        return QStringLiteral("不配音");
    if (s.synthesizing)
        return QStringLiteral("正在合成 %1/%2 句").arg(s.progress.first).arg(s.progress.second);
    return QStringLiteral("%1/%2 句就绪").arg(s.readiness.first).arg(s.readiness.second);
}

// The name is painted in paintEvent() and isn't a label, so the layout holds just the sample
// button and a stretch. With narration off, neither callback is installed and the tile can be
// neither picked nor sampled.
GeVoiceTile::GeVoiceTile(const GrowthVoiceOption &voice, bool selected, bool sampling, bool on, int width,
                         std::function<void()> pick, std::function<void()> sample, QWidget *parent)
    : GvPressable(parent), m_name(voice.name), m_selected(selected), m_on(on)
{
    setObjectName(QStringLiteral("geVoice-") + voice.id);
    setSelectedLook(selected);
    setMinimumWidth(60);
    // The height follows the width down to a floor of 30: a width of 147 gives 147 / 3.4, rounded
    // to 43, while 90 would give 26 and is raised to 30.
    setFixedHeight(std::max(qRound(width / 3.4), 30));
    if (on)
        onTap = std::move(pick);
    setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(6, 0, 6, 0);
    GeRoundLook look{.size = 24,
                     .fill = selected ? AT::primary : AT::sunken,
                     .glyph = sampling ? geglyph::kStop : geglyph::kPlay,
                     .glyphPx = 12,
                     .glyphColor = selected ? AT::onPrimary : AT::text,
                     .opacity = opacity()};
    auto *btn = new GeRoundBtn(look, on ? std::move(sample) : std::function<void()>());
    btn->setObjectName(QStringLiteral("geVoiceSample"));
    geTooltip(btn, sampling ? QStringLiteral("停止试听") : QStringLiteral("试听 ") + voice.name, 500);
    h->addWidget(btn, 0, Qt::AlignVCenter);
    h->addStretch(1);
}

void GeVoiceTile::paintEvent(QPaintEvent *)
{
    carryLook(); // a tile built again for another voice eases its border from the old look
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacity());
    const qreal s = selectedLevel();
    const qreal bw = 1 + 0.5 * s;
    // A pen is centred on its path, so the box is inset by half the border width to keep the
    // stroke inside the widget. Fully selected, the border is 1.5 wide and the inset 0.75.
    const QRectF box = QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2);
    QColor fill = AT::surface;
    if (m_on && hoverLevel() > 0) {
        const qreal t = hoverLevel();
        const QColor w = AT::whiteA05;
        // Mixes the wash into the surface by its alpha times the hover level, giving one fill
        // colour that grows with the hover. At level 0.5 half of the wash's alpha is applied.
        fill = QColor::fromRgbF(fill.redF() + (w.redF() - fill.redF()) * w.alphaF() * t,
                                fill.greenF() + (w.greenF() - fill.greenF()) * w.alphaF() * t,
                                fill.blueF() + (w.blueF() - fill.blueF()) * w.alphaF() * t);
    }
    p.setPen(QPen(mix(AT::hairline, AT::primary, s), bw));
    p.setBrush(fill);
    p.drawRoundedRect(box, 10, 10);
    TextStyle style = AT::caption(AT::text, m_selected ? 600 : 400);
    p.setFont(style.font);
    p.setPen(style.color);
    // The text starts after the left margin of 6, the button of 24 and a gap of 6, which has to
    // match the layout set in the constructor. At a width of 147 that leaves 147 - 36 - 6 = 105
    // for the name before it is elided.
    const QRectF textBox(6 + 24 + 6, 0, width() - 36 - 6, height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft,
               p.fontMetrics().elidedText(m_name, Qt::ElideRight, int(textBox.width())));
}

GeVoiceTab::GeVoiceTab(DeskGrowthEditorController *controller, std::function<GeVoiceState()> source, QWidget *parent)
    : GeTabView(controller, QMargins(16, 6, 16, 20), parent), m_source(std::move(source))
{
    setObjectName(QStringLiteral("geVoiceTab"));
    watch(&GvEditSession::revChanged);
    watch(&GvEditSession::voicesChanged);
    watch(&GvEditSession::voiceBusyChanged);
    watch(&GvEditSession::voiceProgressChanged);
    watch(&GvEditSession::voiceFailedChanged);
    watch(&GvEditSession::auditioningChanged);
    // Tile heights are computed from the column width during build(), so a new width needs a new
    // build.
    rebuildOnWidth();
    rebuildNow();
}

bool GeVoiceTab::event(QEvent *e)
{
    // The hint's action comes from the tab scope around the tab, known once it is placed.
    if (e->type() == QEvent::ParentChange)
        rebuildSoon();
    return GeTabView::event(e);
}

void GeVoiceTab::build(QVBoxLayout *column)
{
    // An injected source replaces the controller's state for display; the callbacks below still
    // act on the controller.
    const GeVoiceState s = m_source ? m_source() : GeVoiceState::of(c());
    QPointer<DeskGrowthEditorController> c = this->c();
    QPointer<GeVoiceTab> self = this;

    auto *sw = new GeSwitch(s.on, [c](bool on) {
        if (c)
            c->setVoiceOn(on);
    });
    sw->setObjectName(QStringLiteral("geVoiceOn"));
    column->addWidget(geRow(QStringLiteral("给字幕配旁白"), QStringLiteral("一段一句,落在每段开头;人声出来时音乐自动压低"),
                            std::nullopt, sw));
    if (s.on && !s.anySpoken) {
        std::function<void()> goText;
        // No scope is found until the tab sits inside one. The hint then appears without its link,
        // and the rebuild after the parent change adds it.
        if (GeTabScope *scope = GeTabScope::maybeOf(this))
            goText = scope->goText();
        column->addSpacing(4);
        auto *hint = new GeHintBar(QStringLiteral("还没有字幕,配音念的是字幕"),
                                   goText ? std::optional<QString>(QStringLiteral("去写字幕 ›")) : std::nullopt, goText,
                                   false);
        hint->setObjectName(QStringLiteral("geVoiceHint"));
        column->addWidget(hint);
        column->addSpacing(4);
    }
    column->addSpacing(8);

    auto *grid = new QWidget;
    grid->setObjectName(QStringLiteral("geVoiceGrid"));
    auto *g = new QGridLayout(grid);
    g->setContentsMargins(0, 0, 0, 0);
    g->setSpacing(6);
    const qsizetype shown = m_showAll ? s.voices.size() : std::min<qsizetype>(s.voices.size(), kFirstVoices);
    for (qsizetype i = 0; i < shown; ++i) {
        const GrowthVoiceOption &v = s.voices.at(i);
        const QString id = v.id;
        // Each tile gets half the column less the grid spacing of 6, so a column of 300 gives 147.
        // The id is captured by value because the snapshot is gone when a tile is tapped.
        auto *tile = new GeVoiceTile(
            v, v.id == s.voiceId, s.auditioning && *s.auditioning == v.id, s.on, (columnWidth() - 6) / 2,
            [c, id] {
                if (c)
                    c->setVoiceId(id);
            },
            [c, id] {
                if (c)
                    async::detach(c->audition(id));
            });
        // Fills row by row: the voice at index 5 lands in row 2, column 1.
        g->addWidget(tile, int(i / 2), int(i % 2));
    }
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    column->addWidget(grid);
    if (s.voices.size() > kFirstVoices) {
        column->addSpacing(6);
        QWidget *more = geLink(m_showAll ? QStringLiteral("收起") : QStringLiteral("更多音色"), [self] {
            if (!self)
                return;
            self->m_showAll = !self->m_showAll;
            // Deferred, since the rebuild replaces the very link whose click is being handled.
            // m_showAll belongs to the tab and so survives it.
            self->rebuildSoon();
        });
        more->setObjectName(QStringLiteral("geVoiceMore"));
        auto *row = new QHBoxLayout;
        row->addWidget(more);
        row->addStretch(1);
        column->addLayout(row);
    }

    column->addSpacing(12);
    auto *speedRow = new QHBoxLayout;
    speedRow->setSpacing(0);
    QLabel *speedLabel = geTabText(QStringLiteral("语速"), AT::caption(AT::textMut));
    speedLabel->setFixedWidth(56);
    speedRow->addWidget(speedLabel);
    // Left empty while narration is off, so the control shows the speed without a way to change
    // it.
    std::function<void(const QVariant &)> onSpeed;
    if (s.on)
        onSpeed = [c](const QVariant &v) {
            if (c)
                c->setVoiceSpeed(v.toLongLong());
        };
    // The clamp keeps one of the three segments lit for a stored speed outside the range: 3 shows
    // as 1. The stored value itself isn't touched.
    auto *speed = new GvSeg({{qint64(-1), QStringLiteral("舒缓")}, {qint64(0), QStringLiteral("常速")},
                             {qint64(1), QStringLiteral("明快")}},
                            QVariant(std::clamp<qint64>(s.speed, -1, 1)), onSpeed, true);
    speed->setObjectName(QStringLiteral("geVoiceSpeed"));
    speedRow->addWidget(speed, 1);
    column->addLayout(speedRow);

    QWidget *trailing = nullptr;
    // A running synthesis takes the place of the retry button, even if sentences have failed. The
    // line with the number of failures below shows in both cases.
    if (s.synthesizing) {
        trailing = new Spinner(12, 1.6);
        trailing->setObjectName(QStringLiteral("geVoiceSpinner"));
    } else if (!s.failed.isEmpty()) {
        trailing = new GeActionBtn(QStringLiteral("重试"), geglyph::kRefresh, {.onTap = [c] {
                                                                 if (c)
                                                                     c->retryVoice();
                                                             }});
        trailing->setObjectName(QStringLiteral("geVoiceRetry"));
    }
    std::optional<QString> failedLine;
    if (!s.failed.isEmpty())
        failedLine = QStringLiteral("%1 句没合成出来").arg(s.failed.size());
    QWidget *status = geRow(geVoiceStatus(s), failedLine, AT::rose, trailing, s.on);
    status->setObjectName(QStringLiteral("geVoiceStatus"));
    column->addWidget(status);

    // Fitting works from the lengths of the spoken sentences, so at least one has to be ready
    // before the button gets its action.
    const bool canFit = s.on && s.readiness.first > 0;
    GeActionBtnOptions fitO;
    if (canFit)
        fitO.onTap = [c] {
            if (c)
                c->fitVoice();
        };
    auto *fit = new GeActionBtn(QStringLiteral("调整段长"), geglyph::kDuration, fitO);
    fit->setObjectName(QStringLiteral("geVoiceFit"));
    column->addWidget(geRow(QStringLiteral("让画面等配音念完"), QStringLiteral("按每句配音的长短把段拉长,只拉长不缩短;可以撤销"),
                            std::nullopt, fit, canFit));
    column->addWidget(geKeepOriginalRow(this->c()));
    column->addSpacing(6);
    column->addWidget(geNote(QStringLiteral("用了配音的成片,开头会标「AI 生成」。")));
}
