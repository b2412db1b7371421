/*
 * Builds the review player's pane: a note, the stage, a scrub bar and a row with the play button,
 * clock, shot counter and optional actions. The widgets keep no playback state of their own; they
 * read the `ReviewPlayerController` when they paint or refresh, and its signals tell them when to
 * do so. Input goes the other way, as a toggle from the play button or a seek from the scrub bar.
 * The controller is held by guarded pointers, so the code checks it before use. Booting waits
 * until the pane is first shown.
 */
#include "desktop/features/content/review/review_pane.h"

#include "desktop/features/content/review/caption_paint.h"
#include "desktop/features/content/review/review_player.h"
#include "desktop/features/content/review/review_text.h"
#include "desktop/features/content/shoot/shoot_text.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace review {

// The stage: the clip over its blurred self, the captions and the shot label.
class StageView : public QWidget {
public:
    explicit StageView(ReviewPlayerController *player, QWidget *parent = nullptr) : QWidget(parent), m_player(player)
    {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        setMinimumSize(90, 160);
        // One step is 30 degrees per 60 ms, so a full turn takes 12 steps or 720 ms. The timer is
        // started and stopped from `paintEvent`.
        m_spin.setInterval(60);
        connect(&m_spin, &QTimer::timeout, this, [this] {
            m_angle = (m_angle + 30) % 360;
            update();
        });
    }
    // The largest centred 9:16 rectangle that fits the widget. At 400 x 560 the full width would
    // need a height of 711, so the height rules: 315 x 560, starting 42.5 px from the left.
    QRectF box() const
    {
        const double w = width(), h = height();
        double bw = w, bh = w / 0.5625;
        if (bh > h) {
            bh = h;
            bw = h * 0.5625;
        }
        return QRectF((w - bw) / 2, (h - bh) / 2, bw, bh);
    }

protected:
    // A hidden widget gets no paint that could stop the timer, so it is stopped here; the next
    // paint starts it again if it is still needed.
    void hideEvent(QHideEvent *) override { m_spin.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF b = box();
        QPainterPath clip;
        clip.addRoundedRect(b, 16, 16);
        // Everything painted from here on is cut to the rounded box, which the oversized backdrop
        // and the cropped picture rely on.
        p.setClipPath(clip);
        p.fillRect(b, QColor::fromRgba(0xFF0B0B0D));
        if (!m_player)
            return;
        // A message takes the place of picture, spinner, captions and label alike.
        if (const auto &msg = m_player->stageMessage()) {
            m_spin.stop();
            QFont f = font();
            f.setPixelSize(12);
            p.setFont(f);
            p.setPen(AT::textDim);
            p.drawText(b, Qt::AlignCenter | Qt::TextWordWrap, *msg);
            return;
        }
        const MediaHandlePtr h = m_player->currentHandle();
        if (!h || !h->ready()) {
            // Starting an active timer would begin its interval anew, so repeated paints must
            // leave a running one alone.
            if (!m_spin.isActive() && isVisible())
                m_spin.start();
            QPen pen(AT::accent, 2);
            pen.setCapStyle(Qt::RoundCap);
            p.setPen(pen);
            const QRectF r(b.center() - QPointF(11, 11), QSizeF(22, 22));
            // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the negative
            // start makes the 270-degree arc turn clockwise.
            p.drawArc(r, -m_angle * 16, 270 * 16);
            return;
        }
        m_spin.stop();
        const QImage frame = h->frame();
        // A ready handle without a picture, such as sound, leaves the dark ground, but captions
        // and label are still drawn.
        if (!frame.isNull()) {
            // The backdrop: the clip covering the box, 1.6 times larger, blurred and darkened;
            // refreshed a few times a second, below the frame rate.
            if (m_blur.isNull() || m_blurSize != b.size().toSize() || !m_blurClock.isValid() ||
                m_blurClock.elapsed() > 150) {
                // For a 315 x 560 box the area to cover is 504 x 896, so a 1920 x 1080 frame is
                // scaled to about 1593 x 896 before the blur.
                const QSizeF cover = QSizeF(frame.size()).scaled(b.size() * 1.6, Qt::KeepAspectRatioByExpanding);
                m_blur = blurred(frame, cover.toSize(), 26);
                m_blurSize = b.size().toSize();
                m_blurClock.restart();
            }
            p.drawImage(QPointF(b.center().x() - m_blur.width() / 2.0, b.center().y() - m_blur.height() / 2.0), m_blur);
            QColor dim(0, 0, 0);
            dim.setAlphaF(0.35);
            p.fillRect(b, dim);
            const std::optional<qint64> no = m_player->currentShotNo();
            const EdlShot *shot = no ? m_player->doc().shotOf(*no) : nullptr;
            QRectF target;
            // With a focus point the frame fills the box and is cropped around that point. The
            // detour over -1..1 comes down to `left + (box width - picture width) * focus.x`: a
            // 1920 x 1080 frame in a 315 x 560 box is about 996 wide, so x = 0.25 shifts it left
            // by about 170 px. 0 shows its left edge, 1 its right edge.
            if (shot && shot->focus) {
                const QSizeF s = QSizeF(frame.size()).scaled(b.size(), Qt::KeepAspectRatioByExpanding);
                const double ax = 2 * shot->focus->x - 1, ay = 2 * shot->focus->y - 1;
                const double x = b.left() + (b.width() - s.width()) * (ax + 1) / 2;
                const double y = b.top() + (b.height() - s.height()) * (ay + 1) / 2;
                target = QRectF(QPointF(x, y), s);
            } else {
                // Without a focus point the whole frame stays visible and the backdrop fills the
                // bars beside it.
                const QSizeF s = QSizeF(frame.size()).scaled(b.size(), Qt::KeepAspectRatio);
                target = QRectF(b.center() - QPointF(s.width() / 2, s.height() / 2), s);
            }
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(target, frame);
        }
        const std::optional<qint64> no = m_player->currentShotNo();
        const EdlShot *shot = no ? m_player->doc().shotOf(*no) : nullptr;
        const QString style = m_player->doc().captionStyle;
        if (shot && style != u"none")
            paintCaptions(p, b, stripSayPrefix(shot->say), style, m_player->currentAssetMsIntoShot(),
                          m_player->effectiveMs());
        if (no) {
            QFont mono = AT::monoStyle(Qt::white, 11).font;
            mono.setPixelSize(11);
            p.setFont(mono);
            QColor c(Qt::white);
            c.setAlphaF(0.7);
            p.setPen(c);
            // The shot's length on the film, as the timeline and the last check count it: a clip
            // shorter than its shot is held to it, so what the clip itself plays is not the figure.
            p.drawText(QPointF(b.left() + 12, b.top() + 10 + QFontMetricsF(mono).ascent()),
                       QStringLiteral("镜 ") + QString::number(*no) + QStringLiteral(" · ") +
                           secText(std::max<qint64>(0, m_player->paperDurMsOf(*no))));
        }
    }

private:
    QPointer<ReviewPlayerController> m_player;
    QImage m_blur;
    QSize m_blurSize;
    QElapsedTimer m_blurClock;
    QTimer m_spin;
    int m_angle = 0;
};

