// Compiling growth-video documents of 1 to 240 clips, the timing alone, and
// reading plus writing a 60-clip document.
//
// The fixture is the worst case: every clip has a caption, the voice-over is on
// with fresh lines (so every text pays the spoken form and SHA-1), transitions
// are mixed, materials are weighed, dated and milestoned, music plays. Prints
// the median per compile and per clip, cold (first call) apart from warm, and
// the per-clip cost at 120 and 240 clips as a ratio of that at 30 (near 1 when
// the compiler is linear). The output is hashed every round and must not change.

#include "bench/bench_timing.h"
#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/json/ordered_json.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

namespace {

// Used both to sign the lines in docFor() and to compile, so that the lines count as fresh; a
// different name in one place would change what is measured.
const QString kEngine = QStringLiteral("tencent");

// Depends on nothing but the clip count, and shares its keys, video rule and weights with
// docFor(): segment 10 weighs 500 + 370 = 870 g, the figure caption 10 speaks.
GvFacts factsFor(int clips)
{
    GrowthDraft d;
    for (int i = 0; i < clips; ++i) {
        GrowthSegInfo s;
        s.key = QStringLiteral("m%1").arg(i);
        s.kind = i % 3 == 0 ? QStringLiteral("video") : QStringLiteral("photo");
        s.url = QStringLiteral("https://cdn.test/") + s.key;
        s.duration = s.kind == u"video" ? std::optional<double>(6.5) : std::nullopt;
        s.width = 1920;
        s.height = 1080;
        s.date = QDate(2024, 1, 1).addDays(i * 3);
        s.weightG = 500 + i * 37;
        // Every fourth segment is a milestone, so i / 4 numbers them without gaps: segments 0, 4
        // and 8 give ms0, ms1 and ms2.
        if (i % 4 == 0) {
            s.milestone = QStringLiteral("ms%1").arg(i / 4);
            s.milestoneLabel = QStringLiteral("第 %1 个里程碑").arg(i / 4);
        }
        s.slots.dayText = QStringLiteral("第 %1 天").arg(i * 3);
        d.segments.append(s);
    }
    GrowthMusic m;
    m.id = 7;
    m.url = QStringLiteral("https://cdn.test/music.mp3");
    d.music = {m};
    return GvFacts(d);
}

GvDoc docFor(int clips)
{
    // The null entry leaves the transition key out altogether, unlike "cut", which is written as a
    // type. The i % 7 below must follow the length of this table.
    static const char *types[] = {"fade", "cut", "slideleft", "fadeblack", "wipeleft", "zoomin", nullptr};
    ojson::List cs, ts;
    for (int i = 0; i < clips; ++i) {
        const bool video = i % 3 == 0;
        // Ids are base 36 padded to five places: clip 35 is c_0000z and clip 36 is c_00010. The
        // caption's "clip" value below is built by the same expression and has to stay equal to
        // it.
        ojson::Map c{{QStringLiteral("id"), QStringLiteral("c_%1").arg(i, 5, 36, QLatin1Char('0'))},
                     {QStringLiteral("asset"), QStringLiteral("m%1").arg(i)},
                     {QStringLiteral("kind"), video ? QStringLiteral("video") : QStringLiteral("photo")},
                     {QStringLiteral("in"), video ? 500 : 0},
                     {QStringLiteral("dur"), 1500 + (i % 5) * 400},
                     {QStringLiteral("speed"), video ? 1.25 : 1.0},
                     {QStringLiteral("frame"), ojson::Map{{QStringLiteral("motion"), QStringLiteral("pan")}}}};
        if (const char *t = types[i % 7])
            c.insert(QStringLiteral("transition"),
                     ojson::Map{{QStringLiteral("type"), QString::fromLatin1(t)}, {QStringLiteral("dur"), 450}});
        cs.append(c);
        ts.append(ojson::Map{{QStringLiteral("id"), QStringLiteral("t_%1").arg(i, 5, 36, QLatin1Char('0'))},
                             {QStringLiteral("clip"), QStringLiteral("c_%1").arg(i, 5, 36, QLatin1Char('0'))},
                             {QStringLiteral("text"), QStringLiteral("【旁白】：第 %1 天😺\n体重 %2 g，又长大啦！").arg(i * 3).arg(500 + i * 37)},
                             {QStringLiteral("start"), 100}});
    }
    // Belongs to no clip and asks to be spoken, so a document of n clips has n + 1 texts and as
    // many voice lines.
    ts.append(ojson::Map{{QStringLiteral("id"), QStringLiteral("t_free0")}, {QStringLiteral("role"), QStringLiteral("free")},
                         {QStringLiteral("text"), QStringLiteral("Hello, world")}, {QStringLiteral("speak"), true},
                         {QStringLiteral("start"), 800}});
    const ojson::Map json{
        {QStringLiteral("style"), ojson::Map{{QStringLiteral("pack"), QStringLiteral("hud")}}},
        {QStringLiteral("clips"), cs},
        {QStringLiteral("texts"), ts},
        {QStringLiteral("hook"), ojson::Map{{QStringLiteral("lines"), ojson::List{QStringLiteral("长大的一年")}}}},
        {QStringLiteral("music"), ojson::Map{{QStringLiteral("id"), 7}, {QStringLiteral("start"), 200}}},
        {QStringLiteral("voice"), ojson::Map{{QStringLiteral("on"), true}, {QStringLiteral("voice"), QStringLiteral("101001")}}},
        {QStringLiteral("endCard"), ojson::Map{{QStringLiteral("title"), QStringLiteral("一岁啦")}}}};
    // Going through fromJson gives the compiler a document as the reader makes it. The voice lines
    // follow afterwards, since their signatures are computed from the finished document.
    GvDoc d = GvDoc::fromJson(json);
    for (const GvText &t : d.texts) {
        GvVoiceLine l;
        l.text = t.id;
        l.url = QStringLiteral("https://cdn.test/v/") + t.id;
        // With the caption's start of 100 this comes to 1500, the length of the shortest clip.
        l.dur = 1400;
        l.sig = GvCompiler::voiceSigFor(d, t, kEngine).value_or(QString());
        d.voice.lines.append(l);
    }
    return d;
}

// Two timelines count as equal when their JSON bytes are, so a field that toJson leaves out is not
// compared. Callers hash outside the timed part.
QByteArray hashOf(const GvTimeline &t)
{
    return QCryptographicHash::hash(ojson::write(t.toJson()), QCryptographicHash::Sha1);
}

template <typename F> double timedNs(F f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // 30, 120 and 240 must stay in the list: the ratios look them up in perClip, where a missing
    // size would read as 0.
    const int sizes[] = {1, 5, 15, 30, 60, 120, 240};
    struct Case {
        int n;
        GvFacts facts;
        GvDoc doc;
        QByteArray hash;
        double cold = 0;
        std::vector<double> warm;
    };
    std::vector<Case> cases;
    for (const int n : sizes) {
        Case c{n, factsFor(n), docFor(n), {}};
        GvTimeline out;
        // The first compile of this document, but only for the one-clip case the first compile of
        // the process; larger sizes run after the smaller ones.
        c.cold = timedNs([&] { out = GvCompiler::compile(c.doc, c.facts, kEngine); });
        c.hash = hashOf(out);
        cases.push_back(std::move(c));
    }
    // Rounds visit every size in turn, so that a busy machine weighs on all sizes alike.
    for (int r = 0; r < 101; ++r) {
        for (Case &c : cases) {
            GvTimeline out;
            // Evens out the work per sample at 240 clips: 240 compiles of 1 clip, 8 of 30, 1 of
            // 240. Short compiles are thus timed in bulk and divided back to one. The lower bound
            // of 1 keeps a size above 240 from giving zero repeats and a division by zero.
            const int repeat = std::max(1, 240 / c.n);
            c.warm.push_back(timedNs([&] {
                for (int k = 0; k < repeat; ++k)
                    out = GvCompiler::compile(c.doc, c.facts, kEngine);
            }) / repeat);
            // Checks the last compile of the sample against the first one ever made of this
            // document; a difference ends the run before the table is printed.
            if (hashOf(out) != c.hash) {
                std::printf("output changed at %d clips, round %d\n", c.n, r);
                return 1;
            }
        }
    }
    std::map<int, double> perClip;
    std::printf("compile: clips  cold_us  warm_median_us  per_clip_us\n");
    for (const Case &c : cases) {
        const double med = bench::median(c.warm);
        perClip[c.n] = med / c.n;
        std::printf("         %5d  %7.1f  %14.1f  %11.2f\n", c.n, c.cold / 1000, med / 1000, med / c.n / 1000);
    }
    // Linear cost gives ratios near 1.00; if a whole compile grew with the square of the clips,
    // they would be 4 and 8.
    std::printf("per-clip cost vs 30 clips: 120 -> %.2f, 240 -> %.2f\n", perClip[120] / perClip[30],
                perClip[240] / perClip[30]);

    const GvFacts facts = factsFor(60);
    const GvDoc doc = docFor(60);
    std::vector<double> timing, io;
    // Both figures are sampled in the same round, so a slow spell of the machine touches both. The
    // second covers the full trip: toJson, write, read and fromJson.
    for (int r = 0; r < 200; ++r) {
        timing.push_back(timedNs([&] { (void)GvCompiler::timing(doc, facts); }));
        io.push_back(timedNs([&] {
            const QByteArray bytes = ojson::write(doc.toJson());
            const GvDoc back = GvDoc::fromJson(ojson::read(bytes)->toMap());
            (void)back;
        }));
    }
    // The 60 must match the size built above. A median of 120,000 ns prints as 2.00 us per clip.
    std::printf("timing alone, 60 clips: %.2f us per clip\n", bench::median(timing) / 60 / 1000);
    std::printf("write + read, 60 clips: %.2f us per clip\n", bench::median(io) / 60 / 1000);
    return 0;
}
