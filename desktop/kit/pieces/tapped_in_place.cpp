/*
 * Hands a value from a tapped control to the widget rebuilt in its place through one process-wide
 * slot, which a later tap overwrites and a successful take empties.
 */
#include "desktop/kit/pieces/tapped_in_place.h"

#include <QPointer>
#include <QWidget>

namespace kit {
namespace {
struct Tapped {
    QPointer<QWidget> window;
    QString name;
    QPoint at;
    qreal from = 0;
};
Tapped &tapped()
{
    static Tapped t;
    return t;
}
} // namespace

void leaveTapped(const QWidget *control, qreal from)
{
    tapped() = {control->window(), control->objectName(), control->mapTo(control->window(), QPoint()), from};
}

std::optional<qreal> takeTapped(const QWidget *control, qreal now)
{
    Tapped &t = tapped();
    // Adding 1 keeps the fuzzy comparison usable when a value is 0.
    if (!t.window || t.window != control->window() || t.name != control->objectName() ||
        t.at != control->mapTo(control->window(), QPoint()) || qFuzzyCompare(1 + t.from, 1 + now))
        return std::nullopt;
    t.window = nullptr;
    return t.from;
}

} // namespace kit
