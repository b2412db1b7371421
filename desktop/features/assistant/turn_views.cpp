/*
 * Draws the assistant's side of a conversation as three widgets, each bound to one shared turn
 * record. The reply and tool views connect to the record's changed signal and read the record
 * again on every signal, so they keep little state beyond what they last built. Both hold their
 * visible part in one child, m_content, which is thrown away and made anew when the shape of the
 * view changes. The error view is laid out once, in its constructor. Clicks go out to the
 * workbench controller or back into the record, and the screen follows from the record's next
 * signal.
 */
#include "desktop/features/assistant/turn_views.h"

#include "desktop/app/assistant/tool_stage_registry.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/assistant/agent_markdown.h"
#include "desktop/features/assistant/artifact_card.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/buttons.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QTimer>
#include <QVariantAnimation>

namespace {

// A record's id ("id", "record_id", "catId", "cat_ids"…) tells the merchant
// nothing: the call's label already names what it acts on.
bool isIdKey(const QString &key)
{
    // Only the bare "id" is matched in any case; the suffixes are case-sensitive on purpose of
    // telling words apart: "catId" and "cat_ids" match, while "paid" and "grid" do not. An
    // argument caught here disappears from the approval card, so a wider rule would hide values
    // the user has to judge.
    return key.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 || key.endsWith(QLatin1String("_id")) ||
           key.endsWith(QLatin1String("_ids")) || key.endsWith(QLatin1String("Id")) ||
           key.endsWith(QLatin1String("Ids"));
}

// The arguments the approval card shows: the call's own, ids left out.
ojson::Map shownInput(const ojson::Map &input)
{
    // Works on a copy: the call's real input keeps its ids. Entries are inserted in the order the
    // input gives them, so the card lists them in that order too.
    ojson::Map shown;
    for (const auto &[key, value] : input)
        if (!isIdKey(key))
            shown.insert(key, value);
    return shown;
}
// These code points lie in Unicode's private use area, so an ordinary text font has no meaning for
// them. They have to be drawn through Glyphs, as the labels below do.
constexpr char32_t kTurnThinkGlyph = 0xE90F;  // lightbulb_outline
constexpr char32_t kTurnCaretUp = 0xE5CE;
constexpr char32_t kTurnCaretDown = 0xE5CF;
constexpr char32_t kTurnRetryGlyph = 0xE5D5;  // refresh
constexpr char32_t kTurnErrorGlyph = 0xE000;  // error
constexpr char32_t kTurnCaution = 0xE002;     // warning
constexpr char32_t kTurnDanger = 0xE160;      // report

// Takes the pointer by reference so the caller's field is null afterwards. The old content leaves
// the screen and its parent at once, but is destroyed only when control is back in the event loop:
// a rebuild can start from a click inside that very content, and an immediate delete would free
// the widget whose handler is still running.
void dropContent(QWidget *&content)
{
    if (!content)
        return;
    content->hide();
    content->setParent(nullptr);
    content->deleteLater();
    content = nullptr;
}

QLabel *wrapped(const QString &text, qreal px, const QColor &color, int weight = 400)
{
    QLabel *l = kit::text(text, px, weight, color);
    l->setWordWrap(true);
    return l;
}

// The mark at the start of a tool row: a spinner while running, an emerald
// check when done, a rose cross on error; a new mark pops in with a short
// overshooting scale.
class StatusMark : public QWidget {
public:
    // The phase is fixed for the life of the mark, so another phase needs a new mark. The running
    // one paints nothing itself and holds a 14 px spinner, which a 1 px margin centres in the 16
    // px square.
    StatusMark(ToolPhase phase, bool animate) : m_phase(phase)
    {
        setFixedSize(16, 16);
        setObjectName(QStringLiteral("tool-mark"));
        if (phase == ToolPhase::running) {
            auto *h = new QHBoxLayout(this);
            h->setContentsMargins(1, 1, 1, 1);
            h->addWidget(new Spinner(14, 2, AT::textDim));
        }
        // With a duration of zero no animation is made, m_anim stays null and paintEvent draws at
        // full size from the start.
        if (animate && AT::dInstant() > 0) {
            m_anim = new QVariantAnimation(this);
            m_anim->setStartValue(0.4);
            m_anim->setEndValue(1.0);
            m_anim->setDuration(AT::dInstant());
            m_anim->setEasingCurve(motion::curve(motion::Curve::easeOutBack));
            connect(m_anim, &QVariantAnimation::valueChanged, this, [this] { update(); });
            m_anim->start();
        }
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_phase == ToolPhase::running)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The animation object is kept after it ends, so its current value stays at 1.0 and later
        // repaints show the full size.
        const qreal s = m_anim ? m_anim->currentValue().toReal() : 1.0;
        // The origin moves to the centre before scaling, so the glyph grows from its middle and
        // not from the top left corner.
        p.translate(8, 8);
        p.scale(s, s);
        // Any phase other than done gets the cross. That fits error alone, since running has
        // returned above and a pending call has no status row.
        const bool done = m_phase == ToolPhase::done;
        p.setPen(done ? AT::emerald : AT::rose);
        p.setFont(Glyphs::font(done ? 15 : 14));
        p.drawText(QRectF(-8, -8, 16, 16), Qt::AlignCenter, Glyphs::text(done ? Glyph::check : Glyph::close));
    }

private:
    ToolPhase m_phase;
    QVariantAnimation *m_anim = nullptr;
};