namespace {

// The round play button: replay when ended, pause while playing, else play.
class PlayButton : public QWidget {
public:
    PlayButton(ReviewPlayerController *player, QWidget *parent) : QWidget(parent), m_player(player)
    {
        setObjectName(QStringLiteral("reviewPlay"));
        setFixedSize(34, 34);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        // Letting go outside the button does nothing, so a press can be taken back by dragging off
        // it.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && m_player)
            m_player->togglePlay();
    }
    // The icon is chosen from the controller's state at paint time, so a state change shows only
    // after an `update()`, which the pane's `refresh` asks for.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill(Qt::white), border(Qt::white);
        fill.setAlphaF(0.05);
        border.setAlphaF(0.10);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        // The 18-px icon of what a press does.
        const char32_t icon = m_player && m_player->ended() ? shoot::kReplayGlyph : m_player && m_player->playing() ? shoot::kPauseGlyph : shoot::kPlayGlyph;
        p.setFont(Glyphs::font(18));
        p.setPen(AT::zinc100);
        p.drawText(QRectF(rect()), Qt::AlignCenter, Glyphs::text(icon));
    }

private:
    QPointer<ReviewPlayerController> m_player;
};

} // namespace

// The time under a scrub drag, floating above the bar (over the stage's lower edge).
class ScrubBubble : public QWidget {
public:
    explicit ScrubBubble(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("reviewScrubBubble"));
        // The bubble hangs over the stage and must not take mouse events from what lies below it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        m_font = AT::monoStyle(Qt::white, 10).font;
        m_font.setPixelSize(10);
    }
    void setText(const QString &t)
    {
        m_text = t;
        const QFontMetricsF fm(m_font);
        // Sized to the text plus padding and rounded up so that no glyph is cut. `placeBubble`
        // needs the new height, so it sets the text before moving the bubble.
        resize(int(std::ceil(fm.horizontalAdvance(t) + 8)), int(std::ceil(fm.height() + 3)));
        update();
    }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor bg(0, 0, 0);
        bg.setAlphaF(0.8);
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
        p.setFont(m_font);
        p.setPen(Qt::white);
        p.drawText(QRectF(rect()), Qt::AlignCenter, m_text);
    }

