#pragma once
// Small pieces the today view's parts share: the button faces with a glyph of
// the icon font, text links, and the rail's panel card.

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace todaybits {

// A primary (filled) or ghost (outlined) button face with a glyph before its label, tapped
// through a `Clickable` named `name`; without a handler it is inert (no cursor, no press).
QWidget *button(const QString &name, const QString &label, char32_t glyph, bool primary,
                std::function<void()> onTap);
// A text link in `color` (muted when invalid), named `name`.
QWidget *link(const QString &name, const QString &text, std::function<void()> onTap, QColor color = {});
// The creation views the rail's sub-tabs leave out, as a row of links named "goto:<view id>"
// with the views' own titles (选题雷达, 内容日历 from 今天; 我的作品, 素材库 from 内容库); a view
// that cannot be opened yet is left out, and so is the row when none can.
QWidget *viewLinks(const QStringList &viewIds);
// A rounded panel: the title (and a faint note at the right of its line), then `content`.
QWidget *panel(const QString &name, const QString &title, const QString &note, QWidget *content);

} // namespace todaybits
