#include "shared/domain/care/care_record.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/loose_json.h"
#include "shared/domain/care/record_visibility.h"
#include "shared/domain/common/json_read.h"

#include <QSet>
#include <cmath>

namespace care {

// This one text is the last entry of four of the choice lists, the value startChoice writes and
// the value validate and chosenOrCustom compare with; the uses must stay the same string.
const QString kCustomChoice = QStringLiteral("自定义");
const QString kRecordGone = QStringLiteral("这条记录打不开了 · 可能已被删除,回列表看看");
const QString kTodoNotConfirmedToast = QStringLiteral("已记录 · 待办没标上,去待办里点一下");

namespace {

std::optional<QJsonValue> decodedText(const QJsonValue &v)
{
    // A value that is not text passes unchanged, even an undefined one, so a filled result does
    // not prove that the field exists. Callers still check for an array.
    if (!v.isString())
        return v;
    const QString t = v.toString();
    if (text::trim(t).isEmpty())
        return std::nullopt;
    return jsonread::decode(t);
}

// A stored value as text; none when missing or empty. Numbers read as decimal text.
std::optional<QString> strOf(const QJsonValue &v)
{
    QString s;
    if (v.isString())
        s = v.toString();
    else if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers go through qint64 because QString::number on a double keeps six
        // significant digits: 1234567 would read "1.23457e+06".
        s = (std::floor(d) == d && std::abs(d) < 1e15) ? QString::number(qint64(d)) : QString::number(d);
    } else if (v.isBool())
        s = v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (s.isEmpty())
        return std::nullopt;
    return s;
}

// Missing and unreadable values both give 0, which lets forEdit use "at least 1" as its test for a
// stored day count.
qint64 extraInt(const QJsonObject &extra, const QString &key)
{
    const QJsonValue v = extra.value(key);
    if (v.isDouble())
        return jsonread::truncate(v.toDouble()).value_or(0);
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

// The custom text of a stored choice outside the list; the choice then reads "自定义".
void startChoice(std::optional<QString> &choice, QString &custom, const QStringList &choices)
{
    custom.clear();
    // A stored name outside the list, say 猫三联, moves to `custom` and the choice becomes 自定义. On
    // saving, chosenOrCustom turns the pair back into 猫三联. An unset choice stays unset.
    if (choice && !choices.contains(*choice))
        custom = *choice;
    if (!custom.isEmpty())
        choice = kCustomChoice;
}

QString chosenOrCustom(const std::optional<QString> &choice, const QString &custom)
{
    if (choice == kCustomChoice)
        return text::trim(custom);
    return choice.value_or(QString());
}

QJsonValue textOrNull(const std::optional<QString> &v)
{
    // An explicit null replaces the value already in the copied extra map; leaving the key out
    // would keep the old one.
    return v ? QJsonValue(*v) : QJsonValue(QJsonValue::Null);
}

} // namespace

QJsonObject asMap(const QJsonValue &v)
{
    if (v.isObject())
        return v.toObject();
    // Blank text, broken JSON and JSON that is not an object all end as an empty map, so callers
    // can look up keys without checking first.
    if (!v.isString() || text::trim(v.toString()).isEmpty())
        return {};
    const std::optional<QJsonValue> d = jsonread::decode(v.toString());
    return d && d->isObject() ? d->toObject() : QJsonObject{};
}

bool boolOf(const QJsonValue &v)
{
    if (v.isBool())
        return v.toBool();
    // Every non-zero number is true here, while text has to be exactly "true" or "1".
    if (v.isDouble())
        return v.toDouble() != 0;
    if (v.isString())
        return v.toString() == u"true" || v.toString() == u"1";
    return false;
}

QStringList mediaUrls(const QJsonValue &v)
{
    const std::optional<QJsonValue> d = decodedText(v);
    QStringList out;
    if (!d || !d->isArray())
        return out;
    // Takes both plain address strings and objects, with url before file_url. It does not ask for
    // an "http" start as recordMedia does, so an edit keeps each stored address.
    for (const QJsonValue &e : d->toArray()) {
        if (e.isString() && !e.toString().isEmpty())
            out.append(e.toString());
        else if (e.isObject()) {
            const QJsonObject o = e.toObject();
            QString url = o.value(QStringLiteral("url")).toString();
            if (url.isEmpty())
                url = o.value(QStringLiteral("file_url")).toString();
            if (!url.isEmpty())
                out.append(url);
        }
    }
    return out;
}

QList<QJsonObject> videoObjs(const QJsonValue &v)
{
    const std::optional<QJsonValue> d = decodedText(v);
    QList<QJsonObject> out;
    if (!d || !d->isArray())
        return out;
    // Objects are kept whole, so keys besides the address survive when collect sends the videos
    // back. A bare address is wrapped to give the list one form.
    for (const QJsonValue &e : d->toArray()) {
        if (e.isObject())
            out.append(e.toObject());
        else if (e.isString() && !e.toString().isEmpty())
            out.append(QJsonObject{{QStringLiteral("url"), e.toString()}});
    }
    return out;
}

// 0 stands for both missing and unreadable, which is why callers treat an id below 1 as no id.
qint64 looseInt(const QJsonValue &v)
{
    if (v.isDouble())
        return jsonread::truncate(v.toDouble()).value_or(0);
    if (v.isString()) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

std::optional<QString> pathId(const QJsonValue &v)
{
    if (v.isDouble()) {
        const double d = v.toDouble();
        // A fraction is refused, not truncated as in looseInt, so 7.5 can never address record 7.
        if (d >= 1 && d < 9e15 && std::floor(d) == d)
            return QString::number(qint64(d));
        return std::nullopt;
    }
    if (!v.isString())
        return std::nullopt;
    const QString s = v.toString();
    // Eighteen digits always fit a qint64, so the conversion below cannot overflow.
    if (s.isEmpty() || s.size() > 18)
        return std::nullopt;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 n = s.toLongLong();
    if (n < 1)
        return std::nullopt;
    // Rebuilt from the number so that one id has one spelling: "007" gives "7", while "000" was
    // refused just above.
    return QString::number(n);
}

std::optional<QString> parentScopeHint(const QStringList &boundNames, int catCount, bool parentsSee)
{
    if (boundNames.isEmpty())
        return std::nullopt;
    // The name is used only when it must belong to the single chosen cat. One named cat among
    // several gets the general wording.
    if (boundNames.size() == 1 && catCount == 1)
        return boundNames.first() + (parentsSee ? QStringLiteral("的家长也会看到") : QStringLiteral("的家长看不到这条"));
    return parentsSee ? QStringLiteral("已有家长的崽崽,家长也会看到") : QStringLiteral("已有家长的崽崽,家长看不到这条");
}

const QStringList &vaccineTypeChoices()
{
    // An entry removed from a choice list is not lost from stored records: startChoice then shows
    // it as custom text. This holds for the name, deworming type and medicine lists too.
    static const QStringList l{QStringLiteral("传染病疫苗"), QStringLiteral("狂犬疫苗"), kCustomChoice};
    return l;
}

const QStringList &vaccineNameChoices()
{
    static const QStringList l{QStringLiteral("妙三多"),     QStringLiteral("喵倍护"),       QStringLiteral("宠必威幼犬保"),
                               QStringLiteral("宠必威优免康"), QStringLiteral("宠必威乐比妥"), QStringLiteral("卫佳伍"),
                               QStringLiteral("卫佳捌"),     QStringLiteral("优乐康六联"),   QStringLiteral("百斯特五联"),
                               kCustomChoice};
    return l;
}

const QStringList &vaccineDoseChoices()
{
    static const QStringList l{QStringLiteral("第一针"), QStringLiteral("第二针"), QStringLiteral("第三针"),
                               QStringLiteral("加强针")};
    return l;
}

const QStringList &dewormTypeChoices()
{
    static const QStringList l{QStringLiteral("内驱"), QStringLiteral("外驱"), QStringLiteral("内外同驱"), kCustomChoice};
    return l;
}

const QStringList &dewormMedicineChoices()
{
    static const QStringList l{QStringLiteral("海乐妙"), QStringLiteral("大宠爱"),     QStringLiteral("拜耳内虫逃"),
                               QStringLiteral("妙巴"),   QStringLiteral("犬心保"),     QStringLiteral("海正灭虫宁"),
                               QStringLiteral("爱沃克"), kCustomChoice};
    return l;
}

const QList<std::pair<int, QString>> &remindIntervals()
{
    // These are the offered intervals, not a limit: forEdit keeps a stored day count that is not
    // listed, and its default of 21 is one of them.
    static const QList<std::pair<int, QString>> l{{14, QStringLiteral("14 天")},
                                                  {21, QStringLiteral("21 天")},
                                                  {30, QStringLiteral("30 天")},
                                                  {90, QStringLiteral("90 天")},
                                                  {365, QStringLiteral("一年")}};
    return l;
}

// The three type tests look for a word inside the name, so longer names qualify, but renaming a
// type so that the word is gone switches off its fields and checks.
bool isVaccineType(const QString &typeName) { return typeName.contains(QStringLiteral("疫苗")); }
bool isDewormType(const QString &typeName) { return typeName.contains(QStringLiteral("驱虫")); }
bool isDietType(const QString &typeName) { return typeName.contains(QStringLiteral("饮食")); }

std::optional<QString> foodError(const std::optional<FoodKind> &kind, const FoodRecordExtra &food)
{
    // `kind` only tells whether a choice was made; which rule applies comes from the food's
    // effectiveKind. An empty food is no error.
    if (!kind || food.isEmpty())
        return std::nullopt;
    if (food.effectiveKind() == FoodKind::commercial && !food.canSaveCommercial())
        return QStringLiteral("填品牌或拍包装");
    if (food.effectiveKind() == FoodKind::homemade && !food.hasFoods())
        return QStringLiteral("至少选一个肉源");
    return std::nullopt;
}

bool isFoodAutoSummary(const QString &textValue, const FoodRecordExtra &food)
{
    const QString t = text::trim(textValue);
    if (t.isEmpty())
        return false;
    // The text may have been written in another language than the present one, so it is compared
    // with the default summary and two fixed locales. One edited character makes it the user's own
    // text.
    const QList<std::optional<QLocale>> locales{
        std::nullopt, QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan),
        QLocale(QLocale::English, QLocale::UnitedStates)};
    for (const std::optional<QLocale> &l : locales)
        if (t == text::trim(food.summary(l)))
            return true;
    return false;
}

QList<qint64> reminderCatIds(const QJsonObject &todo)
{
    QList<qint64> out;
    const auto add = [&out](qint64 id) {
        if (!out.contains(id))
            out.append(id);
    };
    for (const QJsonObject &c : jsonread::mapElements(todo.value(QStringLiteral("cats"))))
        add(looseInt(c.value(QStringLiteral("id"))));
    const QString joined = todo.value(QStringLiteral("cat_ids")).toString();
    for (const QString &part : joined.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = part.trimmed().toLongLong(&ok);
        if (ok && n > 0)
            add(n);
    }
    return out;
}

std::optional<QJsonObject> todoMatch(const QList<QJsonObject> &todos, qint64 eventId, qint64 dateMs,
                                     const QList<qint64> &catIds)
{
    if (todos.isEmpty() || catIds.isEmpty())
        return std::nullopt;
    const QSet<qint64> chosen(catIds.begin(), catIds.end());
    std::optional<QJsonObject> best;
    qint64 bestDistance = 0;
    for (const QJsonObject &t : todos) {
        if (looseInt(t.value(QStringLiteral("event_id"))) != eventId)
            continue;
        const QList<qint64> cats = reminderCatIds(t);
        if (!cats.isEmpty()) {
            bool shared = false;
            for (qint64 id : cats)
                shared = shared || chosen.contains(id);
            if (!shared)
                continue;
        }
        const qint64 distance = std::abs(looseInt(t.value(QStringLiteral("event_time"))) - dateMs);
        if (!best || distance < bestDistance) {
            best = t;
            bestDistance = distance;
        }
    }
    return best;
}

QList<qint64> todoCatsLeft(const QJsonObject &todo, const QList<qint64> &recordCatIds)
{
    QSet<qint64> done(recordCatIds.begin(), recordCatIds.end());
    for (const QJsonValue &v : todo.value(QStringLiteral("completed_cat_ids")).toArray())
        done.insert(looseInt(v));
    QList<qint64> out;
    for (qint64 id : reminderCatIds(todo))
        if (!done.contains(id))
            out.append(id);
    return out;
}

QList<qint64> todoCatsToConfirm(const QJsonObject &todo, const QList<qint64> &recordCatIds)
{
    QList<qint64> out;
    for (qint64 id : reminderCatIds(todo))
        if (recordCatIds.contains(id))
            out.append(id);
    return out;
}

RecordTone recordTone(const QString &name)
{
    // The first match wins, so the order matters: a name holding both 疫苗 and 异常 gets emerald, not
    // rose.
    if (name.contains(QStringLiteral("疫苗")) || name.contains(QStringLiteral("驱虫")))
        return RecordTone::emerald;
    if (name.contains(QStringLiteral("洗")) || name.contains(QStringLiteral("美容")))
        return RecordTone::accent;
    if (name.contains(QStringLiteral("大事")))
        return RecordTone::amber;
    if (name.contains(QStringLiteral("异常")) || name.contains(QStringLiteral("就医")))
        return RecordTone::rose;
    return RecordTone::neutral;
}

namespace {
QString mediaAddress(const QJsonObject &o)
{
    QString url = o.value(QStringLiteral("url")).toString();
    if (url.isEmpty())
        url = o.value(QStringLiteral("file_url")).toString();
    return url;
}
} // namespace

QStringList recordMedia(const QJsonValue &v)
{
    const std::optional<QJsonValue> d = decodedText(v);
    QStringList out;
    if (!d || !d->isArray())
        return out;
    for (const QJsonValue &e : d->toArray()) {
        // Entries that are plain strings are skipped here, unlike in mediaUrls. The "http" test
        // also lets https through.
        const QString url = e.isObject() ? mediaAddress(e.toObject()) : QString();
        if (url.startsWith(QStringLiteral("http")))
            out.append(url);
    }
    return out;
}

QList<QJsonObject> recordVideos(const QJsonValue &v)
{
    const std::optional<QJsonValue> d = decodedText(v);
    QList<QJsonObject> out;
    if (!d || !d->isArray())
        return out;
    for (const QJsonValue &e : d->toArray())
        if (e.isObject() && mediaAddress(e.toObject()).startsWith(QStringLiteral("http")))
            out.append(e.toObject());
    return out;
}

// Collects the cats from "cats", "cat" and "cat_ids", one entry per id. The forms that can carry a
// name come first, so bare ids only add cats not met yet: cats with a nameless 3, cat 3 named 咪咪
// and cat_ids "3,7" give 3 as 咪咪 and a nameless 7.
QList<QJsonObject> recordCats(const QJsonObject &record)
{
    QList<QJsonObject> out;
    QSet<qint64> seen;
    std::optional<QJsonObject> unnamed; // a cat without a usable id
    const auto add = [&](const QJsonObject &c) {
        const qint64 id = looseInt(c.value(QStringLiteral("id")));
        // Only the first non-empty cat without an id is remembered, and it is used at the end if
        // no cat with an id turned up.
        if (id < 1) {
            if (!unnamed && !c.isEmpty())
                unnamed = QJsonObject{{QStringLiteral("name"), mapStr(c, QStringLiteral("name"))},
                                      {QStringLiteral("thumb"), mapStr(c, QStringLiteral("thumb"))}};
            return;
        }
        if (seen.contains(id)) {
            // A later form of a cat already met may know its name or picture.
            for (QJsonObject &known : out)
                if (looseInt(known.value(QStringLiteral("id"))) == id) {
                    // Fills gaps only; a name or picture already known is never replaced by a
                    // later one.
                    for (const QString &key : {QStringLiteral("name"), QStringLiteral("thumb")})
                        if (known.value(key).toString().isEmpty() && !mapStr(c, key).isEmpty())
                            known.insert(key, mapStr(c, key));
                }
            return;
        }
        seen.insert(id);
        out.append(QJsonObject{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), mapStr(c, QStringLiteral("name"))},
                               {QStringLiteral("thumb"), mapStr(c, QStringLiteral("thumb"))}});
    };
    if (const std::optional<QJsonValue> cats = decodedText(record.value(QStringLiteral("cats"))))
        for (const QJsonObject &c : jsonread::mapElements(*cats))
            add(c);
    QJsonObject cat = asMap(record.value(QStringLiteral("cat")));
    if (!cat.isEmpty() && looseInt(cat.value(QStringLiteral("id"))) < 1)
        cat.insert(QStringLiteral("id"), record.value(QStringLiteral("cat_id"))); // it stands in for the map's id
    // An absent "cat" arrives as an empty map, which `add` ignores, so no check is needed here.
    add(cat);
    const QJsonValue ids = record.value(QStringLiteral("cat_ids"));
    if (ids.isArray()) {
        for (const QJsonValue &v : ids.toArray())
            add(QJsonObject{{QStringLiteral("id"), v}});
    } else if (ids.isString()) {
        for (const QString &part : ids.toString().split(u',', Qt::SkipEmptyParts))
            add(QJsonObject{{QStringLiteral("id"), part.trimmed()}});
    } else if (ids.isDouble()) {
        add(QJsonObject{{QStringLiteral("id"), ids}});
    }
    // The record's own cat_id is the last resort, tried when the other forms gave nothing at all.
    if (out.isEmpty() && !unnamed)
        add(QJsonObject{{QStringLiteral("id"), record.value(QStringLiteral("cat_id"))}});
    if (out.isEmpty() && unnamed)
        out.append(*unnamed);
    return out;
}

