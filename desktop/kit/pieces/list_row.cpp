/*
 * Builds a row of leading piece, two text lines and trailing piece, and fades a card of actions in
 * over its right end while the pointer is on it. The card is a child outside the layouts:
 * `resizeEvent` places it and `fadeActions` shows, raises and hides it. Enter and leave events
 * both go through `fadeActions`, which starts one shared animation. Each step of that animation
 * stores `m_hoverOpacity`, hands it to the card and repaints the row, whose `paintEvent` draws the
 * card's shadow at the same opacity.
 */
#include "desktop/kit/pieces/list_row.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/text/elided_text.h"
#include "shared/core/text/text.h"
#include "desktop/theme/motion_curves.h"

#include <QEasingCurve>
#include <QEnterEvent>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

using kit::withAlpha;
using namespace kit::pieces;

// ---- list row ----

namespace {
class HoverCard : public QWidget {
public:
    explicit HoverCard(QWidget *actions)
    {
        auto *l = hbox(this, QMargins(4, 2, 4, 2));
        l->addWidget(actions);
    }
    // The card fades with its actions: while it is on its way in or out, it and everything on it
    // is drawn at `opacity`; once it stands, it is drawn as it is.
    void setOpacity(qreal opacity)
    {
        auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
        if (opacity >= 1) {
            // Taking the effect off deletes it, so it is looked up on each call and made anew for
            // the next fade; a kept pointer would dangle.
            if (effect)
                setGraphicsEffect(nullptr);
            return;
        }
        if (!effect) {
            effect = new QGraphicsOpacityEffect(this);
            setGraphicsEffect(effect);
        }
        effect->setOpacity(opacity);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(AT::hairline, 1));
        p.setBrush(AT::surface);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    }
};
} // namespace

ListRowW::ListRowW(ListRowSettings s, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    auto *row = hbox(content, QMargins(16, 12, 16, 12));
    if (s.leading) {
        row->addWidget(s.leading);
    } else {
        // The circle, and with it `icon` and `tint`, is used only without a leading piece; zinc
        // stands in for a missing tint.
        const QColor tint = s.tint ? AT::readable(*s.tint) : AT::zinc400;
        auto *circle = new kit::Box(s.icon ? Glyphs::label(*s.icon, 16, tint) : nullptr,
                                    {AT::whiteA05, AT::hairline, 16, 1});
        circle->setFixedSize(32, 32);
        row->addWidget(circle);
    }
    row->addSpacing(16);
    auto *col = new QVBoxLayout;
    col->setSpacing(0);
    // Title and subtitle keep to one line each, a longer text ending in "…".
    auto *title = new ElidedText(s.title, 13, 500, AT::textBody);
    title->setMinimumWidth(0);
    // Ignored drops the text's own width from the layout, so a long title is shortened instead of
    // widening the row.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(title);
    col->addSpacing(2);
    auto *sub = new ElidedText(s.subtitle, 12, 400, AT::textDim);
    sub->setMinimumWidth(0);
    sub->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(sub);
    row->addLayout(col, 1);
    if (s.trailing) {
        row->addSpacing(12);
        row->addWidget(s.trailing);
        // The hover card stands where the trailing piece is (a status tag beside it peeked out
        // from under the buttons): the piece goes while the card shows, and keeps its room.
        if (s.hoverActions) {
            m_trailing = s.trailing;
            // Without the kept room the title column would widen when the piece hides, and its
            // text would shift under the pointer.
            QSizePolicy keep = s.trailing->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            s.trailing->setSizePolicy(keep);
        }
    }
    auto *outer = vbox(this);
    if (s.onTap) {
        auto *tap = new Interactive(content, {.onTap = s.onTap, .hoverFill = true, .hoverColor = AT::whiteA03,
                                              .pressScale = true, .radius = 10});
        outer->addWidget(tap);
    } else {
        outer->addWidget(content);
        // Only a row without `onTap` takes over the divider setting; on a tappable row
        // `showsDivider` stays false.
        m_divider = s.divider;
    }
    if (m_divider)
        outer->addWidget(hairlineRule());
    if (s.hoverActions) {
        m_hoverCard = new HoverCard(s.hoverActions);
        // Set as a child but added to no layout, so it can lie over the content without taking
        // room from it.
        m_hoverCard->setParent(this);
        m_hoverCard->hide();
        m_fade = new QVariantAnimation(this);
        m_fade->setEasingCurve(motion::curve(motion::Curve::easeOutCubic));
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_hoverOpacity = v.toDouble();
            static_cast<HoverCard *>(m_hoverCard)->setOpacity(m_hoverOpacity);
            update();
        });
        // This fires at the end of a fade in as well, hence the test: the card is hidden only once
        // it has faded out fully.
        connect(m_fade, &QAbstractAnimation::finished, this, [this] {
            if (m_hoverOpacity <= 0)
                m_hoverCard->hide();
        });
        setAttribute(Qt::WA_Hover);
    }
}

