/*
 * Implements a boxed button with a busy state and a bare text button, both on top of a tap area
 * that reports hover and taps. In PtButton, changes of handler or busy state go through refresh(),
 * which sets the tap handler, swaps label and spinner, and then has interactionChanged() recolour
 * the label and move the fill. Painting reads the animated fill, not the target colour.
 */
#include "desktop/kit/settings/pt_buttons.h"

#include "desktop/kit/base/interactive.h"

#include <QHBoxLayout>
#include <QPainter>

PtButton::PtButton(PtButtonSettings settings, QWidget *parent)
    : PtTapArea(parent), m_s(std::move(settings)), m_fill(this, 120)
{
    setFixedHeight(m_s.height);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 0, 16, 0);
    m_label = new PtTextLine(m_s.label, PT::text(m_s.fontSize, m_s.primary ? 600 : 500, PT::t2(), 0.5));
    m_label->setAlignment(Qt::AlignCenter);
    m_spinner = new Spinner(12, 1.6, PT::gold());
    row->addWidget(m_label, 1, Qt::AlignVCenter);
    row->addWidget(m_spinner, 0, Qt::AlignCenter);
    refresh();
    // refresh() has started a move to this fill; the jump makes the first showing stand there
    // without a fade.
    m_fill.jump(fillColor());
}

void PtButton::setBusy(bool busy)
{
    if (busy == m_s.busy)
        return;
    m_s.busy = busy;
    refresh();
}

void PtButton::setHandler(std::function<void()> onTap)
{
    m_s.onTap = std::move(onTap);
    refresh();
}

void PtButton::setLabel(const QString &label)
{
    m_s.label = label;
    m_label->setText(label);
}

void PtButton::refresh()
{
    // Only an enabled button takes the pointer; the tap area sees no handler otherwise.
    if (isActive())
        PtTapArea::setOnTap([this] {
            // The handler is copied before the call, so it stays alive if it replaces itself
            // through setHandler().
            if (auto h = m_s.onTap)
                h();
        });
    else
        PtTapArea::setOnTap({});
    m_label->setVisible(!m_s.busy);
    m_spinner->setVisible(m_s.busy);
    interactionChanged();
}

QColor PtButton::fillColor() const
{
    const bool active = isActive();
    // A busy primary button keeps its ink fill; the sunken one is for a missing handler.
    if (m_s.primary) {
        if (!m_s.onTap)
            return PT::sunken();
        return (active && hovered()) ? PT::withAlpha(PT::ink(), 0.9) : PT::ink();
    }
    return (active && hovered()) ? PT::sunken() : QColor(Qt::transparent);
}

QColor PtButton::labelColor() const
{
    if (m_s.primary)
        return m_s.onTap ? PT::onInk() : PT::t3();
    return m_s.onTap ? PT::t2() : PT::t3();
}

bool PtButton::showsSpinner() const
{
    return m_s.busy;
}

QSize PtButton::sizeHint() const
{
    // Measured on the label even while the spinner shows, so the width does not change when busy;
    // 32 is the two 16 px margins.
    return {m_label->sizeHint().width() + 32, m_s.height};
}

void PtButton::interactionChanged()
{
    m_label->setColor(labelColor());
    m_fill.to(fillColor());
    update();
}

void PtButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    ptPaintBox(p, QRectF(rect()), 10, m_fill.value(), m_s.primary ? QColor() : PT::hairline(),
               m_s.primary ? 0 : 1);
}

// ---- PtTextButton ----

PtTextButton::PtTextButton(PtTextButtonSettings settings, QWidget *parent)
    : PtTapArea(parent), m_s(std::move(settings))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 4, 2, 4);
    m_label = new PtTextLine(m_s.label, PT::text(m_s.fontSize, 400, labelColor(), 0.25));
    row->addWidget(m_label);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setOnTap(m_s.onTap);
}

QColor PtTextButton::labelColor() const
{
    // A missing handler outranks hover, and hover outranks danger.
    if (!m_s.onTap)
        return PT::t3();
    if (hovered())
        return PT::t1();
    return m_s.danger ? PT::danger() : PT::t2();
}

void PtTextButton::interactionChanged()
{
    if (m_label)
        m_label->setColor(labelColor());
}
