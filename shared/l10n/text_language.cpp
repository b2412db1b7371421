#include "shared/l10n/text_language.h"

namespace {
std::function<std::optional<TextLanguage>()> &contextProvider()
{
    static std::function<std::optional<TextLanguage>()> p;
    return p;
}
} // namespace

TextLanguage textLanguageOf(const QLocale &locale)
{
    if (locale.language() == QLocale::English)
        return TextLanguage::English;
    if (locale.language() == QLocale::Chinese && locale.script() == QLocale::TraditionalChineseScript)
        return TextLanguage::Traditional;
    return TextLanguage::Simplified;
}

TextLanguage activeTextLanguage()
{
    if (contextProvider()) {
        if (auto lang = contextProvider()())
            return *lang;
    }
    return textLanguageOf(QLocale());
}

void setViewContextLanguage(std::function<std::optional<TextLanguage>()> provider)
{
    contextProvider() = std::move(provider);
}
