// Record search of the stand-in, as the command palette asks for it: customers
// by name, a page of at most "page_size" records (cats are found in the
// register, the cats area's). Until the customers have their own area this
// route answers with a few of them.

#include "tools/standin/standin_routes.h"

#include "tests/support/loopback_server.h"

#include <QJsonArray>

#include <algorithm>

using mewstead::test::Answer;
using mewstead::test::LoopbackServer;
using mewstead::test::RecordedRequest;

namespace {

const QJsonArray &sampleCustomers()
{
    static const QJsonArray users{
        QJsonObject{{"id", 201}, {"nickname", QStringLiteral("林女士")}, {"user_name", "lin"}},
        QJsonObject{{"id", 202}, {"nickname", QStringLiteral("周先生")}, {"user_name", "zhou"}},
        QJsonObject{{"id", 203}, {"user_name", QStringLiteral("陈小姐")}},
    };
    return users;
}

// A page of the records whose `fields` contain the query parameter `key` (all of them without one).
Answer page(const QJsonArray &records, const QString &key, const QStringList &fields,
            const RecordedRequest &r)
{
    const QString text = r.queryValue(key);
    bool ok = false;
    int size = r.queryValue(QStringLiteral("page_size")).toInt(&ok);
    if (!ok || size <= 0)
        size = 20;
    int number = r.queryValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || number <= 0)
        number = 1;
    QJsonArray matching;
    for (const QJsonValue &v : records) {
        const QJsonObject o = v.toObject();
        const bool hit = text.isEmpty() || std::any_of(fields.begin(), fields.end(), [&](const QString &f) {
                             return o.value(f).toString().contains(text);
                         });
        if (hit)
            matching.append(o);
    }
    QJsonArray list;
    for (qsizetype i = qsizetype(number - 1) * size; i < matching.size() && list.size() < size; ++i)
        list.append(matching.at(i));
    return Answer::json(QJsonObject{{"code", 0}, {"list", list}, {"total", matching.size()}});
}

void install(LoopbackServer &server, standin::State &)
{
    server.on("GET", QStringLiteral("/api/admin/users"), [](const RecordedRequest &r) {
        return page(sampleCustomers(), QStringLiteral("user_name"),
                    {QStringLiteral("nickname"), QStringLiteral("user_name")}, r);
    });
}

const standin::Area registered("search", install);

} // namespace