QString recordCatNames(const QList<QJsonObject> &cats)
{
    QStringList names;
    for (const QJsonObject &c : cats) {
        const QString name = c.value(QStringLiteral("name")).toString();
        // Each nameless cat keeps its place as 猫咪, so the joined text still shows how many cats
        // there are.
        names.append(name.isEmpty() ? QStringLiteral("猫咪") : name);
    }
    return names.isEmpty() ? QStringLiteral("猫咪") : names.join(QStringLiteral("、"));
}

std::optional<QString> recordPriceText(const QJsonObject &record)
{
    // The loose text reader: a sum sent as a number shows its digits, never an exponent.
    const QString price = mapStr(record, QStringLiteral("price"));
    if (price.isEmpty() || price == u"0")
        return std::nullopt;
    return QStringLiteral("¥") + price;
}

QString linkedTodoToast(const QString &todoName)
{
    return QStringLiteral("已记录,并把待办「") + todoName + QStringLiteral("」标记完成");
}

QString linkedTodoToast(const QString &todoName, qsizetype done, qsizetype left)
{
    if (left <= 0)
        return linkedTodoToast(todoName);
    return QStringLiteral("已记录,待办「") + todoName + QStringLiteral("」里 ") + QString::number(done) +
           QStringLiteral(" 只标记完成,还剩 ") + QString::number(left) + QStringLiteral(" 只");
}

