#include "desktop/features/treatment/tx_dialog.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/overlay/desktop_dialog.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"
#include "shared/core/text/text.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>

qreal TxDialog::usedWidth(qreal preferred, qreal screenWidth)
{
    return std::clamp(preferred, 320.0, std::max(320.0, screenWidth - 32));
}

qreal TxDialog::usedMaxHeight(qreal preferred, qreal screenHeight)
{
    return std::clamp(preferred, 240.0, std::max(240.0, screenHeight - 48));
}

TxDialog::TxDialog(const QString &title, const QString &subtitle, QWidget *body, QWidget *actions, qreal width,
                   qreal maxHeight, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tx-dialog"));
    // A dialog that builds its frame before it sits in the window measures against the
    // smallest workbench window, not against its own unplaced self.
    const QWidget *window = parent ? parent->window() : nullptr;
    const QSize screen = window && window->isVisible() ? window->size() : QSize(1120, 720);
    setFixedWidth(int(usedWidth(width, screen.width())));
    setMaximumHeight(int(usedMaxHeight(maxHeight, screen.height())));

    // The card stands on a soft shadow below it, darker in dark mode.
    auto *shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 12);
    shadow->setColor(QColor(0, 0, 0, AT::isDark() ? 128 : 41));
    setGraphicsEffect(shadow);

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    auto *header = new QWidget;
    auto *hl = new QHBoxLayout(header);
    hl->setContentsMargins(20, 16, 12, subtitle.isEmpty() ? 12 : 2);
    QLabel *t = kit::text(title, 16, 600, AT::text);
    t->setObjectName(QStringLiteral("tx-dialog-title"));
    hl->addWidget(t, 1);
    auto *x = Glyphs::label(Glyph::close, 15, AT::textDim);
    x->setFixedSize(28, 28);
    InteractiveSettings cs;
    cs.onTap = [this] {
        if (DialogRoute *route = DialogRoute::of(this))
            route->maybePop();
    };
    cs.hoverFill = true;
    cs.radius = 8;
    auto *close = new Interactive(x, cs);
    close->setObjectName(QStringLiteral("tx-dialog-close"));
    close->setAccessibleName(QStringLiteral("关闭"));
    hl->addWidget(close, 0, Qt::AlignTop);
    lay->addWidget(header);
    int chrome = header->sizeHint().height();
    if (!subtitle.isEmpty()) {
        QLabel *s = kit::text(subtitle, 12, 400, AT::textDim);
        s->setObjectName(QStringLiteral("tx-dialog-subtitle"));
        s->setContentsMargins(20, 0, 20, 12);
        lay->addWidget(s);
        chrome += s->sizeHint().height();
    }
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("tx-dialog-body"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    body->setContentsMargins(20, 4, 20, 16);
    scroll->setWidget(body);
    // The body shows the card through it (a scroll area makes its widget fill itself).
    body->setAutoFillBackground(false);
    class Footer : public QWidget {
    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(QRectF(0, 0, width(), 1), AT::hairline);
        }
    };
    auto *footer = new Footer;
    auto *fl = new QHBoxLayout(footer);
    fl->setContentsMargins(20, 12, 20, 14);
    fl->addWidget(actions);
    chrome += footer->sizeHint().height();
    // The card takes the height its content needs, up to the used maximum: the body gets what
    // the title, the subtitle and the footer leave of it.
    // Wrapped lines and chip rows need the width they get to say their height: asked for its
    // height at the card's width, the body is shown whole when it fits (its size hint fell short).
    const int usedW = int(usedWidth(width, screen.width()));
    const int need = body->hasHeightForWidth() ? body->heightForWidth(usedW) : body->sizeHint().height();
    scroll->setMinimumHeight(
        std::max(0, std::min(need, int(usedMaxHeight(maxHeight, screen.height())) - chrome)));
    lay->addWidget(scroll, 1);

    lay->addWidget(footer);
}

void TxDialog::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(card, AT::surface);
    p.setPen(QPen(AT::hairline, 1));
    p.drawPath(card);
}

TxDialogKeys::TxDialogKeys(QWidget *dialog, std::function<void()> onPrint, QWidget *parent)
    : QWidget(parent), m_onPrint(std::move(onPrint))
{
    setFocusPolicy(Qt::StrongFocus);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(dialog);
    // The route sizes its view from the view's hints: pass the frame's width on.
    setFixedWidth(dialog->minimumWidth());
}

void TxDialogKeys::keyPressEvent(QKeyEvent *e)
{
    // Escape alone (held down it repeats); with a modifier it is some other command's.
    if (e->key() == Qt::Key_Escape && (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (DialogRoute *route = DialogRoute::of(this))
            route->maybePop();
        e->accept();
        return;
    }
    const bool command = e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (m_onPrint && command && e->key() == Qt::Key_P) {
        m_onPrint();
        e->accept();
        return;
    }
    QWidget::keyPressEvent(e);
}

void TxDialogKeys::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    QPointer<TxDialogKeys> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self && !self->isAncestorOf(QApplication::focusWidget()))
            self->setFocus(Qt::OtherFocusReason);
    });
}

QCoro::Task<QVariant> showTxDialog(QWidget *context, std::function<QWidget *(DialogRoute *)> builder)
{
    DialogOptions o;
    o.barrierColor = QColor(0, 0, 0, AT::isDark() ? 140 : 71);
    o.barrierDismissible = true;
    auto pending = showDesktopDialog(context, std::move(builder), o);
    co_return co_await std::move(pending);
}

QString TxSeal::glyphOf(const QString &name)
{
    const QString t = text::trim(name);
    if (t.isEmpty())
        return QStringLiteral("·");
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    const qsizetype end = f.toNextBoundary();
    return t.left(end > 0 ? end : 1);
}

TxSeal::TxSeal(const QString &name, qreal size, QWidget *parent)
    : QWidget(parent), m_glyph(glyphOf(name)), m_size(size)
{
    setFixedSize(int(size), int(size));
}

QSize TxSeal::sizeHint() const
{
    return QSize(int(m_size), int(m_size));
}

void TxSeal::paint(QPainter &p, const QRectF &box, const QString &name)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::sunken);
    const qreal size = box.width();
    p.drawRoundedRect(box, size / 4, size / 4);
    const TextStyle s = AT::serifStyle(0.46 * size, AT::dark ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E), 1.0);
    p.setFont(s.font);
    p.setPen(s.color);
    p.drawText(box, Qt::AlignCenter, glyphOf(name));
    p.restore();
}

void TxSeal::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paint(p, QRectF(0, 0, m_size, m_size), m_glyph);
}
