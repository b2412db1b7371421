/*
 * Pairs a plain record for each module with a resolve function that fills it and a toJson that
 * writes it as an ordered map. A record made without its resolver is marked empty where it has
 * that flag, and its margins are zero, because the usual margins are set by the resolvers: a
 * resolved title gets 16 above and 8 below by default.
 */
#pragma once
// View models of the basic storefront modules: title, text, photo, swiper, banner, video,
// button and separator. A module map (or its settings map) goes in, an immutable record
// comes out; `empty` says a buyer would see nothing. Template samples count as unset.

#include "shared/core/json/ordered_value.h"
#include "shared/domain/storefront/page/hotspots.h"
#include "shared/domain/storefront/page/module_shell.h"

#include <QList>
#include <QString>

namespace storefront {

struct BasicMargin {
    double top = 0, bottom = 0, side = 0;
    ojson::Map toJson() const;
};

struct TitleView {
    bool empty = true;
    ModuleHeader header;
    bool line = true;
    QString fontColor;
    double inset = 16;
    BasicMargin margin;
    ojson::Map toJson() const;
};

struct TextView {
    bool empty = true;
    // May hold text even when the record is empty, so test the flag and not this field.
    QString content;
    QString textAlign = QStringLiteral("left");
    double inset = 24;
    BasicMargin margin;
    ojson::Map toJson() const;
};

struct PhotoView {
    bool empty = true;
    QString image;
    QList<HotspotBox> hotspots;
    ojson::Map toJson() const;
};

struct SwiperSlide {
    QString image;
    QList<HotspotBox> hotspots;
    ojson::Map toJson() const;
};

struct SwiperView {
    bool empty = true;
    // Only the slides that have an image; the empty flag follows this list.
    QList<SwiperSlide> slides;
    // One entry per stored item, with or without an image, in stored order.
    QList<SwiperSlide> allSlides;
    QString indicator = QStringLiteral("line");
    QString activeColor;
    QString indicatorBackground;
    bool inset = false;
    // Follows the inset flag: 16 when set, otherwise 0. The video record works the same way with
    // 12.
    double insetSpace = 0;
    double radius = 0;
    ojson::Map toJson() const;
};

struct BannerView {
    bool empty = true;
    QString layout = QStringLiteral("side");
    // An empty buttonText can also mean that the button has a text but no link.
    QString image, title, description, buttonText, background;
    BasicMargin margin;
    ojson::Map toJson() const;
};

struct VideoView {
    bool empty = true;
    QString video, poster;
    ModuleHeader header;
    bool inset = false;
    double insetSpace = 0;
    ojson::Map toJson() const;
};

struct ButtonView {
    bool empty = true;
    QString text;
    QString variant = QStringLiteral("solid");
    double radius = 8;
    QString fit = QStringLiteral("full");
    // An empty colour means that none was resolved; borderColor is filled only for the outline
    // variant.
    QString background, color, borderColor;
    BasicMargin margin;
    ojson::Map toJson() const;
};

struct SeparatorView {
    // One of "hairline", "space", "short" or "legacy"; the last is given by the resolver when
    // older settings carry a colour or size but no known style.
    QString style = QStringLiteral("hairline");
    QString color;
    // The resolver keeps width within 1 to 100 and height within 1 to 20.
    double width = 80, height = 2;
    double spaceAbove = 10, spaceBelow = 10, inset = 16;
    ojson::Map toJson() const;
};

ModuleHeader headerWithTitle(const ModuleHeader &header, const QString &title);

TitleView resolveTitleView(const ojson::Value &module);
TextView resolveTextView(const ojson::Value &module);
PhotoView resolvePhotoView(const ojson::Value &module);
SwiperView resolveSwiperView(const ojson::Value &module, const ojson::Value &items);
BannerView resolveBannerView(const ojson::Value &module);
VideoView resolveVideoView(const ojson::Value &module);
ButtonView resolveButtonView(const ojson::Value &module);
SeparatorView resolveSeparatorView(const ojson::Value &module);

} // namespace storefront
