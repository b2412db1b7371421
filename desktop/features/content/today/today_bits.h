#pragma once
// Small pieces the today view's parts share: the button faces with a glyph of
// the icon font, text links, and the rail's panel card.

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

namespace todaybits {

// A primary (filled) or ghost (outlined) button face with a glyph before its label, tapped
// through a `Clickable` named `name`; without a handler it is inert (no cursor, no press).
QWidget *button(const QString &name, const QString &label, char32_t glyph, bool primary,
                std::function<void()> onTap);
// A text link in `color` (muted when invalid), named `name`.
QWidget *link(const QString &name, const QString &text, std::function<void()> onTap, QColor color = {});
// A rounded panel: the title (and a faint note at the right of its line), then `content`.
QWidget *panel(const QString &name, const QString &title, const QString &note, QWidget *content);

} // namespace todaybits
