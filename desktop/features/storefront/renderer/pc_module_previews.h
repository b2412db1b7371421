#pragma once
// The preview of one storefront module as the buyer's phone draws it, chosen by its type code,
// and the pieces the basic previews share: the buyer notice (`pcBuyerHidden`), the background
// picture layer and the icon glyphs. A type without its preview yet draws the placeholder card
// with its name and icon. Drawing only: nothing here acts on a click or keeps state.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

namespace pc {

// The module (its "object" and "list" read loosely) drawn for `width`.
NodeP pcModulePreview(const ojson::Map &module, const PcScope &scope, qreal width);
// True when the type has a preview of its own (else the placeholder card is drawn).
bool pcHasPreview(int type);

NodeP pcPlaceholderCard(const ojson::Value &module);

// The module dimmed to 45 % when hidden and `dim`, with a dashed notice under it when hidden
// and the message is not empty.
NodeP pcBuyerHidden(bool hidden, const QString &message, bool dim, NodeP child, const PcScope &scope);
// The child over the picture of `value` when its trimmed text begins with "http".
NodeP pcWithBgImage(const ojson::Value &value, NodeP child);
// A glyph of the shipped icon font, `size` px, centred in a square box.
NodeP pcGlyph(char32_t codePoint, qreal size, const QColor &color);

NodeP pcBasicBanner(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicButton(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicSeparator(const ojson::Value &module, const PcScope &scope);

} // namespace pc
