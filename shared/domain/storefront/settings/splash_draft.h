#pragma once
// The splash screen's settings as the page edits them: a value read from the
// service's splash document, compared by the JSON text of its keys, and the
// three-way merge that writes back only what the merchant changed over a
// freshly read document.

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace storefront {

// "loading masterpiece" in any case, with trailing dots, "…" or spaces: the
// placeholder older shops still hold as their slogan.
bool isLegacySlogan(const QString &text);

// A committed certification text split at every run of "," "、" "/" "·" and
// white space; empty pieces dropped.
QStringList splitCerts(const QString &text);

// Empty when the founding year may be saved (empty, or 1900 up to the current
// year), else the error text.
QString splashYearError(const QString &year, int currentYear);

struct SplashDraft {
    QString assetType = QStringLiteral("avatar");
    QString assetUrl;
    QString brandCn;
    QString brandEn;
    QString slogan;
    bool showSlogan = true;
    QString estYear;
    bool showEstYear = false;
    QString location;
    bool showLocation = false;
    QStringList certs;
    bool showCerts = false;

    static SplashDraft fromRaw(const QJsonObject &doc);
    bool isStatic() const { return assetType == u"static"; }
    bool isLegacyAsset() const { return assetType == u"gif" || assetType == u"lottie"; }
    // The draft under the document's keys, in the document's order.
    QJsonObject keys() const;
    QStringList keyOrder() const;
    bool sameAs(const SplashDraft &other) const;
    // The body to store: `fresh` with every field this draft changed against `base`.
    QJsonObject patch(const QJsonObject &fresh, const SplashDraft &base) const;
};

// The five texts of the splash preview.
struct SplashPreviewTexts {
    QString logoUrl;
    QString brandName;
    QString englishName;
    QString slogan;
    QString bottomLine;
};
SplashPreviewTexts splashPreviewTexts(const SplashDraft &d, const QString &shopName, const QString &shopAvatar);

} // namespace storefront
