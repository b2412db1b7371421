// The settings side of the stand-in: the merchant-types enumeration, the
// region list, saving the merchant's species and business mode, and creating
// a merchant, the merchant profile's edits, and the dictionaries of
// varieties and tags. The world holds one merchant: a created one is kept in the
// world's "created_merchants" list, and switching to it is refused by the
// sign-in area as for any merchant the account does not belong to.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

Answer signInFirst()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}

QJsonArray options(std::initializer_list<std::pair<int, const char16_t *>> entries)
{
    QJsonArray out;
    for (const auto &[value, label] : entries)
        out.append(QJsonObject{{"value", value}, {"label", QString::fromUtf16(label)}});
    return out;
}

QJsonObject regions()
{
    auto province = [](const QString &name, const QString &shortName, const QStringList &cities) {
        return QJsonObject{{"province", name}, {"short", shortName}, {"cities", QJsonArray::fromStringList(cities)}};
    };
    return QJsonObject{
        {"version", 1},
        {"provinces",
         QJsonArray{province(QStringLiteral("浙江省"), QStringLiteral("浙江"),
                             {QStringLiteral("杭州"), QStringLiteral("宁波"), QStringLiteral("温州")}),
                    province(QStringLiteral("上海市"), QStringLiteral("上海"), {QStringLiteral("上海")}),
                    province(QStringLiteral("江苏省"), QStringLiteral("江苏"),
                             {QStringLiteral("南京"), QStringLiteral("苏州"), QStringLiteral("无锡")}),
                    province(QStringLiteral("广东省"), QStringLiteral("广东"),
                             {QStringLiteral("广州"), QStringLiteral("深圳")})}},
        {"overseas", QJsonObject{{"short", QStringLiteral("海外")}, {"cities", QJsonArray{QStringLiteral("东京")}}}},
    };
}

// The merchant's own edits live in the world's values, so that they outlive a restart.
const QString kMerchantChanges = QStringLiteral("merchant_changes");

void changeMerchant(standin::State &state, const QString &key, const QJsonValue &value)
{
    QJsonObject changes = state.values.value(kMerchantChanges).toObject();
    changes.insert(key, value);
    state.values.insert(kMerchantChanges, changes);
    state.merchant.insert(key, value);
}

// The dictionaries: varieties here, status tags in the world's "cat_tags" list
// that the cats area seeds and reads.
QJsonArray &dictionary(standin::State &state, const QString &which)
{
    QJsonArray &list = standin::table(state, which == u"tags" ? QStringLiteral("cat_tags") : QStringLiteral("cat_varieties"));
    if (which != u"tags" && list.isEmpty() && !state.values.value("cat_varieties_seeded").toBool()) {
        const QList<std::pair<QString, QString>> seeded{{QStringLiteral("英国短毛猫"), QStringLiteral("短毛")},
                                                        {QStringLiteral("美国短毛猫"), QStringLiteral("短毛")},
                                                        {QStringLiteral("布偶猫"), QStringLiteral("长毛")},
                                                        {QStringLiteral("缅因猫"), QStringLiteral("长毛")},
                                                        {QStringLiteral("暹罗猫"), QString()}};
        for (qsizetype i = 0; i < seeded.size(); ++i)
            list.append(QJsonObject{{"id", i + 1}, {"name", seeded.at(i).first}, {"group_name", seeded.at(i).second}});
        state.values.insert("cat_varieties_seeded", true);
    }
    return list;
}

