/*
 * Reads a stored merchant profile into an editable draft, then compares the edited draft with the
 * stored profile to list the keys a save has to send. Both directions use the same tolerant
 * readers, so image lists and numbers are compared by what they mean, not by how they were
 * written. The stored object must be passed to both calls, since nothing is kept between them. The
 * province travels in the draft but is not compared, so a changed province sends nothing.
 */
#include "shared/domain/settings/merchant_profile.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// An integer unchanged, another number cut, else the integer in its text, else 0.
qint64 looseInt(const QJsonValue &v)
{
    // mapInt reads from an object by key, so the bare list element is wrapped in a one-key object
    // to get the same number rules as a profile field.
    return mapInt(QJsonObject{{QStringLiteral("v"), v}}, QStringLiteral("v"));
}

QList<qint64> storedBreeds(const QJsonValue &v)
{
    // toArray() is empty for a value that is not a list, so a missing or null field reads as no
    // breeds. An unreadable element still adds a 0 and keeps its place.
    QList<qint64> out;
    for (const QJsonValue &e : v.toArray())
        out << looseInt(e);
    return out;
}

QJsonArray breedArray(const QList<qint64> &ids)
{
    QJsonArray out;
    for (qint64 id : ids)
        out.append(id);
    return out;
}

} // namespace

QStringList urlsOf(const QJsonValue &stored)
{
    // Worked on as a copy, because JSON text is replaced below by the value it holds; text and
    // real lists then share one loop.
    QJsonValue v = stored;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.isEmpty())
            return {};
        // A bare address is not JSON, so it has to be caught before the parse, which would reject
        // it and lose it.
        if (t.startsWith(QLatin1String("http")))
            return {t};
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError)
            return {};
        v = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    }
    if (!v.isArray())
        return {};
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        // An element without a usable address becomes an empty text here, which the prefix test
        // drops without ending the loop.
        const QString url = e.isObject() ? mapStr(e.toObject(), QStringLiteral("url")) : e.isString() ? e.toString() : QString();
        if (url.startsWith(QLatin1String("http")))
            out << url;
    }
    return out;
}

QString urlsJson(const QStringList &urls)
{
    QJsonArray list;
    for (const QString &u : urls)
        list.append(QJsonObject{{QStringLiteral("url"), u}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

std::optional<MerchantDraft> merchantDraftOf(const QJsonObject &stored, const QString &province)
{
    // Missing and null mean no breeds. Text, a number or an object refuses the whole draft,
    // because storedBreeds would read it as an empty list and hide the difference.
    const QJsonValue breeds = stored.value(QStringLiteral("main_breeds"));
    if (!breeds.isUndefined() && !breeds.isNull() && !breeds.isArray())
        return std::nullopt;
    MerchantDraft d;
    d.logo = mapStr(stored, QStringLiteral("mewstead_avatar"));
    d.name = mapStr(stored, QStringLiteral("mewstead_name"));
    d.shortName = mapStr(stored, QStringLiteral("mewstead_short"));
    d.category = mapStr(stored, QStringLiteral("mewstead_type"));
    d.wechat = mapStr(stored, QStringLiteral("wechat"));
    d.city = mapStr(stored, QStringLiteral("city"));
    d.province = province;
    d.species = mapInt(stored, QStringLiteral("target_species"));
    d.bizMode = mapInt(stored, QStringLiteral("biz_mode"));
    for (qint64 id : storedBreeds(breeds))
        if (id > 0)
            d.breeds << id;
    d.qrcode = urlsOf(stored.value(QStringLiteral("wechat_qrcode")));
    d.background = urlsOf(stored.value(QStringLiteral("background_image")));
    return d;
}

QList<std::pair<QString, QJsonValue>> merchantChanges(const QJsonObject &stored, const MerchantDraft &draft)
{
    QList<std::pair<QString, QJsonValue>> out;
    // With nothing stored, every filled field would otherwise count as a change.
    if (stored.isEmpty())
        return out;
    // The text is trimmed before the comparison and sent trimmed, so spaces added around an
    // unchanged name do not count as an edit. A cleared field is sent as an empty text.
    auto textKey = [&](const char *key, const QString &field) {
        const QString k = QLatin1String(key);
        const QString typed = text::trim(field);
        if (typed != mapStr(stored, k))
            out.append({k, typed});
    };
    textKey("mewstead_name", draft.name);
    textKey("mewstead_short", draft.shortName);
    textKey("mewstead_type", draft.category);
    textKey("wechat", draft.wechat);
    if (draft.city != mapStr(stored, QStringLiteral("city")))
        out.append({QStringLiteral("city"), draft.city});
    if (draft.species != mapInt(stored, QStringLiteral("target_species")))
        out.append({QStringLiteral("target_species"), draft.species});
    if (draft.bizMode != mapInt(stored, QStringLiteral("biz_mode")))
        out.append({QStringLiteral("biz_mode"), draft.bizMode});
    // The comparison depends on order: 3, 5 against 5, 3 is a change, and the whole list is sent.
    if (draft.breeds != storedBreeds(stored.value(QStringLiteral("main_breeds"))))
        out.append({QStringLiteral("main_breeds"), breedArray(draft.breeds)});
    if (draft.logo != mapStr(stored, QStringLiteral("mewstead_avatar")))
        out.append({QStringLiteral("mewstead_avatar"), draft.logo});
    // Addresses are compared after parsing, so one stored as plain text equals a list holding just
    // that address. A change is sent as JSON text, not as a JSON list.
    if (draft.qrcode != urlsOf(stored.value(QStringLiteral("wechat_qrcode"))))
        out.append({QStringLiteral("wechat_qrcode"), urlsJson(draft.qrcode)});
    if (draft.background != urlsOf(stored.value(QStringLiteral("background_image"))))
        out.append({QStringLiteral("background_image"), urlsJson(draft.background)});
    return out;
}
