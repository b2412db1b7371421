#include "shared/l10n/text_language.h"

namespace {
std::function<std::optional<TextLanguage>()> &contextProvider()
{
    static std::function<std::optional<TextLanguage>()> p;
    return p;
}
} // namespace

// QLocale fills in the likely script of a locale named without one (zh_TW reads as Traditional
// Han, zh_SG as Simplified), so a Chinese locale is told by its script alone: zh_TW takes the
// traditional texts, as zh_Hant_TW does. The country itself is never looked at.
TextLanguage textLanguageOf(const QLocale &locale)
{
    if (locale.language() == QLocale::English)
        return TextLanguage::English;
    if (locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalChineseScript)
        return TextLanguage::Traditional;
    return TextLanguage::Simplified;
}

std::optional<TextLanguage> viewContextLanguage()
{
    return contextProvider() ? contextProvider()() : std::nullopt;
}

TextLanguage activeTextLanguage()
{
    if (const auto lang = viewContextLanguage())
        return *lang;
    return textLanguageOf(QLocale());
}

void setViewContextLanguage(std::function<std::optional<TextLanguage>()> provider)
{
    contextProvider() = std::move(provider);
}
