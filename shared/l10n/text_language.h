#pragma once
// The active language of the shared texts: English for "en", traditional
// Chinese for "zh" written in Hant, simplified Chinese for everything else.
// The country is not looked at.

#include <QLocale>
#include <functional>
#include <optional>

enum class TextLanguage { Simplified, Traditional, English };

TextLanguage textLanguageOf(const QLocale &locale);
// From the view context's registered language when there is one, else the
// application's locale (QLocale's default, which follows the system).
TextLanguage activeTextLanguage();
// The language registered for the navigation layer's current view context, if any.
std::optional<TextLanguage> viewContextLanguage();
// The navigation layer registers the language of its current view context here.
void setViewContextLanguage(std::function<std::optional<TextLanguage>()> provider);

// Picks one of three texts by the active language.
inline const char16_t *pick3(const char16_t *zh, const char16_t *hant, const char16_t *en)
{
    switch (activeTextLanguage()) {
    case TextLanguage::Traditional:
        return hant;
    case TextLanguage::English:
        return en;
    case TextLanguage::Simplified:
        break;
    }
    return zh;
}
