// Reading 1,000 cat records in the service's mixed forms, and a media-wall page
// of 120 items. Prints the time per record (median of several rounds) and its
// ratio to walking the same JSON values once, measured in the same run.
//
//   build/bench/bench_cat_reader

#include "shared/domain/cat/cat.h"
#include "shared/domain/media_wall/media_wall.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtMessageHandler>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds 1,000 cat records and one media page in memory, then times the readers over them. Each
// reader is set against a recursive walk of the same JSON, so the ratio can be compared between
// machines better than the bare time. The timed passes all add to one sum, which is printed at the
// end so that the compiler cannot drop their work. The message handler goes in before the first
// reader runs, which keeps console output out of the samples.
QJsonObject catRecord(int i)
{
    const QString base = QStringLiteral("https://cdn.mewstead.example/cats/%1/").arg(i);
    // Field types change with the index so that the reader meets each form. An odd record has its
    // titles, level and weight as text, while an even one has an array, an object and a number.
    // Every third record gives the sex as the text "2"; in between it is a number, 2 for record 1
    // and 1 for record 2.
    QJsonObject c{
        {"id", i + 1},
        {"name", QStringLiteral("猫咪%1").arg(i)},
        {"variety", "英国短毛猫"},
        {"variety_type", QString::number(i % 4)},
        {"sex", i % 3 == 0 ? QJsonValue("2") : QJsonValue(1 + i % 2)},
        {"birthday", 1'704'038'400'000LL - qint64(i) * 86'400'000},
        {"birth_minutes", i % 1440},
        {"color", "蓝白"},
        {"titles", i % 2 ? QJsonValue("GC，RW·SGC") : QJsonValue(QJsonArray{"GC", "RW"})},
        {"blood", i % 4},
        {"thumb", QString(base + "thumb.jpg")},
        {"level", i % 2 ? QJsonValue("种公") : QJsonValue(QJsonObject{{"id", 2}, {"name", "A"}, {"sort", "1"}})},
        {"is_neutered", i % 2 ? QJsonValue("true") : QJsonValue(0)},
        {"father_id", 100 + i},
        {"mother_id", QString::number(200 + i)},
        {"father", QJsonObject{{"id", 100 + i}, {"name", "爸爸"}, {"sex", 1}, {"thumb", QString(base + "f.jpg")}}},
        {"mother", QStringLiteral("{\"id\": %1, \"name\": \"妈妈\", \"sex\": 2}").arg(200 + i)},
        {"weight", i % 2 ? QJsonValue("3550.5") : QJsonValue(4200)},
        {"introduce", "亲人,爱撒娇"},
        {"tags", QJsonArray{QJsonObject{{"id", 7}, {"name", "亲人"}}, QJsonObject{{"id", "8"}, {"name", "活泼"}}}},
        {"tag", 3},
        {"category", i % 6},
        {"is_show", i % 2 ? QJsonValue("1") : QJsonValue(true)},
        {"price", 6800},
        {"sold_price", "¥8,800元"},
        {"sold_at", 1'700'000'000'000LL},
        {"sort", "10"},
        {"is_show_price", 1},
        {"is_show_age", "0"},
        {"pedigree_cert_url", QStringLiteral("[{\"url\": \"%1cert.jpg\"}]").arg(base)},
        {"microchip_no", " 900123456789012 "},
        {"microchip_history", "[{\"microchip_no\": \"A1\", \"implanted_at\": \"2023-01-01\"}]"},
    };
    QJsonArray photos;
    // Photos alternate between objects (0, 2, 4) and bare address strings (1, 3, 5). All three
    // objects carry a video address, but only photo 0 is marked as live.
    for (int k = 0; k < 6; ++k) {
        if (k % 2)
            photos.append(QString(base + QString::number(k) + ".jpg"));
        else
            photos.append(QJsonObject{{"url", QString(base + QString::number(k) + ".jpg")}, {"is_live_photo", k == 0},
                                      {"live_video_url", QString(base + "live.mov")}});
    }
    // Every third record holds its photos as JSON text inside a string, which has to be parsed a
    // second time. The walk sees that string as a single value, so the extra parsing shows up in
    // the ratio.
    c.insert("photos", i % 3 == 0 ? QJsonValue(QString::fromUtf8(QJsonDocument(photos).toJson(QJsonDocument::Compact)))
                                  : QJsonValue(photos));
    c.insert("videos", QJsonArray{QJsonObject{{"url", QString(base + "v.mp4")}, {"thumbUrl", QString(base + "v.jpg")}}});
    return c;
}

