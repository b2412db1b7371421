#pragma once
// The few shared texts that exist in simplified Chinese, traditional Chinese and
// English. `gl10n` gives the set of the active language of the shared texts
// (text_language.h); the stored locale preference plays no part.

#include "shared/l10n/text_language.h"

#include <QLocale>
#include <QString>
#include <optional>

class AppLocalizations {
public:
    virtual ~AppLocalizations() = default;

    // The set registered for the navigation layer's current view context, if any.
    static const AppLocalizations *of();

    virtual TextLanguage language() const = 0;

    virtual QString introHint() const = 0;
    virtual QString introRestore() const = 0;
    virtual QString introAiButton() const = 0;
    virtual QString introNeedInput() const = 0;
    virtual QString introTitle() const = 0;
    virtual QString introWriting() const = 0;
    virtual QString introFailed() const = 0;
    virtual QString introUse() const = 0;
    virtual QString introAnother() const = 0;
    virtual QString retry() const = 0;
    virtual QString cancel() const = 0;
    virtual QString aiNotice() const = 0;

    // Texts of refused actions.
    virtual QString roleCare() const = 0;
    virtual QString roleReception() const = 0;
    virtual QString roleSales() const = 0;
    virtual QString roleManager() const = 0;
    virtual QString ownerOnly() const = 0;
    virtual QString previewReadOnly() const = 0;
    virtual QString roleNeeded(const QString &role) const = 0;
};

class AppLocalizationsZh;
class AppLocalizationsZhHant;
class AppLocalizationsEn;

// The set for a locale: zh written in Hant the traditional set, zh otherwise the
// simplified set, en the English set (the country is never looked at). Any other
// language is a programming error and throws.
const AppLocalizations &lookupAppLocalizations(const QLocale &locale);
// The set of one language.
const AppLocalizations &appLocalizationsFor(TextLanguage language);
// The set to use outside a view: that of the active language of the shared texts.
const AppLocalizations &gl10n();
