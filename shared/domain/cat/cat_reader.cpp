// Reading a cat record in every form the service sends.

#include "shared/domain/cat/cat.h"

#include "shared/core/json/json_value.h"
#include "shared/core/text/text.h"
#include "shared/core/time/clock.h"
#include "shared/core/utils/calendar_date.h"
#include "shared/core/utils/image_url.h"
#include "shared/core/utils/integer_text.h"
#include "shared/core/utils/microchip.h"
#include "shared/domain/common/json_read.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// An `AppError` has its own text, so it is asked for first; any other exception gives its
// `what()`, read as UTF-8.
QString errorText(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->text();
    return QString::fromUtf8(e.what());
}

// Runs one field's rule; a failure prints the field's line and gives the fallback.
template <typename T, typename F>
T guarded(const char *line, T fallback, F &&read)
{
    // One malformed field costs that field and not the record. Fields that `readCat` reads without
    // this wrapper let their failure travel up to `Cat::fromJson`, which gives up the whole
    // record.
    try {
        return read();
    } catch (const std::exception &e) {
        jsonread::debugLine(QString::fromUtf8(line) + errorText(e));
        return fallback;
    }
}

// Blanks around the number are allowed, so " 3 " reads as 3. A text that is no integer gives none,
// which leaves the choice of fallback to each caller.
std::optional<qint64> intText(const QString &s)
{
    return integer_text::decimal(text::trim(s));
}

std::optional<double> realText(const QString &s)
{
    return jsonread::parseReal(s);
}

QJsonArray flattened(const QJsonArray &list)
{
    // The first element alone decides whether the list is nested. [[a, b], [c], d] becomes [a, b,
    // c, d], while [a, [b]] comes back unchanged and `addressOf` later finds nothing in its inner
    // array. One level is opened, no more.
    if (list.isEmpty() || !list.first().isArray())
        return list;
    QJsonArray out;
    for (const QJsonValue &e : list) {
        if (e.isArray()) {
            for (const QJsonValue &inner : e.toArray())
                out.append(inner);
        } else {
            out.append(e);
        }
    }
    return out;
}

// Where the elements of an address list come from.
struct ListSource {
    // Empty `items` can mean a value that holds no list or a text that could not be decoded.
    // `decodeFailed` tells the two apart, so that callers report the second only; `error` is meant
    // to be read when it is set.
    QJsonArray items;
    bool decodeFailed = false;
    QString error;
};

// `flattenDecoded` governs lists that arrive as JSON text; a list that arrives as an array is
// flattened whatever the flag says. A value that is neither array nor text gives an empty source
// and is no failure.
ListSource sourceOf(const QJsonValue &v, bool flattenDecoded)
{
    ListSource s;
    if (v.isArray()) {
        s.items = flattened(v.toArray());
    } else if (v.isString()) {
        const auto decoded = jsonread::decode(v.toString(), &s.error);
        if (!decoded)
            s.decodeFailed = true;
        else if (decoded->isArray())
            s.items = flattenDecoded ? flattened(decoded->toArray()) : decoded->toArray();
    }
    return s;
}

// The first present of the keys; it must be text.
std::optional<QString> firstText(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const auto t = jsonread::text(o, QLatin1String(key)))
            return t;
    }
    return std::nullopt;
}

// An element's address: a text itself, an object its "url"/"file_url"/"preview";
// nothing for other kinds.
std::optional<QString> addressOf(const QJsonValue &e)
{
    if (e.isString())
        return e.toString();
    // An object without any of these keys gives an empty text and not none, so callers have to
    // filter empty addresses as well as missing ones.
    if (e.isObject())
        return firstText(e.toObject(), {"url", "file_url", "preview"}).value_or(QString());
    return std::nullopt;
}

QStringList photosFrom(const ListSource &source)
{
    QStringList out;
    for (const QJsonValue &e : source.items) {
        const auto address = addressOf(e);
        // Placeholder pictures are dropped here because `_parseThumbWithPhotos` takes the first
        // photo as the cat's thumb without testing it again.
        if (address && !PetImage::isPlaceholder(*address))
            out << *address;
    }
    return out;
}

// Unlike `photosFrom`, this keeps placeholder addresses and drops only empty ones. Order and
// duplicates stay as sent.
QStringList documentsFrom(const QJsonArray &items)
{
    QStringList out;
    for (const QJsonValue &e : items) {
        const auto address = addressOf(e);
        if (address && !address->isEmpty())
            out << *address;
    }
    return out;
}

