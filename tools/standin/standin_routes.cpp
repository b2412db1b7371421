/*
 * Keeps the registry of areas, the gate before the routes, and the helpers that read, change and
 * store the one world in State. Areas join the registry while the program's static objects are
 * built; installRoutes then sets the address, seeds an empty world, sets the gate, runs each
 * area's installer and adds the routes of the cats already there. The record helpers look into
 * state.tables by table name and id. worldDocument and takeUpWorld turn the world into JSON and
 * back, for the world's file as well as for a change of merchant.
 */
#include "tools/standin/standin_routes.h"

#include "tests/support/net/loopback_server.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSet>
#include <QSaveFile>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

using mewstead::test::Answer;
using mewstead::test::RecordedRequest;

namespace standin {

namespace {
// dump and restore may be null: such an area is left out of the saved world and lives in memory.
struct Registered {
    const char *name;
    AreaInstaller install;
    AreaDump dump;
    AreaRestore restore;
};
// The list is a local static so that it exists as soon as the first file-scope Area registers,
// whatever order the files' static objects are built in.
std::vector<Registered> &areas()
{
    static std::vector<Registered> list;
    return list;
}

// 24 random bytes become 48 hex digits. The "Bearer " prefix is part of the token, so signedIn can
// compare the whole header with it.
QString randomToken()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QStringLiteral("Bearer ") + QString::fromLatin1(bytes.toHex());
}

// Paths under /api/ that answer without a session: signing in and its steps.
bool isPublic(const QByteArray &method, const QString &path)
{
    static const QList<std::pair<QByteArray, QString>> open{
        {"POST", QStringLiteral("/api/admin/app/login")},
        {"POST", QStringLiteral("/api/admin/sms")},
        {"PUT", QStringLiteral("/api/admin/app/register")},
        {"POST", QStringLiteral("/api/admin/account/recover")},
        {"POST", QStringLiteral("/api/qr-login/session")},
        {"GET", QStringLiteral("/api/ping")},
    };
    for (const auto &[m, p] : open)
        if (m == method && p == path)
            return true;
    // Reading one login session carries its id in the path, so it is matched by prefix and cannot
    // stand in the list above.
    return method == "GET" && path.startsWith(QLatin1String("/api/qr-login/session/"));
}

// Only "application/json" bodies are read (with or without parameters): a web page
// of another origin can send text/plain or a form without asking first.
bool isJsonType(const QByteArray &contentType)
{
    const QByteArray type = contentType.split(';').first().trimmed().toLower();
    return type == "application/json";
}

// The port must be there and match: on port 8080, "localhost:8080" passes and a bare "localhost"
// does not.
bool hostAllowed(const QByteArray &host, quint16 port)
{
    const QByteArray p = ':' + QByteArray::number(port);
    return host == "127.0.0.1" + p || host == "localhost" + p;
}

Answer unauthorized()
{
    return Answer::json(QJsonObject{{"message", QStringLiteral("登录已过期,请重新登录")}}, 401);
}
} // namespace

// Counts distinct ids, so a record linked twice counts once; entries without an id read as 0 and
// together count as one.
qint64 linkedRecordCount(const QJsonArray &linkedRecords)
{
    QSet<qint64> ids;
    for (const QJsonValue &v : linkedRecords)
        ids.insert(v.toObject().value("id").toInteger());
    return ids.size();
}

QJsonValue areaRecords(State &state, const QString &area)
{
    for (const Registered &a : areas())
        if (a.dump && QLatin1String(a.name) == area)
            return a.dump(state);
    return QJsonValue(QJsonValue::Null);
}

Area::Area(const char *name, AreaInstaller install, AreaDump dump, AreaRestore restore)
{
    areas().push_back({name, install, dump, restore});
}

