#pragma once
// Routes and the seeded world of the stand-in service.
//
// Each area of the service lives in its own file (standin_<area>.cpp) and
// registers itself with a file-scope `standin::Area`:
//
//   static standin::Area area("cats", [](LoopbackServer &server, State &state) {
//       server.on("GET", "/api/admin/cats", ...);
//   });
//
// Every area reads and writes one world, `State`: the collections that
// several areas share are lists of records by name in `tables` ("cats",
// "records", "weights", "reminders", "plans", ...; see standin_world.cpp for
// what the seed puts there), so that what one area writes another reads
// back. An area whose records are its own alone keeps them in a typed slot
// of the state (`slot<T>`) and hands the snapshot its dump and restore.
//
// The world is saved to "world.json" in the data folder after every write and
// read back at start (standin_store.cpp); without a data folder it lives in
// memory only, as in tests.

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class QColor;
class QImage;

namespace mewstead::test {
class LoopbackServer;
struct RecordedRequest;
struct Answer;
} // namespace mewstead::test

namespace standin {

struct State {
    QJsonObject merchant;
    QJsonObject user;
    // "Bearer <random>", made at start; the login hands it out.
    QString token;
    // Folder for files the stand-in keeps (uploads, the world); empty → a temporary one.
    QString dataDir;
    // The public address of this run ("http://127.0.0.1:<port>"), set by installRoutes.
    QString base;
    // The shared collections of the world, each a list of records.
    QMap<QString, QJsonArray> tables;
    // Single values of the world: id counters, settings.
    QJsonObject values;
    // The media lists of each cat ({"photos", "videos", "gene_photos"}): the
    // upload targets write them, the cat detail shows them.
    QHash<qint64, QJsonObject> catMedia;
    // Typed records of one area (its own alone), by area name.
    QHash<QString, std::shared_ptr<void>> slots;
    // Paths answered with "not served yet", in the order met (for the route walk).
    QStringList unserved;
    // Each such path is also printed on the console once (the stand-in on its own).
    bool printUnserved = false;
    // Installs the exact routes under one cat's own path ("/api/admin/cats/<id>/..."),
    // one per area that has some: for every cat at start and for each cat added later.
    QList<std::function<void(qint64 catId)>> perCat;
    // Runs before every request reaches its route (an area that mirrors the register refreshes).
    QList<std::function<void(const mewstead::test::RecordedRequest &)>> beforeEach;
    // The worlds of the merchants the session is not working in, by merchant id (as text): each
    // as the world's file holds one ("tables", "values", "cat_media", "areas").
    QJsonObject shelved;
    // The same worlds' area records as they were in memory (an area without a dump keeps its own).
    QHash<QString, QHash<QString, std::shared_ptr<void>>> shelvedSlots;
};

using AreaInstaller = void (*)(mewstead::test::LoopbackServer &server, State &state);
using AreaDump = QJsonValue (*)(State &state);
using AreaRestore = void (*)(State &state, const QJsonValue &saved);

struct Area {
    Area(const char *name, AreaInstaller install, AreaDump dump = nullptr, AreaRestore restore = nullptr);
};

// A state with the merchant, its owner and a fresh random token; the world is
// seeded by installRoutes when it holds nothing yet.
State seed();
// Fills the world's tables with the seeded sample (standin_world.cpp).
void seedWorld(State &state);
// Installs the gate, the catch-all and every registered area; seeds the world
// when it is empty.
void installRoutes(mewstead::test::LoopbackServer &server, State &state);

// ---- the world

// Each merchant has a world of its own, as at the service: the demo merchant's is the seeded
// sample, a merchant the account created starts empty (no cats, customers, records, orders,
// works, figures, no mini-program bound). The accounts, the list of created merchants and the
// id counters are the service's, shared by every merchant.
// Whether the current world is the demo merchant's sample: every seed that fills a list on
// first use (or each new day) seeds only there.
bool holdsSample(const State &state);
// Puts the current world aside as `from`'s and takes up `to`'s (an empty one the first time).
void enterMerchantWorld(State &state, qint64 from, qint64 to);

QJsonArray &table(State &state, const QString &name);
// The next free id of a counter, starting at `first`.
qint64 nextId(State &state, const QString &counter, qint64 first);
// The index of the record with this id in a list, or -1.
qsizetype indexById(const QJsonArray &list, qint64 id, const QString &key = QStringLiteral("id"));
// The cat of the register with this id, or nothing.
std::optional<QJsonObject> catById(State &state, qint64 id);
// A cat's ancestors in the register within `depth` generations: for each, the number of
// steps up of every path that reaches it (1 for a parent).
QHash<qint64, QList<int>> ancestorSteps(State &state, qint64 id, int depth);
// Changes the fields of one cat of the register (false: no such cat).
bool updateCat(State &state, qint64 id, const QJsonObject &changes);
// The short form of a cat other records embed: id, name, variety, thumb.
QJsonObject catBrief(State &state, qint64 id);
QString catName(State &state, qint64 id);
// The words of a sale card for one cat, true to the register: only a cat gone to its new
// home (category 5) "找到了新家"; one for sale waits for one; any other stays at home.
struct SaleCardWords {
    QString banner;
    QString headline;
    QString line; // when the merchant adds none
};
SaleCardWords saleCardWords(const QJsonObject &cat);
// The ids of a cat filter's key: a number, a list of numbers or numeric texts, or a text
// of ids separated by "," ("3, 5").
QList<qint64> filterIds(const QJsonValue &v);
// Whether a cat's breed is one of these ids of the breeds dictionary (any breed when
// there are none): the cat filters' "variety_type", a list or a text of ids ("3,9").
bool catOfVarieties(State &state, const QJsonObject &cat, const QJsonValue &varietyIds);
// Whether a cat wears one of these coats (any coat when none is named): the cat filters'
// "color", a list of names or a text of names separated by "," or "，".
bool catOfColors(const QJsonObject &cat, const QJsonValue &colors);
// Whether a cat's price lies within the cat filters' "price" bounds ("lowest,highest", a text
// or a list of two; any cat when there are none): an unpriced cat lies outside them.
bool catWithinPrice(const QJsonObject &cat, const QJsonValue &price);
// A cat's weighings, oldest first.
QList<QJsonObject> weighingsOf(State &state, qint64 catId);
// The newest weighing of a cat in kilograms, and when (0 when never weighed).
std::pair<double, qint64> latestWeight(State &state, qint64 catId);
// The address of the painted picture of a name ("cat-1001", "p_1001_3"...), under /standin-media/.
QString pictureUrl(const State &state, const QString &name);
// The icon of an event type (its picture on the media host), which its reminders carry too;
// empty for no type.
QString eventIcon(const State &state, qint64 eventId);
// The merchant's recent archive clips as content-library rows without ids (the make
// desk's videos): one album clip of each of the first eight cats, "days_ago" 0 to 5
// (the library dates them when it answers), "cover_key" and a relative "asset_url".
QJsonArray recentArchiveClips(State &state);
// The posts a week of the stored posting cadence (its posting days): the one figure today's
// 节奏, the account plan's "cadence_per_week" and the week's schedule ("weekly_slots") give.
// Setting another count makes the cadence post that many days (the last days rest first, the
// resting days post from Monday) and plans the days after today again.
int contentPostsPerWeek(State &state);
void setContentPostsPerWeek(State &state, int perWeek);
// The youngest litter's 满月 (`cat_display::fullMoonDay` of the birthday of the register's
// youngest kitten of a litter) and the kitten the content routes name for it: the one day the
// week's schedule, the calendar, today's important day and the radar's slot pick all give.
struct FullMoon {
    QJsonObject cat;
    QDate day;
};
std::optional<FullMoon> youngestFullMoon(State &state);
// The works that went out (a publication record), as content-library rows without ids: "source"
// "work", "project_id", "platform", "title", "cover_key", "asset_url" (relative), "duration_s",
// "cat_ids", "cat_names", "published_at", "stats".
QJsonArray publishedWorkRows(State &state);
// The works that went out, by project id: how each did as last registered ("hit", "ok",
// "flop"; empty when not said).
QHash<qint64, QString> publishedWorkGrades(State &state);
// Puts every published work into the content library (one row a work, kept when there) and
// returns the library index of `projectId`'s row (-1: none): the library and today's plan
// read it from there.
qsizetype syncPublishedWorks(State &state, qint64 projectId = 0);
// After a work's publication was registered: its row in the library, and today's slot for
// making or shooting one marked posted with it (the article area's note as the content area's works).
void recordPublication(State &state, qint64 projectId);
// The day the content library's ready items last until at the posting days of the
// cadence (from today in Beijing, one item a posting day): the one figure the
// library's summary and today's stock both answer.
QDate contentStockUntil(State &state, qint64 ready);
// The service's envelope {"code": 0}, with "data" when there is any (not for none or null).
mewstead::test::Answer ok(const QJsonValue &data = QJsonValue());
// An image encoded in a format Qt writes ("JPG", "PNG"), at a quality of 0 to 100.
QByteArray imageBytes(const QImage &image, const char *format, int quality = -1);
// A decodable JPEG of a painted cat: the same `seed` gives the same cat, `variant` another shot of it.
QByteArray pictureOf(const QString &seed, const QString &label, int variant = 0, int width = 480, int height = 480);
// The same cat on a ground of two colours, top to bottom (a retouched photo on its backdrop).
QByteArray pictureOnGround(const QString &seed, const QColor &top, const QColor &bottom, int width = 480, int height = 480);
// A retouched photo ("rt_<cat>_<job>_<kind>-<name>_<angle>", standin_retouch.cpp): the cat on a
// built-in backdrop's colours; empty for any other name.
QByteArray backdropPicture(const QString &name);
// A decodable JPEG of the cattery's premises: one of its rooms (walls, a window, a cat tree), by number.
QByteArray premisesPictureOf(int room, int width = 480, int height = 480);

// A cat's whole media wall, as its pages list it (newest first; the weighings on their days).
QJsonArray wallItems(State &state, qint64 catId);
// One item of a cat's media wall by its key, as the wall's pages list it.
std::optional<QJsonObject> wallItem(State &state, qint64 catId, const QString &key);
// A growth video's project as its routes answer it (film and covers filled in), or nothing.
std::optional<QJsonObject> growthProject(State &state, qint64 id);
// One video of a cat's album, kept as the upload queue writes it (url/file_url, name, type, cover, and
// when, `at` as Beijing's wall clock).
QJsonObject albumVideo(const QString &url, const QString &thumb, const QString &fileName, const QDateTime &at);
// The media lists of a cat, created empty on first use.
QJsonObject &catMedia(State &state, qint64 id);
// The photos a cat's detail shows: its media list once written, else the register's, else
// its cover and two shots of it.
QJsonArray catPhotos(State &state, qint64 id);
// A picture taken into a cat's album: after its photos ("album"), or as its cover and first
// photo ("cover"). The cat's "thumb" and "photos" as they now stand (empty: no such cat).
QJsonObject adoptPicture(State &state, qint64 id, const QString &action, const QString &url);
// The signed-in account as a member of the staff ("admin_id", "nickname", "phone", "avatar", "role"),
// as its own profile names it (standin_auth.cpp).
QJsonObject signedInMember(State &state);
// The goods of the shop (seeded by standin_world.cpp), which the care goods read too.
const QJsonArray &sampleGoods(State &state);
// The customers of the customer area and the shop's orders, seeded on first use (the overviews
// count them).
const QJsonArray &customerRows(State &state);
// The standard breeds the breeding area lists ("standard_name_zh", "ems_code"), which the
// analytics' count of unmatched variety entries reads too.
QJsonArray breedStandards();
const QJsonArray &shopOrders(State &state);
// The daily records among a to-do's linked records (one brief per record and cat).
qint64 linkedRecordCount(const QJsonArray &linkedRecords);
// What an area keeps of its own, as it is written to the world's file (its dump; null for an
// area without one): a read of another area's records for the assistant's answers.
QJsonValue areaRecords(State &state, const QString &area);
// The article and note works (the article area's), as the works list lists them.
QJsonArray articleWorkRows(State &state);
// A work's publication record after a registration (PUT ".../projects/<id>/publish" with
// "platform", "performance", "note"...): the latest platform and how it did, and every
// platform it went out on. Nothing when the body names no platform.
std::optional<QJsonObject> publicationAfter(const QJsonObject &published, const QJsonObject &body);

// The answer to a path no route serves, as the service answers a path it does not know: 404
// with no message, so that the program says it in its own words. The path joins
// `state.unserved` and is printed once on the console ("not served yet") when asked to.
mewstead::test::Answer unknownRoute(State &state, const mewstead::test::RecordedRequest &r);

// Runs every area's `perCat` for one cat.
void installCatRoutes(State &state, qint64 catId);

// ---- answers every area gives the same way

bool signedIn(const mewstead::test::RecordedRequest &r, const State &state);

template <typename T> T &slot(State &state, const QString &name)
{
    std::shared_ptr<void> &p = state.slots[name];
    if (!p)
        p = std::make_shared<T>();
    return *static_cast<T *>(p.get());
}

// ---- keeping the world (standin_store.cpp)

QString worldFile(const State &state);
// Reads the saved world of the data folder into `state`; false when there is none or it is unreadable.
bool loadWorld(State &state);
void saveWorld(State &state);

} // namespace standin
