#pragma once
// The video wall's rules: its settings, the cats' photos and videos flattened into one
// ordered list without repeated addresses, the counts by kind, and each tile's caption.

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>

namespace storefront {

struct ModuleMediaConfig {
    QString variant = QStringLiteral("grid");
    QString filter = QStringLiteral("all"); // "all", "video" or "photo"
    int maxItems = 6;
    bool featuredFirst = true;
    bool muted = true;
    QString caption = QStringLiteral("name"); // "name", "date" or "record"
    ojson::Map toJson() const;
};

struct ModuleMediaItem {
    QString id; // "v-<cat>-<n>" or "p-<cat>-<n>"
    QString type; // "video" or "photo"
    QString url;
    QString poster;
    QString petId;
    QString petName;
    ojson::Value duration; // seconds, or null
    ojson::Map toJson() const;
};

struct ModuleMediaCounts {
    qsizetype all = 0, video = 0, photo = 0;
    ojson::Map toJson() const;
};

ModuleMediaConfig resolveModuleMediaConfig(const ojson::Value &moduleOrObject);
// `cats` is a list of pet entries or records (normalizePet reads each); `filter` and
// `maxItems` as the settings give them (null: all kinds, no limit).
QList<ModuleMediaItem> buildModuleMedia(const ojson::Value &cats, const ojson::Value &filter = {},
                                        const ojson::Value &maxItems = {});
ModuleMediaCounts countModuleMedia(const QList<ModuleMediaItem> &media);
// The same over loose values: a map counts as a video when its "type" is "video".
ModuleMediaCounts countModuleMedia(const ojson::Value &media);
// "m:ss" under an hour, "h:mm:ss" from one; "" for no positive length.
QString formatMediaDuration(const ojson::Value &seconds);
QString resolveMediaLabel(const ModuleMediaItem &item);

// The number reading of the wall's settings: true 1, false 0, "" none, blanks 0.
ojson::Value _toNumber(const ojson::Value &v);
ojson::List _toList(const ojson::Value &v);

} // namespace storefront
