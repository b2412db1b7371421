/*
 * Draws a caption's tokens as a wrapping row of pressable chips and reports a tap by token index.
 * The wrap builds one chip per token in token order, so an index means the same token, chip and
 * pick throughout. A chip's picked state is fixed when it is built, so showing a changed pick
 * takes a new wrap.
 */
#include "desktop/features/growth_video/editor/inspector/ge_tokens.h"

#include "desktop/kit/base/flow_layout.h"
#include "desktop/theme/at.h"

#include <QPainter>
#include <cmath>

const QString kGeEmphasisLimit = QStringLiteral("每段最多标 2 处重点");

namespace {

QFont chipFont(bool bold)
{
    QFont f = AT::baseFont();
    f.setPixelSize(13);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    return f;
}

} // namespace

QColor geGoldAccent()
{
    return QColor::fromRgba(AT::dark ? 0xFFB8924A : 0xFFA8843A);
}

// With an empty `tap` the cursor and `onTap` stay untouched and the chip is display only.
GeTokenChip::GeTokenChip(QString text, bool picked, std::function<void()> tap, QWidget *parent)
    : GvPressable(parent), m_text(std::move(text)), m_picked(picked)
{
    setFixedHeight(28);
    if (tap) {
        setCursor(Qt::PointingHandCursor);
        onTap = std::move(tap);
    }
}

QSize GeTokenChip::sizeHint() const
{
    // Measured in the weight it is painted in, as bold runs wider; the 16 px are paintEvent's 8 px
    // on each side. An advance of 26.3 gives 27 + 16 = 43.
    return {int(std::ceil(QFontMetricsF(chipFont(m_picked)).horizontalAdvance(m_text))) + 16, 28};
}

void GeTokenChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the 1 px outline is not cut at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_picked) {
        QColor fill = geGoldAccent();
        fill.setAlphaF(0.16f);
        p.setPen(QPen(geGoldAccent(), 1));
        p.setBrush(fill);
    } else {
        p.setPen(Qt::NoPen);
        p.setBrush(AT::sunken);
    }
    p.drawRoundedRect(box, 6, 6);
    p.setFont(chipFont(m_picked));
    p.setPen(AT::text);
    p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignCenter, m_text);
}

GeTokenWrap::GeTokenWrap(QList<GvToken> tokens, QSet<int> picked, std::function<void(int)> onToggle, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("geTokenWrap"));
    auto *flow = new FlowLayout(this, 5, 5);
    flow->setContentsMargins(0, 0, 0, 0);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    for (int i = 0; i < tokens.size(); ++i) {
        std::function<void()> tap;
        if (onToggle)
            tap = [onToggle, i] { onToggle(i); };
        auto *chip = new GeTokenChip(tokens.at(i).text, picked.contains(i), std::move(tap), this);
        chip->setObjectName(QStringLiteral("geToken"));
        flow->addWidget(chip);
        m_chips.append(chip);
    }
}
