#pragma once
// The card a WeChat chat shows when a buyer forwards the mini-program: the
// sender's grey avatar and the card with the shop's avatar and name, the title
// "猫舍 | " and the shop name, the cover (the shop's own cover when it is on and
// set, else "页面截图") and the "小程序" foot. As wide as the box it is given.

#include "desktop/features/storefront/page_previews/pc_mini_previews.h"

namespace pc {

struct ForwardPreview {
    QString shopName = QStringLiteral("店名");
    QString avatarUrl;
    QString coverUrl;
    bool enabled = false;

    NodeP build() const;
};

} // namespace pc
