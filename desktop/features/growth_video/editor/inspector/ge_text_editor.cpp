/*
 * Runs the dialog that writes or rewords one text of the film, previewing each change live before
 * anything is saved. Typing comes in through edited(), a tapped suggestion through use() and a
 * tapped token through toggle(); all three lead to rebuild(), which renews the parts around the
 * field, and preview(), which sends the state to the controller. Picks belong to the current
 * wording, so a new wording passes through retokenize() first. The dialog ends either in commit(),
 * which saves, or in dropLive(), which takes the preview back, and m_committed keeps the second
 * from following the first.
 */
#include "desktop/features/growth_video/editor/inspector/ge_text_editor.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/features/growth_video/editor/ge_ask.h"
#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/features/growth_video/editor/ge_controls.h"
#include "desktop/features/growth_video/editor/inspector/ge_tokens.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/platform/shortcut_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/gv4/edit/gv_defaults.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/player/gv_player.h"
#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_cap_formatter.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTimer>
#include <algorithm>

namespace {

// The limits behind tooLong(), in graphemes per line and in lines; the field's height and the cuts
// of the note pill use them too. The placeholder and the warning line spell out 14 as text, so
// change them along with these.
constexpr int kLineChars = 14;
constexpr int kLines = 2;

// Takes Return and the keypad's Enter with Control or Meta held; on macOS Qt reports the Command
// key as Control. Without a modifier the key stays a line break.
bool isConfirmKey(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
           (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier));
}

// Cuts between graphemes, so an emoji made of several code points is kept whole or left out;
// QString::left() counts UTF-16 units and could split it.
QString firstChars(const QString &s, int n)
{
    return graphemes(s).mid(0, n).join(QString());
}

QLabel *plain(const QString &s, const TextStyle &style, const QColor &color, QWidget *parent = nullptr)
{
    QLabel *l = kit::text(s, style.font, color, parent);
    l->setTextFormat(Qt::PlainText);
    return l;
}

} // namespace

// Lines are measured after trimming, so 14 characters with a space at each end pass and 15 do not.
// Breaks count even between blank lines: two of them make three lines, which is too long. An empty
// text is one empty line and passes, so it can be confirmed.
bool GeTextEditor::tooLong(const QString &s)
{
    const QStringList lines = s.split(u'\n');
    if (lines.size() > kLines)
        return true;
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString &l) { return graphemes(text::trim(l)).size() > kLineChars; });
}