QString linkedTodoNote(qsizetype done, qsizetype left)
{
    if (left <= 0)
        return QStringLiteral("保存后自动把它标记完成,不用再去待办里点一次");
    return QStringLiteral("保存后把其中 ") + QString::number(done) + QStringLiteral(" 只标记完成,还剩 ") +
           QString::number(left) + QStringLiteral(" 只留在待办里");
}

// ---- the draft ----

CareRecordDraft CareRecordDraft::forNew(const QList<QJsonObject> &cats, std::optional<qint64> initialEventId,
                                        const QList<QJsonObject> &types, qint64 nowMs)
{
    CareRecordDraft d;
    d.cats = cats;
    // A requested type wins over the first of the list. With neither, eventId keeps its default,
    // and validate refuses it if that is below 1.
    if (initialEventId)
        d.eventId = *initialEventId;
    else if (!types.isEmpty())
        d.eventId = looseInt(types.first().value(QStringLiteral("id")));
    d.date = nowMs;
    // Must follow the choice of eventId, since typeName looks the name up by it.
    d.applyDefaultScopeForType(d.typeName(types));
    return d;
}

CareRecordDraft CareRecordDraft::forEdit(const QJsonObject &r, qint64 nowMs)
{
    CareRecordDraft d;
    d.isEdit = true;
    // The whole record is kept because typeName and collect later read event_name, tag, title and
    // milestone from it.
    d.record = r;
    // Every cat of the record: the edit sends them all back, so that none is dropped.
    d.cats = recordCats(r);
    d.eventId = looseInt(r.value(QStringLiteral("event_id")));
    const qint64 date = looseInt(r.value(QStringLiteral("event_date")));
    d.date = date > 0 ? date : nowMs;
    d.desc = r.value(QStringLiteral("event_desc")).toString();
    const std::optional<QString> price = strOf(r.value(QStringLiteral("price")));
    // A stored price of 0 opens as an empty field, and collect then leaves the key out.
    d.price = price && *price != u"0" ? *price : QString();
    d.extra = asMap(r.value(QStringLiteral("extra")));
    d.isPublic = boolOf(r.value(QStringLiteral("is_public")));
    d.isDetailOnly = boolOf(r.value(QStringLiteral("is_detail_only")));
    // A public record is never also marked for parents, which keeps the flags within the four
    // states of scope().
    d.parentVisible = !d.isPublic && boolOf(r.value(QStringLiteral("parent_visible")));

    // Only a real JSON true switches the reminder on; 1 or "true" does not.
    d.remindOn = d.extra.value(QStringLiteral("vaccine_remind")) == QJsonValue(true) ||
                 d.extra.value(QStringLiteral("generic_remind")) == QJsonValue(true);
    const qint64 vDays = extraInt(d.extra, QStringLiteral("vaccine_remind_days"));
    const qint64 gDays = extraInt(d.extra, QStringLiteral("generic_remind_days"));
    // The vaccine count wins, then the generic one, then 21: stored 0 and 30 give 30.
    d.remindDays = int(vDays >= 1 ? vDays : gDays >= 1 ? gDays : 21);

    d.vaccineType = strOf(d.extra.value(QStringLiteral("vaccine_type")));
    d.vaccineName = strOf(d.extra.value(QStringLiteral("vaccine_name")));
    d.vaccineTag = strOf(d.extra.value(QStringLiteral("vaccine_tag")));
    if (!d.vaccineTag)
        d.vaccineTag = strOf(r.value(QStringLiteral("tag")));
    d.dewormType = strOf(d.extra.value(QStringLiteral("deworm_type")));
    d.dewormMedicine = strOf(d.extra.value(QStringLiteral("deworm_medicine")));
    // Runs after the stored values are read, because it replaces a value outside its list with 自定义
    // and moves the text to the custom field.
    startChoice(d.vaccineType, d.customVaccineType, vaccineTypeChoices());
    startChoice(d.vaccineName, d.customVaccineName, vaccineNameChoices());
    startChoice(d.dewormType, d.customDewormType, dewormTypeChoices());
    startChoice(d.dewormMedicine, d.customDewormMedicine, dewormMedicineChoices());

    // Needs isEdit and extra, both set above. Pack pictures belong to the food and are kept out of
    // `photos`; otherwise photoLimit would count them twice and removing one from `photos` would
    // not remove it from the record.
    const std::optional<FoodRecordExtra> food = d.storedFood();
    for (const QString &url : mediaUrls(r.value(QStringLiteral("photos"))))
        if (!food || !food->pack().contains(url))
            d.photos.append(url);
    d.videos = videoObjs(r.value(QStringLiteral("videos")));
    return d;
}

