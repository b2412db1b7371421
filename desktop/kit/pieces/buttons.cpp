/*
 * Builds button looks and two ready-made tappable pieces. The primary and ghost buttons hand
 * fadingHover() a function that makes the look for a given hover state, and take no handler.
 * addButton() and BackLink wrap their content in a Clickable themselves, so they respond to taps
 * as they are.
 */
#include "desktop/kit/pieces/buttons.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/theme/at.h"
#include "desktop/kit/base/tween.h"
#include "desktop/kit/overlay/moments.h"
#include "desktop/kit/pieces/rolling_number.h"
#include "shared/core/text/text.h"
#include "desktop/app/workbench/workbench_controller.h"
#include "desktop/app/workbench/workbench_actions.h"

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

HoverBuilder *primaryButton(const QString &label, bool enabled, bool full, std::optional<GlyphMark> icon)
{
    // The lambda captures by value because the look is built from it after this call's arguments
    // are gone. Being disabled is tested before hover, so a disabled button has the same colours
    // in both states.
    auto *b = fadingHover([=](bool hovered) {
        const QColor fill = !enabled ? AT::whiteA08 : hovered ? mix(AT::primary, AT::onPrimary, 0.1) : AT::primary;
        const QColor text = enabled ? AT::onPrimary : AT::textFaint;
        return buttonLook(label, icon, fill, QColor(), text, text, 8, full);
    });
    // The full flag goes to the look as well as to this policy, which lets the outer widget take
    // the row's spare width.
    if (full)
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return b;
}

HoverBuilder *ghostButton(const QString &label, bool enabled, std::optional<GlyphMark> icon)
{
    return fadingHover([=](bool hovered) {
        // Hover counts only while enabled, so a disabled ghost button never gains a fill or the
        // brighter border.
        const bool hot = enabled && hovered;
        const QColor border = !enabled ? AT::whiteA05 : hot ? AT::whiteA15 : AT::hairline;
        return buttonLook(label, icon, hot ? AT::whiteA05 : QColor(), border, enabled ? AT::textMut : AT::textFaint,
                          AT::zinc400, 6, false);
    });
}

QWidget *addButton(const QString &label, std::function<void()> onTap, Glyph icon)
{
    // A zero-sized widget instead of null lets callers add the result to a layout without a check.
    // The handler is dropped in this case.
    if (accountReadOnly()) {
        auto *none = new QWidget;
        none->setObjectName(QStringLiteral("addButtonNone"));
        none->setFixedSize(0, 0);
        return none;
    }
    auto *content = new QWidget;
    auto *row = hbox(content, {}, 6);
    row->addWidget(Glyphs::label(icon, 13, AT::onPrimary));
    row->addWidget(kit::text(label, 12, 400, AT::onPrimary));
    auto *box = new kit::Box(content, {AT::primary, QColor(), 10, 1}, QMargins(16, 8, 16, 8));
    return new Clickable(box, std::move(onTap));
}

// ---- back link ----

BackLink::BackLink(const QString &label, QWidget *parent) : QWidget(parent)
{
    auto *content = new QWidget;
    auto *row = hbox(content, {}, 8);
    row->addWidget(Glyphs::label(Glyph::arrowLeft, 14, AT::zinc400));
    row->addWidget(kit::text(label, 12, 400, AT::textMut));
    auto *col = vbox(this, QMargins(0, 0, 0, 24));
    // The controller is looked up at the tap, not at construction, so the link holds no pointer
    // that could go stale; without a current controller the tap does nothing.
    auto *c = new Clickable(content, [] {
        if (WorkbenchController *w = WorkbenchController::current())
            w->goBack();
    });
    // Left alignment keeps the tappable area as wide as its content rather than the whole column.
    col->addWidget(c, 0, Qt::AlignLeft);
}