QMap<QString, QString> livePhotosFrom(const ListSource &source)
{
    QMap<QString, QString> out;
    for (const QJsonValue &e : source.items) {
        if (!e.isObject())
            continue;
        const QJsonObject o = e.toObject();
        const auto url = jsonread::text(o, QStringLiteral("url"));
        const QJsonValue live = o.value(QStringLiteral("is_live_photo"));
        const auto video = jsonread::text(o, QStringLiteral("live_video_url"));
        // The map goes from the still picture's address to its video. The flag has to be a true
        // boolean, so 1 does not count, and when two elements share an address the later one
        // replaces the earlier. A photo addressed by "file_url" alone gets no entry.
        if (url && live.isBool() && live.toBool() && video && !video->isEmpty())
            out.insert(*url, *video);
    }
    return out;
}

// A set `error` means the text could not be decoded; a value that merely holds no list leaves it
// unset with no items. `_parseTagIds` and `_parseTagNames` each build their own source from the
// same "tags" value, so a bad text is reported once by each.
struct TagSource {
    QJsonArray items;
    std::optional<QString> error;
};

TagSource tagSourceOf(const QJsonValue &v)
{
    TagSource s;
    if (v.isArray()) {
        s.items = v.toArray();
    } else if (v.isString()) {
        QString error;
        const auto decoded = jsonread::decode(v.toString(), &error);
        if (!decoded)
            s.error = error;
        else if (decoded->isArray())
            s.items = decoded->toArray();
    }
    return s;
}

// The code of an enumerated field: an integer, or a text holding one; `fallback` otherwise.
qint64 enumCode(const QJsonValue &v, qint64 fallback)
{
    // A number with a fraction is not rounded to a code but gives `fallback`, in contrast to
    // `Cat::_parseIntSafely`, which truncates.
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isString())
        return intText(v.toString()).value_or(fallback);
    return fallback;
}

std::optional<QDateTime> epochMsTime(qint64 ms)
{
    return jsonread::localFromEpochMs(ms);
}

} // namespace

// ---- scalar rules ----

qint64 Cat::_parseIntSafely(const QJsonValue &v, qint64 fallback)
{
    // Integers are taken before the general number case, so large ones do not pass through a
    // double. A fraction is cut off (2.7 gives 2), and booleans, null, lists and objects give the
    // fallback.
    if (json::isInteger(v))
        return v.toInteger();
    if (v.isString())
        return intText(v.toString()).value_or(fallback);
    if (v.isDouble())
        return jsonread::truncate(v.toDouble()).value_or(fallback);
    return fallback;
}

std::optional<qint64> Cat::_parseIntOrNull(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return std::nullopt;
    if (v.isDouble())
        return jsonread::integerOf(v);
    return intText(json::textForm(v));
}

// A missing value counts as on, but a present one has to be 1 or true: 0 and 2 are off, the text
// "1" is on, and a text that is no integer is off because an empty optional never equals 1. Kinds
// not tested here, such as an object, also count as on.
bool Cat::_parseBoolFromInt(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return true;
    if (v.isBool())
        return v.toBool();
    if (json::isInteger(v))
        return v.toInteger() == 1;
    if (v.isString())
        return intText(v.toString()) == 1;
    return true;
}

std::optional<QString> Cat::_parseId(const QJsonValue &v)
{
    // A numeric 0 stands for no link to another cat. The test covers numbers only; a text is
    // passed on without it.
    if (json::isAbsent(v) || (v.isDouble() && v.toDouble() == 0))
        return std::nullopt;
    return json::textForm(v);
}

// A missing sex and one that does not read both give male, the second through the fallback code 1.
// A code that reads but is neither 1 nor 2 gives `none`.
CatGender Cat::_parseGender(const QJsonValue &v)
{
    if (json::isAbsent(v))
        return CatGender::male;
    switch (enumCode(v, 1)) {
    case 1:
        return CatGender::male;
    case 2:
        return CatGender::female;
    default:
        return CatGender::none;
    }
}

CatBlood Cat::_parseBlood(const QJsonValue &v)
{
    switch (enumCode(v, 0)) {
    case 1:
        return CatBlood::a;
    case 2:
        return CatBlood::b;
    case 3:
        return CatBlood::ab;
    default:
        return CatBlood::none;
    }
}