GeTextEditor::GeTextEditor(DialogRoute *route, DeskGrowthEditorController *controller, std::optional<QString> clipId,
                           std::optional<QString> textId, QWidget *parent)
    : QWidget(parent), m_route(route), m_c(controller)
{
    setObjectName(QStringLiteral("geTextEditor"));
    setMaximumWidth(480);
    const GvDoc &doc = controller->doc();
    const GvText *t = textId ? doc.textById(*textId) : nullptr;
    // An id that the document does not know is treated like no id: the dialog then writes a new
    // text.
    m_isNew = !t;
    m_id = t ? t->id : doc.newTextId();
    m_clip = t ? t->clip : clipId;
    m_isCaption = !t || t->isCaption();
    const QString start = t ? t->text : QString();
    m_lastText = start;
    m_tokens = geTokens(start);
    // An existing text opens with the emphasis saved with it, a new one with the default for its
    // wording and chapter.
    m_picked = gePickedOf(start, m_tokens,
                          t ? t->emphasis
                            : GvDefaults::defaultEmphasis(start, controller->chapterOf(m_clip.value_or(QString()))));

    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(24, 20, 24, 18);
    col->setSpacing(0);

    // Title row.
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    // The title counts clips from 1, so index 0 reads as 第 1 段; a caption without a clip gets the
    // general title.
    const int index = m_clip ? controller->clipIndexOf(*m_clip) : -1;
    const QString title = m_isCaption && index >= 0
                              ? QStringLiteral("第 ") + QString::number(index + 1) + QStringLiteral(" 段 · 字幕")
                              : QStringLiteral("文字");
    QLabel *titleLabel = plain(title, AT::title(), AT::text, this);
    titleLabel->setObjectName(QStringLiteral("geTextEditorTitle"));
    head->addWidget(titleLabel, 1);
    QPointer<DialogRoute> r(route);
    auto *close = new GeIconBtn(Glyphs::codePoint(Glyph::close), {.tooltip = QStringLiteral("关闭(Esc)"), .onTap = [r] {
        if (r)
            r->maybePop();
    }, .box = 30, .icon = 16}, this);
    close->setObjectName(QStringLiteral("geTextEditorClose"));
    head->addWidget(close);
    col->addLayout(head);
    col->addSpacing(12);

    // The field, built once, with the line counts at its end.
    auto *fieldRow = new QHBoxLayout;
    fieldRow->setSpacing(8);
    m_field = new QPlainTextEdit(this);
    m_field->setObjectName(QStringLiteral("geTextEditorField"));
    geInputDecoration(m_field, QStringLiteral("这一段在说什么(每行 14 字以内,回车换行)"));
    m_field->setFont(AT::title(QColor(), 400).font);
    m_field->setTabChangesFocus(true);
    // Without wrapping one block is one visible line, which rebuild() relies on when it takes the
    // height from blockCount().
    m_field->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_field->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_field->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Set before textChanged is connected, so loading the text does not count as an edit or start
    // a preview.
    m_field->setPlainText(start);
    m_field->installEventFilter(this);
    connect(m_field, &QPlainTextEdit::textChanged, this, [this] { edited(); });
    fieldRow->addWidget(m_field, 1);
    m_counts = plain(QString(), AT::monoStyle(AT::textDim, 11), AT::textDim, this);
    m_counts->setObjectName(QStringLiteral("geTextEditorCounts"));
    fieldRow->addWidget(m_counts, 0, Qt::AlignBottom);
    col->addLayout(fieldRow);

    m_tooLongLine = plain(QStringLiteral("每行最多 14 字、最多 2 行"), AT::caption(), AT::rose, this);
    m_tooLongLine->setObjectName(QStringLiteral("geTextEditorTooLong"));
    m_tooLongLine->setContentsMargins(0, 4, 0, 0);
    col->addWidget(m_tooLongLine);

    m_suggestHolder = kit::holder();
    col->addWidget(m_suggestHolder);
    m_tokensHolder = kit::holder();
    col->addWidget(m_tokensHolder);
    col->addSpacing(18);

    // Bottom row.
    auto *foot = new QHBoxLayout;
    foot->setSpacing(0);
    foot->addWidget(plain(shortcutModifierText() + QStringLiteral(" + 回车 完成"), AT::caption(), AT::textFaint, this), 1);
    auto *cancel = new GvButton(QStringLiteral("取消"), [r] {
        if (r)
            r->maybePop();
    }, {.height = 34}, this);
    cancel->setObjectName(QStringLiteral("geTextEditorCancel"));
    foot->addWidget(cancel);
    foot->addSpacing(8);
    m_doneHolder = kit::holder();
    foot->addWidget(m_doneHolder);
    col->addLayout(foot);

    // Only the pills depend on AI writing, so only they are made again and the field keeps its
    // caret.
    connect(controller, &GvEditSession::aiWritingChanged, this, [this] {
        if (m_c)
            kit::setContent(m_suggestHolder, buildSuggestions());
    });
    if (route)
        connect(route, &DialogRoute::closing, this, [this] { dropLive(); });
    escDismissible(this);
    // Brings the parts to their first state without calling preview(), so opening the dialog alone
    // sends no change to the film.
    rebuild();
    QTimer::singleShot(0, m_field, [field = QPointer<QPlainTextEdit>(m_field)] {
        if (field) {
            field->setFocus(Qt::OtherFocusReason);
            field->moveCursor(QTextCursor::End);
        }
    });
}

