/*
 * Draws scroll bars as a lone rounded thumb, without arrows or a painted track, through one proxy
 * style shared by the application. `scrollLook` puts that style on both bars of an area, and
 * `hasScrollLook` compares against the same instance. Painting takes the thumb's rectangle from
 * `subControlRect`, which Qt's scroll bar also asks when it handles the mouse, so the thumb drawn
 * is the thumb that can be grabbed.
 */
#include "desktop/kit/base/scroll_look.h"

#include "desktop/kit/base/kept_box.h"

#include "desktop/theme/at.h"

#include <QAbstractScrollArea>
#include <algorithm>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace kit {

namespace {

constexpr int kThumbMin = 24;

class ScrollBarStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
            return kScrollBarThickness;
        case PM_ScrollBarSliderMin:
            return kThumbMin;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl sub,
                         const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QRect groove = bar->rect;
        const bool across = bar->orientation == Qt::Horizontal;
        const int length = across ? groove.width() : groove.height();
        const qint64 range = qint64(bar->maximum) - bar->minimum;
        int thumb = length;
        if (range > 0) {
            const qint64 page = std::max(1, bar->pageStep);
            // The thumb takes the page's share of the whole content: a groove of 200 with a range
            // of 900 and a page of 100 gives 100 * 200 / 1000 = 20, raised to 24. The lower bound
            // drops to `length` in a groove shorter than the minimum, because std::clamp needs its
            // bounds in order.
            thumb = int(std::clamp<qint64>(page * length / (range + page), std::min(kThumbMin, length), length));
        }
        // The thumb travels only over the groove it leaves free, 176 in that example, so position
        // 450 of 0 to 900 puts it at 88 and the maximum ends flush with the groove.
        const int at = range > 0 ? sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                           length - thumb, bar->upsideDown)
                                 : 0;
        auto span = [&](int from, int size) {
            return across ? QRect(groove.left() + from, groove.top(), size, groove.height())
                          : QRect(groove.left(), groove.top() + from, groove.width(), size);
        };
        switch (sub) {
        case SC_ScrollBarGroove:
            return groove;
        case SC_ScrollBarSlider:
            return span(at, thumb);
        case SC_ScrollBarSubPage:
            return span(0, at);
        case SC_ScrollBarAddPage:
            return span(at + thumb, length - at - thumb);
        default:
            return QRect(); // no arrows, no first and last buttons
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *p,
                            const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, p, widget);
            return;
        }
        // With nothing to scroll the bar stays blank, although `subControlRect` would report a
        // thumb filling the groove.
        if (bar->maximum <= bar->minimum)
            return;
        const QRect thumb = subControlRect(control, option, SC_ScrollBarSlider, widget);
        paintRoundedBar(*p, thumb, AT::whiteA10, kScrollBarThickness / 2.0);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        // Transient bars float over the content and fade out; answering 0 keeps these in a strip
        // of their own.
        if (hint == SH_ScrollBar_Transient)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

} // namespace

QStyle *scrollBarStyle()
{
    // Qt leaves a widget's own style to its owner: the application keeps this one.
    static QPointer<QStyle> style;
    // The pointer turns null when the application deletes the style, so a later call makes a new
    // one.
    if (!style) {
        style = new ScrollBarStyle;
        style->setParent(qApp);
    }
    return style;
}

QAbstractScrollArea *scrollLook(QAbstractScrollArea *area)
{
    QStyle *style = scrollBarStyle();
    // Bars that already have the style are skipped, so a repeated call changes nothing. A bar
    // given to the area afterwards needs another call.
    for (QScrollBar *bar : {area->verticalScrollBar(), area->horizontalScrollBar()})
        if (bar->style() != style)
            bar->setStyle(style);
    return area;
}

bool hasScrollLook(const QAbstractScrollArea *area)
{
    const QStyle *style = scrollBarStyle();
    return area->verticalScrollBar()->style() == style && area->horizontalScrollBar()->style() == style;
}

} // namespace kit
