/*
 * Draws a rounded card around a child widget and keeps scrolling columns in place when their
 * content is swapped. The card paints its fill below the child, while an overlay stacked above it,
 * transparent to the mouse, paints page colour over the corners and then the border, so the child
 * looks clipped. A refill reads the scroll position before taking the old widget out, then hands
 * it to scrollBackTo, which waits if the bar's range is still too short.
 */
#include "desktop/features/content/make/make_pieces.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/retire.h"
#include "desktop/theme/at.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace makedesk {

namespace {

constexpr qreal kFrameRadius = 24;

QRectF rimRect(const QRect &r)
{
    // Half a pixel in on each side puts the 1-px pen on whole pixels: a width of 100 runs from 0.5
    // to 99.5, so the line fills pixels 0 and 99.
    return QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
}

class FrameRim : public QWidget {
public:
    explicit FrameRim(QWidget *parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The corners outside the rounded shape get the page's colour, the edge a hairline.
        QPainterPath outside;
        outside.addRect(QRectF(rect()));
        QPainterPath inside;
        inside.addRoundedRect(rimRect(rect()), kFrameRadius, kFrameRadius);
        p.fillPath(outside.subtracted(inside), AT::bg);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(inside);
    }
};

} // namespace

MakePanelFrame::MakePanelFrame(QWidget *child, QWidget *parent) : QWidget(parent)
{
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    l->addWidget(child);
    m_rim = new FrameRim(this);
    m_rim->raise();
}

void MakePanelFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AT::card());
    p.drawRoundedRect(rimRect(rect()), kFrameRadius, kFrameRadius);
}

void MakePanelFrame::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_rim->setGeometry(rect());
    m_rim->raise();
}

namespace {

QWidget *columnTop(QWidget *content)
{
    auto *wrap = new QWidget;
    auto *v = new QVBoxLayout(wrap);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(content);
    v->addStretch(1);
    return wrap;
}

} // namespace

QScrollArea *scrolledColumn(const QString &name, QWidget *content)
{
    QScrollArea *scroll = kit::scrollArea(name);
    scroll->setWidget(columnTop(content));
    return scroll;
}

void refillScrolledColumn(QScrollArea *scroll, QWidget *content)
{
    const int at = scroll->verticalScrollBar()->value();
    QWidget *old = scroll->takeWidget();
    scroll->setWidget(columnTop(content)); // sets the bar's range from the new column's size
    kit::retire(old);
    scrollBackTo(scroll, at);
}

void scrollBackTo(QScrollArea *scroll, int at)
{
    QScrollBar *bar = scroll->verticalScrollBar();
    bar->setValue(at);
    // The bar clamps to its range, so reading it back tells whether the place was reachable: with
    // a maximum of 300, asking for 500 reads 300.
    if (bar->value() == at)
        return;
    // The new column is laid out later: the place is taken back once the range reaches it.
    auto *watch = new QObject(bar);
    QObject::connect(bar, &QScrollBar::rangeChanged, watch, [bar, at, watch](int, int max) {
        if (max < at)
            return;
        bar->setValue(at);
        watch->deleteLater();
    });
    // Gives up after a second, so a column that stays short does not jump when it grows much
    // later. Deleting watch also drops the connection.
    QTimer::singleShot(1000, watch, &QObject::deleteLater);
}

QWidget *link(const QString &text, const QColor &color, const QString &name, std::function<void()> onTap)
{
    QLabel *l = kit::text(text, 12, 500, color);
    l->setTextFormat(Qt::PlainText);
    auto *c = new Clickable(l, std::move(onTap));
    c->setObjectName(name);
    return c;
}

} // namespace makedesk
