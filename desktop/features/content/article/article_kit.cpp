/*
 * Builds the small widgets that article screens are put together from, and switches a screen
 * between its loading and failed states. The builder functions return widgets set up with font,
 * palette and name, and the caller places them in a layout. Helper classes behind the builders
 * stay in the unnamed namespace. The two screen functions share clearScreen, and a retry goes from
 * the failure view back through showLoading before the caller's handler gets the new spinner.
 */
#include "desktop/features/content/article/article_kit.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/lists/empty_state.h"
#include "desktop/kit/paint/qr_code.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/kit/overlay/section_form.h"
#include "desktop/theme/at.h"

#include <QLabel>
#include <QPointer>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QVBoxLayout>

ContentSlot::ContentSlot(QWidget *parent) : QWidget(parent), m_lay(new QVBoxLayout(this))
{
    m_lay->setContentsMargins(0, 0, 0, 0);
    m_lay->setSpacing(0);
}

void ContentSlot::setContent(QWidget *content)
{
    if (m_content) {
        m_lay->removeWidget(m_content);
        kit::retire(m_content);
    }
    m_content = content;
    // Null is a valid argument and leaves the slot empty. A widget must not be passed while it is
    // already the content, because it has just been retired above.
    if (m_content) {
        m_lay->addWidget(m_content);
        m_content->show();
    }
}

ElideLabel::ElideLabel(const QString &text, qreal px, const QColor &color, int weight, QWidget *parent)
    : QWidget(parent), m_text(text), m_color(color)
{
    QFont f = font();
    // Rounding can give 0 for a small size such as 0.4, and Qt accepts pixel sizes above 0 only,
    // hence the floor of 1.
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    setFont(f);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElideLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // The size hint is as wide as the full text, so the parent layout has to ask for it again.
    updateGeometry();
    update();
}

QSize ElideLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text), fm.height()};
}

QSize ElideLabel::minimumSizeHint() const
{
    // A minimum width of 0 lets a layout squeeze the label below its text's width; paintEvent then
    // cuts the text to fit.
    return {0, QFontMetrics(font()).height()};
}

void ElideLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setPen(m_color);
    const QFontMetrics fm(font());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, fm.elidedText(m_text, Qt::ElideRight, width()));
}

namespace {

// Calls `onFocus` with true when the watched widget takes the focus and false when it loses it.
class FocusFollower : public QObject {
public:
    FocusFollower(QWidget *watched, std::function<void(bool)> onFocus)
        : QObject(watched), m_class(watched->metaObject()), m_onFocus(std::move(onFocus))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // A field being destroyed gives up its focus from its base class's destructor, when the
        // box around it may be half gone already: that focus change is not followed.
        if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && o->metaObject() == m_class)
            m_onFocus(e->type() == QEvent::FocusIn);
        return QObject::eventFilter(o, e);
    }

private:
    // The widget's class when it was whole. As destructors run, the virtual metaObject() falls
    // back to the base class, so comparing with this pointer tells a live field from one being
    // torn down.
    const QMetaObject *m_class;
    std::function<void(bool)> m_onFocus;
};

// An invalid border means no outline; an invalid fill is looked up as AT::cardHi() at each paint,
// not when the card is made.
class RoundCard : public QWidget {
public:
    RoundCard(int radius, QColor fill, QColor border) : m_radius(radius), m_fill(fill), m_border(border) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
        p.setBrush(m_fill.isValid() ? m_fill : AT::cardHi());
        // A 1 px pen is centred on its path, so the half-pixel inset puts the line on whole pixels
        // and keeps it inside the widget.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
    }

private:
    int m_radius;
    QColor m_fill, m_border;
};

class QrTile : public QWidget {
public:
    QrTile(const QString &text, int side)
    {
        setObjectName(QStringLiteral("qrTile"));
        setFixedSize(side + 24, side + 24);
        auto *v = new QVBoxLayout(this);
        v->setContentsMargins(12, 12, 12, 12);
        auto *code = new QrCodeView(side);
        code->setText(text);
        v->addWidget(code);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawRoundedRect(rect(), 12, 12);
    }
};

} // namespace

