// The seeded world of the stand-in: one merchant's herd of 60 cats and what
// hangs on them. Thirteen founders and two cats bought in without registered
// parents; thirteen litters, each of a male and a female of the same breed
// born well before it, whose kittens carry their parents' ids (the second
// generation's mothers are founders' daughters). A breeding plan for every
// litter, three pregnancies under way and two planned pairings; estrus cycles
// of the active dams with their mating logs; stud deals of the studs; wishes
// for cats on sale and their sale cards; care records (vaccines, deworming, food, check-ups) and
// weighings for every cat; reminders of the coming care with their cats; the
// shop's goods; every cat's album (three photos and a clip) in its media lists.
// Dates are counted back from the day the world is seeded, and
// every id is a real one of the world.
//
// Tables ("cats", "litters", "plans", "cycles", "deals", "wishes", "records",
// "weights", "reminders", "goods", "cat_goods", "outputs") are read and written
// by the areas; the treatment desk's rooms, recipes and courses are its own slot.

#include "tools/standin/standin_routes.h"
#include "tools/standin/media/standin_video.h"

#include "shared/core/utils/calendar_date.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QJsonDocument>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <optional>
#include <utility>

namespace standin {

namespace {

// Builds a complete, repeatable cattery in the state's tables and paints the pictures that go with
// it. Seeding runs as a chain: the herd and its litters come first, then breeding, care,
// reminders, sale cards and albums look up those cats by id, name or category and hang their own
// rows on them. Dates are offsets from one "today", and variety comes from arithmetic on ids and
// indexes instead of chance, so list order and starting ids matter. The painting code stands apart
// from the tables: it turns a seed text or a room number into JPEG bytes using shapes alone.
qint64 dayMs(const QDate &d)
{
    // The result is dereferenced directly, so the date has to be one that encode accepts.
    return *CalendarDate::encode(d);
}

// One breed with its price and weight basis. Cats carry only the variety's text, so later steps
// find the breed again by comparing that text.
struct Breed {
    const char *variety;
    QStringList colors;
    int priceYuan;
    int adultGrams;
};

// Founders and kittens refer to breeds by position in this list, so a new breed belongs at the
// end; inserting one earlier would change the breed of existing founders.
const QList<Breed> &breeds()
{
    static const QList<Breed> list{
        {"英国短毛猫", {QStringLiteral("蓝色"), QStringLiteral("蓝白"), QStringLiteral("金渐层"), QStringLiteral("银渐层")}, 3800, 4600},
        {"布偶猫", {QStringLiteral("海豹双色"), QStringLiteral("蓝色手套"), QStringLiteral("海豹重点色"), QStringLiteral("蓝色双色")}, 8800, 5200},
        {"缅因猫", {QStringLiteral("棕虎斑"), QStringLiteral("银虎斑"), QStringLiteral("黑色"), QStringLiteral("红虎斑")}, 6800, 6600},
    };
    return list;
}

struct Founder {
    const char *name;
    int sex; // 1 male, 2 female
    int breed;
    // Index into the breed's colours; catRecord wraps it round.
    int color;
    int monthsOld;
    // Decides which extra fields catRecord adds: 1 gets an asking price, and 2, 3 and 4 get a
    // microchip number.
    int category;
};

// The names of the kittens, in the order the litters are born into the register.
const QStringList &kittenNames()
{
    // Read strictly in order, one name for each kitten. The litters use 45 of the 50 names, so
    // adding more than five kittens needs more names. Each piece of the literal ends in a space,
    // because adjacent literals are joined and two names would otherwise run together.
    static const QStringList names = QStringLiteral(
        "团子 可乐 布丁 芝麻 年糕 糯米 橘子 汤圆 炭炭 豆包 雪糕 可可 阿福 麻薯 芋圆 板栗 抹茶 奶盖 花卷 馒头 "
        "包子 饭团 寿司 布朗 曲奇 松饼 蛋挞 泡芙 棉花 糖豆 星星 太阳 彩虹 玛瑙 水晶 银杏 枫叶 梅子 桃桃 杏仁 "
        "椰子 芒果 柚子 柠檬 樱桃 葡萄 蜜桃 年年 有余 小葵")
                                         .split(u' ');
    return names;
}

// Parents are given by name and resolved when the litter is seeded, so both must already be in the
// register by then. An empty mother means that the secondGeneration map supplies her.
struct Litter {
    QString father; // names of cats born before the litter
    QString mother;
    int monthsAgo;
    int kittens;
};

// Weight in grams at an age in days. It grows in a straight line from 110 g at birth to the full
// weight at 330 days and then stays there. For an adult figure of 4600 a male ends at about 5290
// and a female at about 4140; the male at 165 days is halfway, at about 2700.
int ageGrams(int adult, int days, int sex)
{
    const double full = sex == 1 ? adult * 1.15 : adult * 0.9;
    if (days >= 365)
        return int(full);
    return int(110 + (full - 110) * std::min(1.0, days / 330.0));
}

// Builds the fields that founders, bought-in cats and kittens have in common; parents, tags and
// sale data are added by the caller. The breed must be a valid index, while the colour may be any
// non-negative number.
QJsonObject catRecord(State &state, qint64 id, const QString &name, int sex, int breed, int color, const QDate &born, int category)
{
    const Breed &b = breeds().at(breed);
    // The number drops the base of 1000 and pads to three digits, so 1001 becomes NY-001. Cats
    // whose id is divisible by 3 go to caretaker 2, the others to caretaker 1.
    QJsonObject cat{{"id", id},
                    {"name", name},
                    {"variety", QString::fromUtf8(b.variety)},
                    {"color", b.colors.at(color % b.colors.size())},
                    {"cat_no", QStringLiteral("NY-%1").arg(id - 1000, 3, 10, QLatin1Char('0'))},
                    {"sex", sex},
                    {"category", category},
                    {"birthday", dayMs(born)},
                    {"data_source", 0},
                    {"thumb", pictureUrl(state, QStringLiteral("cat-") + QString::number(id))},
                    {"caretaker_id", id % 3 == 0 ? 2 : 1}};
    // Only category 1 carries an asking price, kept as text with two decimals. The id spreads it
    // over four steps of 400: for a base of 3800, id 1030 leaves remainder 2 and costs 4600.00.
    if (category == 1)
        cat.insert("price", QString(QString::number(b.priceYuan + (id % 4) * 400) + QStringLiteral(".00")));
    // The id times 7, padded to six digits, makes the numbers differ from cat to cat: 1001 ends in
    // 007007.
    if (category == 2 || category == 3 || category == 4)
        cat.insert("microchip_no", QStringLiteral("900123000%1").arg(id * 7, 6, 10, QLatin1Char('0')));
    return cat;
}

// Fills the cats and litters tables, on which the later seeding steps build. Cats are added from
// founders to youngest kittens, so parents are found by name when their litter's turn comes, and
// the table is reversed only at the end.
void seedHerd(State &state, const QDate &today)
{
    QJsonArray &cats = table(state, QStringLiteral("cats"));
    // Holds a copy of each cat by name for the parent lookups. A repeated name would overwrite the
    // earlier cat here, so names must be unique across founders and kittens.
    QHash<QString, QJsonObject> byName;
    qint64 id = 1001;
    const auto add = [&](QJsonObject cat) {
        byName.insert(cat.value("name").toString(), cat);
        cats.append(cat);
    };
    // The order fixes the ids: 墨砚 becomes 1001, 乌龙 1002 and 云朵 1006. The care and reminder steps
    // name these ids as plain numbers, so new founders can't be put in front of them.
    const QList<Founder> founders{
        {"墨砚", 1, 0, 0, 62, 2}, {"乌龙", 1, 0, 1, 46, 2}, {"拿铁", 1, 1, 0, 52, 2}, {"摩卡", 1, 1, 1, 40, 2},
        {"琥珀", 1, 2, 0, 58, 2}, {"云朵", 2, 0, 0, 60, 2}, {"奶糖", 2, 0, 2, 48, 2}, {"茉莉", 2, 0, 3, 42, 2},
        {"珍珠", 2, 1, 2, 54, 2}, {"露珠", 2, 1, 3, 44, 2}, {"桂花", 2, 1, 0, 84, 4}, {"翡翠", 2, 2, 1, 50, 2},
        {"月亮", 2, 2, 2, 38, 2},
    };
    for (const Founder &f : founders) {
        // The id moves the birthday back by 0 to 16 days, so cats of round ages don't share one
        // day of the month. For 1001 the remainder by 17 is 15, giving 15 days.
        const QDate born = today.addMonths(-f.monthsOld).addDays(-int(id % 17));
        QJsonObject cat = catRecord(state, id, QString::fromUtf8(f.name), f.sex, f.breed, f.color, born, f.category);
        cat.insert("tag", id % 3 == 0 ? 2 : 3);
        add(cat);
        ++id;
    }
    // Bought in, with papers of another cattery: no parents in this register.
    QJsonObject lizi = catRecord(state, id, QStringLiteral("栗子"), 1, 0, 1, today.addMonths(-30), 3);
    ++id;
    lizi.insert("data_source", 1);
    add(lizi);
    QJsonObject xiaoman = catRecord(state, id, QStringLiteral("小满"), 2, 1, 1, today.addMonths(-18), 3);
    ++id;
    xiaoman.insert("data_source", 1);
    add(xiaoman);

    // Oldest first, so that a later litter may have a mother born in an earlier one.
    const QList<Litter> litters{
        {QStringLiteral("拿铁"), QStringLiteral("桂花"), 30, 3}, {QStringLiteral("墨砚"), QStringLiteral("云朵"), 26, 4},
        {QStringLiteral("拿铁"), QStringLiteral("珍珠"), 22, 3}, {QStringLiteral("琥珀"), QStringLiteral("翡翠"), 20, 4},
        {QStringLiteral("乌龙"), QStringLiteral("奶糖"), 14, 3}, {QStringLiteral("摩卡"), QStringLiteral("露珠"), 10, 4},
        {QStringLiteral("摩卡"), QString(), 8, 3},                {QStringLiteral("墨砚"), QStringLiteral("茉莉"), 7, 3},
        {QStringLiteral("琥珀"), QString(), 5, 4},                {QStringLiteral("琥珀"), QStringLiteral("月亮"), 4, 4},
        {QStringLiteral("乌龙"), QString(), 3, 3},                {QStringLiteral("乌龙"), QStringLiteral("云朵"), 2, 4},
        {QStringLiteral("拿铁"), QStringLiteral("露珠"), 1, 3},
    };
    // The daughters kept as dams, by the litter of their mother's birth: "" above picks them.
    const QStringList keptDams{QStringLiteral("可乐"), QStringLiteral("年糕"), QStringLiteral("雪糕")};
    // Keys are zero-based positions in the litters list, not litter ids. Litter 6 gets 可乐 from
    // litter 0, litter 8 gets 雪糕 from litter 3 and litter 10 gets 年糕 from litter 1, each paired
    // with a male of her own breed. Moving a litter or changing a kitten count means working these
    // out again.
    const QHash<int, QString> secondGeneration{{6, QStringLiteral("可乐")}, {8, QStringLiteral("雪糕")}, {10, QStringLiteral("年糕")}};
    // Used together with the reference to the cats table, so table must keep earlier references
    // valid when it creates another one.
    QJsonArray &litterTable = table(state, QStringLiteral("litters"));
    // Runs on across all litters and is not reset for each one, so a kitten's name depends on how
    // many were born before it.
    int name = 0;
    qint64 litterId = 1;
    for (int l = 0; l < litters.size(); ++l) {
        const Litter &lit = litters.at(l);
        const QJsonObject father = byName.value(lit.father);
        const QString motherName = lit.mother.isEmpty() ? secondGeneration.value(l) : lit.mother;
        const QJsonObject mother = byName.value(motherName);
        // The minus binds before the remainder, so the shift is between -10 and 0 days and can
        // only make the litter older. For l = 3 it is -15 % 11 = -4, four days earlier.
        const QDate born = today.addMonths(-lit.monthsAgo).addDays(-(l * 5) % 11);
        // Kittens take their mother's breed, found by matching her variety text; it stays 0 if
        // nothing matches.
        int motherBreed = 0;
        for (int b = 0; b < breeds().size(); ++b)
            if (QString::fromUtf8(breeds().at(b).variety) == mother.value("variety").toString())
                motherBreed = b;
        QJsonArray kittens;
        for (int k = 0; k < lit.kittens; ++k) {
            const QString kitten = kittenNames().at(name++);
            const int sex = (l + k) % 2 ? 2 : 1;
            const int days = int(born.daysTo(today));
            // Kept dams are category 2 whatever their age. Over 365 days a kitten is 5, except the
            // first of the second litter, which is 3. From 181 to 365 days odd positions are 5 and
            // even ones 1; from 76 to 180 each third is 0 and the others 1; younger ones stay 0.
            int category = 0;
            if (keptDams.contains(kitten))
                category = 2;
            else if (days > 365)
                category = k == 0 && l == 1 ? 3 : 5;
            else if (days > 180)
                category = k % 2 ? 5 : 1;
            else if (days > 75)
                category = k % 3 == 0 ? 0 : 1;
            // Kept dams are made female whatever the alternation says. It matters for 年糕: l = 1
            // and k = 1 add up to an even number, which would make her male, and she is the mother
            // of a later litter.
            QJsonObject cat = catRecord(state, id, kitten, keptDams.contains(kitten) ? 2 : sex, motherBreed,
                                        k + l, born, category);
            ++id;
            // Only kittens born here get parent and litter ids; founders and bought-in cats go
            // without these keys.
            cat.insert("father_id", father.value("id"));
            cat.insert("mother_id", mother.value("id"));
            cat.insert("litter_id", litterId);
            if (category == 5) {
                // Category 5 is given only to kittens older than 180 days, and the latest sale day
                // is 100 + 3 * 9 = 127 days after birth, so a sale can't fall in the future.
                const QDate sold = born.addDays(100 + k * 9);
                cat.insert("sold_at", dayMs(sold));
                cat.insert("sold_price", QString(QString::number(breeds().at(motherBreed).priceYuan + k * 300) + QStringLiteral(".00")));
                cat.insert("buyer_province", QStringLiteral("浙江省"));
                cat.insert("buyer_city", k % 2 ? QStringLiteral("宁波市") : QStringLiteral("杭州市"));
            }
            kittens.append(cat.value("id"));
            add(cat);
        }
        // Litters stay in birth order, oldest first, unlike the cats. The reminders rely on this
        // when they take the last two as the youngest.
        litterTable.append(QJsonObject{{"id", litterId++},
                                       {"father_id", father.value("id")},
                                       {"mother_id", mother.value("id")},
                                       {"born", dayMs(born)},
                                       {"cat_ids", kittens}});
    }
    // The register lists the newest first.
    QJsonArray newestFirst;
    for (qsizetype i = cats.size() - 1; i >= 0; --i)
        newestFirst.append(cats.at(i));
    // Assigning through the reference replaces the table itself. Steps that walk the cats from
    // here on meet the youngest first, which also decides which cats the wishes pick.
    cats = newestFirst;
    // The first free id: 60 cats from 1001 leave 1061.
    state.values.insert("next_cat", id);
}

// The part that finished, current and planned breedings have in common; callers add the dates and
// kittens that suit the status. Both parents must already be in the register, since their briefs
// are embedded here.
QJsonObject planOf(State &state, qint64 id, qint64 father, qint64 mother, int status)
{
    QJsonObject p{{"id", id},
                  {"status", status},
                  {"father", catBrief(state, father)},
                  {"mother", catBrief(state, mother)},
                  {"father_id", father},
                  {"mother_id", mother},
                  {"expected_production_days", 65},
                  {"is_show", 1}};
    return p;
}

// Needs the cats and litters in place. Plans come before cycles because a cycle's status depends
// on whether its dam has a pregnancy under way.
void seedBreeding(State &state, const QDate &today)
{
    QJsonArray &plans = table(state, QStringLiteral("plans"));
    qint64 id = 501;
    for (const QJsonValue &v : table(state, QStringLiteral("litters"))) {
        const QJsonObject l = v.toObject();
        const QDate born = *CalendarDate::decode(l.value("born").toInteger());
        // Litters born more than 500 days ago get status 3 and later ones 2, leaving 0 and 1 to
        // the pairings below.
        QJsonObject p = planOf(state, id++, l.value("father_id").toInteger(), l.value("mother_id").toInteger(),
                               born.daysTo(today) > 500 ? 3 : 2);
        // Gestations of 62 to 66 days, as a dam's litters differ.
        const int gestation = 62 + int(l.value("id").toInteger() * 3 % 5);
        // Litter 4 gives 12 % 5 = 2 and so a gestation of 64 days: mated 64 days before the birth,
        // and planned two days before that.
        p.insert("plane_breeding_date", dayMs(born.addDays(-gestation - 2)));
        p.insert("actual_breeding_date", dayMs(born.addDays(-gestation)));
        p.insert("actual_production_date", dayMs(born));
        p.insert("production_count", l.value("cat_ids").toArray().size());
        QJsonArray kittens;
        for (const QJsonValue &k : l.value("cat_ids").toArray())
            kittens.append(catBrief(state, k.toInteger()));
        p.insert("cats", kittens);
        p.insert("litter_id", l.value("id"));
        plans.append(p);
    }
    // Finds an id by name with a walk through the register, giving 0 when no cat has the name. The
    // names used below must therefore match the herd's exactly.
    const auto idOf = [&state](const QString &name) {
        for (const QJsonValue &v : table(state, QStringLiteral("cats")))
            if (v.toObject().value("name").toString() == name)
                return v.toObject().value("id").toInteger();
        return qint64(0);
    };
    struct Pairing {
        QString father, mother;
        int status;
        // The sign follows the status: 58 with status 1 lies 58 days back, and -10 with status 0
        // is ten days ahead.
        int matedDaysAgo; // planned: days until the planned date, negative
        QString note;
    };
    const QList<Pairing> pairings{
        {QStringLiteral("拿铁"), QStringLiteral("珍珠"), 1, 58, QStringLiteral("期待一窝海豹双色")},
        {QStringLiteral("墨砚"), QStringLiteral("奶糖"), 1, 40, QString()},
        {QStringLiteral("琥珀"), QStringLiteral("雪糕"), 1, 12, QStringLiteral("雪糕第二胎")},
        {QStringLiteral("乌龙"), QStringLiteral("茉莉"), 0, -10, QString()},
        {QStringLiteral("摩卡"), QStringLiteral("小满"), 0, -30, QStringLiteral("等小满满两岁")},
    };
    for (const Pairing &pr : pairings) {
        QJsonObject p = planOf(state, id++, idOf(pr.father), idOf(pr.mother), pr.status);
        if (pr.status == 1) {
            p.insert("plane_breeding_date", dayMs(today.addDays(-pr.matedDaysAgo - 2)));
            p.insert("actual_breeding_date", dayMs(today.addDays(-pr.matedDaysAgo)));
        } else {
            // Subtracting a negative count moves forward, so -30 becomes a date thirty days from
            // now. No actual breeding date is set for these.
            p.insert("plane_breeding_date", dayMs(today.addDays(-pr.matedDaysAgo)));
        }
        if (!pr.note.isEmpty())
            p.insert("descendant", pr.note);
        // Each pairing goes in front of the one before, so open plans stand ahead of the finished
        // ones and the last pairing in the list comes first.
        plans.prepend(p);
    }
    state.values.insert("next_plan", id);

    // Estrus cycles of the active dams: two open now, the others ended with a result.
    QJsonArray &cycles = table(state, QStringLiteral("cycles"));
    // One estrus cycle told in days before today. An empty sire means that no mating is logged.
    struct Cycle {
        QString dam;
        int startedDaysAgo;
        int endedDaysAgo; // < 0: still open
        int result;       // 1 mated, 2 not, 0 none
        QString sire;
    };
    const QList<Cycle> list{
        {QStringLiteral("云朵"), 3, -1, 0, QString()},     {QStringLiteral("月亮"), 1, -1, 0, QString()},
        {QStringLiteral("奶糖"), 46, 39, 1, QStringLiteral("墨砚")}, {QStringLiteral("茉莉"), 20, 14, 2, QString()},
        {QStringLiteral("翡翠"), 33, 27, 2, QString()},    {QStringLiteral("雪糕"), 18, 11, 1, QStringLiteral("琥珀")},
    };
    // A cycle that ended in a pregnancy now under way (a plan of the dam mated, not yet born) has
    // turned into it: 已转孕期.
    const auto pregnantNow = [&plans](qint64 dam) {
        // Looks in the plans already filled above; status 1 is given only to the pregnancies under
        // way.
        for (const QJsonValue &v : plans)
            if (v.toObject().value("mother_id").toInteger() == dam && v.toObject().value("status").toInt() == 1)
                return true;
        return false;
    };
    qint64 cycleId = 41;
    for (const Cycle &c : list) {
        const qint64 dam = idOf(c.dam);
        // Open cycles are 1. An ended one is 2 if the dam was mated and is pregnant now, as with
        // 奶糖 and 雪糕, and otherwise 3, as with 茉莉, whose result is 2.
        const int status = c.endedDaysAgo < 0 ? 1 : c.result == 1 && pregnantNow(dam) ? 2 : 3;
        QJsonObject o{{"id", cycleId++},
                      {"mother_id", dam},
                      {"mother_name", c.dam},
                      {"status", status},
                      {"start_date", dayMs(today.addDays(-c.startedDaysAgo))}};
        if (c.endedDaysAgo >= 0)
            o.insert("end_date", dayMs(today.addDays(-c.endedDaysAgo)));
        // With no result the key is left out instead of being stored as 0.
        if (c.result)
            o.insert("result_type", c.result);
        // Two matings are logged, on the second and third day after the start: a cycle begun 46
        // days ago has them 44 and 43 days ago. Without a sire the array stays empty but is still
        // stored.
        QJsonArray logs;
        if (!c.sire.isEmpty())
            for (int d = 1; d <= 2; ++d)
                logs.append(QJsonObject{{"record_date", dayMs(today.addDays(-c.startedDaysAgo + d + 1))},
                                        {"father_id", idOf(c.sire)},
                                        {"father_name", c.sire}});
        o.insert("mating_logs", logs);
        cycles.append(o);
    }
    state.values.insert("next_cycle", cycleId);

    // Stud deals of the studs with other catteries' queens, one in each state.
    QJsonArray &deals = table(state, QStringLiteral("deals"));
    // The studs, queens and statuses are parallel lists read by one index, so all three need the
    // same length; a new deal takes an entry in each.
    const QStringList studs{QStringLiteral("墨砚"), QStringLiteral("拿铁"), QStringLiteral("琥珀"), QStringLiteral("乌龙"),
                            QStringLiteral("摩卡"), QStringLiteral("墨砚")};
    const QStringList queens{QStringLiteral("咪咪"), QStringLiteral("豆豆"), QStringLiteral("雪球"), QStringLiteral("可颂"),
                             QStringLiteral("小鱼"), QStringLiteral("阿花")};
    const QList<int> statuses{1, 2, 3, 4, 5, 9};
    for (int i = 0; i < statuses.size(); ++i) {
        // Type and price follow the index: every third deal has type 3 and a null price, and the
        // second costs 1500.00. From status 2 upwards, 9 included, two matings are counted.
        QJsonObject d{{"id", 81 + i},
                      {"status", statuses.at(i)},
                      {"transaction_type", 1 + i % 3},
                      {"price", i % 3 == 2 ? QJsonValue() : QJsonValue(QString::number(1200 + i * 300) + QStringLiteral(".00"))},
                      {"created_at", dayMs(today.addDays(-3 - i * 12))},
                      {"stud_cat_id", idOf(studs.at(i))},
                      {"stud_cat_name", studs.at(i)},
                      {"external_dam_name", queens.at(i)},
                      {"mating_count", statuses.at(i) >= 2 ? 2 : 0}};
        // Halving the odd indexes 1, 3 and 5 gives 0, 1 and 2, one client for each of them.
        if (i % 2)
            d.insert("external_client_name", QStringList{QStringLiteral("王女士"), QStringLiteral("赵先生"), QStringLiteral("孙小姐")}.at(i / 2));
        if (i == 2) {
            d.insert("link_status", "linked");
            d.insert("counterpart_mewstead_name", QStringLiteral("云栖猫舍"));
        }
        deals.append(d);
    }
    state.values.insert("next_deal", 81 + statuses.size());

    // Buyers' wishes: those followed up name cats still for sale at their asking price; the one
    // closed (已成交) names a cat sold, at the price it was sold for.
    QJsonArray &wishes = table(state, QStringLiteral("wishes"));
    const QStringList buyers{QStringLiteral("李先生"), QStringLiteral("周小姐"), QStringLiteral("陈女士"), QStringLiteral("吴先生")};
    const QList<int> wishStatuses{0, 1, 2, 0};
    // Two pools in register order, youngest first: cats with an asking price, and cats of category
    // 5 that have a sale price on record.
    QList<QJsonObject> forSale, sold;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        if (cat.value("category").toInt() == 1)
            forSale << cat;
        else if (cat.value("category").toInt() == 5 && !cat.value("sold_price").toString().isEmpty())
            sold << cat;
    }
    for (int w = 0; w < buyers.size(); ++w) {
        const int status = wishStatuses.at(w);
        QList<QJsonObject> &pool = status == 2 ? sold : forSale;
        if (pool.isEmpty())
            continue;
        // Taking the cat out of its pool keeps two wishes from naming the same one. The pool is
        // held by reference for that reason; with an empty pool the wish is left out and its id
        // stays unused.
        const QJsonObject cat = pool.takeFirst();
        const QString price = status == 2 ? cat.value("sold_price").toString() : cat.value("price").toString();
        // A copy of the cat's details at this moment, stored below as compact JSON text, so later
        // changes to the cat leave the wish as it was.
        const QJsonObject snapshot{{"name", cat.value("name")},
                                   {"variety", cat.value("variety")},
                                   {"cat_no", cat.value("cat_no")},
                                   {"price", price}};
        QJsonObject o{{"id", 61 + w},
                      {"status", status},
                      {"cat_id", cat.value("id")},
                      {"contact_name", buyers.at(w)},
                      {"contact_phone", QStringLiteral("1370000%1").arg(2000 + w * 37)},
                      {"ref_cat_snapshot", QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact))},
                      {"created_at", dayMs(today.addDays(-w * 4 - 1))}};
        if (w == 0) {
            o.insert("contact_vx", "li_cat_2024");
            o.insert("note", QStringLiteral("想要性格亲人的,可以等"));
        }
        wishes.append(o);
    }
}