QString CareRecordDraft::typeName(const QList<QJsonObject> &types) const
{
    for (const QJsonObject &t : types)
        if (looseInt(t.value(QStringLiteral("id"))) == eventId)
            return t.value(QStringLiteral("name")).toString();
    // Falls back to the name stored in the record when its type is not in the list, so an edit
    // still finds its vaccine, deworming or diet fields.
    return record.value(QStringLiteral("event_name")).toString();
}

QList<qint64> CareRecordDraft::catIds() const
{
    QList<qint64> out;
    for (const QJsonObject &c : cats)
        out.append(looseInt(c.value(QStringLiteral("id"))));
    return out;
}

std::optional<FoodRecordExtra> CareRecordDraft::storedFood() const
{
    // A new draft has no stored food, so the callers treat it as having none without asking for
    // isEdit themselves.
    if (!isEdit)
        return std::nullopt;
    return FoodRecordExtra::tryParse(extra);
}

int CareRecordDraft::packCount(const std::optional<FoodRecordExtra> &food) const
{
    // The food being edited counts if given, else the stored one. collect picks the pack by the
    // same rule, so the limit fits what is sent.
    if (food)
        return int(food->pack().size());
    const std::optional<FoodRecordExtra> stored = storedFood();
    return stored ? int(stored->pack().size()) : 0;
}