State seed()
{
    State s;
    s.merchant = QJsonObject{{"id", 1001},
                             {"name", QStringLiteral("暖阳猫舍")},
                             {"mewstead_name", QStringLiteral("暖阳猫舍")},
                             {"mewstead_short", QStringLiteral("暖阳")},
                             {"type", QStringLiteral("猫舍")},
                             {"mewstead_type", QStringLiteral("猫舍")},
                             {"city", QStringLiteral("杭州")},
                             // The shop's WeChat account, of which its card's QR code is made.
                             {"wechat", QStringLiteral("nuanyang_cat")},
                             // The breed standards' ids of 英国短毛猫, 布偶猫 and 缅因猫 (the breeding area's list).
                             {"main_breeds", QJsonArray{12, 14, 15}},
                             {"target_species", 1}};
    s.user = QJsonObject{{"id", 1},
                         {"name", QStringLiteral("林晓")},
                         {"role", "super_admin"},
                         {"canEdit", true}};
    s.token = randomToken();
    return s;
}

// The check for an empty token comes first: without it, a request with no authorization header
// would equal a token not yet made.
bool signedIn(const RecordedRequest &r, const State &state)
{
    return !state.token.isEmpty() && QString::fromUtf8(r.header("authorization")) == state.token;
}

void installRoutes(mewstead::test::LoopbackServer &server, State &state)
{
    // Set before seeding and before the installers run, since pictureUrl puts this address in
    // front of the names it is given.
    state.base = server.baseUrl();
    // A world that already holds tables, such as one read by loadWorld, is kept as it is.
    if (state.tables.isEmpty())
        seedWorld(state);
    const quint16 port = server.port();
    // Whatever the route: a name other than the loopback address is a page behind a
    // rebound name, a body that is not JSON is a page's simple request, and every
    // /api/ path but signing in wants the session's token.
    server.setGate([&state, port](const RecordedRequest &r) -> std::optional<Answer> {
        // The host is checked for each path, the checks below for paths under /api/ alone;
        // pictures and other media are thus served without a session.
        if (!hostAllowed(r.header("host"), port))
            return Answer::json(QJsonObject{{"message", QStringLiteral("unknown host")}}, 421);
        if (!r.path.startsWith(QLatin1String("/api/")))
            return std::nullopt;
        // A request without a body needs no content type.
        if (!r.body.isEmpty() && !isJsonType(r.header("content-type")))
            return Answer::json(QJsonObject{{"message", QStringLiteral("只收 application/json")}}, 415);
        if (!isPublic(r.method, r.path) && !signedIn(r, state))
            return unauthorized();
        // These hooks run after the checks, so a refused request does not set them off, and
        // neither does a path outside /api/.
        for (const auto &before : std::as_const(state.beforeEach))
            before(r);
        return std::nullopt;
    });
    server.onAny([&state](const RecordedRequest &r) { return unknownRoute(state, r); });
    server.on("GET", QStringLiteral("/api/ping"), Answer::json(QJsonObject{{"ok", true}}));
    // The program's usage events: taken and dropped (the program reads no more than the status).
    server.on("POST", QStringLiteral("/api/admin/feature-events/batch"), Answer::json(QJsonObject{{"ok", true}}));
    server.on("GET", QStringLiteral("/api/admin/merchant/info"), [&state](const RecordedRequest &) {
        return Answer::json(QJsonObject{{"code", 0}, {"data", state.merchant}});
    });
    // The installers go before the loop over the cats: the per-cat installers they add to
    // state.perCat must be there when installCatRoutes runs.
    for (const Registered &area : areas())
        area.install(server, state);
    for (const QJsonValue &cat : table(state, QStringLiteral("cats")))
        installCatRoutes(state, cat.toObject().value("id").toInteger());
    // Every write is kept: the world goes to its file once the answer is chosen.
    QObject::connect(&server, &mewstead::test::LoopbackServer::requestArrived, &server,
                     [&state](const RecordedRequest &r) {
                         // The method alone decides; the answer's status is not looked at, so a
                         // write that changed nothing saves the world too.
                         if (r.method != "GET" && r.method != "HEAD" && r.method != "OPTIONS")
                             saveWorld(state);
                     });
}

