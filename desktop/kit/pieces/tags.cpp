/*
 * Builds the small labelled pieces of the interface as boxes around text. The plain ones are made
 * once and returned without a parent, while a chip keeps its selection and lets a hover builder
 * rebuild its box from lookFor when selection or hover changes. A segmented choice fixes its
 * highlight at construction and just reports taps, so the owner builds it anew to show another
 * value.
 */
#include "desktop/kit/pieces/tags.h"

#include "desktop/kit/base/flow_layout.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "desktop/kit/text/elided_text.h"
#include "shared/core/text/text.h"

#include <QEasingCurve>
#include <QEnterEvent>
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

QWidget *tagW(const QString &text, std::optional<QColor> color, bool yields)
{
    kit::BoxLook look{AT::whiteA05, AT::hairline, 6, 1};
    QColor textColor = AT::textMut;
    // A given colour is made readable first, and fill and border are faint washes of that result,
    // so all three match.
    if (color) {
        const QColor c = AT::readable(*color);
        look = {withAlpha(c, 0.1), withAlpha(c, 0.2), 6, 1};
        textColor = c;
    }
    QLabel *label = yields ? new ElidedText(text, 10, 400, textColor) : kit::text(text, 10, 400, textColor);
    if (yields)
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto *box = new kit::Box(label, look, QMargins(8, 4, 8, 4));
    box->setObjectName(QStringLiteral("tagW"));
    // Maximum lets the box shrink below its hint but not grow past it; Fixed holds it at the hint.
    box->setSizePolicy(yields ? QSizePolicy::Maximum : QSizePolicy::Fixed, QSizePolicy::Fixed);
    return box;
}

QWidget *dot(const QColor &color, qreal size)
{
    // Half the size as radius makes the square round.
    auto *b = new kit::Box(nullptr, {color, QColor(), size / 2, 1});
    b->setFixedSize(qCeil(size), qCeil(size));
    return b;
}

QWidget *countBadge(const QString &text)
{
    auto *b = new kit::Box(kit::text(text, 10, 400, AT::text), {AT::whiteA10, QColor(), 999, 1}, QMargins(8, 2, 8, 2));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

// ---- chip ----

ChipW::Look ChipW::lookFor(bool selected, bool hovered, bool hasHandler)
{
    // Selection is tested before hover, so a selected chip looks the same under the pointer.
    if (selected) {
        if (AT::isDark()) {
            const QColor gold(0xFFB8924A);
            return {AT::goldSoft(), withAlpha(gold, 0.45), gold, 500};
        }
        return {AT::primary, AT::primary, AT::onPrimary, 500};
    }
    // Without a handler the border still changes on hover, but the fill stays empty.
    if (hovered)
        return {hasHandler ? AT::whiteA05 : QColor(), AT::whiteA15, AT::textMut, 400};
    return {QColor(), AT::hairline, AT::textMut, 400};
}

ChipW::ChipW(const QString &label, bool selected, std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_label(label), m_selected(selected), m_hasHandler(bool(onTap))
{
    // The callback reads the members at each build, which is why setSelected only has to store the
    // value and refresh.
    m_hover = fadingHover([this](bool hovered) {
        const Look l = lookFor(m_selected, hovered, m_hasHandler);
        return new kit::Box(kit::text(m_label, 11, l.weight, l.label), {l.fill, l.border, 999, 1},
                            QMargins(12, 4, 12, 4));
    });
    auto *lay = vbox(this);
    // onTap is moved away here; m_hasHandler was taken from it earlier and keeps the answer for
    // later looks.
    lay->addWidget(new Clickable(m_hover, std::move(onTap)));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

ChipW::Look ChipW::look() const
{
    return lookFor(m_selected, m_hover->hovered(), m_hasHandler);
}

void ChipW::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_hover->refresh();
}

// ---- segmented ----

Segmented::Segmented(QList<std::pair<QString, QString>> options, const QString &value,
                     std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent)
{
    // A wrap: rows of segments, 8 px apart both ways, filled as the width allows; a narrow
    // form gets further rows rather than segments cut off at its right edge.
    auto *flow = new FlowLayout(this, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy = sizePolicy();
    // The number of rows depends on the width, so the parent layout has to ask for the height that
    // goes with a width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (const auto &[v, label] : options) {
        const bool on = v == value;
        auto *box = new kit::Box(kit::text(label, 12, on ? 600 : 400, on ? AT::text : AT::zinc300),
                                 on ? kit::BoxLook{AT::selectWash, withAlpha(AT::primary, 0.35), 10, 1}
                                    : kit::BoxLook{AT::whiteA05, AT::whiteA08, 10, 1},
                                 QMargins(16, 8, 16, 8));
        // The handler outlives options, so it takes its own copy of the value, not the loop's
        // reference.
        const QString chosen = v;
        auto *c = new Clickable(box, [onChanged, chosen] {
            if (onChanged)
                onChanged(chosen);
        });
        c->setObjectName(QStringLiteral("segment_") + v);
        flow->addWidget(c);
    }
}
