/*
 * Assembles the today view's small widgets from text, layouts and boxes, and hands each back
 * without a parent, so the caller has to place it in a layout. Whatever can be tapped goes through
 * a Clickable that carries the object name and a "text" property, which makes it findable without
 * reading the painted label. viewLinks builds its entries with link, while the card, the rail and
 * the view call the helpers directly.
 */
#include "desktop/features/content/today/today_bits.h"

#include "desktop/app/workbench/view_phrases.h"
#include "desktop/app/workbench/workbench_actions.h"
#include "desktop/features/content/today/today_seams.h"
#include "desktop/kit/base/interactive.h"
#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/pieces/piece_layout.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"
#include "desktop/theme/glyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace kit::pieces;

namespace todaybits {

QWidget *button(const QString &name, const QString &label, char32_t glyph, bool primary,
                std::function<void()> onTap)
{
    // Read before the handler is moved into the Clickable below; afterwards onTap could no longer
    // tell whether one was given.
    const bool live = bool(onTap);
    const QColor ink = primary ? AT::onPrimary : live ? AT::textMut : AT::textFaint;
    auto *content = new QWidget;
    auto *row = hbox(content, {}, 6);
    // A glyph of 0 means no icon, as the card's "换一条" asks for.
    if (glyph)
        row->addWidget(Glyphs::label(Glyphs::text(glyph), 14, primary ? ink : AT::zinc400));
    row->addWidget(kit::text(label, 12, primary ? 600 : 400, ink));
    const kit::BoxLook look = primary ? kit::BoxLook{AT::primary, QColor(), 8, 1}
                                      : kit::BoxLook{QColor(), live ? AT::hairline : AT::whiteA05, 6, 1};
    auto *box = new kit::Box(content, look, primary ? QMargins(16, 8, 16, 8) : QMargins(12, 6, 12, 6));
    auto *c = new Clickable(box, std::move(onTap));
    c->setObjectName(name);
    c->setProperty("text", label);
    c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return c;
}

QWidget *viewLinks(const QStringList &viewIds)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("creationViewLinks"));
    auto *l = hbox(row, {}, 16);
    l->addStretch(1);
    int shown = 0;
    for (const QString &id : viewIds) {
        if (!todayseams::routable(id))
            continue;
        // A view without a title of its own shows its id, so the link still has a caption.
        const QString title = viewTitle(id).value_or(id);
        // The id is captured by value because the tap comes long after the loop's reference is
        // gone.
        l->addWidget(link(QStringLiteral("goto:") + id, title + QStringLiteral(" ›"), [id] { goView(id); }, AT::accent));
        ++shown;
    }
    // The empty row is hidden, not left out as null, so callers can add it to a layout unchecked
    // and ask isHidden() before adding spacing.
    if (shown == 0)
        row->hide();
    return row;
}

QWidget *link(const QString &name, const QString &text, std::function<void()> onTap, QColor color)
{
    QLabel *l = kit::text(text, 12, 500, color.isValid() ? color : AT::textMut);
    auto *c = new Clickable(l, std::move(onTap));
    c->setObjectName(name);
    c->setProperty("text", text);
    c->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return c;
}

QWidget *panel(const QString &name, const QString &title, const QString &note, QWidget *content)
{
    auto *inner = new QWidget;
    auto *col = vbox(inner, {}, 10);
    auto *head = new QWidget;
    auto *hl = hbox(head, {}, 8);
    hl->addWidget(kit::text(title, 13, 600, AT::text));
    hl->addStretch(1);
    if (!note.isEmpty()) {
        // One line at the right of the title, cut with an ellipsis where the title leaves no room
        // (a long nickname).
        auto *n = new ElidedText(note, 11, 400, AT::textFaint);
        n->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        n->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        n->setObjectName(QStringLiteral("panelNote"));
        hl->addWidget(n);
    }
    col->addWidget(head);
    col->addWidget(content);
    auto *box = new kit::Box(inner, {AT::card(), AT::hairline, 14, 1}, QMargins(16, 14, 16, 16));
    box->setObjectName(name);
    return box;
}

} // namespace todaybits
