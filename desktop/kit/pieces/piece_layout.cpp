/*
 * Builds the layouts and boxed looks that other pieces put together. buttonLook assembles an
 * unparented box from a label and an optional glyph, while fadingHover wraps a build function so
 * that a rebuilt box starts from the look its predecessor was showing.
 */
#include "desktop/kit/pieces/piece_layout.h"

#include "desktop/kit/base/kit_paint.h"
#include "desktop/kit/text/elided_text.h"
#include "desktop/theme/at.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <memory>

namespace kit::pieces {

QHBoxLayout *hbox(QWidget *owner, QMargins m, int spacing)
{
    auto *l = new QHBoxLayout(owner);
    l->setContentsMargins(m);
    l->setSpacing(spacing);
    return l;
}

QVBoxLayout *vbox(QWidget *owner, QMargins m, int spacing)
{
    auto *l = new QVBoxLayout(owner);
    l->setContentsMargins(m);
    l->setSpacing(spacing);
    return l;
}

QWidget *hairlineRule()
{
    return kit::rule(AT::hairline);
}

kit::Box *buttonLook(const QString &label, std::optional<GlyphMark> icon, QColor fill, QColor border, QColor text,
                     QColor glyph, int glyphGap, bool full)
{
    auto *content = new QWidget;
    auto *row = hbox(content);
    // Equal stretches on both sides centre glyph and label together in a full-width button.
    if (full)
        row->addStretch(1);
    if (icon) {
        row->addWidget(Glyphs::label(icon->text(), 14, glyph));
        row->addSpacing(glyphGap);
    }
    if (full) {
        // A full-width label yields to its row: cut at its end with an ellipsis, never centred and
        // clipped at both ends (which loses its first character).
        auto *l = new ElidedText(label, 13, 400, text);
        l->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        l->setAlignment(Qt::AlignCenter);
        row->addWidget(l);
    } else {
        row->addWidget(kit::text(label, 13, 400, text));
    }
    if (full)
        row->addStretch(1);
    return new kit::Box(content, {fill, border, 10, 1}, QMargins(16, 8, 16, 8));
}

HoverBuilder *fadingHover(std::function<kit::Box *(bool hovered)> build)
{
    // The pointer is shared so that it outlives each call, and it turns null if the earlier box is
    // deleted, in which case the new one appears without a fade.
    auto shown = std::make_shared<QPointer<kit::Box>>();
    return new HoverBuilder([build = std::move(build), shown](bool hovered) -> QWidget * {
        kit::Box *box = build(hovered);
        // Read before the pointer is replaced, since afterwards it would name the new box itself.
        if (*shown)
            box->fadeFrom((*shown)->shownLook(), kLookFadeMs);
        *shown = box;
        return box;
    });
}

} // namespace kit::pieces