GeTextEditor::~GeTextEditor()
{
    dropLive();
}

// Can be reached twice, from the closing signal and from the destructor, but cancels once. After
// commit() it does nothing, since the preview is already off by then.
void GeTextEditor::dropLive()
{
    if (m_committed || m_dropped)
        return;
    m_dropped = true;
    if (m_c)
        m_c->cancelLive();
}

QStringList GeTextEditor::emphasis() const
{
    return geRuns(m_field->toPlainText(), m_tokens, m_picked);
}

bool GeTextEditor::tooLong() const
{
    return tooLong(m_field->toPlainText());
}

// One count per line, trimmed as in tooLong(): a line of 12 and one of 9 give "12 · 9". An empty
// result makes rebuild() hide the label.
QString GeTextEditor::counts() const
{
    const QString s = m_field->toPlainText();
    if (s.isEmpty())
        return {};
    QStringList parts;
    for (const QString &line : s.split(u'\n'))
        parts.append(QString::number(graphemes(text::trim(line)).size()));
    return parts.join(QStringLiteral(" · "));
}

void GeTextEditor::edited()
{
    const QString now = m_field->toPlainText();
    // The field keeps at most 40 code points: an edit never grows the text past them.
    const QTextCursor cur = m_field->textCursor();
    const GvEditValue kept = GvCapFormatter::formatEditUpdate({m_lastText, m_lastText.size(), m_lastText.size()},
                                                              {now, cur.anchor(), cur.position()});
    if (kept.text != now) {
        // Signals are blocked because setPlainText() would otherwise enter edited() again. It also
        // resets the caret, which is therefore put back, clamped to the length of the kept text.
        const QSignalBlocker block(m_field);
        m_field->setPlainText(kept.text);
        QTextCursor k = m_field->textCursor();
        k.setPosition(int(std::clamp<qsizetype>(kept.selectionExtent, 0, kept.text.size())));
        m_field->setTextCursor(k);
    }
    const QString s = m_field->toPlainText();
    // An edit that was cut back to the old wording ends here, which also spares the picks made by
    // hand.
    if (s == m_lastText)
        return;
    m_lastText = s;
    retokenize();
    rebuild();
    preview();
}

// Picks refer to the tokens of one wording, so new tokens need new picks. They come from the
// default emphasis, which means that marks set by hand are lost with any change of the text.
void GeTextEditor::retokenize()
{
    const QString s = m_field->toPlainText();
    m_tokens = geTokens(s);
    const std::optional<QString> chapter = m_c ? m_c->chapterOf(m_clip.value_or(QString())) : std::nullopt;
    m_picked = gePickedOf(s, m_tokens, GvDefaults::defaultEmphasis(s, chapter));
}

void GeTextEditor::use(const QString &line, bool ai)
{
    // Only an AI line is remembered; any other suggestion clears the memory, so commit() cannot
    // take it for the AI's.
    m_aiText = ai ? std::optional<QString>(line) : std::nullopt;
    {
        // With signals blocked edited() does not run, so its closing steps follow below; the inner
        // scope ends the block before them.
        const QSignalBlocker block(m_field);
        m_field->setPlainText(line);
        m_field->moveCursor(QTextCursor::End);
    }
    m_lastText = m_field->toPlainText();
    retokenize();
    rebuild();
    preview();
}

void GeTextEditor::toggle(int index)
{
    // A false result means that the pick was refused, and the user is told about the limit.
    if (!geTogglePick(m_field->toPlainText(), m_tokens, m_picked, index) && m_c)
        m_c->notify(kGeEmphasisLimit);
    rebuild();
    preview();
}

