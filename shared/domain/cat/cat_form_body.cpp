#include "shared/domain/cat/cat_form_body.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/loose_json.h"
#include "shared/core/utils/microchip.h"
#include "shared/domain/cat/cat_money.h"
#include "shared/domain/cat/microchip_rules.h"

#include <QJsonDocument>
#include <QRegularExpression>

const QStringList &catShowKeys()
{
    static const QStringList keys{"is_show",        "is_show_price",       "is_show_event",  "is_show_detail",
                                  "is_show_vaccination", "is_show_weight", "is_show_pedigree", "is_show_age"};
    return keys;
}

namespace cat_form {

namespace {
QString textOf(const QJsonObject &m, const char *key)
{
    const QJsonValue v = m.value(QLatin1String(key));
    return v.isUndefined() || v.isNull() ? QString() : json::textForm(v);
}
} // namespace

CatFormValues startValues(const QJsonObject &m, bool isEdit, qint64 today, bool chipSupport)
{
    CatFormValues v;
    v.name = mapStr(m, QStringLiteral("name"));
    v.variety = mapStr(m, QStringLiteral("variety"));
    v.intro = mapStr(m, QStringLiteral("introduce"));
    v.price = cat_money::formPriceInit(textOf(m, "price"));
    v.basePrice = cat_money::formPriceInit(textOf(m, "base_price"));
    v.sort = isEdit ? QString::number(mapInt(m, QStringLiteral("sort"), 999)) : QStringLiteral("999");
    v.sex = mapInt(m, QStringLiteral("sex"), 1);
    v.neutered = mapInt(m, QStringLiteral("is_neutered")) == 1;
    v.blood = mapInt(m, QStringLiteral("blood"));
    v.birthday = isEdit ? mapInt(m, QStringLiteral("birthday")) : today;
    v.category = mapInt(m, QStringLiteral("category"));
    v.tag = mapInt(m, QStringLiteral("tag"));
    v.fatherId = mapInt(m, QStringLiteral("father_id"));
    v.motherId = mapInt(m, QStringLiteral("mother_id"));
    for (const QString &key : catShowKeys())
        v.show.append({key, !isEdit || mapInt(m, key) == 1});
    v.chipSupported = m.contains(QStringLiteral("microchip_no")) || chipSupport;
    v.chip = Microchip::display(textOf(m, "microchip_no"));
    v.chipAt = mapInt(m, QStringLiteral("microchip_at"));
    v.photos = initPhotos(m.value(QStringLiteral("photos")));
    v.videos = initVideos(m.value(QStringLiteral("videos")));
    return v;
}

qint64 sortOf(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]{1,18}$"));
    const QString t = text::trim(text);
    if (!digits.match(t).hasMatch())
        return 999;
    return t.toLongLong(nullptr, 10);
}

QStringList initPhotos(const QJsonValue &value)
{
    QJsonArray list;
    if (value.isArray()) {
        list = value.toArray();
    } else if (value.isString() && !value.toString().isEmpty()) {
        const QJsonDocument doc = QJsonDocument::fromJson(value.toString().toUtf8());
        if (!doc.isArray())
            return {};
        list = doc.array();
    } else {
        return {};
    }
    QStringList out;
    for (const QJsonValue &e : list) {
        QString s;
        if (e.isObject()) {
            const QJsonObject o = e.toObject();
            s = textOf(o, "url");
            if (s.isEmpty())
                s = textOf(o, "file_url");
        } else if (e.isString()) {
            s = e.toString();
        } else {
            continue;
        }
        if (s.startsWith(QLatin1String("http")))
            out.append(s);
    }
    return out;
}

QList<QJsonObject> initVideos(const QJsonValue &value)
{
    QJsonValue v = value;
    if (v.isString()) {
        const QString t = text::trim(v.toString());
        if (t.isEmpty() || t == u"null" || t == u"[]")
            return {};
        const QJsonDocument doc = QJsonDocument::fromJson(t.toUtf8());
        if (!doc.isArray())
            return {};
        v = doc.array();
    }
    QList<QJsonObject> out;
    for (const QJsonValue &e : v.toArray())
        if (e.isObject())
            out.append(e.toObject());
    return out;
}

QString photosJson(const QStringList &photos)
{
    QJsonArray list;
    for (const QString &p : photos)
        list.append(QJsonObject{{QStringLiteral("file_url"), p}, {QStringLiteral("url"), p}});
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QString videosJson(const QList<QJsonObject> &videos)
{
    QJsonArray list;
    for (const QJsonObject &v : videos)
        list.append(v);
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

QJsonObject scalarFields(const CatFormValues &v, bool isEdit, const QJsonObject &record)
{
    QJsonObject b;
    b.insert(QStringLiteral("name"), text::trim(v.name));
    b.insert(QStringLiteral("sex"), v.sex);
    b.insert(QStringLiteral("blood"), isEdit ? v.blood : 0);
    b.insert(QStringLiteral("is_neutered"), v.neutered ? 1 : 0);
    b.insert(QStringLiteral("birthday"), v.birthday < 1 ? v.birthday : CalendarDate::normalize(v.birthday));
    b.insert(QStringLiteral("variety"), text::trim(v.variety));
    b.insert(QStringLiteral("introduce"), text::trim(v.intro));
    b.insert(QStringLiteral("category"), v.category);
    b.insert(QStringLiteral("tag"), v.tag);
    b.insert(QStringLiteral("father_id"), v.fatherId);
    b.insert(QStringLiteral("mother_id"), v.motherId);
    b.insert(QStringLiteral("sort"), sortOf(v.sort));
    if (const QString p = text::trim(v.price); !p.isEmpty())
        b.insert(QStringLiteral("price"), p);
    if (const QString p = text::trim(v.basePrice); !p.isEmpty())
        b.insert(QStringLiteral("base_price"), p);
    for (const auto &[key, on] : v.show)
        b.insert(key, on ? 1 : 0);
    if (v.chipSupported) {
        const QJsonObject chip = microchip_rules::microchipFields(v.chip, v.chipAt, isEdit, record);
        for (auto it = chip.begin(); it != chip.end(); ++it)
            b.insert(it.key(), it.value());
    }
    return b;
}

QJsonObject createBody(const CatFormValues &v)
{
    QJsonObject b = scalarFields(v, false, {});
    b.insert(QStringLiteral("is_self"), 1);
    b.insert(QStringLiteral("photos"), photosJson(v.photos));
    b.insert(QStringLiteral("videos"), videosJson(v.videos));
    return b;
}

QJsonObject editBody(const QJsonObject &record, const CatFormValues &v)
{
    QJsonObject b;
    for (auto it = record.begin(); it != record.end(); ++it)
        if (!it.value().isObject() && !it.value().isArray())
            b.insert(it.key(), it.value());
    if (v.saleRegistered)
        for (const char *key : {"sold_at", "sold_price", "buyer_province", "buyer_city"})
            b.remove(QLatin1String(key));
    const QJsonObject own = scalarFields(v, true, record);
    for (auto it = own.begin(); it != own.end(); ++it)
        b.insert(it.key(), it.value());
    b.insert(QStringLiteral("photos"), photosJson(v.photos));
    b.insert(QStringLiteral("videos"), videosJson(v.videos));
    return b;
}

} // namespace cat_form