private:
    QFont m_font;
    QString m_text;
};

ScrubBar::ScrubBar(ReviewPlayerController *player, QWidget *parent) : QWidget(parent), m_player(player)
{
    setObjectName(QStringLiteral("reviewScrub"));
    setFixedHeight(22);
    setCursor(Qt::PointingHandCursor);
    // The bar needs keyboard focus from the click, or Escape would not reach `keyPressEvent`
    // during a drag.
    setFocusPolicy(Qt::ClickFocus);
}

// The share of the bar at `x`: 100 on a 400 px bar gives 0.25. A drag past either end stays at 0
// or 1, and a bar without width gives 0.
double ScrubBar::fracAt(double x) const
{
    return width() > 0 ? std::clamp(x / width(), 0.0, 1.0) : 0.0;
}

// Used for a normal release as well as for Escape. Clearing `m_pressX` is what makes later moves
// and the release count for nothing until a new press.
void ScrubBar::cancelDrag()
{
    m_dragging = false;
    m_pressX.reset();
    m_preview.reset();
    placeBubble();
    update();
}

void ScrubBar::placeBubble()
{
    if (!m_preview || !m_player || !parentWidget()) {
        if (m_bubble)
            m_bubble->hide();
        return;
    }
    // Created at the first drag as a child of the bar's parent, since a child of the bar would be
    // clipped to its 22 px.
    if (!m_bubble)
        m_bubble = new ScrubBubble(parentWidget());
    const double f = *m_preview;
    // At least 1, as in the release and paint code, so an empty film gives no zero divisor and
    // stays near 0.
    const qint64 total = std::max<qint64>(m_player->totalPaperMs(), 1);
    m_bubble->setText(fmtClock(std::llround(f * double(total))));
    // 4 px above the segments, which run through the middle of the bar.
    const double barTop = (height() - 5) / 2.0;
    // Centres a nominal 48 px bubble and keeps it within the bar: on 400 px, half way gives 176
    // and the far end gives 352 instead of 376.
    const double bx = std::clamp(f * width() - 24, 0.0, std::max(width() - 48.0, 0.0));
    // The bubble is a sibling, so the bar's coordinates are mapped to the shared parent. With a 22
    // px bar `barTop` is 8.5, which puts the bubble's bottom edge at y = 4 of the bar.
    m_bubble->move(mapTo(parentWidget(), QPoint(int(std::lround(bx)), int(std::floor(barTop - 4)) - m_bubble->height())));
    m_bubble->show();
    m_bubble->raise();
}

QString ScrubBar::bubbleText() const
{
    return m_bubble && m_bubble->isVisible() ? m_bubble->text() : QString();
}

void ScrubBar::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    // Only remembers the place; whether this is a click or a drag is decided by later moves.
    m_pressX = e->position().x();
    m_dragging = false;
}

void ScrubBar::mouseMoveEvent(QMouseEvent *e)
{
    if (!m_pressX)
        return;
    // Less than 3 px of travel still counts as a click. Once a drag has begun the test is skipped,
    // so it can return to its starting point.
    if (!m_dragging && std::abs(e->position().x() - *m_pressX) < 3)
        return;
    m_dragging = true;
    m_preview = fracAt(e->position().x());
    placeBubble();
    update();
}

void ScrubBar::mouseReleaseEvent(QMouseEvent *e)
{
    if (!m_pressX || e->button() != Qt::LeftButton)
        return;
    // Must be read before `cancelDrag` clears both values. A click uses the press position, so a
    // slight slip of the hand doesn't change the target.
    const double f = m_dragging ? m_preview.value_or(fracAt(e->position().x())) : fracAt(*m_pressX);
    cancelDrag();
    if (m_player) {
        const qint64 total = std::max<qint64>(m_player->totalPaperMs(), 1);
        // The film moves only on release; during the drag just the bubble and the marker follow. A
        // release at 0.25 of a 30 000 ms film seeks to 7500 ms.
        async::detach(m_player->seekMs(std::llround(f * double(total))));
    }
}