void GeTextEditor::preview()
{
    if (!m_c || m_committed)
        return;
    const QString s = m_field->toPlainText();
    // An existing text is previewed even when its wording is empty. A new one is previewed only
    // with a clip to sit on and something other than white space in the field.
    if (!m_isNew) {
        m_c->live(UpdateText(m_id, s, emphasis()));
    } else if (m_clip && !text::trim(s).isEmpty()) {
        GvText t;
        t.id = m_id;
        t.text = s;
        t.clip = m_clip;
        t.emphasis = emphasis();
        t.role = QStringLiteral("caption");
        t.ai = false;
        t.edited = false;
        m_c->live(AddText(t));
    } else {
        // Emptying the field of a new text takes its earlier preview away, so no blank caption is
        // left showing.
        m_c->cancelLive();
    }
}

void GeTextEditor::commit()
{
    if (!m_c || m_committed || tooLong())
        return;
    const QString s = text::trim(m_field->toPlainText());
    // True only while the wording is still exactly the AI line: one character added after taking
    // it makes this false.
    const bool fromAi = m_aiText && *m_aiText == s;
    const QStringList words = s.isEmpty() ? QStringList() : emphasis();
    // The preview comes off before the real save, so the two do not overlap. m_committed has to be
    // set before the route pops, because closing runs dropLive(), which must then find nothing to
    // cancel.
    m_c->cancelLive();
    m_committed = true;
    m_c->saveText(m_isNew ? m_clip : std::nullopt, words, s, m_isNew ? std::nullopt : std::optional<QString>(m_id),
                  fromAi);
    if (m_route)
        m_route->pop(QVariant(true));
}

void GeTextEditor::rebuild()
{
    const bool over = tooLong();
    const QString n = counts();
    m_counts->setText(n);
    m_counts->setVisible(!n.isEmpty());
    QPalette pal = m_counts->palette();
    pal.setColor(QPalette::WindowText, over ? AT::rose : AT::textDim);
    m_counts->setPalette(pal);
    m_tooLongLine->setVisible(over);
    // One or two visible lines.
    const int lines = std::clamp(m_field->document()->blockCount(), 1, kLines);
    // The lines, the document's margins, the look's padding (10 px each way) and border.
    m_field->setFixedHeight(m_field->fontMetrics().lineSpacing() * lines +
                            int(2 * m_field->document()->documentMargin()) + 20 + 2 + 2);

    kit::setContent(m_suggestHolder, buildSuggestions());
    kit::setContent(m_tokensHolder, buildTokens());
    // Over the limit the button has no callback and is disabled. commit() tests the length again
    // because the confirming keys reach it without the button.
    std::function<void()> done;
    if (!over)
        done = [this] { commit(); };
    auto *ok = new GvButton(QStringLiteral("完成"), std::move(done), {.enabled = !over, .height = 34, .primary = true});
    ok->setObjectName(QStringLiteral("geTextEditorDone"));
    kit::setContent(m_doneHolder, ok);
}

