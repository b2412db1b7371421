#include "desktop/kit/settings/pt_input.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/tween.h"
#include "shared/core/text/text.h"

#include <algorithm>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleHints>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <QValidator>

namespace {

// Filters what the user types or pastes: only the digits of it when asked, and at most the limit's
// characters (the ones a person sees): a paste too long keeps its start, a keystroke into a full field
// is refused. Texts the input puts there itself (a stored value, the trimmed or reverted text) stay
// as they are.
class PtInputValidator : public QValidator {
public:
    PtInputValidator(std::optional<int> maxLength, bool digitsOnly, const QString &start, QObject *parent)
        : QValidator(parent), m_max(maxLength), m_digits(digitsOnly), m_accepted(start)
    {
    }
    // The next texts are the input's own, not the user's.
    void setAsIs(bool on) { m_asIs = on; }

    State validate(QString &input, int &pos) const override
    {
        if (m_asIs) {
            m_accepted = input;
            return Acceptable;
        }
        if (m_digits) {
            QString digits;
            int digitsBefore = 0;
            for (qsizetype i = 0; i < input.size(); ++i) {
                const QChar c = input.at(i);
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    continue;
                digits += c;
                if (i < pos)
                    ++digitsBefore;
            }
            if (digits.size() != input.size()) {
                if (digits == m_accepted)
                    return Invalid; // only non-digits were typed: the text stays as it was
                input = digits;
                pos = digitsBefore;
            }
        }
        if (m_max && PtInput::characterCount(input) > *m_max) {
            if (PtInput::characterCount(m_accepted) >= *m_max)
                return Invalid;
            QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, input);
            qsizetype end = 0;
            for (int n = 0; n < *m_max && f.toNextBoundary() != -1; ++n)
                end = f.position();
            input.truncate(end);
            pos = std::min(pos, int(end));
        }
        m_accepted = input;
        return Acceptable;
    }

private:
    std::optional<int> m_max;
    bool m_digits;
    bool m_asIs = false;
    mutable QString m_accepted; // the text the field holds
};

// The style of the input's text field: the base style with no text cursor of
// its own (Qt's is whole pixels wide and inverts what lies under it).
class CursorlessStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == PM_TextCursorWidth)
            return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

QStyle *cursorlessStyle()
{
    static QPointer<QStyle> style;
    if (!style) {
        style = new CursorlessStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}

// The text field inside the box. It draws the kit's cursor, 1.5 px wide in
// `PT::gold`, blinking at the platform's rate and shown again whenever the
// text or the cursor position changes.
class PtLineEdit : public QLineEdit {
public:
    explicit PtLineEdit(const QString &text) : QLineEdit(text)
    {
        setStyle(cursorlessStyle());
        m_blink.setInterval(std::max(1, QGuiApplication::styleHints()->cursorFlashTime() / 2));
        connect(&m_blink, &QTimer::timeout, this, [this] {
            m_cursorOn = !m_cursorOn;
            update();
        });
        connect(this, &QLineEdit::cursorPositionChanged, this, [this] { restartBlink(); });
        connect(this, &QLineEdit::textChanged, this, [this] { restartBlink(); });
    }

protected:
    void focusInEvent(QFocusEvent *e) override
    {
        QLineEdit::focusInEvent(e);
        restartBlink();
    }
    void focusOutEvent(QFocusEvent *e) override
    {
        QLineEdit::focusOutEvent(e);
        m_blink.stop();
        update();
    }
    void paintEvent(QPaintEvent *e) override
    {
        QLineEdit::paintEvent(e);
        if (!hasFocus() || isReadOnly() || !m_cursorOn)
            return;
        // The field's cursor rectangle starts 5 px before the cursor. The cursor spans the
        // field's line, its 13-px text at a line height of 1.3, centred as the text is.
        const QRect r = cursorRect();
        constexpr qreal kLine = 13 * 1.3;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(PT::gold());
        p.drawRect(QRectF(r.left() + 5, (height() - kLine) / 2, 1.5, kLine));
    }

private:
    void restartBlink()
    {
        m_cursorOn = true;
        if (hasFocus() && QGuiApplication::styleHints()->cursorFlashTime() > 0)
            m_blink.start();
        update();
    }
    QTimer m_blink;
    bool m_cursorOn = true;
};

} // namespace