// Care records hold their extra details as JSON text, not as a nested object.
QString extraText(const QJsonObject &extra)
{
    return QString::fromUtf8(QJsonDocument(extra).toJson(QJsonDocument::Compact));
}

// Writes care records and weighings cat by cat, then adds a few special cases by hand for the
// first two founders and the youngest litter. The day offsets are derived from ids, so the dates
// spread out but are the same for each seeding on a given day.
void seedCare(State &state, const QDate &today)
{
    QJsonArray &records = table(state, QStringLiteral("records"));
    QJsonArray &weights = table(state, QStringLiteral("weights"));
    qint64 recordId = 20001;
    qint64 weightId = 300001;
    const QStringList admins{QStringLiteral("林晓"), QStringLiteral("阿梅")};
    const auto record = [&](const QJsonObject &cat, int eventId, const QString &eventName, const QDate &on,
                            const QString &desc, const QJsonObject &extra) {
        const qint64 catId = cat.value("id").toInteger();
        // The cat is stored both as a single object and as a one-element list. The creation time
        // is ten o'clock on the day of the event, as hours in milliseconds added to the day's
        // start, and the admin alternates with the parity of the id.
        QJsonObject r{{"id", recordId++},
                      {"cat_ids", QJsonArray{catId}},
                      {"cats", QJsonArray{QJsonObject{{"id", catId}, {"name", cat.value("name")}, {"thumb", cat.value("thumb")}}}},
                      {"cat", QJsonObject{{"id", catId}, {"name", cat.value("name")}, {"thumb", cat.value("thumb")}}},
                      {"event_id", eventId},
                      {"event_name", eventName},
                      {"event_date", dayMs(on)},
                      {"created_at", dayMs(on) + 10 * 3'600'000LL},
                      {"event_desc", desc},
                      {"admin_name", admins.at(int(catId % 2))},
                      {"is_public", 1},
                      {"photos", QString::fromUtf8(QJsonDocument(QJsonArray{QJsonObject{
                                     {"url", pictureUrl(state, QStringLiteral("r_%1_%2").arg(catId).arg(recordId))},
                                     {"file_url", pictureUrl(state, QStringLiteral("r_%1_%2").arg(catId).arg(recordId))},
                                     {"file_type", "image"}}}).toJson(QJsonDocument::Compact))}};
        // Records without details have no extra key at all.
        if (!extra.isEmpty())
            r.insert("extra", extraText(extra));
        records.append(r);
    };
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        const QDate born = *CalendarDate::decode(cat.value("birthday").toInteger());
        const int days = int(born.daysTo(today));
        const qint64 id = cat.value("id").toInteger();
        const int category = cat.value("category").toInt();
        // Vaccines at 8 and 12 weeks and once a year after.
        for (int week : {8, 12})
            if (days > week * 7 && (category != 5 || week == 8))
                record(cat, 1, QStringLiteral("疫苗"), born.addDays(week * 7),
                       week == 8 ? QStringLiteral("第一针,精神很好") : QStringLiteral("第二针,无不良反应"),
                       QJsonObject{{"vaccine_name", QStringLiteral("猫三联")}, {"vaccine_type", "core"}});
        // The booster lies 20 to 219 days back, and the age limit of 400 days keeps it well after
        // the first two injections. For id 1001 the remainder is 1, so it was 21 days ago.
        if (days > 400 && category != 5)
            record(cat, 1, QStringLiteral("疫苗"), today.addDays(-(id % 200) - 20), QStringLiteral("年度加强针"),
                   QJsonObject{{"vaccine_name", QStringLiteral("猫三联")}, {"vaccine_type", "core"}});
        // The dose lies 3 to 42 days back, which is after the birth of a kitten older than 60
        // days.
        if (days > 60 && category != 5)
            record(cat, 2, QStringLiteral("驱虫"), today.addDays(-(id % 40) - 3), QStringLiteral("体内外同驱"),
                   QJsonObject{{"deworm_medicine", QStringLiteral("大宠爱")}, {"deworm_type", "both"}});
        if (id % 5 == 0 && category != 5)
            record(cat, 4, QStringLiteral("看病"), today.addDays(-(id % 30) - 5), QStringLiteral("打喷嚏两天,精神食欲正常,先观察"),
                   QJsonObject{});
        if (id % 4 == 1 && category != 5)
            record(cat, 5, QStringLiteral("日常"), today.addDays(-(id % 9) - 1), QStringLiteral("剪指甲、梳毛,很配合"), QJsonObject{});

        // Weighings: weekly for the young, monthly for the grown.
        if (category == 5)
            continue;
        // Stays -1 until a variety matches, which also ends the search; the weight below then
        // falls back to the first breed if none did.
        qsizetype breed = -1;
        for (qsizetype b = 0; b < breeds().size() && breed < 0; ++b)
            if (QString::fromUtf8(breeds().at(b).variety) == cat.value("variety").toString())
                breed = b;
        const int adult = breeds().at(breed < 0 ? 0 : breed).adultGrams;
        const int sex = cat.value("sex").toInt();
        const int step = days < 365 ? 7 : 30;
        for (int back = 5; back >= 0; --back) {
            // Age in days at the weighing, from the oldest of six to the latest. The id shifts it
            // by up to two days so that not all cats are weighed together. A kitten 40 days old
            // with no shift gets ages 5, 12, 19, 26, 33 and 40; ages below 3 are skipped.
            const int at = days - back * step - int(id % 3);
            if (at < 3)
                continue;
            // Adds a scatter of -60 to +59 g to the growth curve. At three days the lightest
            // breed's female is still about 146 g, so the result stays positive.
            const int grams = ageGrams(adult, at, sex) + int((id * 37 + back * 11) % 120) - 60;
            // Weights alternate between a number and a text such as "4120.0", so readers of this
            // table have to handle both forms.
            weights.append(QJsonObject{{"id", weightId++},
                                       {"cat_id", id},
                                       {"weight", back % 2 ? QJsonValue(QString::number(grams) + QStringLiteral(".0")) : QJsonValue(grams)},
                                       {"created_at", dayMs(born.addDays(at)) + 9 * 3'600'000LL}});
        }
    }
    // 墨砚 eats a food whose brand the shop sells, not linked to the goods yet, and has a litter box by hand.
    if (const std::optional<QJsonObject> found = catById(state, 1001)) {
        const QJsonObject cat = *found;
        record(cat, 3, QStringLiteral("饮食"), today.addDays(-2), QStringLiteral("换粮第三天,吃得很香"),
               QJsonObject{{"food_v", 2},
                           {"food_kind", "commercial"},
                           {"food_brand", QStringLiteral("渴望")},
                           {"food_name", QStringLiteral("六种鱼")},
                           {"food_proteins", QJsonArray{"salmon", "cod"}}});
        // Goods ids are handed out in row order from 501, so 506 is the sixth row, the tofu
        // litter. Reordering the goods would link this cat to something else.
        table(state, QStringLiteral("cat_goods"))
            .append(QJsonObject{{"cat_id", cat.value("id")}, {"goods_id", 506}, {"kind", "use"}});
    }
    // 墨砚 and 1002 bathed together yesterday: one record for both cats, with its cost.
    const std::optional<QJsonObject> first = catById(state, 1001), second = catById(state, 1002);
    if (first && second) {
        record(*first, 5, QStringLiteral("日常"), today.addDays(-1), QStringLiteral("两只一起洗澡、吹干,顺手剪了指甲"),
               QJsonObject{});
        // The helper writes records for one cat only, so the shared bath is made by changing the
        // record it has just appended. QJsonArray::last gives a value to work on, which is why the
        // changed copy has to be stored back at the end.
        QJsonObject both = records.last().toObject();
        const qint64 secondId = second->value("id").toInteger();
        QJsonArray ids = both.value("cat_ids").toArray();
        ids.append(secondId);
        QJsonArray cats = both.value("cats").toArray();
        cats.append(QJsonObject{{"id", secondId}, {"name", second->value("name")}, {"thumb", second->value("thumb")}});
        both.insert("cat_ids", ids);
        both.insert("cats", cats);
        both.insert("price", "60");
        records[records.size() - 1] = both;
    }
    // The youngest litter is weaned on a kitten mousse: every kitten has eaten it, some chicken
    // and duck besides, and half of them goat's milk (the plan's 口粮 counts these).
    qint64 newestBorn = 0;
    QJsonArray weaned;
    // Finds the litter by its birth date, not by its place in the table; on a tie the earlier
    // entry stays.
    for (const QJsonValue &v : table(state, QStringLiteral("litters")))
        if (v.toObject().value("born").toInteger() > newestBorn) {
            newestBorn = v.toObject().value("born").toInteger();
            weaned = v.toObject().value("cat_ids").toArray();
        }
    for (qsizetype k = 0; k < weaned.size(); ++k) {
        const std::optional<QJsonObject> kitten = catById(state, weaned.at(k).toInteger());
        if (!kitten)
            continue;
        // One food description used by both meals of each kitten, so that brand and name are the
        // same in both.
        const QJsonObject mousse{{"food_v", 2}, {"food_kind", "commercial"}, {"food_brand", QStringLiteral("皇家")},
                                 {"food_name", QStringLiteral("离乳期奶糕")}, {"food_proteins", QJsonArray{"chicken"}}};
        record(*kitten, 3, QStringLiteral("饮食"), today.addDays(-6), QStringLiteral("第一次吃奶糕,泡软了吃"), mousse);
        record(*kitten, 3, QStringLiteral("饮食"), today.addDays(-1), QStringLiteral("奶糕吃完一碗"), mousse);
        // The youngest litter has three kittens: the first and third get goat's milk, and the
        // second gets the duck.
        if (k % 2 == 0)
            record(*kitten, 3, QStringLiteral("饮食"), today.addDays(-3), QStringLiteral("羊奶粉冲奶糕"),
                   QJsonObject{{"food_v", 2}, {"food_kind", "homemade"}, {"food_custom", QJsonArray{QStringLiteral("羊奶粉")}}});
        if (k % 3 == 1)
            record(*kitten, 3, QStringLiteral("饮食"), today.addDays(-2), QStringLiteral("试了一点鸭肉泥"),
                   QJsonObject{{"food_v", 2}, {"food_kind", "homemade"}, {"food_proteins", QJsonArray{"duck"}}});
    }
    state.values.insert("next_record", recordId);
    state.values.insert("next_weight", weightId);
}

