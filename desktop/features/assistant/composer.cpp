/*
 * Builds the composer of the assistant panel and turns typing, key presses, picked files and drops
 * into calls on the controller or the panel's callbacks. `ComposerInput` offers each key press to
 * `Composer::handleKey` through `onKey`, and a key that is not taken goes on to the text editor.
 * Files from the picker and from drops meet in `addPaths`, which passes them to the controller.
 * The controller's signals lead back to `rebuildChips` and `rebuildButton`, which recreate their
 * widgets from its current state. The file tasks run detached and can outlast the composer, so
 * they check a guarded pointer after waiting.
 */
#include "desktop/features/assistant/composer.h"

#include "desktop/app/assistant/agent_chat.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/features/uploads/quick_drop_guard.h"
#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tooltip_delay.h"
#include "desktop/kit/overlay/open_files_dialog.h"
#include "desktop/kit/overlay/toast.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/async/async.h"
#include "shared/core/text/text.h"

#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QResizeEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr char32_t kCmpAttachGlyph = 0xE226; // attach_file
constexpr char32_t kCmpSendGlyph = 0xE5D8;   // arrow_upward
constexpr char32_t kCmpStopGlyph = 0xE047;   // stop
constexpr char32_t kCmpImageGlyph = 0xE3F4;
constexpr char32_t kCmpTextGlyph = 0xE873;
constexpr char32_t kCmpSheetGlyph = 0xE265;  // table_chart
constexpr char32_t kCmpVideoGlyph = 0xE02C;  // movie
constexpr char32_t kCmpWarnGlyph = 0xE002;

// Qt reports the main key as Key_Return and the keypad's as Key_Enter; both count.
bool isEnter(const QKeyEvent *e)
{
    return e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
}

// A small ring filled clockwise by the upload's fraction.
class ProgressRing : public QWidget {
public:
    // The fraction is fixed for the ring's life: `AttachmentChip::rebuild` makes a new ring for
    // each change.
    explicit ProgressRing(double fraction) : m_fraction(fraction) { setFixedSize(12, 12); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(1.5, 1.5, 9, 9);
        p.setPen(QPen(AT::whiteA10, 1.6));
        p.drawEllipse(r);
        p.setPen(QPen(AT::accent, 1.6, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counterclockwise from three o'clock. So
        // 90 * 16 starts at the top and the minus sign runs clockwise: a fraction of 0.25 gives
        // -1440, a quarter turn.
        p.drawArc(r, 90 * 16, -int(360 * 16 * std::clamp(m_fraction, 0.0, 1.0)));
    }

private:
    double m_fraction;
};

// A line at the bottom of the window for a while, over everything.
class SnackBar : public QLabel {
public:
    SnackBar(const QString &text, QWidget *window) : QLabel(window)
    {
        setObjectName(QStringLiteral("composer-snack"));
        setTextFormat(Qt::PlainText);
        setText(text);
        setWordWrap(true);
        setFont(kit::uiFont(12));
        setContentsMargins(14, 9, 14, 9);
        kit::setColor(this, AT::onSunken);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // At least 200 and at most 560 wide, otherwise the window less 48: a window of 400 gives
        // 352, one of 1000 gives 560.
        const int w = std::min(560, std::max(200, window->width() - 48));
        setFixedWidth(w);
        // The width is fixed first so that the height can follow the wrapped text; the move below
        // needs that height to keep the bar 24 above the window's bottom edge.
        adjustSize();
        move((window->width() - width()) / 2, window->height() - height() - 24);
        // A child added to a window that is already visible stays hidden until it is shown, and
        // raising it puts it above its siblings.
        raise();
        show();
    }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(AT::sunken);
        p.drawRoundedRect(QRectF(rect()), 10, 10);
        // The label opens its own painter on this widget, and Qt allows one active painter per
        // device, so this one has to end first.
        p.end();
        QLabel::paintEvent(e);
    }
};

QCoro::Task<std::optional<QStringList>> systemPicker(QWidget *context)
{
    // Each extension becomes a pattern and the patterns are joined by spaces inside one pair of
    // brackets, the form Qt's file filters expect.
    QStringList patterns;
    for (const QString &ext : agentAttachExts())
        patterns << QStringLiteral("*.") + ext;
    const QString filter = QStringLiteral("附件 (") + patterns.join(u' ') + u')';
    auto asking = askForFilesToOpen(context, QStringLiteral("选择附件(图片 / Excel 表格 / 文本,可多选)"), filter,
                                    QFileDialog::ExistingFiles);
    co_return co_await std::move(asking);
}
} // namespace