CatCategory Cat::_parseCategory(const QJsonValue &v)
{
    const qint64 code = enumCode(v, 0);
    // The cast relies on the enum's values being the codes themselves, so the range test must move
    // with the enum. 0, 6 or an unreadable value falls back to `growing`.
    if (code >= 1 && code <= 5)
        return CatCategory(code);
    return CatCategory::growing;
}

// This follows the flag rule, so an absent value means for sale. `readCat` passes "is_show" both
// here and to `isShow`, so the two fields change together.
SaleStatus Cat::_parseSaleStatus(const QJsonValue &v)
{
    return _parseBoolFromInt(v) ? SaleStatus::forSale : SaleStatus::notForSale;
}

// `readCat` passes the "category" value here, so breeding is derived from the category codes 2 and
// 3 and has no key of its own.
bool Cat::_parseIsForBreeding(const QJsonValue &v)
{
    const qint64 code = _parseIntSafely(v, 0);
    return code == 2 || code == 3;
}

std::optional<double> Cat::_parseWeight(const QJsonValue &v)
{
    return jsonread::lenientReal(v);
}

std::optional<double> Cat::_parsePrice(const QJsonValue &v)
{
    return _parseWeight(v);
}

namespace {
// A stored text is kept character for character ("4200.00" keeps its zeros), while a number is put
// into text form. `_parseSalePrice` reads the same "price" key as a number.
std::optional<QString> priceText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return json::textForm(v);
    return std::nullopt;
}
} // namespace

bool Cat::_parseSterilization(const QJsonObject &json)
{
    QJsonValue v = json.value(QStringLiteral("is_neutered"));
    // The second key is looked at only when "is_neutered" is absent; a present false or 0 is an
    // answer and ends the search.
    if (json::isAbsent(v))
        v = json.value(QStringLiteral("sterilization"));
    if (v.isBool())
        return v.toBool();
    if (json::isInteger(v))
        return v.toInteger() == 1;
    if (v.isString()) {
        // The text is compared without trimming: "TRUE" and "1" count, " 1" does not.
        const QString s = v.toString();
        return s == QLatin1String("1") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    }
    return false;
}

// ---- dates ----

std::optional<QDate> Cat::_parseBirthDate(const QJsonObject &json)
{
    const QJsonValue b = json.value(QStringLiteral("birthday"));
    // An integer settles the matter alone: 0 or a negative value means no birthday, and
    // "birth_date" is not consulted. A blank text below ends the search in the same way.
    if (json::isInteger(b))
        return b.toInteger() > 0 ? CalendarDate::decode(b.toInteger()) : std::nullopt;
    if (b.isString()) {
        if (text::trim(b.toString()).isEmpty())
            return std::nullopt;
        return CalendarDate::decodeLoose(b);
    }
    // This is reached only when "birthday" is neither an integer nor a text, for example when it
    // is missing. The time of day in the parsed value is dropped and the date kept.
    const auto fallback = jsonread::text(json, QStringLiteral("birth_date"));
    if (!fallback)
        return std::nullopt;
    const auto t = jsonread::parseIsoDateTime(*fallback);
    return t ? std::optional<QDate>(t->date()) : std::nullopt;
}

std::optional<int> Cat::_parseBirthMinutes(const QJsonValue &v)
{
    std::optional<qint64> m;
    if (v.isDouble())
        m = jsonread::integerOf(v);
    else
        m = intText(json::textOrEmpty(v));
    // The value is a minute of the day, from 0 (midnight) to 1439 (23 × 60 + 59). As 0 is a real
    // time, an unknown one has to be none; 1440 and negative values give none too.
    if (m && *m >= 0 && *m <= 1439)
        return int(*m);
    return std::nullopt;
}