Answer unknownRoute(State &state, const RecordedRequest &r)
{
    // Paths are told apart without their method: a GET and then a POST to the same path leave one
    // entry and one printed line.
    if (!state.unserved.contains(r.path)) {
        state.unserved.append(r.path);
        if (state.printUnserved) {
            std::fprintf(stderr, "stand-in: not served yet: %s %s\n", r.method.constData(), qPrintable(r.path));
            std::fflush(stderr);
        }
    }
    // The service's answer for a path it has no route for: the status alone, no words of its own.
    return Answer::json(QJsonObject{{"code", 404}}, 404);
}

void installCatRoutes(State &state, qint64 catId)
{
    for (const auto &install : std::as_const(state.perCat))
        install(catId);
}

// ---- the world

QJsonArray &table(State &state, const QString &name)
{
    // Asking for a name not yet there adds an empty list under it. After that state.tables no
    // longer counts as empty, which installRoutes and loadWorld go by.
    return state.tables[name];
}

// With first 1000 and nothing stored, the calls give 1000, 1001 and so on. A stored value below
// first is skipped over. The "next_" prefix is what isCounter looks for when merchants change, so
// a counter kept under another name would not be carried along.
qint64 nextId(State &state, const QString &counter, qint64 first)
{
    const qint64 id = std::max(first, state.values.value(QStringLiteral("next_") + counter).toInteger(first));
    state.values.insert(QStringLiteral("next_") + counter, id + 1);
    return id;
}

// The first match wins. A record without the key reads as 0, so looking for id 0 finds such a
// record.
qsizetype indexById(const QJsonArray &list, qint64 id, const QString &key)
{
    for (qsizetype i = 0; i < list.size(); ++i)
        if (list.at(i).toObject().value(key).toInteger() == id)
            return i;
    return -1;
}

// Gives a copy: changing it does not change the register, which is what updateCat is for.
std::optional<QJsonObject> catById(State &state, qint64 id)
{
    const QJsonArray &cats = table(state, QStringLiteral("cats"));
    const qsizetype at = indexById(cats, id);
    if (at < 0)
        return std::nullopt;
    return cats.at(at).toObject();
}

namespace {
// Walks up both parents and notes the step at each arrival. If a cat's father and mother share one
// father, that grandfather gets the list [2, 2]. The depth also ends the walk should the
// register's parents form a loop.
void collectAncestors(State &state, qint64 id, int step, int depth, QHash<qint64, QList<int>> &out)
{
    if (step > depth)
        return;
    const std::optional<QJsonObject> cat = catById(state, id);
    if (!cat)
        return;
    for (const char *side : {"father_id", "mother_id"}) {
        const qint64 parent = cat->value(QLatin1String(side)).toInteger();
        if (parent <= 0)
            continue;
        // Noted before the parent is looked up, so a parent without a record of its own still
        // counts, and its line ends there.
        out[parent].append(step);
        collectAncestors(state, parent, step + 1, depth, out);
    }
}
} // namespace

QHash<qint64, QList<int>> ancestorSteps(State &state, qint64 id, int depth)
{
    QHash<qint64, QList<int>> out;
    collectAncestors(state, id, 1, depth, out);
    return out;
}

// Merges field by field: fields not named in the changes keep their values.
bool updateCat(State &state, qint64 id, const QJsonObject &changes)
{
    QJsonArray &cats = table(state, QStringLiteral("cats"));
    const qsizetype at = indexById(cats, id);
    if (at < 0)
        return false;
    QJsonObject cat = cats.at(at).toObject();
    for (auto it = changes.begin(); it != changes.end(); ++it)
        cat.insert(it.key(), it.value());
    // The array hands out copies of its objects, so the changed one has to be put back.
    cats[at] = cat;
    return true;
}