// Reads the litters, plans and cats, so it has to run after the herd and the breeding. The last
// two litters in the table are taken as the youngest.
void seedReminders(State &state, const QDate &today)
{
    QJsonArray &reminders = table(state, QStringLiteral("reminders"));
    // Each entry carries the id and the name under two pairs of keys, so a reader may use either
    // pair.
    const auto cats = [&state](const QList<qint64> &ids) {
        QJsonArray list;
        for (qint64 id : ids)
            list.append(QJsonObject{{"cat_id", id}, {"cat_name", catName(state, id)}, {"id", id}, {"name", catName(state, id)}});
        return list;
    };
    // Joins ids with commas, as in "1001,1006"; no cats gives an empty text.
    const auto idsText = [](const QList<qint64> &ids) {
        QStringList parts;
        for (qint64 id : ids)
            parts << QString::number(id);
        return parts.join(u',');
    };
    // The two youngest litters need their second vaccine and their weekly weighing.
    QList<qint64> youngest, second;
    // A copy of the table, which needs at least two litters, as the one before the last is read as
    // well.
    const QJsonArray litters = table(state, QStringLiteral("litters"));
    for (const QJsonValue &k : litters.at(litters.size() - 2).toObject().value("cat_ids").toArray())
        second << k.toInteger();
    for (const QJsonValue &k : litters.last().toObject().value("cat_ids").toArray())
        youngest << k.toInteger();
    // Ten hours in milliseconds, added to the start of a day.
    const qint64 at10 = 10 * 3'600'000LL;
    struct Seeded {
        QString name;
        int eventId;
        // Days from today: -1 is already overdue, and 0 is due this evening.
        int inDays;
        QList<qint64> cats;
        const char *priority;
        QString desc;
    };
    qint64 pregnant = 0;
    // Takes the first pregnancy in table order. The pairings were put in front one by one, so that
    // is 雪糕's, the last status 1 entry among them. With none under way the id stays 0.
    for (const QJsonValue &v : table(state, QStringLiteral("plans")))
        if (v.toObject().value("status").toInt() == 1) {
            pregnant = v.toObject().value("mother_id").toInteger();
            break;
        }
    const QList<Seeded> list{
        {QStringLiteral("第二针疫苗"), 1, 1, second, "high", QStringLiteral("猫三联第二针,打完观察半小时")},
        {QStringLiteral("全舍驱虫"), 2, -1, {}, "normal", QStringLiteral("体内外同驱,幼猫按体重减量")},
        {QStringLiteral("幼猫周称重"), 5, 0, youngest, "normal", QString()},
        {QStringLiteral("产前检查"), 4, 3, {pregnant}, "high", QStringLiteral("B 超看胎数,备好产箱")},
        {QStringLiteral("猫砂全换"), 5, 2, {}, "low", QString()},
        {QStringLiteral("年度体检"), 4, 9, {1001, 1006}, "low", QStringLiteral("血常规 + 心脏彩超")},
    };
    qint64 id = 31;
    for (const Seeded &s : list) {
        // Today's falls in the evening, so that the home page's ring counts down to it.
        const qint64 when = dayMs(today.addDays(s.inDays)) + (s.inDays == 0 ? 2 * at10 : at10);
        // Notice falls one hour before the event: nine o'clock for most, and seven in the evening
        // for today's, which is due at eight. A reminder for more than two cats goes to assignee 2
        // and counts as in progress, which here means the two litters.
        reminders.append(QJsonObject{{"id", id++},
                                     {"admin_id", 1},
                                     {"creator_id", 1},
                                     {"assignee_id", s.cats.size() > 2 ? 2 : 1},
                                     {"name", s.name},
                                     {"desc", s.desc},
                                     {"icon", eventIcon(state, s.eventId)},
                                     {"event_id", s.eventId},
                                     {"event_time", when},
                                     {"event_date", when},
                                     {"notify_time", when - 3'600'000},
                                     {"need_remind", 1},
                                     {"priority", QString::fromLatin1(s.priority)},
                                     {"event_status", 0},
                                     {"task_status", s.cats.size() > 2 ? "in_progress" : "pending"},
                                     {"cats", cats(s.cats)},
                                     {"cat_ids", idsText(s.cats)},
                                     {"completed_cat_ids", QJsonArray{}},
                                     {"extra", QJsonObject{}},
                                     {"linked_records", QJsonArray{}},
                                     {"linked_count", 0}});
    }
    state.values.insert("next_reminder", id);
}