void ListRowW::fadeActions(bool in)
{
    if (!m_hoverCard)
        return;
    // `stop` does not emit `finished`, so a fade out broken off by the pointer's return does not
    // hide the card.
    m_fade->stop();
    m_fade->setDuration(AT::d(120));
    // Starts from the opacity reached so far: if the pointer leaves at 0.4, the card fades from
    // 0.4 to 0 without a jump.
    m_fade->setStartValue(m_hoverOpacity);
    m_fade->setEndValue(in ? 1.0 : 0.0);
    // The trailing piece switches at once and does not wait for the fade.
    if (m_trailing)
        m_trailing->setVisible(!in);
    if (in) {
        m_hoverCard->show();
        m_hoverCard->raise();
    }
    // While hidden it lets the pointer through.
    m_hoverCard->setAttribute(Qt::WA_TransparentForMouseEvents, !in);
    // With no duration the end state is set here and no animation runs. The card gets opacity 1 in
    // both directions, which drops the effect; its visibility alone tells the two apart.
    if (m_fade->duration() == 0) {
        m_hoverOpacity = in ? 1.0 : 0.0;
        static_cast<HoverCard *>(m_hoverCard)->setOpacity(1);
        m_hoverCard->setVisible(in);
        update();
        return;
    }
    // Set before the first animation step, so the card just shown is not painted at full strength.
    static_cast<HoverCard *>(m_hoverCard)->setOpacity(m_hoverOpacity);
    m_fade->start();
}

void ListRowW::enterEvent(QEnterEvent *e)
{
    QWidget::enterEvent(e);
    fadeActions(true);
}

void ListRowW::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    fadeActions(false);
}

void ListRowW::resizeEvent(QResizeEvent *)
{
    if (m_hoverCard) {
        // Right edge 8 px inside the row, centred in height: a 100×36 card in a 400×60 row stands
        // at (292, 12).
        const QSize s = m_hoverCard->sizeHint();
        m_hoverCard->setGeometry(width() - 8 - s.width(), (height() - s.height()) / 2, s.width(), s.height());
    }
}

void ListRowW::paintEvent(QPaintEvent *)
{
    // The hover card's shadow, under the card and fading with it.
    if (!m_hoverCard || !m_hoverCard->isVisible() || m_hoverOpacity <= 0)
        return;
    // The row draws the shadow because a child cannot paint outside its own rectangle, and a
    // parent is painted before its children. This is why each fade step also updates the row.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_hoverOpacity);
    const QRectF card(m_hoverCard->geometry());
    if (AT::isDark())
        kit::paintShadow(p, card, 10, QColor::fromRgba(0x66000000), QPointF(0, 12), 32);
    else
        kit::paintShadow(p, card, 10, QColor::fromRgba(0x14000000), QPointF(0, 8), 24);
}
