/*
 * Builds the dossier's inline links, its titled sections and a layout that switches between two
 * tracks and one column. A link is a Clickable around its text or its icon row, named after its
 * text; a section puts its heading above the content in a gapless column. TwoTrack fills both
 * columns once in its constructor, and afterwards a resize across the width limit changes only the
 * arrangement, so the blocks are not rebuilt.
 */
#include "desktop/features/cats/dossier/dossier_sections.h"

#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/cards.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>

#include <QBoxLayout>
#include <QResizeEvent>

namespace dossier {

// Reads the theme at the moment of the call, so a link keeps the colour of the theme it was built
// under.
QColor linkColor()
{
    return AT::isDark() ? QColor(0xD2, 0xB4, 0x6B) : QColor(0x8B, 0x6B, 0x2E);
}

QWidget *link(const QString &text, std::function<void()> onTap, qreal px)
{
    auto *label = kit::text(text, px, 500, linkColor());
    auto *c = new Clickable(label, std::move(onTap));
    c->setAccessibleName(text);
    c->setCursor(Qt::PointingHandCursor);
    return c;
}

QWidget *link(const QString &text, char32_t glyph, std::function<void()> onTap)
{
    auto *row = new QWidget;
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    QLabel *icon = Glyphs::label(Glyphs::text(glyph), 12, linkColor());
    icon->setFixedSize(12, 12);
    h->addWidget(icon);
    h->addWidget(kit::text(text, 12, 500, linkColor()));
    auto *c = new Clickable(row, std::move(onTap));
    c->setAccessibleName(text);
    c->setCursor(Qt::PointingHandCursor);
    return c;
}

QWidget *section(const QString &title, QWidget *content, const QString &note, QWidget *action)
{
    auto *w = new QWidget;
    w->setObjectName(QStringLiteral("dossier-section"));
    w->setAccessibleName(title);
    auto *v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(secHead(title, action, note));
    v->addWidget(content);
    return w;
}

TwoTrack::TwoTrack(QList<QWidget *> main, QList<QWidget *> side, QWidget *parent)
    : QWidget(parent), m_main(std::move(main)), m_side(std::move(side))
{
    setObjectName(QStringLiteral("dossier-two-track"));
    auto *outer = new QBoxLayout(QBoxLayout::LeftToRight, this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(32);
    m_mainCol = new QWidget;
    m_sideCol = new QWidget;
    for (QWidget *col : {m_mainCol, m_sideCol}) {
        auto *v = new QVBoxLayout(col);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(30);
    }
    for (QWidget *b : m_main)
        m_mainCol->layout()->addWidget(b);
    for (QWidget *b : m_side)
        m_sideCol->layout()->addWidget(b);
    // The trailing stretch takes up spare height, so the blocks stay at the top instead of
    // spreading out.
    static_cast<QVBoxLayout *>(m_mainCol->layout())->addStretch(1);
    static_cast<QVBoxLayout *>(m_sideCol->layout())->addStretch(1);
    outer->addWidget(m_mainCol, 1, Qt::AlignTop);
    outer->addWidget(m_sideCol, 0, Qt::AlignTop);
    // Sets the side track's width and `m_two` together, so that a first resize below the limit
    // counts as a change.
    arrange(true);
}

void TwoTrack::arrange(bool two)
{
    m_two = two;
    auto *outer = static_cast<QBoxLayout *>(layout());
    outer->setDirection(two ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    outer->setSpacing(two ? 32 : 30);
    if (two)
        m_sideCol->setFixedWidth(320);
    else {
        // setFixedWidth pins both the minimum and the maximum, so both have to be released before
        // the side track can fill the single column.
        m_sideCol->setMinimumWidth(0);
        m_sideCol->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    outer->setAlignment(m_mainCol, two ? Qt::AlignTop : Qt::Alignment());
    outer->setAlignment(m_sideCol, two ? Qt::AlignTop : Qt::Alignment());
}

void TwoTrack::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The limit itself counts as wide: 860 px gives two tracks, 859 px gives one column.
    const bool two = e->size().width() >= kWide;
    if (two != m_two)
        arrange(two);
}

} // namespace dossier