void ScrubBar::keyPressEvent(QKeyEvent *e)
{
    // Escape drops the drag without a seek. Without a press under way the key goes on to the base
    // class.
    if (e->key() == Qt::Key_Escape && m_pressX) {
        cancelDrag();
        return;
    }
    QWidget::keyPressEvent(e);
}

void ScrubBar::paintEvent(QPaintEvent *)
{
    if (!m_player)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qint64 total = std::max<qint64>(m_player->totalPaperMs(), 1);
    const QList<qint64> nos = m_player->axisShotNos();
    if (!nos.isEmpty()) {
        QList<int> flex;
        int flexSum = 0;
        for (qint64 no : nos) {
            // Widths are shared out in thousandths of the film, and a very short shot still gets 1
            // so that it doesn't vanish.
            const int f = std::max<int>(int(std::llround(double(m_player->paperDurMsOf(no)) / double(total) * 1000)), 1);
            flex << f;
            flexSum += f;
        }
        // The 4 px gaps come off first. Shots of 2, 3 and 5 s have shares of 200, 300 and 500; on
        // a 408 px bar 400 px remain, which gives 80, 120 and 200 px.
        const double avail = std::max(0.0, double(width()) - 4.0 * (nos.size() - 1));
        double x = 0;
        const double y = (height() - 5) / 2.0;
        const qint64 head = m_player->position();
        for (int i = 0; i < nos.size(); ++i) {
            const double w = avail * flex[i] / flexSum;
            const QRectF seg(x, y, w, 5);
            const qint64 start = m_player->paperStartMsOf(nos[i]);
            const qint64 dur = m_player->paperDurMsOf(nos[i]);
            p.setPen(Qt::NoPen);
            if (head >= start + dur) {
                p.setBrush(AT::accent);
                p.drawRoundedRect(seg, 2.5, 2.5);
            } else {
                QColor base(Qt::white);
                base.setAlphaF(0.08);
                p.setBrush(base);
                p.drawRoundedRect(seg, 2.5, 2.5);
                // The part already played. Before the shot starts the value is negative and clamps
                // to 0, so only the pale ground shows; a shot without length skips the division.
                const double frac = dur > 0 ? std::clamp(double(head - start) / double(dur), 0.0, 1.0) : 0.0;
                if (frac > 0) {
                    p.setBrush(AT::accent);
                    p.drawRoundedRect(QRectF(x, y, w * frac, 5), 2.5, 2.5);
                }
            }
            x += w + 4;
        }
    }
    if (m_preview) {
        const double f = *m_preview;
        // The 2 px marker is centred on the drag position and kept fully inside the bar at both
        // ends.
        const double lx = std::clamp(f * width() - 1, 0.0, std::max(0.0, width() - 2.0));
        p.fillRect(QRectF(lx, 0, 2, height()), AT::zinc100);
    }
}

} // namespace review