// Returning null empties the holder: for a text that is no caption, or when there is no note, no
// data line and no AI to offer.
QWidget *GeTextEditor::buildSuggestions()
{
    if (!m_isCaption || !m_c)
        return nullptr;
    const QString clip = m_clip.value_or(QString());
    std::optional<QString> note = m_c->recordNoteOf(clip);
    if (note && text::trim(*note).isEmpty())
        note.reset();
    if (note)
        note = text::trim(*note);
    const QString data = m_c->dataLineOf(clip);
    // reroll() asks by the text's id, and a new text is not saved under its id yet, so it gets no
    // AI pill.
    const bool ai = m_c->aiSession().has_value() && !m_isNew;
    if (!note && data.isEmpty() && !ai)
        return nullptr;

    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("geTextEditorSuggestions"));
    auto *flow = new FlowLayout(box, 6, 6);
    flow->setContentsMargins(0, 10, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    box->setSizePolicy(policy);
    QPointer<GeTextEditor> self(this);
    if (note) {
        // The pill shows up to 14 characters, but a tap takes up to 28, as many as two full lines
        // hold: a note of 35 shows 14 and an ellipsis and hands 28 to use().
        const QStringList chars = graphemes(*note);
        const QString shown = chars.size() > kLineChars ? firstChars(*note, kLineChars) + QStringLiteral("…") : *note;
        const QString line = firstChars(*note, 2 * kLineChars);
        auto *pill = new GvPill(QStringLiteral("记录原话:") + shown, false, true, [self, line] {
            if (self)
                self->use(line, false);
        }, 420.0, box);
        pill->setObjectName(QStringLiteral("geTextEditorNotePill"));
        flow->addWidget(pill);
    }
    if (!data.isEmpty()) {
        auto *pill = new GvPill(data, false, true, [self, data] {
            if (self)
                self->use(data, false);
        }, std::nullopt, box);
        pill->setObjectName(QStringLiteral("geTextEditorDataPill"));
        flow->addWidget(pill);
    }
    if (ai) {
        // While a line is being written the pill stays in view with another label but no tap, so
        // it cannot start a second request.
        const bool busy = m_c->aiWriting();
        const bool active = !busy && !m_c->readOnly();
        std::function<void()> tap;
        if (active)
            tap = [self] {
                if (self)
                    async::detach(self->reroll());
            };
        auto *pill = new GvPill(busy ? QStringLiteral("AI 正在写…") : QStringLiteral("AI 换个说法"), false, active,
                                std::move(tap), std::nullopt, box);
        pill->setObjectName(QStringLiteral("geTextEditorAiPill"));
        flow->addWidget(pill);
    }
    return box;
}

QCoro::Task<> GeTextEditor::reroll()
{
    // The dialog can be deleted during the wait, so self is tested before any member is read
    // afterwards. The line then replaces whatever stands in the field by that time.
    QPointer<GeTextEditor> self(this);
    QPointer<DeskGrowthEditorController> c = m_c;
    if (!c)
        co_return;
    const std::optional<QString> line = co_await c->rerollLine(m_id);
    // A line that arrives after the dialog closed is dropped.
    if (!self || !line || self->m_committed || self->m_dropped)
        co_return;
    self->use(*line, true);
}

QWidget *GeTextEditor::buildTokens()
{
    if (m_tokens.isEmpty())
        return nullptr;
    auto *box = new QWidget;
    auto *v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(geSection(QStringLiteral("点字标重点(最多 2 处)"), QMargins(0, 16, 0, 8)));
    QPointer<GeTextEditor> self(this);
    v->addWidget(new GeTokenWrap(m_tokens, m_picked, [self](int i) {
        if (self)
            self->toggle(i);
    }));
    v->addSpacing(6);
    v->addWidget(geNote(QStringLiteral("数字和节点词会自动高亮")));
    return box;
}

bool GeTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    // The field takes Enter for a new line, so the confirming keys are caught before it.
    if (watched == m_field && event->type() == QEvent::KeyPress && isConfirmKey(static_cast<QKeyEvent *>(event))) {
        // The key is swallowed even when commit() refuses an overlong text, so no line break slips
        // into the field.
        commit();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void GeTextEditor::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AT::hairline, 1));
    p.setBrush(AT::panel);
    // The half-pixel inset keeps the 1 px border inside the widget; drawn on the bare rectangle,
    // half of its width would be cut off.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
}

QCoro::Task<> showGeTextEditor(QWidget *context, DeskGrowthEditorController *controller,
                               std::optional<QString> clipId, std::optional<QString> textId)
{
    if (!controller)
        co_return;
    if (GvPlayer *player = controller->player())
        player->pause();
    // The dialog's builder works from a guarded pointer and returns no widget if the controller is
    // gone when it runs.
    QPointer<DeskGrowthEditorController> c = controller;
    auto shown = showDesktopDialog(context, [c, clipId, textId](DialogRoute *route) -> QWidget * {
        if (!c)
            return nullptr;
        return new GeTextEditor(route, c.data(), clipId, textId);
    });
    co_await std::move(shown);
}
