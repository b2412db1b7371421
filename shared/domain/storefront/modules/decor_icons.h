#pragma once
// The fixed library of decor icons that menu items can show (PNG files in five tones on the
// content host), the guess of an icon from an item's name, and the contrasting tone.

#include "shared/core/json/ordered_value.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace storefront {

struct DecorIcon {
    QString key;
    QString label;
    QStringList keywords;
};

// The catalogue in its order (the order decides the guess).
const QList<DecorIcon> &decorIcons();
// The value's text (not trimmed, case-sensitive) is a catalogue key.
bool isDecorIcon(const ojson::Value &value);
// The content host's icon file for the key in the tone ("ink" for an unknown tone); "" for no icon.
QString decorIconUrl(const QString &key, const QString &tone);
// The first entry one of whose keywords occurs in the trimmed name; "" when none does.
QString guessDecorIcon(const ojson::Value &name);
// "ivory" on an "ink" tile, "ink" on every other.
QString resolveDecorIconTint(const QString &tone);

} // namespace storefront