int CareRecordDraft::photoLimit(const std::optional<FoodRecordExtra> &food) const
{
    // Pack pictures and photos share nine places: a pack of 2 leaves 7, and a pack of 11 leaves 0,
    // not a negative limit.
    return std::clamp(9 - packCount(food), 0, 9);
}

int CareRecordDraft::scope() const
{
    // 0 is private, 1 adds the parents, 2 is public on the detail page only, 3 is fully public.
    // applyScope is the exact reverse, so both must change together.
    if (isPublic)
        return isDetailOnly ? 2 : 3;
    return parentVisible ? 1 : 0;
}

void CareRecordDraft::applyScope(int s)
{
    // All three flags are set on every call, so nothing of the earlier scope remains.
    isPublic = s >= 2;
    isDetailOnly = s == 2;
    parentVisible = s == 1;
}

void CareRecordDraft::pickScope(int s)
{
    applyScope(s);
    // Records that the user chose, after which applyDefaultScopeForType no longer changes the
    // scope when the type does.
    scopeTouched = true;
}

void CareRecordDraft::applyDefaultScopeForType(const QString &name)
{
    if (isEdit || scopeTouched)
        return;
    applyScope(defaultScopeForType(name));
}

std::optional<QJsonObject> CareRecordDraft::currentTodoMatch() const
{
    if (isEdit)
        return std::nullopt;
    return todoMatch(pendingTodos, eventId, date, catIds());
}