// An unknown cat still gives an object with its id, so the record that embeds it keeps the
// reference.
QJsonObject catBrief(State &state, qint64 id)
{
    const std::optional<QJsonObject> cat = catById(state, id);
    if (!cat)
        return QJsonObject{{"id", id}};
    return QJsonObject{{"id", id},
                       {"name", cat->value("name")},
                       {"variety", cat->value("variety")},
                       {"sex", cat->value("sex")},
                       {"thumb", cat->value("thumb")}};
}

QString catName(State &state, qint64 id)
{
    const std::optional<QJsonObject> cat = catById(state, id);
    return cat ? cat->value("name").toString() : QString();
}

QList<QJsonObject> weighingsOf(State &state, qint64 catId)
{
    QList<QJsonObject> list;
    for (const QJsonValue &v : table(state, QStringLiteral("weights")))
        if (v.toObject().value("cat_id").toInteger() == catId)
            list.append(v.toObject());
    // A stable sort leaves weighings of the same time in the order of the table.
    std::stable_sort(list.begin(), list.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return a.value("created_at").toInteger() < b.value("created_at").toInteger();
    });
    return list;
}

std::pair<double, qint64> latestWeight(State &state, qint64 catId)
{
    double kg = 0;
    qint64 at = 0;
    for (const QJsonValue &v : table(state, QStringLiteral("weights"))) {
        const QJsonObject w = v.toObject();
        if (w.value("cat_id").toInteger() != catId)
            continue;
        const qint64 when = w.value("created_at").toInteger();
        // With "or equal", the later row of the table wins a tie, and a weighing dated 0 is still
        // taken.
        if (when >= at) {
            at = when;
            const QJsonValue g = w.value("weight");
            // Weights are kept in grams, as a number or as text: "4200" gives 4.2.
            kg = (g.isString() ? g.toString().toDouble() : g.toDouble()) / 1000.0;
        }
    }
    return {kg, at};
}

QString pictureUrl(const State &state, const QString &name)
{
    return state.base + QStringLiteral("/standin-media/") + name + QStringLiteral(".jpg");
}

QString eventIcon(const State &state, qint64 eventId)
{
    return eventId > 0 ? pictureUrl(state, QStringLiteral("event-") + QString::number(eventId)) : QString();
}

// "videos" starts as the text "[]", unlike the two lists beside it. The reference points into a
// hash, so don't hold it while another cat's entry is added: the hash may move its entries.
QJsonObject &catMedia(State &state, qint64 id)
{
    if (!state.catMedia.contains(id))
        state.catMedia.insert(id, QJsonObject{{"photos", QJsonArray{}}, {"videos", "[]"}, {"gene_photos", QJsonArray{}}});
    return state.catMedia[id];
}

QJsonArray catPhotos(State &state, qint64 id)
{
    // An entry wins even when its list is empty. Reading makes no entry, so the cat stays on the
    // register's photos until something is written.
    if (state.catMedia.contains(id))
        return state.catMedia.value(id).value("photos").toArray();
    const std::optional<QJsonObject> cat = catById(state, id);
    if (!cat)
        return {};
    const QJsonArray photos = cat->value("photos").toArray();
    if (!photos.isEmpty())
        return photos;
    return QJsonArray{cat->value("thumb"), pictureUrl(state, QStringLiteral("p_%1_1").arg(id)),
                      pictureUrl(state, QStringLiteral("p_%1_2").arg(id))};
}

