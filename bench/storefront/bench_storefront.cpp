// Storefront page values: reading and writing a 300 KB page text, and an independent copy
// of it, each as a ratio of Qt JSON doing the same; and the reading rules per value.
//
//   build/bench/bench_storefront

#include "bench/bench_timing.h"
#include "shared/core/json/ordered_json.h"
#include "shared/domain/storefront/readers/setting_readers.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QRandomGenerator>

#include <cstdio>

namespace {

// A page of pet and picture modules, as the editors write them, of about `bytes` of text.
QByteArray pageText(qsizetype bytes)
{
    // The fixed seed gives the same ids and prices on every run, so the timings of two runs are
    // taken on the same text.
    QRandomGenerator rng(15);
    QByteArray out("[");
    int i = 0;
    // The size counts UTF-8 bytes and is looked at before each module, so the text ends past
    // `bytes` by at most one module with its comma, plus the closing bracket.
    while (out.size() < bytes) {
        if (i)
            out += ',';
        // Each `arg` fills the lowest-numbered marker still left: type, index, id, price. `%3`
        // stands in three places, so one id goes to the cat and to both photo links. Module 13
        // gets type 101 and a name ending in 13.
        out += QStringLiteral(
                   R"({"type":%1,"key":"compose-cat-list","name":"猫咪列表 %2","object":{"skin":"v2","title":"在售猫咪",)"
                   R"("header":{"show":true,"title":"本周新到","align":"center","size":"M","action":{"text":"查看全部","link":"","query":{}}},)"
                   R"("colorMode":"custom","colors":{"ink":"#1A1A1A","accent":"#A8843A"},"spacing":{"top":12,"bottom":12.5,"inset":16},)"
                   R"("fields":{"sex":true,"age":true,"price":false},"motion":{"autoplay":false,"intervalMs":5000.0},"pageSize":20,)"
                   R"("card":{"ratio":"4:5"}},"list":[{"cat":{"id":%3,"name":"奶糖","price":%4,"birthday":"2024-01-05",)"
                   R"("photos":["https://cdn.example/p/%3a.jpg","https://cdn.example/p/%3b.jpg"]},"is_show_price":true}]})")
                   .arg(100 + i % 12)
                   .arg(i)
                   .arg(rng.bounded(100000))
                   .arg(rng.generateDouble() * 10000, 0, 'f', 2)
                   .toUtf8();
        ++i;
    }
    out += ']';
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray text = pageText(300 * 1024);
    std::printf("page text: %lld bytes\n", qlonglong(text.size()));

    // Each run goes from text to tree and back to text, on both sides. A ratio below 1 means ojson
    // took less time: 2 ms against 4 ms prints 0.50.
    const double ours = bench::medianNs(15, [&] { (void)ojson::write(*ojson::read(text)); });
    const double qt = bench::medianNs(15, [&] { (void)QJsonDocument::fromJson(text).toJson(QJsonDocument::Compact); });
    std::printf("read + write      ojson %8.2f ms   Qt JSON %8.2f ms   ratio %.2f\n", ours / 1e6, qt / 1e6, ours / qt);

    // Both trees are parsed ahead of the timed runs, so the figures below hold the copying alone.
    const ojson::Value page = *ojson::read(text);
    const QJsonValue qpage = QJsonDocument::fromJson(text).array();
    const double copyOurs = bench::medianNs(15, [&] { (void)ojson::deepCopy(page); });
    // Qt JSON shares its data until written; an independent tree is a round through variants.
    const double copyQt = bench::medianNs(15, [&] { (void)QJsonValue::fromVariant(qpage.toVariant()); });
    std::printf("deep copy         ojson %8.2f ms   Qt JSON %8.2f ms   ratio %.2f\n", copyOurs / 1e6, copyQt / 1e6,
                copyOurs / copyQt);

    QRandomGenerator rng(52);
    std::vector<ojson::Value> values;
    values.reserve(100000);
    for (int i = 0; i < 100000; ++i) {
        // The kinds take turns, so neighbouring values differ in kind and each kind gets 16,666 or
        // 16,667 of the 100,000.
        switch (i % 6) {
        case 0: values.emplace_back(qint64(rng.bounded(100000))); break;
        case 1: values.emplace_back(rng.generateDouble() * 1e6); break;
        // Text with outer spaces and a comma: a draw of 234 gives " 1,234 ".
        case 2: values.emplace_back(QStringLiteral(" 1,%1 ").arg(rng.bounded(1000))); break;
        // Base 16 without padding: a draw of 255 gives "0xff".
        case 3: values.emplace_back(QStringLiteral("0x%1").arg(rng.bounded(4096), 0, 16)); break;
        case 4: values.emplace_back(QStringLiteral("12px")); break;
        default: values.emplace_back(i % 2 == 0); break;
        }
    }
    // One run passes over all the values, and the printout divides by their count: a median of
    // 2,000,000 ns is 20 ns per value.
    const double numberNs = bench::medianNs(9, [&] {
        for (const ojson::Value &v : values)
            (void)storefront::toNumber(v);
    });
    const double textNs = bench::medianNs(9, [&] {
        for (const ojson::Value &v : values)
            (void)storefront::toText(v);
    });
    std::printf("toNumber          %8.1f ns per value\n", numberNs / double(values.size()));
    std::printf("toText            %8.1f ns per value\n", textNs / double(values.size()));
    return 0;
}