// The last `n` characters of `s`, a pair of surrogates counted as one and never cut.
QString lastCharacters(const QString &s, int n)
{
    // Walks back from the end, one character per round. For "ab" followed by an emoji and n = 1,
    // the size is 4; the index goes to 3, finds a low surrogate after a high one, steps on to 2,
    // and the whole emoji is returned. A text shorter than n stops at 0 and comes back whole.
    qsizetype at = s.size();
    for (int count = 0; at > 0 && count < n; ++count) {
        --at;
        if (at > 0 && s.at(at).isLowSurrogate() && s.at(at - 1).isHighSurrogate())
            --at;
    }
    return at == 0 ? s : s.mid(at);
}

// linkText and followLink both ask this, so the link's wording and what a click does are decided
// by the same test.
bool peekable(const QString &view)
{
    return isPeekableView(view);
}
} // namespace

// --- the reply ---

AgentTextView::AgentTextView(AgentTextTurnPtr turn, QWidget *parent) : QWidget(parent), m_turn(std::move(turn))
{
    setObjectName(QStringLiteral("agent-text-view"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_later = new QTimer(this);
    m_later->setSingleShot(true);
    // The timer runs the whole refresh, not just the rendering, because the mode or the
    // interrupted state may have changed during the wait.
    connect(m_later, &QTimer::timeout, this, &AgentTextView::refresh);
    connect(m_turn.get(), &ThreadItem::changed, this, &AgentTextView::refresh);
    // m_mode is still empty here, so this first refresh always builds the content; nothing else
    // creates it.
    refresh();
}

// Puts the reply's text into the Markdown widget, less often while it streams. If the last render
// took 40 ms and ended 50 ms ago, the wait is 3 * 40 - 50 = 70 ms. The first render has no valid
// clock and goes ahead at once, and so does the one after streaming ends, so the final text is
// never held back. Needs m_markdown, which exists only in reply mode.
void AgentTextView::renderText()
{
    const AgentTextTurn &t = *m_turn;
    if (t.streaming() && m_sinceRender.isValid()) {
        const qint64 wait = 3 * m_lastRenderMs - m_sinceRender.elapsed();
        if (wait > 0) {
            // A timer already running is left alone. Restarting it at each new piece of text could
            // push the render back again and again while the stream is fast.
            if (!m_later->isActive())
                m_later->start(int(wait));
            return;
        }
    }
    // This render covers whatever a waiting timer would have drawn.
    m_later->stop();
    QElapsedTimer took;
    took.start();
    m_markdown->setMarkdownText(t.text());
    m_lastRenderMs = took.elapsed();
    // Started after the render, so the pause is counted from its end and the time spent rendering
    // does not use it up.
    m_sinceRender.start();
}

// Picks the mode from the record, rebuilds only if it differs from the one shown, then fills the
// widgets in. Any text at all, or the end of streaming, means "reply", so a turn that finishes
// with no text leaves the spinner too. Within one mode the widgets are reused, which lets streamed
// text arrive without the layout being made again.
void AgentTextView::refresh()
{
    const AgentTextTurn &t = *m_turn;
    QString mode = QStringLiteral("reply");
    if (t.text().isEmpty() && t.streaming())
        mode = t.thinking().isEmpty() ? QStringLiteral("connecting") : QStringLiteral("thinking");
    if (mode != m_mode)
        build(mode);
    if (m_mode == QLatin1String("thinking")) {
        const QString &all = t.thinking();
        // While thinking, only the last kThinkingTail characters are shown, so the label stays
        // short however long the reasoning grows.
        m_thinking->setText(lastCharacters(all, kThinkingTail));
        return;
    }
    if (m_mode != QLatin1String("reply"))
        return;
    renderText();
    // m_caret doubles as the sign that this content was built with a fold. The reasoning label is
    // filled only while the fold is open, which spares laying out a long hidden text at each
    // update.
    if (m_caret) {
        m_caret->setText(Glyphs::text(t.thinkingOpen() ? kTurnCaretUp : kTurnCaretDown));
        m_foldBody->setVisible(t.thinkingOpen());
        if (t.thinkingOpen())
            m_thinking->setText(t.thinking());
    } else if (!t.thinking().isEmpty()) {
        build(m_mode); // the reasoning arrived after the text: the fold joins
        // Runs once more to fill the new widgets. It cannot go on forever: the reasoning is not
        // empty, so build has made m_caret and the next pass takes the branch above.
        refresh();
        return;
    }
    m_interrupted->setVisible(t.interrupted());
}

// Makes the widgets for one mode but leaves the changing text to refresh, so a call to build has
// to be followed by the filling in. Which pointers are set depends on the mode: m_markdown and
// m_interrupted only for "reply", m_thinking for "thinking" or a reply with reasoning, none of
// them for "connecting".
void AgentTextView::build(const QString &mode)
{
    m_mode = mode;
    dropContent(m_content);
    // These point into the content just dropped, and the new mode may not set them all again; null
    // is what the checks in refresh rely on.
    m_thinking = nullptr;
    m_foldBody = nullptr;
    m_caret = nullptr;
    m_interrupted = nullptr;
    m_markdown = nullptr;
    m_content = new QWidget(this);
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (mode != QLatin1String("reply")) {
        auto *row = new QHBoxLayout;
        row->setSpacing(8);
        row->addWidget(new Spinner(12, 1.6, AT::textDim));
        const bool thinking = mode == QLatin1String("thinking");
        row->addWidget(kit::text(thinking ? QStringLiteral("思考中…") : QStringLiteral("连接中…"), 12, 400,
                                 AT::textMut));
        row->addStretch(1);
        v->addLayout(row);
        if (thinking) {
            m_thinking = wrapped(QString(), 11, AT::textDim);
            m_thinking->setObjectName(QStringLiteral("thinking-tail"));
            QFont f = m_thinking->font();
            f.setItalic(true);
            m_thinking->setFont(f);
            v->addWidget(m_thinking);
        }
    } else {
        if (!m_turn->thinking().isEmpty()) {
            auto *foldRow = new QWidget;
            auto *h = new QHBoxLayout(foldRow);
            h->setContentsMargins(2, 2, 2, 2);
            h->setSpacing(4);
            h->addWidget(Glyphs::label(Glyphs::text(kTurnThinkGlyph), 13, AT::textDim));
            h->addWidget(kit::text(QStringLiteral("思考过程"), 11, 500, AT::textDim));
            m_caret = Glyphs::label(Glyphs::text(kTurnCaretDown), 14, AT::textDim);
            h->addWidget(m_caret);
            h->addStretch(1);
            AgentTextTurnPtr turn = m_turn;
            // The tap changes the record, not the widgets. Whether the fold is open is stored in
            // the turn, so it survives a rebuild of this content, and refresh reads it from there.
            auto *fold = new Interactive(foldRow, {.onTap = [turn] { turn->setThinkingOpen(!turn->thinkingOpen()); },
                                                   .hoverFill = true, .radius = 6});
            fold->setObjectName(QStringLiteral("thinking-fold"));
            v->addWidget(fold);
            m_foldBody = new QWidget;
            auto *fv = new QVBoxLayout(m_foldBody);
            fv->setContentsMargins(6, 0, 0, 4);
            m_thinking = wrapped(QString(), 11, AT::textDim);
            m_thinking->setObjectName(QStringLiteral("thinking-all"));
            QFont f = m_thinking->font();
            f.setItalic(true);
            m_thinking->setFont(f);
            m_thinking->setTextInteractionFlags(Qt::TextSelectableByMouse);
            fv->addWidget(m_thinking);
            m_foldBody->hide();
            v->addWidget(m_foldBody);
        }
        m_markdown = new AgentMarkdown;
        v->addWidget(m_markdown);
        m_interrupted = kit::text(QStringLiteral("⚠ 回复中断"), 11, 500, AT::amber);
        m_interrupted->setObjectName(QStringLiteral("reply-interrupted"));
        m_interrupted->hide();
        v->addWidget(m_interrupted);
    }
    layout()->addWidget(m_content);
    // Qt does not show a child by itself at once when it is made after its parent became visible,
    // as happens at each mode change.
    m_content->show();
}

// --- a failed answer ---

ErrorTurnView::ErrorTurnView(std::shared_ptr<ErrorTurn> turn, WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_turn(std::move(turn))
{
    setObjectName(QStringLiteral("error-turn-view"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(12, 10, 12, 10);
    h->setSpacing(8);
    h->addWidget(Glyphs::label(Glyphs::text(kTurnErrorGlyph), 15, AT::rose), 0, Qt::AlignTop);
    QLabel *message = wrapped(m_turn->message(), 12, AT::rose);
    message->setObjectName(QStringLiteral("error-message"));
    h->addWidget(message, 1, Qt::AlignTop);
    // Without a stored prompt the row shows the message alone, with no retry button.
    if (!m_turn->prompt().isEmpty()) {
        auto *row = new QWidget;
        auto *r = new QHBoxLayout(row);
        r->setContentsMargins(4, 0, 4, 0);
        r->setSpacing(3);
        r->addWidget(Glyphs::label(Glyphs::text(kTurnRetryGlyph), 13, AT::rose));
        r->addWidget(kit::text(QStringLiteral("重试"), 12, 500, AT::rose));
        // The click may come after the controller is gone, so it is held by a guarded pointer and
        // tested; the turn is held by a shared pointer and lives at least as long as the button's
        // handler.
        QPointer<WorkbenchController> c(&controller);
        std::shared_ptr<ErrorTurn> t = m_turn;
        auto *retry = new Clickable(row, [c, t] {
            if (c)
                async::detach(c->retry(t));
        });
        retry->setObjectName(QStringLiteral("error-retry"));
        h->addWidget(retry, 0, Qt::AlignTop);
    }
}

void ErrorTurnView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kit::withAlpha(AT::rose, 0.25), 1));
    p.setBrush(kit::withAlpha(AT::rose, 0.08));
    // The half-pixel inset puts the 1 px outline on pixel centres and keeps all of it inside the
    // widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

// --- a tool call ---

ToolTurnView::ToolTurnView(ToolTurnPtr turn, WorkbenchController &controller, QWidget *parent)
    : QWidget(parent), m_turn(std::move(turn)), m_controller(&controller)
{
    setObjectName(QStringLiteral("tool-turn-view"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    connect(m_turn.get(), &ThreadItem::changed, this, &ToolTurnView::rebuild);
    rebuild();
}

// A progress line on the turn itself wins over the general text registered for its tool.
QString ToolTurnView::runningText() const
{
    if (!m_turn->progress().isEmpty())
        return m_turn->progress();
    return toolMeta(m_turn->tool).progress;
}

// Gives both the link's wording and the answer to whether there is a link. A finished call with a
// target view, a target id and a peekable view reads "查看", followed by the label if there is one;
// a target view without an id, or one that cannot be peeked, reads "舞台查看". Everything else gives
// an empty string.
QString ToolTurnView::linkText() const
{
    if (m_turn->phase() != ToolPhase::done || !m_turn->targetView())
        return QString();
    if (m_turn->targetId() && peekable(*m_turn->targetView()))
        return m_turn->targetLabel().isEmpty() ? QStringLiteral("查看")
                                               : QStringLiteral("查看 ") + m_turn->targetLabel();
    return QStringLiteral("舞台查看");
}

// The empty-text test is also what allows targetView to be dereferenced below, since linkText
// returns text only when it is set. The choice between peek and stage repeats the condition in
// linkText; the two have to change together or the link would announce one thing and open another.
void ToolTurnView::followLink()
{
    if (!m_controller || linkText().isEmpty())
        return;
    const QString view = *m_turn->targetView();
    if (m_turn->targetId() && peekable(view)) {
        const QString &label = m_turn->targetLabel();
        // An empty label is passed as no label, so the panel is not handed an empty title.
        m_controller->openPeek(view, *m_turn->targetId(),
                               label.isEmpty() ? std::nullopt : std::optional<QString>(label));
    } else {
        m_controller->jumpStage(view, m_turn->targetId(), m_turn->viewParams);
    }
}

// Replaces the whole content from the record's present state. The order matters: the old mark is
// rescued first, then the old content is dropped, then the new row is made and the mark put into
// it.
void ToolTurnView::rebuild()
{
    const ToolPhase phase = m_turn->phase();
    // The waiting card shows only the risk besides what never changes: another field that
    // changes meanwhile (a progress line) leaves it as it is, so it fades in once.
    if (m_built && phase == ToolPhase::pending && m_builtPhase == ToolPhase::pending && m_turn->risk() == m_builtRisk)
        return;
    m_builtRisk = m_turn->risk();
    // The pop belongs to a phase change seen live. On the first build it is off, so a thread
    // opened with finished calls shows its marks at rest.
    const bool animate = m_built && phase != m_builtPhase;
    QWidget *kept = nullptr;
    if (m_built && !animate && m_mark) {
        kept = m_mark;
        // Taken out of the old content before dropContent, which would otherwise destroy the mark
        // along with its parent. A running spinner therefore goes on turning while progress lines
        // arrive.
        kept->setParent(nullptr);
    }
    m_mark = nullptr;
    m_builtPhase = phase;
    m_built = true;
    dropContent(m_content);
    m_text = nullptr;
    m_status = nullptr;
    m_content = new QWidget(this);
    auto *v = new QVBoxLayout(m_content);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    if (phase == ToolPhase::pending) {
        v->addWidget(new FadeIn(pendingCard(), 0, 8));
    } else {
        QWidget *row = statusRow();
        // statusRow leaves an empty widget under this name to hold the place; here it is swapped
        // for the kept mark or a new one, so the row itself need not know about the animation.
        if (auto *mark = row->findChild<QWidget *>(QStringLiteral("tool-mark"))) {
            QWidget *fresh = kept ? kept : new StatusMark(phase, animate);
            // The row's layout owns the mark from here on; clearing the pointer keeps the delete
            // at the end from destroying it.
            kept = nullptr;
            fresh->setObjectName(QStringLiteral("tool-mark"));
            delete row->layout()->replaceWidget(mark, fresh); // the old item is ours to free
            delete mark;
            // A kept mark was hidden when it lost its parent, and putting it in a new layout needs
            // this to bring it back in the same pass.
            fresh->show();
            m_mark = fresh;
        }
        v->addWidget(row);
        if (phase == ToolPhase::done)
            if (QWidget *card = makeArtifactCard(m_turn))
                v->addWidget(card);
    }
    delete kept; // the phase has no row (pending)
    layout()->addWidget(m_content);
    m_content->show();
}

// Builds the card that asks the user to allow or refuse the call. Only the risk "high" brings the
// rose colour, the danger glyph and the heading that speaks of deletion; any other value, an empty
// one included, gets the amber form.
QWidget *ToolTurnView::pendingCard()
{
    const bool high = m_turn->risk() == QLatin1String("high");
    const QColor risk = high ? AT::rose : AT::amber;
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("tool-pending-card"));
    auto *v = new QVBoxLayout(card);
    v->setContentsMargins(12, 10, 12, 12);
    v->setSpacing(6);
    auto *title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(Glyphs::label(Glyphs::text(high ? kTurnDanger : kTurnCaution), 15, risk));
    QLabel *heading = kit::text(high ? QStringLiteral("确认执行(删除)") : QStringLiteral("确认执行"), 13, 600,
                                AT::readable(risk));
    heading->setObjectName(QStringLiteral("tool-pending-title"));
    title->addWidget(heading);
    title->addStretch(1);
    v->addLayout(title);
    v->addWidget(wrapped(m_turn->label, 12, AT::textBody, 500));
    // When the brief comes out empty, the argument line is left out and the label is followed
    // directly by the buttons.
    const QString brief = briefInput(shownInput(m_turn->inputInOrder));
    if (!brief.isEmpty()) {
        QLabel *args = kit::monoText(brief, 11, AT::textMut);
        args->setObjectName(QStringLiteral("tool-brief"));
        args->setWordWrap(true);
        args->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addWidget(args);
    }
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QPointer<WorkbenchController> c = m_controller;
    ToolTurnPtr turn = m_turn;
    // Both buttons send the same turn to decideTool and differ only in the flag. They leave the
    // card as it is; it goes when the turn reports a new phase and rebuild runs. The key names are
    // part of the button text, and no key is handled in this view.
    auto *approve = new Clickable(primaryButton(QStringLiteral("执行  ") + shortcutText(QStringLiteral("Enter"))), [c, turn] {
        if (c)
            async::detach(c->decideTool(turn, true));
    });
    approve->setObjectName(QStringLiteral("tool-approve"));
    auto *reject = new Clickable(ghostButton(QStringLiteral("取消  Esc")), [c, turn] {
        if (c)
            async::detach(c->decideTool(turn, false));
    });
    reject->setObjectName(QStringLiteral("tool-reject"));
    buttons->addWidget(approve);
    buttons->addWidget(reject);
    buttons->addStretch(1);
    v->addLayout(buttons);
    return new kit::Box(card, {.fill = kit::withAlpha(risk, 0.08), .outline = kit::withAlpha(risk, 0.35),
                               .radius = 12});
}

// Builds the one-line row for a running, finished or failed call: mark, text, then status, time
// and link where the record has them. A running call shows its progress in the muted colour, the
// others their label.
QWidget *ToolTurnView::statusRow()
{
    const ToolPhase phase = m_turn->phase();
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("tool-row"));
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(2, 2, 2, 2);
    h->setSpacing(6);
    auto *mark = new QWidget;
    mark->setObjectName(QStringLiteral("tool-mark"));
    h->addWidget(mark);
    const QString main = phase == ToolPhase::running ? runningText() : m_turn->label;
    auto *text = new ElidedText(main, 12, 500, phase == ToolPhase::running ? AT::textMut : AT::textBody);
    text->setObjectName(QStringLiteral("tool-text"));
    m_text = text;
    // The stretch factors 2 and 1 give the call's text about twice the room of its status when
    // both have to be cut short.
    h->addWidget(text, 2);
    if (!m_turn->status().isEmpty()) {
        auto *status = new ElidedText(QStringLiteral("· ") + m_turn->status(), 12, 400,
                                      phase == ToolPhase::error ? AT::rose : AT::textDim);
        status->setObjectName(QStringLiteral("tool-status"));
        // The row may elide the status, so the tool tip carries the full wording.
        status->setToolTip(kit::plainToolTip(m_turn->status()));
        m_status = status;
        h->addWidget(status, 1);
    }
    h->addStretch(0);
    // A time of zero counts as not measured and shows nothing, and a running call shows no time at
    // all.
    if (phase != ToolPhase::running && m_turn->elapsedMs() > 0) {
        // In seconds, as a person reads a wait: "22.0 秒", not "22036ms".
        QLabel *ms = kit::monoText(QString::number(double(m_turn->elapsedMs()) / 1000.0, 'f', 1) + QStringLiteral(" 秒"), 10,
                                   AT::textFaint);
        ms->setObjectName(QStringLiteral("tool-ms"));
        h->addWidget(ms);
    }
    const QString link = linkText();
    if (!link.isEmpty()) {
        auto *label = kit::text(link, 12, 500, AT::readable(AT::accent));
        auto *go = new Clickable(label, [this] { followLink(); });
        go->setObjectName(QStringLiteral("tool-link"));
        h->addWidget(go);
    }
    return row;
}