std::optional<QDateTime> Cat::_parseDeceasedAt(const QJsonValue &v)
{
    const auto fromInteger = [](qint64 n) -> std::optional<QDateTime> {
        if (n < 1)
            return std::nullopt;
        // A value below ten thousand million is taken as seconds, a larger one as milliseconds:
        // 1700000000 becomes 1700000000000, and 1700000000000 stays. The limit leaves seconds
        // valid into the year 2286, while milliseconds below it fall in the first months of 1970.
        return epochMsTime(n < 10'000'000'000 ? n * 1000 : n);
    };
    if (json::isInteger(v))
        return fromInteger(v.toInteger());
    if (v.isString()) {
        const QString s = text::trim(v.toString());
        if (s.isEmpty())
            return std::nullopt;
        // A text holding a positive integer follows the same seconds or milliseconds rule.
        // Anything else, "0" included, goes on to the ISO parser.
        if (const auto n = integer_text::decimal(s); n && *n >= 1)
            return fromInteger(*n);
        return jsonread::parseIsoDateTime(s);
    }
    return std::nullopt;
}

namespace {
// The value is read as milliseconds without the seconds rule of `_parseDeceasedAt`. Zero, a
// negative number and an unreadable text all mean no sale date.
std::optional<QDateTime> saleDateOf(const QJsonValue &v)
{
    std::optional<qint64> ms;
    if (json::isInteger(v))
        ms = v.toInteger();
    else if (v.isString())
        ms = intText(v.toString());
    if (!ms || *ms <= 0)
        return std::nullopt;
    return epochMsTime(*ms);
}
} // namespace

// ---- lists ----

std::optional<QStringList> Cat::_parseTitles(const QJsonObject &json)
{
    // Callers can tell three cases apart: none when the key is missing or null, an empty list when
    // it is present without usable titles, and the titles otherwise.
    if (!json.contains(QStringLiteral("titles")))
        return std::nullopt;
    QJsonValue v = json.value(QStringLiteral("titles"));
    if (v.isNull())
        return std::nullopt;
    if (v.isString()) {
        const QString raw = v.toString();
        if (text::trim(raw).isEmpty())
            return QStringList{};
        const auto decoded = jsonread::decode(raw);
        if (!decoded) {
            // A text that is not JSON is split at commas of either width, middle dots and blanks,
            // with a run of them counting as one separator: "A, B·C" gives A, B and C. A title
            // containing a blank is therefore split as well.
            static const QRegularExpression separators = text::jsRegex(QStringLiteral("[,，·\\s]+"));
            QStringList out;
            for (const QString &part : text::trim(raw).split(separators)) {
                const QString t = text::trim(part);
                if (!t.isEmpty())
                    out << t;
            }
            return out;
        }
        // A text that decodes to something other than a list gives no titles; it is not handed to
        // the splitting above.
        if (!decoded->isArray())
            return QStringList{};
        v = *decoded;
    }
    if (!v.isArray())
        return QStringList{};
    QStringList out;
    for (const QJsonValue &e : v.toArray()) {
        // Elements need not be texts: a number is put into its text form, while null and blank
        // elements are dropped.
        const QString t = e.isNull() ? QString() : text::trim(json::textForm(e));
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QStringList Cat::_parsePhotos(const QJsonValue &v)
{
    // `readCat` does not call this method but takes the same steps itself through `sourceOf` and
    // `photosFrom`, so a change to the rules belongs in those helpers, or in both places.
    const ListSource source = sourceOf(v, true);
    if (source.decodeFailed) {
        jsonread::debugLine(QStringLiteral("❌ JSON解析失败: ") + source.error);
        return {};
    }
    return photosFrom(source);
}

QStringList Cat::_parseGenePhotos(const QJsonValue &v)
{
    // With `false`, a nested list inside a JSON text is not opened, and `documentsFrom` then skips
    // its inner arrays.
    const ListSource source = sourceOf(v, false);
    if (source.decodeFailed) {
        jsonread::debugLine(QStringLiteral("❌ 基因照片列表JSON解码失败: ") + source.error);
        return {};
    }
    return documentsFrom(source.items);
}

namespace {
QStringList pedigreeCertsOf(const QJsonValue &v)
{
    // Neither form is flattened here, unlike the gene photos, where a direct array is. Inner
    // arrays carry no address and are skipped.
    if (v.isArray())
        return documentsFrom(v.toArray());
    if (!v.isString())
        return {};
    QString error;
    const auto decoded = jsonread::decode(v.toString(), &error);
    if (!decoded) {
        jsonread::debugLine(QStringLiteral("❌ 血统证书JSON解析失败: ") + error);
        return {};
    }
    return decoded->isArray() ? documentsFrom(decoded->toArray()) : QStringList{};
}
} // namespace

QList<QJsonObject> Cat::_parseVideos(const QJsonValue &v)
{
    QJsonArray items;
    if (v.isArray()) {
        items = flattened(v.toArray());
    } else if (v.isString() && !v.toString().isEmpty()) {
        QString error;
        const auto decoded = jsonread::decode(v.toString(), &error);
        if (!decoded) {
            jsonread::debugLine(QStringLiteral("❌ 视频列表JSON解码失败: ") + error);
            return {};
        }
        // `toArray` gives an empty list when the text decoded to something else, so that case ends
        // with no videos and no debug line. Nested lists are opened only in the direct array form
        // above.
        items = decoded->toArray();
    }
    QList<QJsonObject> out;
    for (const QJsonValue &e : items) {
        std::optional<QString> url;
        std::optional<QString> poster;
        if (e.isObject()) {
            const QJsonObject o = e.toObject();
            url = firstText(o, {"url", "file_url", "preview"});
            poster = firstText(o, {"thumb_url", "thumbUrl", "thumbnail"});
        } else if (e.isString()) {
            url = e.toString();
        } else {
            continue;
        }
        if (!url || text::trim(*url).isEmpty())
            continue;
        // Only absolute web addresses are kept. The test is case-sensitive and runs on the
        // untrimmed text, so an address with a leading blank is dropped.
        if (!url->startsWith(QLatin1String("http://")) && !url->startsWith(QLatin1String("https://")))
            continue;
        // Each video is rebuilt with just these two keys, whichever of the alternative keys it
        // came with. Later code can rely on both being present, with an empty "thumb_url" when no
        // poster was sent.
        out << QJsonObject{{QStringLiteral("url"), *url}, {QStringLiteral("thumb_url"), poster.value_or(QString())}};
    }
    return out;
}

QMap<QString, QString> Cat::_parseLivePhotoVideos(const QJsonValue &v)
{
    return livePhotosFrom(sourceOf(v, true));
}

QString Cat::_parseThumbWithPhotos(const QJsonObject &json, const QStringList &photos)
{
    const auto thumb = jsonread::text(json, QStringLiteral("thumb"));
    // The order is the record's own thumb, then the first real photo, then an icon chosen by sex.
    // The dereference below needs `isPlaceholder` to hold for an absent text, as no other test
    // guards it.
    if (!PetImage::isPlaceholder(thumb))
        return *thumb;
    if (!photos.isEmpty())
        return photos.first();
    return placeholderIcon(_parseGender(json.value(QStringLiteral("sex"))));
}

QString Cat::_parseCoverImageWithThumb(const QJsonObject &json, const QString &thumb)
{
    // Any text is taken as it stands, with no placeholder test; the thumb steps in only when the
    // value is missing or of another kind.
    const QJsonValue cover = json.value(QStringLiteral("cover_image"));
    return cover.isString() ? cover.toString() : thumb;
}

QList<qint64> Cat::_parseTagIds(const QJsonValue &v)
{
    const TagSource source = tagSourceOf(v);
    if (source.error) {
        jsonread::debugLine(QStringLiteral("⚠️ 解析标签ID失败: ") + *source.error);
        return {};
    }
    QList<qint64> out;
    for (const QJsonValue &e : source.items) {
        // An element that is not an object turns into an empty one here, so it has no id and is
        // skipped without failing the list.
        const QJsonValue id = e.toObject().value(QStringLiteral("id"));
        if (json::isInteger(id))
            out << id.toInteger();
        else if (id.isString()) {
            if (const auto n = intText(id.toString()))
                out << *n;
        }
    }
    return out;
}

// Ids and names are filtered separately: a tag with a name but no readable id appears here and not
// in `_parseTagIds`. The two lists must not be paired by index.
QStringList Cat::_parseTagNames(const QJsonValue &v)
{
    const TagSource source = tagSourceOf(v);
    if (source.error) {
        jsonread::debugLine(QStringLiteral("⚠️ 解析标签名称失败: ") + *source.error);
        return {};
    }
    QStringList out;
    for (const QJsonValue &e : source.items) {
        const QJsonValue name = e.toObject().value(QStringLiteral("name"));
        if (json::isAbsent(name))
            continue;
        const QString t = json::textForm(name);
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

// ---- prices ----

std::optional<double> Cat::_parseSalePrice(const QJsonObject &json)
{
    const std::optional<double> price = _parsePrice(json.value(QStringLiteral("price")));
    std::optional<double> sold;
    const QJsonValue s = json.value(QStringLiteral("sold_price"));
    if (s.isDouble()) {
        sold = s.toDouble();
    } else if (s.isString()) {
        // Separators and currency marks are stripped before reading, so "¥12,800元" becomes
        // "12800".
        static const QRegularExpression noise = text::jsRegex(QStringLiteral("[,，\\s¥￥元]"));
        QString cleaned = s.toString();
        cleaned.remove(noise);
        sold = realText(cleaned);
        // The failure leaves the method even when "price" reads well; `guarded` in `readCat` then
        // turns the whole sale price into none.
        if (!sold)
            throw AppError(QStringLiteral("FormatException: Invalid double ") + cleaned);
    }
    // The sold price wins only for a sold cat and only above zero. With price 5000 and sold price
    // 4200, a sold cat gives 4200 and any other 5000; a sold price of 0 gives 5000. Without a
    // price, the sold price is returned whatever the category.
    if (_parseCategory(json.value(QStringLiteral("category"))) == CatCategory::sold && sold && *sold > 0)
        return sold;
    return price ? price : sold;
}

// ---- nested records ----

std::shared_ptr<const Cat> Cat::_parseParentCat(const QJsonValue &value)
{
    if (json::isAbsent(value))
        return nullptr;
    QJsonValue v = value;
    if (v.isString()) {
        QString error;
        const auto decoded = jsonread::decode(v.toString(), &error);
        if (!decoded) {
            jsonread::debugLine(QStringLiteral("❌ 解析父母JSON字符串失败: ") + error);
            return nullptr;
        }
        // A decoded null and a decoded text "null" both mean no parent, so they return quietly
        // without a debug line.
        if (decoded->isNull() || (decoded->isString() && decoded->toString() == QLatin1String("null")))
            return nullptr;
        v = *decoded;
    }
    if (!v.isObject())
        return nullptr;
    try {
        const QJsonObject o = v.toObject();
        // The constructor needs two times and none are read from the parent's map, so both get the
        // current time and say nothing about the parent's record.
        const QDateTime now = Clock::instance().now();
        auto parent = std::make_shared<Cat>(jsonread::textFormOrNone(o.value(QStringLiteral("id"))).value_or(QString()),
                                            jsonread::text(o, QStringLiteral("name")).value_or(QString()), now, now);
        const QJsonValue sex = o.value(QStringLiteral("sex"));
        // Only the integer 2 makes a female; a missing value or one of another kind gives male.
        parent->gender = (json::isInteger(sex) && sex.toInteger() == 2) ? CatGender::female : CatGender::male;
        parent->thumb = jsonread::text(o, QStringLiteral("thumb"));
        parent->registeredName = jsonread::textFormOrNone(o.value(QStringLiteral("registered_name")));
        parent->color = jsonread::textFormOrNone(o.value(QStringLiteral("color")));
        // The thumb doubles as the parent's only photo. The parent's own father and mother are not
        // read, so building a parent never goes deeper than one generation, even if the pedigree
        // data runs in a circle.
        if (parent->thumb)
            parent->photos = QStringList{*parent->thumb};
        return parent;
    } catch (const std::exception &e) {
        jsonread::debugLine(QStringLiteral("❌ 创建父母Cat对象失败: ") + errorText(e));
        return nullptr;
    }
}

std::optional<CatLevel> Cat::_parseLevel(const QJsonValue &v)
{
    // A bare text is taken as the level's name and is not decoded as JSON. It gets the id "0", and
    // the text serves as description too.
    if (v.isString()) {
        CatLevel l;
        l.id = QStringLiteral("0");
        l.name = v.toString();
        l.description = v.toString();
        return l;
    }
    if (!v.isObject())
        return std::nullopt;
    try {
        return CatLevel::fromJson(v.toObject());
    } catch (const std::exception &) {
        // A malformed level object ends here as none without a debug line, so the `guarded` line
        // in `readCat` does not show for it.
        return std::nullopt;
    }
}

std::optional<QString> Cat::_parseMicrochipNo(const QJsonValue &v)
{
    // A chip number sent as a JSON number is not accepted, and a blank text counts as no chip.
    if (!v.isString())
        return std::nullopt;
    const QString t = text::trim(v.toString());
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// ---- the record ----

namespace {

// The order of some steps matters: photos come before the thumb, the thumb before the cover, and
// the time of death before the status, as each is built from the one before.
Cat readCat(const QJsonObject &json)
{
    const auto at = [&json](const char *key) { return json.value(QLatin1String(key)); };
    // Fields read through `strict` stand outside `guarded`, so a value of the wrong kind in one of
    // them fails the whole record and not just the field.
    const auto strict = [&json](const char *key) { return jsonread::text(json, QLatin1String(key)); };
    const QDateTime now = Clock::instance().now();

    Cat c(json::textForm(at("id")), strict("name").value_or(QString()), now, now);
    c.variety = strict("variety");
    c.varietyType = Cat::_parseIntSafely(at("variety_type"), 0);
    c.gender = Cat::_parseGender(at("sex"));
    c.birthday = Cat::_parseBirthDate(json);
    c.birthMinutes = Cat::_parseBirthMinutes(at("birth_minutes"));
    c.color = strict("color");
    c.registeredName = strict("registered_name");
    c.titles = Cat::_parseTitles(json);
    c.blood = Cat::_parseBlood(at("blood"));
    // The raw number is kept beside the enum because `_parseBlood` folds unknown codes together: 7
    // gives `CatBlood::none` there but stays 7 here.
    c.bloodCode = Cat::_parseIntSafely(at("blood"), 0);

    // One decoding of "photos" serves the photo list and the live-photo map.
    const ListSource photoSource = sourceOf(at("photos"), true);
    if (photoSource.decodeFailed)
        jsonread::debugLine(QStringLiteral("❌ JSON解析失败: ") + photoSource.error);
    // After a failed decode the source has no items, so the photo list and the live-photo map are
    // both empty and the thumb cannot come from a photo.
    c.photos = photosFrom(photoSource);
    c.livePhotoVideos = livePhotosFrom(photoSource);

    c.videos = Cat::_parseVideos(at("videos"));
    c.genePhotos = Cat::_parseGenePhotos(at("gene_photos"));
    const QString thumb = Cat::_parseThumbWithPhotos(json, c.photos);
    c.thumb = thumb;
    c.coverImage = Cat::_parseCoverImageWithThumb(json, thumb);
    c.deceasedAt = Cat::_parseDeceasedAt(at("deceased_at"));
    // The status has no key of its own. A time of death that does not read leaves the cat active,
    // even when a reason is present.
    c.status = c.deceasedAt ? CatStatus::deceased : CatStatus::active;
    c.level = guarded("❌ level字段解析失败: ", std::optional<CatLevel>(), [&] { return Cat::_parseLevel(at("level")); });
    c.isNeutered = guarded("❌ isNeutered字段解析失败: ", false, [&] { return Cat::_parseSterilization(json); });
    c.fatherId = guarded("❌ fatherId字段解析失败: ", std::optional<QString>(), [&] { return Cat::_parseId(at("father_id")); });
    c.motherId = guarded("❌ motherId字段解析失败: ", std::optional<QString>(), [&] { return Cat::_parseId(at("mother_id")); });
    using Parent = std::shared_ptr<const Cat>;
    c.father = guarded("❌ father对象字段解析失败: ", Parent(), [&] { return Cat::_parseParentCat(at("father")); });
    c.mother = guarded("❌ mother对象字段解析失败: ", Parent(), [&] { return Cat::_parseParentCat(at("mother")); });
    c.visualFather =
        guarded("❌ visualFather对象字段解析失败: ", Parent(), [&] { return Cat::_parseParentCat(at("visual_father")); });
    c.weight = guarded("❌ weight字段解析失败: ", std::optional<double>(), [&] { return Cat::_parseWeight(at("weight")); });
    c.description = guarded("❌ description字段解析失败: ", std::optional<QString>(), [&]() -> std::optional<QString> {
        const QJsonValue v = at("introduce");
        return v.isString() ? std::optional<QString>(v.toString()) : std::nullopt;
    });
    c.tags = guarded("❌ tags字段解析失败: ", QStringList(), [&] { return Cat::_parseTagNames(at("tags")); });
    c.tagIds = guarded("❌ tagIds字段解析失败: ", QList<qint64>(), [&] { return Cat::_parseTagIds(at("tags")); });
    c.tag = Cat::_parseIntSafely(at("tag"), 0);
    c.category = guarded("❌ category字段解析失败: ", CatCategory::growing, [&] { return Cat::_parseCategory(at("category")); });
    c.saleStatus =
        guarded("❌ saleStatus字段解析失败: ", SaleStatus::notForSale, [&] { return Cat::_parseSaleStatus(at("is_show")); });
    c.salePrice = guarded("❌ salePrice字段解析失败: ", std::optional<double>(), [&] { return Cat::_parseSalePrice(json); });
    c.saleDate = saleDateOf(at("sold_at"));
    c.buyerProvince = strict("buyer_province");
    c.buyerCity = strict("buyer_city");
    c.isForBreeding =
        guarded("❌ isForBreeding字段解析失败: ", false, [&] { return Cat::_parseIsForBreeding(at("category")); });
    c.price = guarded("❌ price字段解析失败: ", std::optional<QString>(), [&] { return priceText(at("price")); });
    c.basePrice = guarded("❌ basePrice字段解析失败: ", std::optional<QString>(), [&] { return priceText(at("base_price")); });
    c.sort = guarded("❌ sort字段解析失败: ", qint64(999), [&] { return Cat::_parseIntSafely(at("sort"), 999); });

    // The switches default to on in both ways they can go wrong: a missing key gives true by the
    // flag rule, and a failing read gives the `true` fallback.
    const auto flag = [&](const char *line, const char *key) {
        return guarded(line, true, [&] { return Cat::_parseBoolFromInt(at(key)); });
    };
    c.isShow = flag("❌ isShow字段解析失败: ", "is_show");
    c.isShowPrice = flag("❌ isShowPrice字段解析失败: ", "is_show_price");
    c.isShowVaccination = flag("❌ isShowVaccination字段解析失败: ", "is_show_vaccination");
    c.isShowEvent = flag("❌ isShowEvent字段解析失败: ", "is_show_event");
    c.isShowDetail = flag("❌ isShowDetail字段解析失败: ", "is_show_detail");
    c.isShowWeight = flag("❌ isShowWeight字段解析失败: ", "is_show_weight");
    c.isShowPedigree = flag("❌ isShowPedigree字段解析失败: ", "is_show_pedigree");
    c.isShowAge = flag("❌ isShowAge字段解析失败: ", "is_show_age");
    c.isShowRetouchNote = Cat::_parseBoolFromInt(at("is_show_retouch_note"));
    c.pedigreeCertPhotos = guarded("❌ pedigreeCertPhotos字段解析失败: ", QStringList(),
                                   [&] { return pedigreeCertsOf(at("pedigree_cert_url")); });
    c.isSelf = flag("❌ isSelf字段解析失败: ", "is_self");
    c.dataSource = Cat::_parseIntSafely(at("data_source"), 0);
    c.sourceCatId = Cat::_parseId(at("source_cat_id"));
    c.sourceMerchantId = Cat::_parseId(at("source_merchant_id"));
    c.isEditable = Cat::_parseBoolFromInt(at("is_editable"));
    c.externalMewsteadName = strict("external_mewstead_name");
    c.externalMewsteadInfo = strict("external_mewstead_info");
    c.catNo = strict("cat_no");
    c.deceasedReason = strict("deceased_reason");
    c.userName = strict("user_name");
    c.caretakerId = jsonread::truncated(json, QStringLiteral("caretaker_id"));
    if (const auto name = strict("caretaker_name")) {
        const QString t = text::trim(*name);
        // A blank name leaves the field at its default, so views need not test for blanks.
        if (!t.isEmpty())
            c.caretakerName = t;
    }
    c.lastProductionDate = CalendarDate::decode(Cat::_parseIntOrNull(at("last_production_date")));
    c.microchipNo = Cat::_parseMicrochipNo(at("microchip_no"));
    c.microchipAt = CalendarDate::decodeLoose(at("microchip_at"));
    c.microchipHistory = MicrochipHistoryEntry::listFrom(at("microchip_history"));
    // "tag" is read twice: here as a text id, and above into `tag` as an integer that falls back
    // to 0. A value that is no number can thus survive here while `tag` is 0.
    c.levelId = guarded("❌ levelId字段解析失败: ", std::optional<QString>(),
                        [&] { return jsonread::textFormOrNone(at("tag")); });
    return c;
}

} // namespace

Cat Cat::fromJson(const QJsonObject &json)
{
    // This stands ahead of the `try`, so the record is observed even when reading it then fails.
    MicrochipSupport::observe(json);
    try {
        return readCat(json);
    } catch (const std::exception &e) {
        jsonread::debugLine(QStringLiteral("Error in Cat.fromJson for cat ") + json::textForm(json.value(QStringLiteral("id")))
                            + QStringLiteral(": ") + errorText(e));
        jsonread::debugLine(QStringLiteral("Problematic JSON: ") + json::textForm(json));
        // The same exception goes on to the caller with its type intact, so the caller has to
        // decide whether one bad record is skipped or ends a whole list.
        throw;
    }
}