// From [a, b, c], taking b as "cover" gives [b, a, c], and as "album" leaves the list as it is; a
// new d goes to the front or the end. Any action other than "cover" counts as "album".
QJsonObject adoptPicture(State &state, qint64 id, const QString &action, const QString &url)
{
    if (!catById(state, id) || url.isEmpty())
        return {};
    QJsonArray photos;
    bool held = false;
    for (const QJsonValue &v : catPhotos(state, id)) {
        // A photo is either a bare address or an object with a "url"; both forms are compared by
        // address.
        const bool same = (v.isString() ? v.toString() : v.toObject().value("url").toString()) == url;
        held = held || same;
        if (!same || action != QLatin1String("cover"))
            photos.append(v);
    }
    if (action == QLatin1String("cover")) {
        photos.prepend(url);
        updateCat(state, id, {{"thumb", url}});
    } else if (!held) {
        photos.append(url);
    }
    // Comes after catPhotos was read: catMedia makes an entry with no photos, which would hide the
    // register's.
    catMedia(state, id).insert("photos", photos);
    // The cat is looked up again because updateCat may just have changed its thumb.
    return QJsonObject{{"thumb", catById(state, id)->value("thumb")}, {"photos", photos}};
}

const QJsonArray &sampleGoods(State &state)
{
    return table(state, QStringLiteral("goods"));
}

// ---- keeping the world

QString worldFile(const State &state)
{
    return state.dataDir.isEmpty() ? QString() : QDir(state.dataDir).absoluteFilePath(QStringLiteral("world.json"));
}

namespace {
// The world in use, as its file holds it.
QJsonObject worldDocument(State &state)
{
    QJsonObject tables;
    for (auto it = state.tables.cbegin(); it != state.tables.cend(); ++it)
        tables.insert(it.key(), it.value());
    QJsonObject media;
    // JSON keys are text, so cat ids are written as text here and turned back into numbers in
    // takeUpWorld.
    for (auto it = state.catMedia.cbegin(); it != state.catMedia.cend(); ++it)
        media.insert(QString::number(it.key()), it.value());
    QJsonObject kept;
    for (const Registered &area : areas())
        if (area.dump)
            kept.insert(QString::fromLatin1(area.name), area.dump(state));
    return QJsonObject{{"tables", tables}, {"values", state.values}, {"cat_media", media}, {"areas", kept}};
}

// Takes up a world of the file's form (the areas missing from it keep what they hold).
void takeUpWorld(State &state, const QJsonObject &doc)
{
    state.tables.clear();
    const QJsonObject tables = doc.value("tables").toObject();
    for (auto it = tables.begin(); it != tables.end(); ++it)
        state.tables.insert(it.key(), it.value().toArray());
    state.values = doc.value("values").toObject();
    state.catMedia.clear();
    const QJsonObject media = doc.value("cat_media").toObject();
    for (auto it = media.begin(); it != media.end(); ++it)
        state.catMedia.insert(it.key().toLongLong(), it.value().toObject());
    const QJsonObject kept = doc.value("areas").toObject();
    // Areas come last, so that a restore finds the tables, values and media of its own world in
    // place.
    for (const Registered &area : areas())
        if (area.restore && kept.contains(QString::fromLatin1(area.name)))
            area.restore(state, kept.value(QString::fromLatin1(area.name)));
}

// What belongs to the service rather than to one merchant: the accounts (the "auth" area),
// the merchants created, and the id counters ("next_…"), so that ids never repeat across worlds.
const QString kAccountsArea = QStringLiteral("auth");
const QString kCreatedMerchants = QStringLiteral("created_merchants");
bool isCounter(const QString &key)
{
    return key.startsWith(QLatin1String("next_"));
}
} // namespace

// The flag is set when a merchant is entered for the first time; a world without it counts as the
// sample.
bool holdsSample(const State &state)
{
    return !state.values.value(QStringLiteral("empty_merchant")).toBool();
}