int PtInput::characterCount(const QString &s)
{
    if (s.isEmpty())
        return 0;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, s);
    int n = 0;
    while (f.toNextBoundary() != -1)
        ++n;
    return n;
}

PtInput::PtInput(PtInputSettings settings, QWidget *parent)
    : QWidget(parent), m_s(std::move(settings)), m_committed(m_s.value), m_focusRing(new Tween(this, 120))
{
    setFixedHeight(34);
    if (m_s.width)
        setFixedWidth(*m_s.width);
    else
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *row = new QHBoxLayout(this);
    // 10 px of padding inside a 1-px border: the text sits 11 px in, focused or not.
    row->setContentsMargins(11, 0, 11, 0);
    row->setSpacing(6);

    m_edit = new PtLineEdit(m_s.value);
    m_edit->setCursorPosition(0);
    m_edit->setFrame(false);
    kit::fieldTextAtEdge(m_edit);
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setPlaceholderText(m_s.hint);
    m_edit->setEnabled(m_s.enabled);
    m_edit->setAccessibleName(m_s.label);
    QFont f = AT::baseFont();
    f.setPixelSize(13);
    m_edit->setFont(f);
    QPalette pal = m_edit->palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::Text, PT::t1());
    pal.setColor(QPalette::PlaceholderText, PT::t3());
    pal.setColor(QPalette::Highlight, PT::withAlpha(PT::gold(), 0.35));
    pal.setColor(QPalette::HighlightedText, PT::t1());
    m_edit->setPalette(pal);
    m_edit->setAutoFillBackground(false);
    if (m_s.digitsOnly)
        m_edit->setInputMethodHints(Qt::ImhDigitsOnly);
    if (m_s.maxLength || m_s.digitsOnly)
        m_edit->setValidator(new PtInputValidator(m_s.maxLength, m_s.digitsOnly, m_s.value, m_edit));
    m_edit->installEventFilter(this);
    row->addWidget(m_edit, 1);

    TextStyle cs = PT::text(11, 400, PT::t3(), 0);
    cs.tabularFigures = true;
    m_counter = new PtTextLine(QString(), cs);
    m_counter->hide();
    row->addWidget(m_counter, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { onText(); });
    connect(m_edit, &QLineEdit::returnPressed, this, [this] { m_edit->clearFocus(); });
}

PtInput::~PtInput()
{
    m_disposed = true;
    watchOutsidePresses(false);
    m_edit->removeEventFilter(this);
}

QString PtInput::text() const
{
    return m_edit->text();
}

bool PtInput::editing() const
{
    return m_edit->hasFocus();
}

QString PtInput::counterText() const
{
    if (!m_s.maxLength || !editing())
        return {};
    return QStringLiteral("%1/%2").arg(characterCount(m_edit->text())).arg(*m_s.maxLength);
}

void PtInput::setValue(const QString &value)
{
    if (value == m_s.value)
        return;
    m_s.value = value;
    if (editing())
        return;
    m_committed = value;
    setOwnText(value);
    m_edit->setCursorPosition(0); // a value longer than the box shows its start, not its end
}

void PtInput::commit()
{
    const QString raw = m_edit->text();
    const QString trimmed = text::trim(raw);
    if (raw != trimmed)
        setOwnText(trimmed);
    if (trimmed == m_committed)
        return;
    m_committed = trimmed;
    if (m_s.onCommit) {
        auto handler = m_s.onCommit; // the page may rebuild and drop this input
        handler(trimmed);
    }
}

