#pragma once
// The kit's buttons. Buttons are looks only (a `HoverBuilder`); the caller wraps
// them in a `Clickable` with the handler.
// They hold no data of their own and call no service: the caller passes texts,
// values and handlers. Colours come only from `AT`; a colour a caller gives for
// text or glyphs goes through `AT::readable` first.

#include "desktop/kit/base/interactive.h"
#include "desktop/theme/glyphs.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QLabel;
class QVariantAnimation;

// `icon` is a role of the kit or any glyph of the icon font (`GlyphMark`).
HoverBuilder *primaryButton(const QString &label, bool enabled = true, bool full = false,
                            std::optional<GlyphMark> icon = std::nullopt);
HoverBuilder *ghostButton(const QString &label, bool enabled = true, std::optional<GlyphMark> icon = std::nullopt);
// Nothing at all (an empty box) for a read-only account.
QWidget *addButton(const QString &label, std::function<void()> onTap, Glyph icon = Glyph::plus);

class BackLink : public QWidget {
    Q_OBJECT
public:
    explicit BackLink(const QString &label = QStringLiteral("返回"), QWidget *parent = nullptr);
};
