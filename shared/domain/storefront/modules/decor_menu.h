#pragma once
// View models of the list-driven basic modules: the quick and multi-row menus (icons, letters,
// badges), the horizontal picture scroller, the guide bar and the video grid; and the menu
// routines of the module editors (icon pick mode, badge choice, the letter icon's filling).

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <QList>
#include <QString>
#include <optional>

namespace storefront {

struct MenuIcon {
    QString kind; // "image", "library" or "text"
    QString url;
    QString iconText;
    ojson::Map toJson() const;
};

struct MenuBadge {
    QString text;
    QString style = QStringLiteral("ink");
    bool operator==(const MenuBadge &) const = default;
    QString toString() const;
    ojson::Map toJson() const;
};

struct MenuBadgeColors {
    QString background, border, text;
};

struct MenuItemView {
    QString name;
    MenuIcon icon;
    std::optional<MenuBadge> badge;
    bool boxed = false;
    bool factory = false;
    ojson::Map toJson() const;
};

struct MenuView {
    bool empty = true;
    QString iconStyle = QStringLiteral("line");
    QList<MenuItemView> items, visibleItems;
    QString frame = QStringLiteral("line");
    double columns = 0;
    double iconScale = 1;
    double nameFontSize = 12;
    QString nameColor, iconColor, iconBackground;
    double iconBox = 100;
    bool hasImages = false;
    QString imageFit = QStringLiteral("cover");
    double chipRadius = 14, iconRadius = 999;
    ojson::Map toJson() const;
};

struct HScrollItem {
    QString image;
};

struct HScrollView {
    bool empty = true;
    QList<HScrollItem> items;
    ModuleHeader header;
    double radius = 10;
    QString background, itemBackground;
    ojson::Map toJson() const;
};

struct GuideNavItem {
    qint64 index = 0;
    QString name;
    bool factory = false;
    ojson::Map source;
};

struct GuideNavView {
    bool empty = true;
    QList<GuideNavItem> items, visibleItems;
    QString background, textColor, activeColor, itemBgColor, itemActiveBgColor, borderColor;
    bool showBorder = false;
    ojson::Map toJson() const;
};

struct VideoGridItem {
    QString video, poster;
    ojson::Map source;
};

struct VideoGridView {
    bool empty = true;
    QList<VideoGridItem> items;
    ModuleHeader header;
    double radius = 12;
    ojson::Map toJson() const;
};

MenuView resolveMenuView(const ojson::Value &settings, const ojson::Value &list, const QString &kind,
                         const QString &pageStyleKey = {});
MenuIcon resolveMenuIcon(const ojson::Value &item, const QString &pageStyleKey, bool letters);
bool resolveMenuLetters(const ojson::Value &list);
bool _pickedMenuIcon(const ojson::Value &item);
bool isFactoryMenuItem(const ojson::Value &item);
QString menuIconPickMode(const ojson::Value &item, const ojson::Value &list);
// Writes the name's first character into an empty "iconText"; changes `item` in place.
ojson::Map fillLegacyIconText(ojson::Map item);
double _resolveMenuRadius(const ojson::Map &settings, double fallback, double base = 46);

std::optional<MenuBadge> resolveMenuBadge(const ojson::Value &item);
QString menuBadgeChoice(const ojson::Value &item);
MenuBadgeColors menuBadgeColors(const MenuBadge &badge, const ojson::Value &tokens);
bool isDarkTokens(const ojson::Value &tokens);
ojson::Map _tokensOf(const ojson::Value &tokens);
// toText of a page token, or `fallback` when it is missing or empty.
QString _tokenOr(const ojson::Value &tokens, const QString &name, const QString &fallback);

HScrollView resolveHScrollView(const ojson::Value &settings);
GuideNavView resolveGuideNavView(const ojson::Value &settings, const ojson::Value &list);
VideoGridView resolveVideoGridView(const ojson::Value &settings, const ojson::Value &list);

} // namespace storefront