std::optional<QJsonObject> CareRecordDraft::refreshTodoMatch()
{
    const std::optional<QJsonObject> m = currentTodoMatch();
    if (m) {
        const qint64 id = looseInt(m->value(QStringLiteral("id")));
        if (matchedTodoId != id) {
            matchedTodoId = id;
            completeTodo = true;
        }
    }
    return m;
}

// Returns the first problem, cats and type before the type's own fields. The vaccine dose is not
// required.
std::optional<QString> CareRecordDraft::validate(const QString &name, const std::optional<QString> &foodCheck) const
{
    if (cats.isEmpty())
        return QStringLiteral("请选择要记录的宠物");
    if (eventId < 1)
        return QStringLiteral("请选择事件类型");
    if (isVaccineType(name)) {
        if (!vaccineType || !vaccineName)
            return QStringLiteral("请补全疫苗信息");
        // Choosing 自定义 is not enough by itself: without text, chosenOrCustom would store an empty
        // value.
        if (vaccineType == kCustomChoice && text::trim(customVaccineType).isEmpty())
            return QStringLiteral("请填写自定义疫苗类型");
        if (vaccineName == kCustomChoice && text::trim(customVaccineName).isEmpty())
            return QStringLiteral("请填写自定义疫苗名称");
    }
    if (isDewormType(name)) {
        if (!dewormType || !dewormMedicine)
            return QStringLiteral("请补全驱虫信息");
        if (dewormType == kCustomChoice && text::trim(customDewormType).isEmpty())
            return QStringLiteral("请填写自定义驱虫类型");
        if (dewormMedicine == kCustomChoice && text::trim(customDewormMedicine).isEmpty())
            return QStringLiteral("请填写自定义驱虫药品");
    }
    // The caller works out the food message beforehand, in the form foodError returns; it counts
    // only for diet types.
    if (isDietType(name) && foodCheck)
        return foodCheck;
    return std::nullopt;
}