// The row order gives the ids 501 to 508. The care step links a cat to 506 by number, so new goods
// belong at the end.
void seedGoods(State &state)
{
    struct Row {
        const char *name;
        const char *brand;
        // In fen, a hundredth of a yuan, unlike the breeds' prices: 45800 is 458 yuan.
        int priceFen;
        // Zero means no net weight, as for the bowls, and then the field is left out.
        int grams;
        // The food search returns only goods with status 1; the last row has 0 and so appears in
        // the paged list alone.
        int status;
    };
    const Row rows[] = {
        {"渴望 六种鱼 全猫粮", "渴望", 45800, 5400, 1},      {"滋益巅峰 鹿肉 风干猫粮", "滋益巅峰", 39900, 1000, 1},
        {"巅峰 鸡肉 主食罐", "巅峰", 2350, 85, 1},          {"爱肯拿 农场盛宴 猫粮", "爱肯拿", 32900, 1800, 1},
        {"冻干鸡胸肉 零食", "自营", 5900, 100, 1},          {"豆腐猫砂 原味", "自营", 3990, 6000, 1},
        {"不锈钢 猫碗 双碗", "自营", 6800, 0, 1},           {"老款 鱼肉 幼猫粮", "渴望", 19800, 1000, 0},
    };
    QJsonArray &goods = table(state, QStringLiteral("goods"));
    int id = 501;
    for (const Row &r : rows) {
        QJsonObject g{{"id", id},
                      {"name", QString::fromUtf8(r.name)},
                      {"brand", QString::fromUtf8(r.brand)},
                      {"price_fen", r.priceFen},
                      {"status", r.status},
                      {"thumb", pictureUrl(state, QStringLiteral("goods-") + QString::number(id))}};
        if (r.grams > 0)
            g.insert("net_weight_g", r.grams);
        goods.append(g);
        ++id;
    }
}