void installDictionary(LoopbackServer &server, standin::State &state, const QString &which)
{
    const QString base = QStringLiteral("/api/admin/cat/") + which;
    if (which != u"tags")
        server.on("GET", base, [&state, which](const RecordedRequest &r) {
            if (!standin::signedIn(r, state))
                return signInFirst();
            return Answer::json(QJsonObject{{"code", 0}, {"data", dictionary(state, which)}});
        });
    server.on("POST", base + QStringLiteral("/add"), [&state, which](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QString name = r.jsonObject().value("name").toString().trimmed();
        if (name.isEmpty())
            return Answer::json(QJsonObject{{"error", QStringLiteral("名称不能为空")}}, 422);
        QJsonArray &list = dictionary(state, which);
        qint64 next = 0;
        for (const QJsonValue &v : list)
            next = std::max(next, v.toObject().value("id").toInteger());
        list.append(QJsonObject{{"id", next + 1}, {"name", name}});
        return Answer::json(QJsonObject{{"code", 0}});
    });
    server.on("PUT", base + QStringLiteral("/update/*"), [&state, which](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &list = dictionary(state, which);
        const qsizetype at = standin::indexById(list, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("词条不存在")}}, 404);
        QJsonObject entry = list.at(at).toObject();
        entry.insert("name", r.jsonObject().value("name").toString());
        list.replace(at, entry);
        return Answer::json(QJsonObject{{"code", 0}});
    });
    server.on("DELETE", base + QStringLiteral("/delete/*"), [&state, which](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonArray &list = dictionary(state, which);
        const qsizetype at = standin::indexById(list, r.rest.toLongLong());
        if (at < 0)
            return Answer::json(QJsonObject{{"error", QStringLiteral("词条不存在")}}, 404);
        list.removeAt(at);
        return Answer::json(QJsonObject{{"code", 0}});
    });
}

void install(LoopbackServer &server, standin::State &state)
{
    installDictionary(server, state, QStringLiteral("varieties"));
    installDictionary(server, state, QStringLiteral("tags"));
    const QJsonObject changes = state.values.value(kMerchantChanges).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        state.merchant.insert(it.key(), it.value());
    // The service keeps the main breeds as ids of the breed standards (英国短毛猫 12, 布偶猫 14);
    // the seed names them.
    const QJsonArray breeds = state.merchant.value("main_breeds").toArray();
    if (!breeds.isEmpty() && breeds.first().isString())
        state.merchant.insert("main_breeds", QJsonArray{12, 14});

    server.on("GET", QStringLiteral("/api/admin/enums/merchant-types"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        return Answer::json(QJsonObject{
            {"data", QJsonObject{{"target_species", options({{1, u"猫"}, {2, u"犬"}, {5, u"小宠"}, {3, u"爬宠"}})},
                                 {"biz_mode", options({{1, u"专业繁育"}, {2, u"宠物门店"}, {3, u"家庭养宠"},
                                                       {4, u"救助/收容"}})}}}});
    });
    server.on("GET", QStringLiteral("/api/global/regions"),
              [](const RecordedRequest &) { return Answer::json(regions()); });
    server.on("POST", QStringLiteral("/api/admin/merchant/set-type"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        const QJsonObject body = r.jsonObject();
        for (const char *key : {"target_species", "biz_mode"})
            if (body.value(QLatin1String(key)).isDouble())
                changeMerchant(state, QLatin1String(key), body.value(QLatin1String(key)).toInteger());
        return Answer::json(QJsonObject{{"success", true}});
    });
    server.on("PUT", QStringLiteral("/api/admin/merchant/update"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        static const QStringList editable{"mewstead_name", "mewstead_short", "mewstead_type", "wechat",
                                          "city", "target_species", "biz_mode", "main_breeds",
                                          "mewstead_avatar", "wechat_qrcode", "background_image"};
        const QJsonObject body = r.jsonObject();
        for (auto it = body.begin(); it != body.end(); ++it)
            if (editable.contains(it.key()))
                changeMerchant(state, it.key(), it.value());
        // The name is the world's too: the sign-in area and the tickets read it there.
        if (body.contains("mewstead_name"))
            changeMerchant(state, QStringLiteral("name"), body.value("mewstead_name"));
        return Answer::json(QJsonObject{{"success", true}});
    });
    server.on("POST", QStringLiteral("/api/admin/merchant/create"), [&state](const RecordedRequest &r) {
        if (!standin::signedIn(r, state))
            return signInFirst();
        QJsonObject m = r.jsonObject();
        const QString name = m.value("mewstead_name").toString().trimmed();
        if (name.size() < 2)
            return Answer::json(QJsonObject{{"error", QStringLiteral("猫舍名称至少 2 个字")}}, 422);
        m.insert("id", standin::nextId(state, QStringLiteral("merchant"), 2001));
        m.insert("is_profile_completed", true);
        standin::table(state, QStringLiteral("created_merchants")).append(m);
        return Answer::json(QJsonObject{{"data", m}});
    });
}

const standin::Area registered("settings", install);

} // namespace
