/*
 * Reads the splash document into a draft, checks typed input, merges the draft back and works out
 * the preview texts. A page keeps the draft as loaded as its base and edits another; patch then
 * compares the two key by key and writes the differences over a newly read document. keys() gives
 * the comparable form that both sameAs and patch rely on. The placeholder slogan is hidden on
 * reading and replaced on writing.
 */
#include "shared/domain/storefront/settings/splash_draft.h"

#include "shared/domain/storefront/readers/settings_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QVariant>

namespace storefront {

namespace {

// A QJsonDocument holds only an object or an array, so the value is wrapped in a one-element array
// to get its text.
QByteArray jsonText(const QJsonValue &v)
{
    return QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
}

bool isTrue(const QJsonValue &v)
{
    return v.isBool() && v.toBool();
}

} // namespace

// "Loading  Masterpiece..." matches, "loading masterpiece 2" does not: after the two words only
// dots, ellipses and white space may follow.
bool isLegacySlogan(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^loading\\s+masterpiece[\\s.。…]*\\z"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(text.trimmed()).hasMatch();
}

QStringList splitCerts(const QString &text)
{
    // A run counts as one separator, so "A、B / C" gives A, B and C.
    static const QRegularExpression sep(QStringLiteral("[,、/·\\s]+"));
    QStringList out;
    for (const QString &piece : text.split(sep, Qt::SkipEmptyParts)) {
        // The pattern's white space covers ASCII only; trimming also takes a full-width space off
        // the ends of a piece.
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QString splashYearError(const QString &year, int currentYear)
{
    const QString t = year.trimmed();
    if (t.isEmpty())
        return {};
    static const QRegularExpression digits(QStringLiteral("^[0-9]+\\z"));
    // Signs, letters and full-width digits fail the pattern, and the length limit keeps toInt from
    // overflowing. A refused text becomes 0, which the range below rejects. With 2026 as the
    // current year, 1899 and 2027 are refused too.
    const int y = digits.match(t).hasMatch() && t.size() <= 6 ? t.toInt() : 0;
    if (y >= 1900 && y <= currentYear)
        return {};
    return QStringLiteral("始于填四位年份,比如 2022");
}

SplashDraft SplashDraft::fromRaw(const QJsonObject &doc)
{
    SplashDraft d;
    const QJsonObject asset = asMap(doc.value(QStringLiteral("asset")));
    const QString type = strOf(asset.value(QStringLiteral("type")));
    d.assetType = type.isEmpty() ? QStringLiteral("avatar") : type;
    d.assetUrl = strOf(asset.value(QStringLiteral("url")));
    d.brandCn = strOf(doc.value(QStringLiteral("brand_cn")));
    d.brandEn = strOf(doc.value(QStringLiteral("brand_en")));
    const QString slogan = strOf(doc.value(QStringLiteral("slogan")));
    // The placeholder is read as an empty slogan, so the merchant sees a blank field; patch looks
    // for it again in the document.
    d.slogan = isLegacySlogan(slogan) ? QString() : slogan;
    const QJsonValue showSlogan = doc.value(QStringLiteral("show_slogan"));
    // The slogan shows unless its flag is the boolean false; the other three flags need the
    // boolean true.
    d.showSlogan = !(showSlogan.isBool() && !showSlogan.toBool());
    const QJsonValue year = doc.value(QStringLiteral("est_year"));
    // The year may be stored as a number or a text; both become the text that the input edits,
    // 2022 giving "2022".
    d.estYear = year.isNull() || year.isUndefined() ? QString() : year.toVariant().toString();
    d.showEstYear = isTrue(doc.value(QStringLiteral("show_est_year")));
    d.location = strOf(doc.value(QStringLiteral("location")));
    d.showLocation = isTrue(doc.value(QStringLiteral("show_location")));
    const QJsonValue certs = doc.value(QStringLiteral("cert_badges"));
    if (certs.isArray()) {
        for (const QJsonValue &c : certs.toArray()) {
            const QString t = strOf(c);
            if (!t.isEmpty())
                d.certs << t;
        }
    }
    d.showCerts = isTrue(doc.value(QStringLiteral("show_cert_badges")));
    return d;
}

// patch walks this list, so a key that is in keys() but not here would never be saved.
QStringList SplashDraft::keyOrder() const
{
    return {QStringLiteral("asset"),       QStringLiteral("brand_cn"),      QStringLiteral("brand_en"),
            QStringLiteral("slogan"),      QStringLiteral("show_slogan"),   QStringLiteral("est_year"),
            QStringLiteral("show_est_year"), QStringLiteral("location"),    QStringLiteral("show_location"),
            QStringLiteral("cert_badges"), QStringLiteral("show_cert_badges")};
}

QJsonObject SplashDraft::keys() const
{
    // The asset is a pair of type and address here, made for comparing only; the document holds a
    // map, which patch writes in a branch of its own.
    return {{QStringLiteral("asset"), QJsonArray{assetType, assetUrl}},
            {QStringLiteral("brand_cn"), brandCn},
            {QStringLiteral("brand_en"), brandEn},
            {QStringLiteral("slogan"), slogan},
            {QStringLiteral("show_slogan"), showSlogan},
            {QStringLiteral("est_year"), estYear},
            {QStringLiteral("show_est_year"), showEstYear},
            {QStringLiteral("location"), location},
            {QStringLiteral("show_location"), showLocation},
            {QStringLiteral("cert_badges"), QJsonArray::fromStringList(certs)},
            {QStringLiteral("show_cert_badges"), showCerts}};
}

bool SplashDraft::sameAs(const SplashDraft &other) const
{
    return QJsonDocument(keys()).toJson(QJsonDocument::Compact) ==
           QJsonDocument(other.keys()).toJson(QJsonDocument::Compact);
}

QJsonObject SplashDraft::patch(const QJsonObject &fresh, const SplashDraft &base) const
{
    // Qt's maps hold no shared nested state: a copy is already deep.
    QJsonObject out = fresh;
    const QJsonObject mine = keys();
    const QJsonObject theirs = base.keys();
    for (const QString &key : keyOrder()) {
        // An unchanged field is skipped, so the fresh document's value stands even if it was
        // altered since the base was read. With location "A" in the base and "B" in the draft, "B"
        // is written whatever the fresh one holds.
        if (jsonText(mine.value(key)) == jsonText(theirs.value(key)))
            continue;
        if (key == u"asset") {
            // Starting from the fresh map keeps the asset's other keys.
            QJsonObject asset = asMap(fresh.value(key));
            asset.insert(QStringLiteral("type"), assetType);
            asset.insert(QStringLiteral("url"), assetUrl);
            out.insert(key, asset);
        } else if (key == u"est_year") {
            bool ok = false;
            // The year goes back as a number, " 2022 " giving 2022; an empty or unreadable one is
            // stored as null.
            const qint64 y = estYear.trimmed().toLongLong(&ok);
            out.insert(key, ok ? QJsonValue(y) : QJsonValue(QJsonValue::Null));
        } else {
            out.insert(key, mine.value(key));
        }
    }
    // The base and the draft both read the placeholder as "", so the loop sees no change and would
    // leave it in place. This step writes the draft's slogan over it.
    if (isLegacySlogan(strOf(out.value(QStringLiteral("slogan")))))
        out.insert(QStringLiteral("slogan"), slogan);
    return out;
}

SplashPreviewTexts splashPreviewTexts(const SplashDraft &d, const QString &shopName, const QString &shopAvatar)
{
    SplashPreviewTexts t;
    // Only a static picture with an address replaces the shop's avatar; the other asset types
    // preview the avatar.
    t.logoUrl = d.isStatic() && !d.assetUrl.isEmpty() ? d.assetUrl : shopAvatar;
    t.brandName = !d.brandCn.isEmpty() ? d.brandCn : !shopName.isEmpty() ? shopName : QStringLiteral("店名");
    // Compared with the name chosen just above, so this must come after it. An English name
    // differing only in case is dropped, so the name does not show twice.
    t.englishName = d.brandEn.compare(t.brandName, Qt::CaseInsensitive) == 0 ? QString() : d.brandEn;
    t.slogan = d.showSlogan ? d.slogan : QString();
    QStringList parts;
    if (d.showEstYear && !d.estYear.isEmpty())
        parts << QStringLiteral("始于 ") + d.estYear;
    if (d.showLocation && !d.location.isEmpty())
        parts << d.location;
    if (d.showCerts && !d.certs.isEmpty())
        parts << d.certs.join(QStringLiteral(" / "));
    t.bottomLine = parts.join(QStringLiteral(" · "));
    return t;
}

} // namespace storefront