// A sale card for every cat on sale, made a few days ago.
void seedOutputs(State &state, const QDate &today)
{
    QJsonArray &outputs = table(state, QStringLiteral("outputs"));
    qint64 id = 90001;
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        if (cat.value("category").toInt() != 1)
            continue;
        const qint64 catId = cat.value("id").toInteger();
        // The cat's id is stored as text in this table, while most others hold it as a number. The
        // creation time is ISO text too, at ten o'clock one to five days ago.
        outputs.append(QJsonObject{{"id", id++},
                                   {"cat_id", QString::number(catId)},
                                   {"purpose", "sale"},
                                   {"file_url", pictureUrl(state, QStringLiteral("p_%1_%2").arg(catId).arg(900))},
                                   {"file_name", QStringLiteral("output_%1_sale.png").arg(catId)},
                                   {"source", "auto"},
                                   {"created_at", QDateTime(today.addDays(-int(catId % 5) - 1), QTime(10, 0)).toString(Qt::ISODate)}});
    }
    state.values.insert("next_output", id);
}

// Every cat's album: its cover and two shots, and one clip of the video list (the
// media area serves it). Kept as the upload targets write them, so that adding a
// video leaves the photos as they were.
void seedAlbums(State &state)
{
    // The albums live outside the tables, so clearing those doesn't remove them; without this,
    // media of cats that are gone would survive a new seeding.
    state.catMedia.clear();
    for (const QJsonValue &v : table(state, QStringLiteral("cats"))) {
        const QJsonObject cat = v.toObject();
        const qint64 id = cat.value("id").toInteger();
        const QString clip = QStringLiteral("v_%1_0").arg(id);
        QJsonArray videos{albumVideo(state.base + QStringLiteral("/standin-media/") + clip + QStringLiteral(".avi"),
                                     pictureUrl(state, clip), clip + QStringLiteral(".avi"), CalendarDate::beijingNow())};
        // A few cats keep a longer clip of theirs too (8, 10 or 12 s): the archive's material.
        if (id % 12 == 5) {
            ClipShape longer;
            // Dividing by 12 numbers the matching cats in turn: 1013 gets 80 frames, 1025 gets 100
            // and 1037 gets 120, and 1049 starts again at 80.
            longer.frames = 80 + int(id / 12 % 3) * 20;
            const QString film = filmName(id, longer);
            videos.append(albumVideo(state.base + QStringLiteral("/standin-media/") + film, pictureUrl(state, clip), film,
                                     CalendarDate::beijingNow()));
        }
        // Uses the same three keys as the media writes. Videos are JSON text, while both photo
        // lists are arrays; the cover comes first among the photos.
        state.catMedia.insert(id, QJsonObject{{"photos", QJsonArray{cat.value("thumb"), pictureUrl(state, QStringLiteral("p_%1_1").arg(id)),
                                                                    pictureUrl(state, QStringLiteral("p_%1_2").arg(id))}},
                                              {"videos", QString::fromUtf8(QJsonDocument(videos).toJson(QJsonDocument::Compact))},
                                              {"gene_photos", QJsonArray{}}});
    }
}

} // namespace