QJsonObject CareRecordDraft::collectExtra(const QString &name, const std::optional<FoodRecordExtra> &food) const
{
    // Starts from the stored map so that keys this form does not know survive an edit. Keys of
    // another type stay as well when the type changes.
    QJsonObject out = extra;
    if (isVaccineType(name)) {
        out.insert(QStringLiteral("vaccine_type"), vaccineType ? QJsonValue(chosenOrCustom(vaccineType, customVaccineType))
                                                               : QJsonValue(QJsonValue::Null));
        out.insert(QStringLiteral("vaccine_name"), vaccineName ? QJsonValue(chosenOrCustom(vaccineName, customVaccineName))
                                                               : QJsonValue(QJsonValue::Null));
        out.insert(QStringLiteral("vaccine_tag"), textOrNull(vaccineTag));
        out.insert(QStringLiteral("vaccine_remind"), remindOn);
        out.insert(QStringLiteral("vaccine_remind_days"), remindDays);
        out.insert(QStringLiteral("need_remind"), remindOn);
    } else if (isDewormType(name)) {
        out.insert(QStringLiteral("deworm_type"), chosenOrCustom(dewormType, customDewormType));
        out.insert(QStringLiteral("deworm_medicine"), chosenOrCustom(dewormMedicine, customDewormMedicine));
        out.insert(QStringLiteral("generic_remind"), remindOn);
        out.insert(QStringLiteral("generic_remind_days"), remindDays);
    } else if (food) {
        // Asked of the member `extra`, which is not changed here, so removing keys from `out` does
        // not affect the answer.
        const bool hadFood = storedFood().has_value();
        // The old food keys go first; inserting over them would leave behind a field that the user
        // has cleared.
        for (const QString &k : FoodRecordExtra::keys())
            out.remove(k);
        // Clearing a food that was stored leaves food_v alone as a mark. A record that had no food
        // gets no key at all.
        if (food->isEmpty()) {
            if (hadFood)
                out.insert(QStringLiteral("food_v"), 2);
        } else {
            const QJsonObject keys = food->toExtra();
            for (auto it = keys.begin(); it != keys.end(); ++it)
                out.insert(it.key(), it.value());
        }
    }
    return out;
}

