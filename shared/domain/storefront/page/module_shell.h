#pragma once
// The common shell of a storefront module, read from its v2 shell maps or from the flat
// keys of the legacy look: header, colours, shown pet facts, autoplay, spacing and
// background. Each resolver takes a whole module map or its settings map and never fails.

#include "shared/core/json/ordered_value.h"

#include <QString>

namespace storefront {

struct HeaderAction {
    QString text;
    QString linkType;
    QString link;
    ojson::Map query;
    ojson::Map toJson() const;
};

struct ModuleHeader {
    bool show = true;
    QString eyebrow;
    QString title;
    QString description;
    QString align = QStringLiteral("left");
    QString size = QStringLiteral("M");
    bool index = false;
    HeaderAction action;
    // The title size in logical pixels: S 14, M 16, L 20.
    int sizePx() const;
    ojson::Map toJson() const;
};

struct ModuleColors {
    QString ink, muted, accent, surface, line, onMedia;
    ojson::Map toJson() const;
};

struct ModuleFields {
    bool sex = true, age = true, variety = true, color = false, status = true, price = true;
    ojson::Map toJson() const;
};

struct ModuleMotion {
    bool autoplay = false;
    ojson::Value intervalMs = qint64(5000);
    bool pauseOnTouch = true;
    ojson::Map toJson() const;
};

struct ModuleSpacing {
    ojson::Value top = qint64(12), bottom = qint64(12), inset = qint64(16);
    ojson::Map toJson() const;
};

ModuleHeader resolveModuleHeader(const ojson::Value &moduleOrObject, const QString &key);
// `pageStyle` is the page token map (PageStyle::toJson); null for the defaults.
ModuleColors resolveModuleColors(const ojson::Value &moduleOrObject, const ojson::Value &pageStyle = {});
ModuleFields resolveModuleFields(const ojson::Value &moduleOrObject);
ModuleMotion resolveModuleMotion(const ojson::Value &moduleOrObject);
ModuleSpacing resolveModuleSpacing(const ojson::Value &moduleOrObject);
QString resolveModuleBackground(const ojson::Value &moduleOrObject, const QString &key);

bool _cardOwnsButton(const QString &key);
// The template's action caption of a key ("点击查看", "查看全部"), which counts as unset on the v2 skin.
QString _templateActionCaption(const QString &key);
// "S", "M", "L" for a legacy font size, or "" when it does not read.
QString _pxToHeaderSize(const ojson::Value &fontSize);

} // namespace storefront
