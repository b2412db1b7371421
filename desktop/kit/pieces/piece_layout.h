#pragma once
// Layout and look helpers that the kit's display pieces share; not for views.

#include "desktop/kit/base/interactive.h"
#include "desktop/theme/glyphs.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <functional>
#include <optional>

class QHBoxLayout;
class QVBoxLayout;
class QWidget;
namespace kit {
class Box;
}

namespace kit::pieces {

QHBoxLayout *hbox(QWidget *owner, QMargins m = {}, int spacing = 0);
QVBoxLayout *vbox(QWidget *owner, QMargins m = {}, int spacing = 0);
QWidget *hairlineRule();
kit::Box *buttonLook(const QString &label, std::optional<GlyphMark> icon, QColor fill, QColor border, QColor text,
                     QColor glyph, int glyphGap, bool full);

// Buttons and chips change their look over this (through `AT::d`).
constexpr int kLookFadeMs = 120;

// A hover look whose box eases from what the previous build showed into its own look.
HoverBuilder *fadingHover(std::function<kit::Box *(bool hovered)> build);

} // namespace kit::pieces
