/*
 * Builds the plain widgets and painted shapes that other screens put together: fonts, boxes, icon
 * and text labels, centred rows, hairlines and a tappable text link. The functions in gvui keep no
 * state; each returns a new object or changes the one it is given. Text labels pass through one
 * chooser that picks the widget class by the number of lines wanted, and the link wraps such a
 * text in a pressable widget that holds the tap handler.
 */
#include "desktop/features/growth_video/desk/gv_desk_ui.h"

#include "desktop/features/growth_video/desk/gv_controls.h"
#include "desktop/kit/text/clamped_text.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

namespace gvui {

QFont font(int size, int weight)
{
    QFont f = AT::baseFont();
    f.setPixelSize(size);
    f.setWeight(QFont::Weight(weight));
    return f;
}

void roundedBox(QPainter &p, const QRectF &r, double radius, const QColor &fill, const QColor &border, double width)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    if (border.isValid() && width > 0)
        p.setPen(QPen(border, width));
    else
        p.setPen(Qt::NoPen);
    // The pen is centred on the outline, so half its width would fall outside `r`; a 1-px border
    // moves the box in by 0.5.
    const double inset = border.isValid() ? width / 2 : 0;
    p.drawRoundedRect(r.adjusted(inset, inset, -inset, -inset), radius, radius);
}

QLabel *icon(char32_t codePoint, int px, const QColor &color, QWidget *parent)
{
    return Glyphs::label(Glyphs::text(codePoint), px, color, parent);
}

QHBoxLayout *centredRow(QWidget *w)
{
    // Side room that grows only when the widget cannot: stretch factors shared between the widget
    // and its sides would keep a little room beside it below its maximum too.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    row->addWidget(w, 1);
    row->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    return row;
}

void setColor(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    w->setPalette(p);
}

void hairline(QWidget *w, int y)
{
    // A new child lies above the children already there, so call this after adding them. If `w` is
    // already visible, Qt keeps the new child hidden until it is shown.
    auto *rule = new QWidget(w);
    rule->setAttribute(Qt::WA_TransparentForMouseEvents);
    rule->setAutoFillBackground(true);
    QPalette p = rule->palette();
    p.setColor(QPalette::Window, AT::hairline);
    rule->setPalette(p);
    // Nothing resizes the line later; 4000 px outlasts the usual width, and `w` clips the rest.
    rule->setGeometry(0, y, 4000, 1);
}

QLabel *label(const QString &text, int size, int weight, const QColor &color, QWidget *parent, int lines)
{
    if (lines == 1)
        return new ElidedText(text, size, weight, color, parent);
    if (lines > 1)
        return new ClampedText(text, font(size, weight), color, lines, parent);
    return gvText(text, size, weight, color, parent);
}

} // namespace gvui

QWidget *exportLinkLike(const QString &label, std::function<void()> tap, bool danger, QWidget *parent)
{
    auto *link = new GvPressable(parent);
    link->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(link);
    row->setContentsMargins(0, 4, 0, 4);
    auto *text = gvText(label, 12, 600, danger ? AT::rose : AT::text, link);
    // Presses on the text must reach the link beneath, which holds `onTap`.
    text->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(text);
    link->onTap = std::move(tap);
    link->setAccessibleName(label);
    return link;
}