namespace articlekit {

QLabel *label(const QString &text, qreal px, const QColor &color, int weight, bool wrap)
{
    auto *l = new QLabel(text);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setPixelSize(qMax(1, qRound(px)));
    f.setWeight(QFont::Weight(weight));
    l->setFont(f);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, color);
    l->setPalette(pal);
    l->setWordWrap(wrap);
    return l;
}

QWidget *tap(const QString &name, QWidget *look, std::function<void()> onTap)
{
    auto *c = new Clickable(look, std::move(onTap));
    c->setObjectName(name);
    return c;
}

QWidget *card(QWidget *content, int padding, int radius, QColor fill, QColor border)
{
    auto *c = new RoundCard(radius, fill, border.isValid() ? border : AT::hairline);
    auto *l = new QVBoxLayout(c);
    l->setContentsMargins(padding, padding, padding, padding);
    l->addWidget(content);
    return c;
}

QWidget *fieldBox(QAbstractScrollArea *editor)
{
    editor->setFrameShape(QFrame::NoFrame);
    // The document belongs to the concrete editor classes, not to QAbstractScrollArea, so each is
    // tried in turn; another kind of scroll area gets no margin here.
    if (auto *plain = qobject_cast<QPlainTextEdit *>(editor))
        plain->document()->setDocumentMargin(8);
    else if (auto *rich = qobject_cast<QTextEdit *>(editor))
        rich->document()->setDocumentMargin(8);
    QPalette pal = editor->palette();
    pal.setColor(QPalette::Text, AT::text);
    pal.setColor(QPalette::Base, Qt::transparent);
    pal.setColor(QPalette::PlaceholderText, AT::textFaint);
    editor->setPalette(pal);
    editor->setAutoFillBackground(false);
    editor->viewport()->setAutoFillBackground(false);
    kit::scrollLook(editor);
    auto *box = new kit::Box(editor, inputBoxLook(), QMargins(4, 1, 4, 1));
    box->setObjectName(QStringLiteral("fieldBox"));
    // The outline follows the focus: accent while the field is being typed in.
    auto *focus = new FocusFollower(editor, [box](bool in) {
        // The look is built afresh on each change, so losing the focus restores the plain outline
        // without remembering it.
        kit::BoxLook look = inputBoxLook();
        if (in)
            look.outline = AT::accent;
        box->setLook(look);
    });
    Q_UNUSED(focus);
    return box;
}

void followWidth(QWidget *w)
{
    QSizePolicy p = w->sizePolicy();
    p.setHeightForWidth(true);
    w->setSizePolicy(p);
}

QWidget *qrTile(const QString &address, int side)
{
    return new QrTile(address, side);
}

namespace {
void clearScreen(QWidget *workbench)
{
    // The workbench must have a QVBoxLayout, as the cast is unchecked. Its widgets are deleted
    // later rather than now because one of them may be the failure view whose retry handler is
    // still running; the layout items, which takeAt hands over, can go at once.
    auto *lay = static_cast<QVBoxLayout *>(workbench->layout());
    while (QLayoutItem *item = lay->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}
} // namespace

Spinner *showLoading(QWidget *workbench)
{
    clearScreen(workbench);
    auto *lay = static_cast<QVBoxLayout *>(workbench->layout());
    auto *spinner = new Spinner(16, 2, AT::accent);
    lay->addStretch(1);
    lay->addWidget(spinner, 0, Qt::AlignCenter);
    lay->addStretch(1);
    return spinner;
}

void showLoadFailure(QWidget *workbench, std::exception_ptr error, std::function<void(Spinner *)> onRetry)
{
    clearScreen(workbench);
    QPointer<QWidget> host(workbench);
    auto *failed = new ErrorState(error, [host, onRetry] {
        if (!host)
            return;
        // showLoading runs first, as the argument, so the spinner is already in the layout when
        // the retry starts.
        onRetry(showLoading(host));
    });
    failed->setObjectName(QStringLiteral("workbenchLoadFailed"));
    workbench->layout()->addWidget(failed);
}

} // namespace articlekit
