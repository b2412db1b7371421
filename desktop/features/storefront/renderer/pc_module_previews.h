#pragma once
// The preview of one storefront module as the buyer's phone draws it, chosen by its type code,
// and the pieces the basic previews share: the buyer notice (`pcBuyerHidden`), the background
// picture layer and the icon glyphs. A type without its preview yet draws the placeholder card
// with its name and icon. Drawing only: nothing here acts on a click or keeps state.

#include "desktop/features/storefront/pc_node.h"
#include "shared/core/json/ordered_value.h"

#include <algorithm>
#include <optional>

namespace pc {

// The picture symbol of the shipped icon font (Material Icons "image").
inline constexpr char32_t kPcPictureGlyph = 0xE3F4;

// How much of a long list a preview builds. The phone-width preview shows a bounded part of any
// list, so a crafted page of thousands of entries in one module builds and lays out no more than
// a long page a merchant fills by hand, which is drawn as before: a sideways strip builds
// its first `kPcRailMostTiles` tiles (the goods shelf's 50 goods, some fifteen screens of the
// default picture tiles), a list or grid that grows downwards its first `kPcMostRows` rows
// (more than a phone's screen at the shortest row they draw), and a single row whose entries
// share the width as many as keep `kPcMinRowCell` px each (narrower, a cell shows no character).
inline constexpr qsizetype kPcRailMostTiles = 50;
inline constexpr qsizetype kPcMostRows = 30;
inline constexpr qreal kPcMinRowCell = 8;
inline constexpr qreal kPcPhoneWidth = 375;
// The hotspot outlines drawn over one picture (the designer's own marks; the phone draws none):
// the first 50, more than a picture holds apart (20,000 took 5.5 s to paint).
inline constexpr qsizetype kPcMostHotspots = 50;
// The entries of `count` a preview builds when at most `most` are shown.
inline qsizetype pcShownOf(qsizetype count, qsizetype most)
{
    return std::clamp<qsizetype>(count, 0, most);
}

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
// `picture` filling a `w` × `h` box over the image control's placeholder (`AT::surface`, the
// `glyph` in `AT::zinc600` at 0.45 × h, 12 to 28 px): the placeholder shows until the picture is
// drawn, so a picture that cannot be loaded leaves it in sight; while it is on its way, the box's
// skeleton.
NodeP pcNetImg(NodeP picture, qreal w, qreal h, qreal radius = 0, char32_t glyph = kPcPictureGlyph);
// The striped box of a missing picture with the picture symbol and `message`, at least 120 high.
NodeP pcImgEmpty(const QString &message);

// The basic previews' loose numbers: a finite number as itself; a text trimmed, one trailing
// "px" cut and read as a decimal; anything else none. `_or` takes the fallback for none and
// for 0 (a zero setting is unset); `_nullish` only for none.
std::optional<double> _toNum(const ojson::Value &value);
double _or(const ojson::Value &value, double fallback);
double _nullish(const ojson::Value &value, double fallback);
// A module spacing value (top, bottom, inset) in px: a number, never below 0; else 0.
qreal pcSpacingPx(const ojson::Value &value);
// True when the type's drawing reads the shop's catalogues or the clock (it is built again
// when they change, or on another day).
bool pcReadsShopData(int type);

NodeP pcBasicBanner(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicButton(const ojson::Value &module, const PcScope &scope);
NodeP pcBasicSeparator(const ojson::Value &module, const PcScope &scope);

} // namespace pc