// The totals are fixed and do not follow the number of items, so the page reads as one part of a
// longer list with a cursor to the next. Every fifth item is a video, 24 of 120, and the height
// comes as text beside a numeric width.
QJsonObject mediaPage(int items)
{
    QJsonArray list;
    for (int i = 0; i < items; ++i) {
        list.append(QJsonObject{
            {"key", QStringLiteral("r:%1").arg(i)}, {"kind", i % 5 == 0 ? "video" : "photo"},
            {"url", QStringLiteral("https://cdn.mewstead.example/m/%1.jpg").arg(i)},
            {"thumb_url", QStringLiteral("https://cdn.mewstead.example/m/%1_t.jpg").arg(i)},
            {"raw_url", QStringLiteral("https://cdn.mewstead.example/m/%1_raw.jpg").arg(i)},
            {"duration", 12.5}, {"width", 1920}, {"height", "1080"}, {"size_raw", 2'000'000 + i},
            {"date", 1'704'038'400'000LL}, {"day_no", i}, {"weight_g", 850},
            {"record", QJsonObject{{"id", i}, {"type", "daily"}, {"title", "称重"}}}, {"in_album", i % 2 == 0},
            {"names", QJsonObject{{"raw", QStringLiteral("%1.jpg").arg(i)}, {"lite", QStringLiteral("%1_l.jpg").arg(i)}}},
            {"cat_id", 3}, {"cat_name", "团子"}});
    }
    return QJsonObject{{"cat", QJsonObject{{"id", 3}, {"name", "团子"}, {"birthday", 1'704'038'400'000LL}}},
                       {"items", list}, {"next_cursor", "c2"}, {"total", 400},
                       {"counts", QJsonObject{{"all", 400}, {"video", 80}, {"photo", 320}}}};
}

// The cheapest pass that still touches every value: the baseline of the ratio.
qint64 walk(const QJsonValue &v)
{
    if (v.isObject()) {
        qint64 n = 0;
        // The object is kept in a local because both iterators have to come from the same one.
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            n += it.key().size() + walk(it.value());
        return n;
    }
    if (v.isArray()) {
        qint64 n = 0;
        for (const QJsonValue &e : v.toArray())
            n += walk(e);
        return n;
    }
    // A string counts its length and any other plain value counts 1. With the key lengths added,
    // {"id": 7, "name": "ab"} gives 2 + 1 + 4 + 2 = 9.
    return v.isString() ? v.toString().size() : 1;
}

// Takes one sample per round, each covering a whole call of f, and returns the middle one after
// sorting, so a single slow round does not shift the result. Nine rounds give index 4; an even
// number would give the higher of the two middle samples. At least one round is needed, since an
// empty list has no middle.
template <typename F>
double medianNanos(int rounds, F &&f)
{
    std::vector<qint64> samples;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        f();
        samples.push_back(t.nsecsElapsed());
    }
    std::sort(samples.begin(), samples.end());
    return double(samples[samples.size() / 2]);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The readers' console lines are not what is measured.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    constexpr int kCats = 1000;
    constexpr int kItems = 120;
    constexpr int kRounds = 9;
    QList<QJsonObject> cats;
    for (int i = 0; i < kCats; ++i)
        cats << catRecord(i);
    const QJsonObject page = mediaPage(kItems);

    qint64 sink = 0;
    const double catBase = medianNanos(kRounds, [&] {
        for (const QJsonObject &c : cats)
            sink += walk(c);
    });
    // Each record is read in full and destroyed again within the sample; the photo count is only
    // there to use the result.
    const double catRead = medianNanos(kRounds, [&] {
        for (const QJsonObject &c : cats)
            sink += Cat::fromJson(c).photos.size();
    });
    // A page of 120 items is a smaller job than 1,000 cats, so it gets five times the rounds, 45
    // samples.
    const double pageBase = medianNanos(kRounds * 5, [&] { sink += walk(page); });
    const double pageRead = medianNanos(kRounds * 5, [&] { sink += MediaWallPage::fromJson(page).items.size(); });

    // The sample covers all records: 9,000,000 ns is divided by 1,000 for microseconds and by
    // 1,000 records, and prints as 9.00. The ratio can use whole passes, because the record count
    // cancels out.
    std::printf("cat record (Cat::fromJson)        %8.2f us/record   %5.1fx the walk of its values\n",
                catRead / 1000.0 / kCats, catRead / catBase);
    std::printf("media-wall item (page of %d)     %8.2f us/item     %5.1fx the walk of its values\n", kItems,
                pageRead / 1000.0 / kItems, pageRead / pageBase);
    // The input is built from constants, so this number stays the same from run to run until the
    // data, the rounds or what the readers return changes.
    std::printf("(checksum %lld)\n", static_cast<long long>(sink));
    return 0;
}
