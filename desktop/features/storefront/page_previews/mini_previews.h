#pragma once
// What the phone previews of the fixed storefront pages share: their one fixed
// palette (they do not follow the page style of the module renderer), the
// phone's top bar, the picture box, and the widget that shows a page at phone
// size. A preview holds no state: the settings page builds its tree anew from
// the form on every change (`MiniPageView::rebuild`).

#include "desktop/features/storefront/pc_node_view.h"

namespace mini {

inline const QColor kPage{0xF6, 0xF5, 0xF2};
inline const QColor kTrack{0xED, 0xEC, 0xE8};
inline const QColor kInk{0x1D, 0x1D, 0x1B};
inline const QColor kInk2{0x5C, 0x5B, 0x57};
inline const QColor kMuted{0x8A, 0x89, 0x85};
inline const QColor kFaint{0xB5, 0xB3, 0xAD};
inline const QColor kHairline{0xE7, 0xE5, 0xE0};
inline const QColor kGold{0xA8, 0x84, 0x3A};

constexpr qreal kPhoneW = 375;
constexpr qreal kPhoneH = 812;
constexpr qreal kTopBarH = 88;

// The phone's top bar: room for the status bar, an optional back chevron, the menu capsule.
pc::NodeP miniTopBar(bool back = false);
// A fixed box filled with the empty-picture colour; an "http" address covers it with the picture.
pc::NodeP miniPhoto(const QString &url, qreal width, qreal height, qreal radius = 6);
// A phone page: the page colour, exactly the phone's size, whatever does not fit cut off.
pc::NodeP miniPage(std::vector<pc::NodeP> content);

// The widget of one page preview, as large as the phone.
class MiniPageView : public pc::PcNodeView {
    Q_OBJECT
public:
    using PageBuilder = std::function<pc::NodeP()>;
    explicit MiniPageView(PageBuilder builder, QWidget *parent = nullptr);
};

} // namespace mini

namespace storefront {
struct MiniCat;
}

namespace mini {
// A cat's name line: the name (one line, an ellipsis) and the sex text after it.
pc::NodeP miniCatName(const storefront::MiniCat &cat, qreal size = 15, bool serif = false);
// "¥" and the price; nothing for an empty text.
pc::NodeP miniPrice(const QString &priceText, qreal size = 15, bool serif = false);
} // namespace mini