// Shelves one world and takes up another in the same State. Accounts, created merchants and id
// counters are carried across; merchant, user and token are not touched here.
void enterMerchantWorld(State &state, qint64 from, qint64 to)
{
    if (from == to)
        return;
    // Made while the slots are still in place, since the areas' dumps may read them. The shared
    // parts are then taken out, so that an old copy cannot replace newer accounts or merchants on
    // return.
    QJsonObject leaving = worldDocument(state);
    QJsonObject leavingTables = leaving.value("tables").toObject();
    leavingTables.remove(kCreatedMerchants);
    leaving.insert("tables", leavingTables);
    QJsonObject leavingAreas = leaving.value("areas").toObject();
    leavingAreas.remove(kAccountsArea);
    leaving.insert("areas", leavingAreas);
    state.shelved.insert(QString::number(from), leaving);

    const QJsonArray created = state.tables.value(kCreatedMerchants);
    QJsonObject counters;
    for (auto it = state.values.constBegin(); it != state.values.constEnd(); ++it)
        if (isCounter(it.key()))
            counters.insert(it.key(), it.value());
    const std::shared_ptr<void> accounts = state.slots.value(kAccountsArea);
    QHash<QString, std::shared_ptr<void>> slots = std::exchange(state.slots, {});
    slots.remove(kAccountsArea);
    state.shelvedSlots.insert(QString::number(from), slots);

    const QString key = QString::number(to);
    // The slots kept in memory come back first, and takeUpWorld then restores the areas with a
    // saved dump over them. shelvedSlots is not written to the file, so after a restart those
    // dumps are all there is.
    state.slots = state.shelvedSlots.take(key);
    if (accounts)
        state.slots.insert(kAccountsArea, accounts);
    if (state.shelved.contains(key)) {
        takeUpWorld(state, state.shelved.value(key).toObject());
        state.shelved.remove(key);
    } else {
        // A merchant never worked in: nothing of its own yet.
        state.tables.clear();
        state.catMedia.clear();
        state.values = QJsonObject{{"empty_merchant", true}};
    }
    state.tables.insert(kCreatedMerchants, created);
    // The higher count wins: if the world being left stands at 1060 and the shelved one at 1040,
    // the counter goes on from 1060.
    for (auto it = counters.constBegin(); it != counters.constEnd(); ++it)
        state.values.insert(it.key(), std::max(it.value().toInteger(), state.values.value(it.key()).toInteger()));
}

void saveWorld(State &state)
{
    const QString path = worldFile(state);
    if (path.isEmpty())
        return;
    QJsonObject doc = worldDocument(state);
    doc.insert("version", 1);
    doc.insert("base", state.base);
    doc.insert("shelved", state.shelved);
    QDir().mkpath(state.dataDir);
    // QSaveFile writes beside the target and replaces it on commit, so an interrupted save leaves
    // the previous world whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(doc).toJson(QJsonDocument::Compact));
    file.commit();
}

bool loadWorld(State &state)
{
    const QString path = worldFile(state);
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    QJsonObject doc = QJsonDocument::fromJson(bytes).object();
    // A file that does not parse gives an empty object, whose version reads as 0, so it is turned
    // down here before the state is touched.
    if (doc.value("version").toInt() != 1)
        return false;
    // Addresses of the world name the port it ran on last time.
    const QString before = doc.value("base").toString();
    if (!before.isEmpty() && !state.base.isEmpty() && before != state.base) {
        // Replaced in the raw text, which reaches every table, area and shelved world at once:
        // with port 5001 last time and 5002 now, each stored picture address follows. This needs
        // state.base to be set before loading.
        bytes.replace(before.toUtf8(), state.base.toUtf8());
        doc = QJsonDocument::fromJson(bytes).object();
    }
    takeUpWorld(state, doc);
    state.shelved = doc.value("shelved").toObject();
    return !state.tables.isEmpty();
}

// Null leaves "data" out, while an empty list or object is still sent.
Answer ok(const QJsonValue &data)
{
    QJsonObject o{{"code", 0}};
    if (!data.isUndefined() && !data.isNull())
        o.insert("data", data);
    return Answer::json(o);
}

} // namespace standin