// --- the input ---

ComposerInput::ComposerInput(QWidget *parent) : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("composer-input"));
    setPlaceholderText(hint());
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFont(kit::uiFont(13));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    document()->setDocumentMargin(2);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; }"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The document's size changes with typed lines and also when a new width wraps the text
    // differently, so one signal covers both.
    connect(document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &ComposerInput::fitHeight);
    fitHeight();
}

QString ComposerInput::hint()
{
    return QStringLiteral("问猫舍的事,或说「打开收支流水」 · Enter 发送 · Shift+Enter 换行");
}

void ComposerInput::resizeEvent(QResizeEvent *e)
{
    QPlainTextEdit::resizeEvent(e);
    fitHint();
}

// The empty input stands one line high: a hint wider than that line is cut with an ellipsis
// (wrapped, its second line was cut in half by the input's edge).
void ComposerInput::fitHint()
{
    // The room is the viewport less the document margin on both sides and 2 spare pixels: 300 wide
    // with a margin of 2 leaves 294. Before the first real layout it can be zero or less, and then
    // the full hint stays.
    const int room = viewport()->width() - int(2 * document()->documentMargin()) - 2;
    const QString shown = room > 0 ? fontMetrics().elidedText(hint(), Qt::ElideRight, room) : hint();
    if (shown != placeholderText())
        setPlaceholderText(shown);
}

void ComposerInput::fitHeight()
{
    const int line = fontMetrics().lineSpacing();
    // `QPlainTextEdit`'s layout reports its document height in lines, not pixels, hence the
    // multiplication below. Three lines at a spacing of 17 with a margin of 2 give 51 + 4 + 4 =
    // 59. Nine lines are held at `kMaxLines`, and the rest is reached by scrolling.
    const int lines = std::clamp(int(document()->documentLayout()->documentSize().height()), 1, kMaxLines);
    const int h = lines * line + int(2 * document()->documentMargin()) + 4;
    if (h != height())
        setFixedHeight(h);
}

QSize ComposerInput::sizeHint() const
{
    // The height is the one `fitHeight` fixed last, so the layout asks for what the text needs
    // now.
    return {200, height()};
}

QSize ComposerInput::minimumSizeHint() const
{
    return {60, height()};
}