bool CareRecordDraft::isStaleAutoDesc(const QString &t) const
{
    const std::optional<FoodRecordExtra> stored = storedFood();
    // True when the text is still the summary made from the stored food, so collect may replace it
    // after the food changed.
    return isEdit && stored && isFoodAutoSummary(t, *stored);
}

QJsonObject CareRecordDraft::collect(const QString &name, const std::optional<FoodRecordExtra> &food,
                                     const std::optional<QJsonObject> &linkedTodo) const
{
    QJsonObject body;
    QJsonArray ids;
    for (qint64 id : catIds())
        ids.append(id);
    body.insert(QStringLiteral("cat_ids"), ids);
    body.insert(QStringLiteral("event_id"), eventId);
    body.insert(QStringLiteral("event_date"), date);
    body.insert(QStringLiteral("is_public"), isPublic);
    body.insert(QStringLiteral("is_detail_only"), isDetailOnly);
    body.insert(QStringLiteral("parent_visible"), isPublic ? false : parentVisible);

    const QString d = text::trim(desc);
    // The user's own text is sent as typed. An untouched automatic text gives way to the new
    // food's summary, or to no text if that food is empty. Without a food the description stays
    // even if it was automatic.
    if (!d.isEmpty() && (!food || !isStaleAutoDesc(d)))
        body.insert(QStringLiteral("event_desc"), d);
    else if (food && !food->isEmpty())
        body.insert(QStringLiteral("event_desc"), food->summary());

    const QString p = text::trim(price);
    if (!p.isEmpty())
        body.insert(QStringLiteral("price"), p);

    // The draft edits the tag only for vaccines; other types send the stored one back, so an edit
    // does not drop it.
    const QString tag = isVaccineType(name) ? vaccineTag.value_or(QString())
                                            : record.value(QStringLiteral("tag")).toString();
    if (!tag.isEmpty())
        body.insert(QStringLiteral("tag"), tag);
    if (isEdit) {
        // Copied straight from the stored record, since otherwise the edit would send a body
        // without them.
        for (const char *k : {"title", "milestone"}) {
            const QJsonValue v = record.value(QLatin1String(k));
            if (!v.isUndefined() && !v.isNull())
                body.insert(QLatin1String(k), v);
        }
    }

    QStringList all;
    const std::optional<FoodRecordExtra> stored = storedFood();
    // Pack pictures lead the list and repeats are dropped: pack a with photos b and a is sent as
    // a, b.
    if (food)
        all = food->pack();
    else if (stored)
        all = stored->pack();
    for (const QString &url : photos)
        if (!all.contains(url))
            all.append(url);
    if (!all.isEmpty()) {
        QJsonArray list;
        // The address goes under both names, the two that mediaUrls and recordMedia look for.
        for (const QString &url : all)
            list.append(QJsonObject{{QStringLiteral("url"), url},
                                    {QStringLiteral("file_url"), url},
                                    {QStringLiteral("file_type"), QStringLiteral("image")}});
        // Photos, videos and extra travel as JSON text inside the body, the form decodedText and
        // asMap read back. Empty ones are left out.
        body.insert(QStringLiteral("photos"), jsonread::encode(list));
    }
    if (!videos.isEmpty()) {
        QJsonArray list;
        for (const QJsonObject &v : videos)
            list.append(v);
        body.insert(QStringLiteral("videos"), jsonread::encode(list));
    }
    const QJsonObject ex = collectExtra(name, food);
    if (!ex.isEmpty())
        body.insert(QStringLiteral("extra"), jsonread::encode(ex));
    if (linkedTodo) {
        body.insert(QStringLiteral("related_type"), QStringLiteral("reminder"));
        body.insert(QStringLiteral("related_id"), looseInt(linkedTodo->value(QStringLiteral("id"))));
    }
    return body;
}

} // namespace care