// Throws the old world away and builds a new one. The order follows the lookups: breeding needs
// the herd and its litters, reminders need the litters and plans, and sale cards and albums need
// the finished register.
void seedWorld(State &state)
{
    // Read once and passed on, so that seeding across midnight can't mix two days.
    const QDate today = CalendarDate::beijingToday();
    state.tables.clear();
    // Replaces all values at once, so it must come before the seeders, which store their next free
    // ids here.
    state.values = QJsonObject{{"seeded_on", dayMs(today)}};
    seedGoods(state);
    seedHerd(state, today);
    seedBreeding(state, today);
    seedCare(state, today);
    seedReminders(state, today);
    seedOutputs(state, today);
    seedAlbums(state);
}

// A cat's portrait of flat shapes on a soft ground, with a label under it: no
// file, no network. The same `seed` (one cat) gives the same coat and eyes;
// `variant` moves the ground, so that a cat's photos differ from each other.
QByteArray imageBytes(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

namespace {
// A painted cat over `ground` (none: a ground of the seed's own colours).
QByteArray paintedCat(const QString &seed, const QString &label, int variant, int width, int height,
                      const std::optional<std::pair<QColor, QColor>> &ground)
{
    // FNV-1a over the text: the same on every run (qHash is seeded per process).
    uint hash = 2166136261u;
    // Each UTF-16 unit is mixed in with exclusive or and then multiplied; the unsigned product
    // wraps round, which the method relies on.
    for (const QChar c : seed)
        hash = (hash ^ c.unicode()) * 16777619u;
    // The pixels start out undefined, so one of the two fills below must cover the whole picture.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (ground) {
        QLinearGradient fill(0, 0, 0, height);
        fill.setColorAt(0, ground->first);
        fill.setColorAt(1, ground->second);
        p.fillRect(image.rect(), fill);
    } else {
        // The unsigned arithmetic keeps the remainder between 0 and 359, as fromHsv needs. Each
        // variant adds 47 before the remainder, which gives photos of one cat different grounds.
        const int hue = int((hash + uint(variant) * 47u) % 360);
        QLinearGradient fill(0, 0, width, height);
        fill.setColorAt(0, QColor::fromHsv(hue, 60, 240));
        fill.setColorAt(1, QColor::fromHsv((hue + 40) % 360, 90, 200));
        p.fillRect(image.rect(), fill);
    }
    // Shapes are laid out for a square of 480 units and scaled by the shorter side: 960 x 720
    // gives 1.5, so the cat fits either way.
    const qreal s = std::min(width, height) / 480.0;
    // Moved before scaling, so the offsets are in pixels and need the factor themselves. Variants
    // 0, 1 and 2 put the cat 30 units left, in the middle and 30 units right.
    p.translate(width / 2.0 + (variant % 3 - 1) * 30 * s, height / 2.0 - 20 * s);
    p.scale(s, s);
    const QList<QColor> coats{QColor(0x8a, 0x95, 0xa5), QColor(0xe8, 0xc9, 0x9b), QColor(0x4a, 0x44, 0x40),
                              QColor(0xf2, 0xee, 0xe8), QColor(0xc9, 0x8a, 0x52), QColor(0xb8, 0xb0, 0xa8)};
    // Dividing by 360 uses the part of the hash that the hue's remainder drops, so coat and ground
    // vary separately. Adding or moving a colour changes the coats of existing cats.
    const QColor coat = coats.at(int((hash / 360) % uint(coats.size())));
    p.setPen(Qt::NoPen);
    // Painted from back to front: the body, then the ears, then the head over their lower edges,
    // and the eyes last.
    p.setBrush(coat.darker(115));
    p.drawEllipse(QPointF(0, 150), 150, 90); // body
    p.setBrush(coat);
    QPainterPath ears;
    ears.moveTo(-120, -40);
    ears.lineTo(-95, -150);
    ears.lineTo(-30, -95);
    ears.moveTo(120, -40);
    ears.lineTo(95, -150);
    ears.lineTo(30, -95);
    p.drawPath(ears);
    p.drawEllipse(QPointF(0, 0), 130, 115); // head
    p.setBrush(QColor(0xf4, 0xb6, 0xb6));
    p.drawEllipse(QPointF(0, 25), 12, 9);
    const QColor eye = (hash & 1) ? QColor(0xd9, 0xa4, 0x2b) : QColor(0x3f, 0x8f, 0x7a);
    p.setBrush(eye);
    p.drawEllipse(QPointF(-48, -12), 20, 22);
    p.drawEllipse(QPointF(48, -12), 20, 22);
    p.setBrush(QColor(0x22, 0x22, 0x22));
    p.drawEllipse(QPointF(-48, -12), 6, 17);
    p.drawEllipse(QPointF(48, -12), 6, 17);
    // The label is placed in picture pixels, so the cat's shift and scale must be undone first.
    p.resetTransform();
    if (!label.isEmpty()) {
        QFont font = p.font();
        // Thirty pixels at a short side of 480, but not below 10, so that small pictures still
        // have readable text.
        font.setPixelSize(std::max(10, int(30 * s)));
        p.setFont(font);
        p.setPen(QColor(255, 255, 255, 230));
        p.drawText(QRect(0, height - int(70 * s), width, int(60 * s)), Qt::AlignCenter, label);
    }
    // Painting has to end before the picture is encoded.
    p.end();
    return imageBytes(image, "JPG", 82);
}
} // namespace