void ComposerInput::keyPressEvent(QKeyEvent *e)
{
    if (m_composing && isEnter(e)) {
        e->accept(); // the input method commits; nothing is sent and no line breaks
        return;
    }
    // During a composition the handler is not asked at all, so Escape or the arrows cannot refuse
    // a tool call or recall a prompt while the user is choosing characters.
    if (!m_composing && onKey && onKey(e)) {
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void ComposerInput::inputMethodEvent(QInputMethodEvent *e)
{
    // While a composition is open its Enter belongs to the input method.
    m_composing = !e->preeditString().isEmpty();
    // A commit or a cancel arrives with an empty preedit string, which clears the flag again.
    QPlainTextEdit::inputMethodEvent(e);
}

// --- the composer ---

Composer::Picker &Composer::picker()
{
    // One picker shared by all composers; the caller gets a reference, so assigning to it replaces
    // the picker everywhere.
    static Picker p = systemPicker;
    return p;
}

Composer::Composer(WorkbenchController &controller, Callbacks callbacks, QWidget *parent)
    : QWidget(parent), m_controller(&controller), m_cb(std::move(callbacks))
{
    setObjectName(QStringLiteral("composer"));
    setAcceptDrops(true);
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    m_chips = new QWidget;
    m_chips->setObjectName(QStringLiteral("composer-chips"));
    m_chipFlow = new FlowLayout(m_chips, 6, 6);
    m_chipFlow->setContentsMargins(0, 0, 0, 0);
    // The chips wrap into rows, so the needed height depends on the width; without this flag the
    // layout would not ask for it.
    QSizePolicy chipPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    chipPolicy.setHeightForWidth(true);
    m_chips->setSizePolicy(chipPolicy);
    v->addWidget(m_chips);

    m_box = new QWidget;
    m_box->setObjectName(QStringLiteral("composer-box"));
    auto *h = new QHBoxLayout(m_box);
    h->setContentsMargins(10, 8, 8, 8);
    h->setSpacing(6);
    m_input = new ComposerInput;
    // The input is a child of the composer and goes with it, so the plain `this` is enough here.
    m_input->onKey = [this](QKeyEvent *e) { return handleKey(e); };
    h->addWidget(m_input, 1, Qt::AlignBottom);
    auto *attachIcon = Glyphs::label(Glyphs::text(kCmpAttachGlyph), 18, AT::zinc400);
    attachIcon->setFixedSize(30, 30);
    auto *attach = new Interactive(attachIcon, {.onTap = [this] { async::detach(pickAttachments()); },
                                                .hoverFill = true, .radius = 8});
    attach->setObjectName(QStringLiteral("composer-attach"));
    attach->setToolTip(QStringLiteral("添加附件(图片 / Excel 表格 / 文本)"));
    h->addWidget(attach, 0, Qt::AlignBottom);
    m_buttonSlot = new QHBoxLayout;
    m_buttonSlot->setContentsMargins(0, 0, 0, 0);
    h->addLayout(m_buttonSlot);
    v->addWidget(m_box);

    connect(m_input, &QPlainTextEdit::textChanged, this, &Composer::rebuildButton);
    connect(&controller, &WorkbenchController::replyingChanged, this, &Composer::rebuildButton);
    // Attachments affect the button too, because a message may consist of files alone.
    connect(&controller, &WorkbenchController::attachmentsChanged, this, [this] {
        rebuildChips();
        rebuildButton();
    });
    // The first build comes last, once the chip flow, the input and the button slot that it uses
    // exist.
    rebuildChips();
    rebuildButton();
}

bool Composer::handleKey(QKeyEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return false;
    const Qt::KeyboardModifiers mods = e->modifiers();
    // This stands before the tool rules, so holding Ctrl+Enter approves one call and not the next
    // one too. Other repeated keys go to the editor: a held Up recalls one prompt only.
    if (e->isAutoRepeat()) {
        // A held Enter sends nothing more, and never breaks the line.
        return isEnter(e) && !(mods & Qt::ShiftModifier);
    }
    // A waiting call claims only Enter with Ctrl or Cmd, and Escape. Plain Enter falls through to
    // sending. Qt maps Cmd to ControlModifier on macOS and the Ctrl key there to MetaModifier, so
    // both are accepted.
    if (m_controller && m_controller->pendingTool()) {
        const ToolTurnPtr pending = m_controller->pendingTool();
        if (isEnter(e) && (mods & (Qt::ControlModifier | Qt::MetaModifier))) {
            async::detach(m_controller->decideTool(pending, true));
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            async::detach(m_controller->decideTool(pending, false));
            return true;
        }
    }
    // `canSend()` is not asked here, so `onSend` is also called for an empty input or while an
    // answer runs.
    if (isEnter(e) && !(mods & Qt::ShiftModifier)) {
        if (m_cb.onSend)
            m_cb.onSend();
        return true;
    }
    // With text in the input, Up is left to the editor and moves the caret.
    if (e->key() == Qt::Key_Up && m_input->toPlainText().isEmpty()) {
        if (m_cb.onHistPrev)
            m_cb.onHistPrev();
        return true;
    }
    if (e->key() == Qt::Key_Down && !m_input->toPlainText().isEmpty()) {
        if (m_cb.onHistNext)
            m_cb.onHistNext();
        return true;
    }
    return false;
}

bool Composer::canSend() const
{
    if (!m_controller || m_controller->replying())
        return false;
    // Blank text alone does not count, but two spaces plus one attachment do.
    return !text::trim(m_input->toPlainText()).isEmpty() || !m_controller->attachments().isEmpty();
}

void Composer::rebuildButton()
{
    const bool busy = m_controller && m_controller->replying();
    const bool enabled = canSend();
    const QString key = busy ? QStringLiteral("stop") : (enabled ? QStringLiteral("send") : QStringLiteral("off"));
    // This runs on every text change; comparing the state's name keeps the button, its hover and
    // its press animation in place until the state really changes.
    if (key == m_buttonKey)
        return;
    m_buttonKey = key;
    // The change can come from the button's own click, so the old button is only taken out of the
    // layout now and deleted later, after its handler has returned.
    if (m_button) {
        m_button->hide();
        m_button->setParent(nullptr);
        m_button->deleteLater();
    }
    const QColor fill = busy ? AT::rose : (enabled ? AT::primary : AT::whiteA10);
    const QColor ink = busy ? QColor(Qt::white) : (enabled ? AT::onPrimary : AT::textFaint);
    auto *face = Glyphs::label(Glyphs::text(busy ? kCmpStopGlyph : kCmpSendGlyph), 18, ink);
    face->setFixedSize(30, 30);
    auto *box = new kit::Box(face, {.fill = fill, .radius = 15});
    // In the "off" state this stays empty, so a click does nothing; the object name is still that
    // of the send button.
    std::function<void()> onTap;
    if (busy)
        onTap = [this] {
            if (m_controller)
                m_controller->stop();
        };
    else if (enabled)
        onTap = [this] {
            if (m_cb.onSend)
                m_cb.onSend();
        };
    auto *button = new Interactive(box, {.onTap = std::move(onTap), .pressScale = true, .radius = 15});
    button->setObjectName(busy ? QStringLiteral("composer-stop") : QStringLiteral("composer-send"));
    button->setCursor(busy || enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_button = button;
    m_buttonSlot->addWidget(button, 0, Qt::AlignBottom);
    button->show();
}

void Composer::rebuildChips()
{
    // `takeAt` hands over the layout item but not its widget, so both are disposed of. The widget
    // is deleted later because a chip's close mark can be what led here.
    while (QLayoutItem *item = m_chipFlow->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    const QList<AgentAttachmentPtr> list = m_controller ? m_controller->attachments() : QList<AgentAttachmentPtr>{};
    for (const AgentAttachmentPtr &a : list)
        m_chipFlow->addWidget(chip(a));
    // An empty row is hidden so that its spacing above the input box disappears as well.
    m_chips->setVisible(!list.isEmpty());
    m_chips->updateGeometry();
}

QWidget *Composer::chip(const AgentAttachmentPtr &attachment)
{
    // The controller is held weakly, so a click after it is gone does nothing.
    QPointer<WorkbenchController> c = m_controller;
    return new AttachmentChip(attachment, [c, attachment] {
        if (c)
            c->removeAttachment(attachment);
    });
}

QCoro::Task<> Composer::pickAttachments()
{
    QPointer<Composer> self(this);
    std::optional<QStringList> files;
    bool failed = false;
    try {
        auto asking = picker()(this);
        files = co_await std::move(asking);
    } catch (...) {
        failed = true;
    }
    // The composer may have been destroyed while the dialog was open; this check comes before any
    // use of `this`, including the toast for a failed picker.
    if (!self)
        co_return;
    if (failed) {
        toast(this, QStringLiteral("文件选择不可用,可直接把文件拖进对话框"), {.error = true});
        co_return;
    }
    if (!files || files->isEmpty())
        co_return;
    QList<QPair<QString, QString>> pairs;
    for (const QString &path : *files)
        pairs.append({path, QFileInfo(path).fileName()});
    auto adding = addPaths(std::move(pairs), false);
    co_await std::move(adding);
}

QCoro::Task<> Composer::addPaths(QList<QPair<QString, QString>> pairs, bool asSnack)
{
    QPointer<Composer> self(this);
    if (!m_controller)
        co_return;
    // The controller finishes adding the files even if the composer goes away meanwhile; the check
    // after the wait only guards showing the message.
    auto adding = m_controller->addDroppedPaths(std::move(pairs));
    const std::optional<QString> message = co_await std::move(adding);
    if (!self || !message)
        co_return;
    if (asSnack)
        showSnack(*message);
    else
        toast(this, *message, {.error = true});
}

void Composer::showSnack(const QString &text)
{
    m_lastSnack = text;
    QWidget *win = window();
    if (!win)
        return;
    auto *snack = new SnackBar(text, win);
    // The bar is the timer's context object: if the window deletes it earlier, the timer does
    // nothing.
    QTimer::singleShot(kSnackMs, snack, &QObject::deleteLater);
}

void Composer::setDragOver(bool on)
{
    if (m_dragOver == on)
        return;
    m_dragOver = on;
    update();
}

void Composer::dragEnterEvent(QDragEnterEvent *e)
{
    // Web links also count as URLs here; `dropEvent` sorts out which ones are local files.
    if (!e->mimeData()->hasUrls()) {
        e->ignore();
        return;
    }
    setDragOver(true);
    e->acceptProposedAction();
}

void Composer::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void Composer::dragLeaveEvent(QDragLeaveEvent *)
{
    setDragOver(false);
}

void Composer::dropEvent(QDropEvent *e)
{
    // No leave event follows a drop, so the highlight is cleared before any of the early returns.
    setDragOver(false);
    if (!e->mimeData()->hasUrls())
        return;
    // The guard is asked in window coordinates, hence the mapping. A drop it takes is left
    // unaccepted here and adds no files.
    if (QWidget *win = window(); win && QuickDropGuard::swallows(QPointF(mapTo(win, e->position().toPoint()))))
        return;
    QList<QPair<QString, QString>> pairs;
    for (const QUrl &url : e->mimeData()->urls()) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        // Where the back slash is no separator, "C:\x\a.png" comes back whole and is cut to
        // "a.png" below. Only the shown name is cut; the path stays as it was.
        QString name = QFileInfo(path).fileName();
        // A Windows path's last segment, also when the file name kept its back slashes.
        if (const qsizetype slash = name.lastIndexOf(u'\\'); slash >= 0)
            name = name.mid(slash + 1);
        pairs.append({path, name});
    }
    if (pairs.isEmpty())
        return;
    e->acceptProposedAction();
    async::detach(addPaths(std::move(pairs), true));
}

void Composer::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The composer paints the box behind its transparent input. The half-pixel inset puts a
    // 1-pixel line exactly on the pixel grid; the 2-pixel drag border moves in another half so
    // that it stays inside the box.
    const QRectF box = QRectF(m_box->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setBrush(AT::surface);
    p.setPen(m_dragOver ? QPen(AT::accent, 2) : QPen(AT::hairline, 1));
    p.drawRoundedRect(m_dragOver ? box.adjusted(0.5, 0.5, -0.5, -0.5) : box, 14, 14);
}

// --- a waiting file ---

AttachmentChip::AttachmentChip(AgentAttachmentPtr attachment, std::function<void()> onRemove, QWidget *parent)
    : QWidget(parent), m_attachment(std::move(attachment)), m_onRemove(std::move(onRemove))
{
    setObjectName(QStringLiteral("attachment-chip"));
    auto *h = new QHBoxLayout(this);
    h->setContentsMargins(0, 0, 0, 0);
    new TooltipDelay(this, 400);
    // Progress and errors both arrive through this signal, and each one rebuilds the whole
    // content.
    connect(m_attachment.get(), &AgentAttachment::changed, this, &AttachmentChip::rebuild);
    rebuild();
}

bool AttachmentChip::uploading() const
{
    const double p = m_attachment->progress();
    // Both ends are excluded: at 0 and at 1 the chip shows the close mark, at 0.4 the ring. An
    // error wins over any progress.
    return !failed() && p > 0 && p < 1;
}

void AttachmentChip::rebuild()
{
    if (m_content) {
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    const AgentAttachment &a = *m_attachment;
    // The tooltip carries the full name, since the label cuts it at 120 pixels, and the error text
    // after a failure.
    setToolTip(kit::plainToolTip(failed() ? a.name + QStringLiteral(" · ") + a.error() : a.name));
    m_content = new QWidget(this);
    auto *h = new QHBoxLayout(m_content);
    h->setContentsMargins(8, 4, 6, 4);
    h->setSpacing(5);
    char32_t glyph = kCmpImageGlyph;
    QColor tint = AT::textMut;
    switch (a.kind) {
    case AttachmentKind::image: glyph = kCmpImageGlyph; break;
    case AttachmentKind::text: glyph = kCmpTextGlyph; break;
    case AttachmentKind::sheet: glyph = kCmpSheetGlyph; tint = AT::emerald; break;
    case AttachmentKind::video: glyph = kCmpVideoGlyph; tint = AT::accent; break;
    }
    // After the switch on purpose: a failure replaces the icon and colour of any kind.
    if (failed()) {
        glyph = kCmpWarnGlyph;
        tint = AT::rose;
    }
    QLabel *icon = Glyphs::label(Glyphs::text(glyph), 14, tint);
    icon->setObjectName(QStringLiteral("chip-icon"));
    h->addWidget(icon);
    QLabel *name = kit::text(QString(), 11, 500, failed() ? AT::rose : AT::textBody);
    name->setObjectName(QStringLiteral("chip-name"));
    // The label is created empty because the cut has to be measured with the label's own font.
    name->setText(name->fontMetrics().elidedText(a.name, Qt::ElideRight, 120));
    name->setMaximumWidth(120);
    h->addWidget(name);
    // Ring and close mark exclude each other, so a file cannot be removed from its chip while it
    // uploads.
    if (uploading()) {
        auto *ring = new ProgressRing(a.progress());
        ring->setObjectName(QStringLiteral("chip-progress"));
        h->addWidget(ring);
    } else {
        auto *x = Glyphs::label(Glyph::close, 12, AT::zinc500);
        auto *remove = new Clickable(x, [this] {
            if (m_onRemove)
                m_onRemove();
        });
        remove->setObjectName(QStringLiteral("chip-remove"));
        h->addWidget(remove);
    }
    layout()->addWidget(m_content);
    m_content->show();
    // The border's colour depends on `failed()` and is painted by the chip itself, so new content
    // alone would not refresh it.
    update();
}

void AttachmentChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(failed() ? AT::rose : AT::hairline, 1));
    p.setBrush(AT::whiteA05);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