void PtInput::setOwnText(const QString &text)
{
    auto *filter = static_cast<PtInputValidator *>(const_cast<QValidator *>(m_edit->validator()));
    if (filter)
        filter->setAsIs(true);
    m_edit->setText(text);
    if (filter)
        filter->setAsIs(false);
}

void PtInput::revert()
{
    setOwnText(m_committed);
    m_edit->clearFocus();
}

void PtInput::onFocusChange()
{
    QPointer<PtInput> self(this);
    if (!editing())
        commit();
    if (!self || m_disposed)
        return;
    if (!editing())
        m_edit->setCursorPosition(0); // left alone, a long value shows its start again
    watchOutsidePresses(editing());
    m_focusRing->to(editing() ? 1 : 0);
    m_counter->setText(counterText());
    m_counter->setVisible(!counterText().isEmpty());
    update();
}

QSize PtInput::sizeHint() const
{
    const QSize base = QWidget::sizeHint();
    if (m_s.width)
        return base;
    const QString shown = m_edit->text().isEmpty() ? m_edit->placeholderText() : m_edit->text();
    const QMargins pad = layout()->contentsMargins();
    // The line edit keeps a few pixels inside its box for the cursor; the counter stands beside
    // it while it is shown.
    int want = m_edit->fontMetrics().horizontalAdvance(shown) + pad.left() + pad.right() + 8;
    if (m_counter->isVisible())
        want += m_counter->sizeHint().width() + layout()->spacing();
    return {std::clamp(want, base.width(), std::max(base.width(), kNaturalMax)), base.height()};
}

void PtInput::onText()
{
    if (m_disposed)
        return;
    updateGeometry();
    QPointer<PtInput> self(this);
    if (m_s.live && editing()) {
        const QString trimmed = text::trim(m_edit->text());
        if (trimmed != m_committed) {
            m_committed = trimmed;
            if (m_s.onCommit) {
                auto handler = m_s.onCommit;
                handler(trimmed);
            }
        }
    }
    if (!self)
        return;
    if (editing() && m_s.maxLength) {
        m_counter->setText(counterText());
        m_counter->setVisible(true);
    }
}

void PtInput::watchOutsidePresses(bool on)
{
    if (on == m_watching)
        return;
    m_watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool PtInput::eventFilter(QObject *watched, QEvent *event)
{
    if (m_disposed)
        return false;
    if (watched == m_edit) {
        switch (event->type()) {
        case QEvent::FocusIn:
            // Presses outside are watched from the first moment: a click that comes in
            // the same turn as the typing must still find the text committed.
            watchOutsidePresses(true);
            [[fallthrough]];
        case QEvent::FocusOut:
            if (event->type() == QEvent::FocusOut && !editing()) {
                // Committed now, not a turn later: a press on a widget that takes the focus
                // moves it before anyone sees the press, and its click may follow in the same turn.
                QPointer<PtInput> self(this);
                commit();
                if (!self || m_disposed)
                    return false;
            }
            // The look follows after the event, when hasFocus() tells the new state.
            QMetaObject::invokeMethod(
                this,
                [self = QPointer<PtInput>(this)] {
                    if (self && !self->m_disposed)
                        self->onFocusChange();
                },
                Qt::QueuedConnection);
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape && editing()) {
                revert();
                return true;
            }
            break;
        default:
            break;
        }
        return false;
    }
    if (event->type() == QEvent::MouseButtonPress && editing()) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w != m_edit && !m_edit->isAncestorOf(w)) {
            // A press outside the field takes the focus away, which commits now,
            // before whatever was pressed acts.
            m_edit->clearFocus();
            onFocusChange();
        }
    }
    return false;
}

QColor PtInput::borderColor() const
{
    return mix(PT::hairline(), PT::gold(), m_focusRing->value());
}

qreal PtInput::borderWidth() const
{
    return 1 + 0.4 * m_focusRing->value();
}

void PtInput::paintEvent(QPaintEvent *)
{
    // The padding gives back what the border takes, so the text stays 11 px in.
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 10, PT::sunken(), borderColor(), borderWidth());
}