QByteArray pictureOf(const QString &seed, const QString &label, int variant, int width, int height)
{
    return paintedCat(seed, label, variant, width, height, std::nullopt);
}

// Leaves out the label and uses variant 0, so the seed decides only coat and eyes while the caller
// chooses the ground.
QByteArray pictureOnGround(const QString &seed, const QColor &top, const QColor &bottom, int width, int height)
{
    return paintedCat(seed, QString(), 0, width, height, std::pair(top, bottom));
}

// Paints a room whose wall colour, window side and number of shelves follow from its number alone,
// so a room looks the same each time. Only the walls, the floor and the window with its tree
// follow the picture's proportions; the furniture has fixed sizes in scaled units.
QByteArray premisesPictureOf(int room, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(width, height) / 480.0;
    p.scale(s, s);
    // The picture's size in drawing units: 640 x 960 gives a scale of 4/3 and so 480 x 720 units.
    const qreal w = width / s, h = height / s;
    // The walls in one of four warm tones, the wooden floor, a window on the day outside.
    const QList<QColor> walls{QColor(0xf3, 0xe6, 0xd3), QColor(0xe4, 0xee, 0xe6), QColor(0xf1, 0xe1, 0xdc), QColor(0xe8, 0xe6, 0xf0)};
    // The second remainder brings negative rooms into range, as C++ keeps the sign: -1 gives -1,
    // then 3, then wall 3.
    const QColor wall = walls.at(((room % 4) + 4) % 4);
    const qreal floorTop = h * 0.68;
    p.fillRect(QRectF(0, 0, w, floorTop), wall);
    QLinearGradient wood(0, floorTop, 0, h);
    wood.setColorAt(0, QColor(0xc8, 0x9f, 0x74));
    wood.setColorAt(1, QColor(0x9c, 0x74, 0x4f));
    p.fillRect(QRectF(0, floorTop, w, h - floorTop), wood);
    p.setPen(QPen(QColor(0x8a, 0x66, 0x44), 2));
    // The boards lean, with their upper ends further right, so the lines start well left of the
    // picture; starting at 0 would leave the floor's left corner bare.
    for (qreal x = -h; x < w; x += 60)
        p.drawLine(QPointF(x + (h - floorTop), floorTop), QPointF(x, h));
    p.setPen(Qt::NoPen);
    const QRectF window(room % 2 ? w * 0.55 : w * 0.1, h * 0.12, w * 0.34, h * 0.34);
    QLinearGradient sky(window.topLeft(), window.bottomLeft());
    sky.setColorAt(0, QColor(0x9f, 0xcd, 0xf0));
    sky.setColorAt(1, QColor(0xe2, 0xf1, 0xfb));
    p.setBrush(QColor(0xff, 0xff, 0xff));
    // A white rectangle 8 units larger on each side goes down first; the sky drawn over it leaves
    // the rim as a frame.
    p.drawRect(window.adjusted(-8, -8, 8, 8));
    p.setBrush(sky);
    p.drawRect(window);
    p.setBrush(QColor(0xff, 0xff, 0xff));
    p.drawRect(QRectF(window.center().x() - 3, window.top(), 6, window.height()));
    p.drawRect(QRectF(window.left(), window.center().y() - 3, window.width(), 6));
    // A cat tree: a sisal post with three platforms, on the other side of the window.
    const qreal treeX = room % 2 ? w * 0.22 : w * 0.72;
    p.setBrush(QColor(0xd8, 0xc0, 0x95));
    // The post reaches 10 units below the floor line, where the base drawn last covers its end.
    p.drawRect(QRectF(treeX - 10, h * 0.25, 20, floorTop - h * 0.25 + 10));
    p.setBrush(QColor(0x8c, 0x9a, 0xa8));
    // Each lower platform is 24 units narrower and starts 12 further right, so all three stay
    // centred on the post: widths 110, 86 and 62.
    for (int level = 0; level < 3; ++level)
        p.drawRoundedRect(QRectF(treeX - 55 + level * 12, h * 0.25 + level * h * 0.14, 110 - level * 24, 14), 6, 6);
    p.drawRoundedRect(QRectF(treeX - 60, floorTop - 4, 120, 18), 6, 6);
    // Wall shelves and, on the floor, a bed and a water bowl.
    p.setBrush(QColor(0xb0, 0x84, 0x5c));
    for (int shelf = 0; shelf < 2 + room % 2; ++shelf)
        p.drawRect(QRectF(w * 0.42 + shelf * 28, h * 0.52 - shelf * 42, 70, 10));
    p.setBrush(QColor(0xe9, 0x9c, 0x8a));
    p.drawEllipse(QRectF(w * 0.38, floorTop + 30, 120, 44));
    p.setBrush(QColor(0xf6, 0xd9, 0xcf));
    p.drawEllipse(QRectF(w * 0.38 + 14, floorTop + 38, 92, 26));
    p.setBrush(QColor(0x6f, 0xa8, 0xc9));
    p.drawEllipse(QRectF(w * 0.12, floorTop + 60, 48, 18));
    p.end();
    return imageBytes(image, "JPG", 82);
}

} // namespace standin
