/*
 * Holds a fixed scroll frame and swaps the column inside it. Signals and width changes end in
 * rebuildSoon, which leads on a later turn to rebuildDue; that tries refreshInPlace and falls back
 * to rebuildNow, where the subclass fills a new column through build. Because the swap waits for
 * that later turn, a row whose tap changed the session is not replaced in the middle of its own
 * handler. The constructor builds no content, so a subclass calls rebuildNow once its own setup is
 * done.
 */
#include "desktop/features/growth_video/editor/tabs/ge_tab_view.h"

#include "desktop/features/growth_video/editor/ge_controller.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/retire.h"
#include "desktop/kit/base/scroll_look.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

GeTabView::GeTabView(DeskGrowthEditorController *controller, QMargins insets, QWidget *parent)
    : QWidget(parent), m_c(controller), m_insets(insets), m_soon(this, [this] { rebuildDue(); })
{
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    m_scroll = kit::scrollArea(QStringLiteral("geTabScroll"));
    auto *body = new QWidget;
    auto *bv = new QVBoxLayout(body);
    bv->setContentsMargins(0, 0, 0, 0);
    bv->setSpacing(0);
    m_holder = kit::holder();
    bv->addWidget(m_holder);
    // The stretch takes the spare height, so a short column stays at the top.
    bv->addStretch(1);
    m_body = bv;
    m_scroll->setWidget(body);
    body->setAutoFillBackground(false); // setWidget fills it with the window colour; the panel shows through
    v->addWidget(m_scroll);
}

void GeTabView::rebuildNow()
{
    if (!m_c)
        return;
    ++m_builds;
    // Noted before build runs, so later resizes are compared with the width this column was sized
    // from.
    m_builtWidth = columnWidth();
    auto *column = new QWidget;
    auto *v = new QVBoxLayout(column);
    v->setContentsMargins(m_insets);
    v->setSpacing(0);
    build(v);
    kit::setContent(m_holder, column);
}

// With a stale width refreshInPlace is not even called, as it would keep pieces of the old size.
// Both ways count as a build.
void GeTabView::rebuildDue()
{
    if (!m_c)
        return;
    // A column sized from a width it no longer has is built again.
    if ((!m_byWidth || columnWidth() == m_builtWidth) && refreshInPlace()) {
        ++m_builds;
        return;
    }
    rebuildNow();
}

// The bar's room is taken off even while no bar shows, so its appearance does not change the width
// and cause another build. The floor of 120 keeps sizes positive in a tab not yet laid out: the
// style tab still gets cells of (120 - 16) / 3 = 34.
int GeTabView::columnWidth() const
{
    // The scroll bar takes its room beside the column once the list is longer than the tab.
    return std::max(width() - m_insets.left() - m_insets.right() - kit::kScrollBarThickness, 120);
}

void GeTabView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Goes through the coalesced call, so a run of resize events does not build a column for each
    // one.
    if (m_byWidth && columnWidth() != m_builtWidth)
        rebuildSoon();
}

QLabel *geTabText(const QString &text, const TextStyle &style, QWidget *parent)
{
    QLabel *l = kit::text(text, style.font, style.color, parent);
    // QLabel otherwise guesses the format, and text containing tags would be shown as markup.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QWidget *geGap(int px)
{
    auto *w = new QWidget;
    w->setFixedHeight(px);
    return w;
}

GeListRow::GeListRow(bool selected, std::function<void()> tap, QWidget *parent)
    : GvPressable(parent), m_selected(selected)
{
    onTap = std::move(tap);
    // Tests the member, because tap has been moved from by now.
    setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void GeListRow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Selection wins over hover, so the two tints never add up.
    if (m_selected) {
        p.setBrush(AT::selectWash);
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    } else if (onTap && hoverLevel() > 0) {
        // The tint's own alpha is multiplied by the hover level, so it fades in: level 0.5 gives
        // half its strength.
        p.setBrush(kit::withAlpha(AT::whiteA05, AT::whiteA05.alphaF() * hoverLevel()));
        p.drawRoundedRect(QRectF(rect()), 8, 8);
    }
}

GeRoundBtn::GeRoundBtn(GeRoundLook look, std::function<void()> tap, QWidget *parent)
    : GvPressable(parent), m_look(std::move(look))
{
    setFixedSize(m_look.size, m_look.size);
    onTap = std::move(tap);
    setCursor(onTap ? Qt::PointingHandCursor : Qt::ArrowCursor);
    if (m_look.spinner) {
        auto *h = new QHBoxLayout(this);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new Spinner(12, 1.6, AT::text), 0, Qt::AlignCenter);
    }
}

void GeRoundBtn::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Applies to this painter only; the spinner is a child widget and paints itself at its own
    // strength.
    p.setOpacity(m_look.opacity);
    // Half the ring's width keeps the stroke inside: size 30 with a ring of 2 draws a 28 px circle
    // whose stroke ends at the edge.
    const qreal inset = m_look.ring.isValid() ? m_look.ringWidth / 2 : 0;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setPen(m_look.ring.isValid() ? QPen(m_look.ring, m_look.ringWidth) : QPen(Qt::NoPen));
    p.setBrush(m_look.fill.isValid() ? QBrush(m_look.fill) : QBrush(Qt::NoBrush));
    p.drawEllipse(box);
    if (m_look.glyph && !m_look.spinner) {
        p.setFont(Glyphs::font(m_look.glyphPx));
        p.setPen(m_look.glyphColor.isValid() ? m_look.glyphColor : AT::text);
        p.drawText(QRectF(rect()), Qt::AlignCenter, Glyphs::text(m_look.glyph));
    }
}