// `player` may be null: the widgets are still built, but nothing is connected and `refresh`
// returns at once.
ReviewPlayerPane::ReviewPlayerPane(ReviewPlayerController *player, Options options, QWidget *parent)
    : QWidget(parent), m_player(player), m_options(std::move(options))
{
    setObjectName(QStringLiteral("reviewPane"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_note = new ElidedText(QString(), 11, 400, AT::zinc500);
    m_note->setObjectName(QStringLiteral("reviewNote"));
    l->addWidget(m_note);
    l->addSpacing(6);
    m_stage = new review::StageView(player, this);
    m_stage->setObjectName(QStringLiteral("reviewStage"));
    // The stage alone has a vertical stretch, so it takes the height the other rows leave over.
    l->addWidget(m_stage, 1);
    l->addSpacing(12);
    m_scrub = new review::ScrubBar(player, this);
    l->addWidget(m_scrub);
    l->addSpacing(8);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_play = new review::PlayButton(player, this);
    row->addWidget(m_play);
    row->addSpacing(10);
    m_clock = shoot::plainLabel(QString(), 11, QStringLiteral("mut"));
    m_clock->setObjectName(QStringLiteral("reviewClock"));
    m_clock->setFont(AT::monoStyle(AT::textMut, 11).font);
    row->addWidget(m_clock);
    row->addSpacing(10);
    m_counter = new ElidedText(QString(), 11, 400, AT::textMut);
    m_counter->setObjectName(QStringLiteral("reviewCounter"));
    m_counter->setFont(AT::monoStyle(AT::textMut, 11).font);
    row->addWidget(m_counter, 1);
    // The close button exists only if a callback was given, whereas the compose button depends on
    // its own flag.
    if (m_options.onClose) {
        row->addWidget(shoot::control(QStringLiteral("reviewClose"), ghostButton(QStringLiteral("关闭"), true, Glyph::close), m_options.onClose));
        row->addSpacing(8);
    }
    if (m_options.composeShown)
        row->addWidget(shoot::control(QStringLiteral("reviewCompose"), primaryButton(QStringLiteral("就这样,出片"), true, false,
                                                                                 GlyphMark(char32_t(0xE02C))),
                                      m_options.onCompose));
    l->addLayout(row);
    if (player) {
        // The three signals differ in cost: `changed` refreshes all texts, a new position only the
        // clock and the scrub bar, and a new revision just repaints the stage.
        connect(player, &ReviewPlayerController::changed, this, [this] { refresh(); });
        connect(player, &ReviewPlayerController::positionChanged, this, [this] { refreshClock(); });
        connect(player, &ReviewPlayerController::revisionChanged, m_stage, qOverload<>(&QWidget::update));
    }
    refresh();
}

ReviewPlayerPane::~ReviewPlayerPane() = default;

QSize ReviewPlayerPane::sizeHint() const
{
    // Only the height is fixed as a wish; the width comes from the layout.
    return {QWidget::sizeHint().width(), 560};
}

QWidget *ReviewPlayerPane::stage() const
{
    return m_stage;
}

QRectF ReviewPlayerPane::stageBox() const
{
    return m_stage->box();
}

void ReviewPlayerPane::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Boots once in the pane's life. Hiding and showing it again neither boots nor autoplays a
    // second time.
    if (m_started || !m_player)
        return;
    m_started = true;
    QPointer<ReviewPlayerPane> self(this);
    QPointer<ReviewPlayerController> player(m_player);
    const bool autoplay = m_options.autoplay;
    // The pointers are passed as parameters, not captured: parameters are kept in the coroutine's
    // frame, while captures would go with the temporary lambda at its first suspension.
    async::detach([](QPointer<ReviewPlayerPane> self, QPointer<ReviewPlayerController> player, bool autoplay) -> QCoro::Task<> {
        auto booting = player->ensureBooted();
        co_await std::move(booting);
        // Booting may take a while, and the pane can be closed or hidden by then; playback must
        // not start unseen.
        if (!self || !player || !self->isVisible() || !autoplay)
            co_return;
        auto playing = player->play();
        co_await std::move(playing);
    }(self, player, autoplay));
}

QString ReviewPlayerPane::noteText() const
{
    return m_note->text();
}

QString ReviewPlayerPane::clockText() const
{
    return m_clock->text();
}

QString ReviewPlayerPane::counterText() const
{
    return m_counter->text();
}

void ReviewPlayerPane::refresh()
{
    if (!m_player)
        return;
    const std::optional<QString> &note = m_player->voiceNote();
    QString text;
    // The voice note is shown only in "tts" mode; without one the text says that the AI voice is
    // in place.
    if (m_player->doc().voiceMode == u"tts")
        text = note ? QStringLiteral("近似预览 · ") + *note
                    : QStringLiteral("近似预览 · AI 配音已就位 · 字幕字体/闪避/响度以成片为准");
    else
        text = QStringLiteral("近似预览 · 字幕字体/人声闪避/响度以成片为准");
    m_note->setText(text);
    // The amber colour hangs on the word "额度" in the note, so rewording the note where it is made
    // can change the colour here.
    const bool warn = note && note->contains(u"额度");
    QPalette pal = m_note->palette();
    pal.setColor(QPalette::WindowText, warn ? AT::amber : AT::zinc500);
    m_note->setPalette(pal);
    const QList<qint64> nos = m_player->axisShotNos();
    const std::optional<qint64> cur = m_player->currentShotNo();
    // `indexOf` gives -1 for a shot that isn't on the axis, which becomes 0, the same as no
    // current shot. The second of five shots reads "2/5 镜".
    const int place = cur ? int(nos.indexOf(*cur)) + 1 : 0;
    m_counter->setText(QString::number(place) + u'/' + QString::number(nos.size()) + QStringLiteral(" 镜"));
    refreshClock();
    m_stage->update();
    m_play->update();
}

// Runs at each position report, so it touches only what moves with the playhead and leaves note
// and counter to `refresh`.
void ReviewPlayerPane::refreshClock()
{
    if (!m_player)
        return;
    m_clock->setText(review::fmtClock(m_player->position()) + QStringLiteral(" / ") +
                     review::fmtClock(m_player->totalPaperMs()));
    m_scrub->update();
}
