// Editing a 60-clip growth video: an operation applied through the editor and
// one live update (as a share of a 16 ms frame); compile plus the timeline model
// with 300 beats of looping music (the cost per change); FitVoice and BeatSync
// in their worst pass counts as multiples of one timing; and the thumbnail
// cache: a hit with 1,000 images held, and one eviction pass.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_facts.h"
#include "shared/core/gv4/timeline/gv_timeline_images.h"
#include "shared/core/gv4/timeline/gv_timeline_model.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The same engine name signs the voice lines in doc() and goes into the compile and FitVoice calls
// in main, so the stored signatures belong to the engine being measured.
const QString kEngine = QStringLiteral("tencent");
constexpr int kClips = 60;
// In nanoseconds, as medianNs returns them: a median of 800,000 ns prints as 5.0 % of a frame.
constexpr double kFrameNs = 16e6;

// Segment keys m0 to m59 are what doc() names as clip assets, and the i % 3 rule for videos is
// repeated there. Change the count, key or kind rule in both or the clips no longer match their
// material.
GvFacts facts()
{
    GrowthDraft d;
    for (int i = 0; i < kClips; ++i) {
        GrowthSegInfo s;
        s.key = QStringLiteral("m%1").arg(i);
        s.kind = i % 3 == 0 ? QStringLiteral("video") : QStringLiteral("photo");
        s.url = QStringLiteral("https://cdn.test/") + s.key;
        s.thumbUrl = s.url;
        s.duration = s.kind == u"video" ? std::optional<double>(20.0) : std::nullopt;
        s.slots.dayText = QStringLiteral("第 %1 天").arg(i * 3);
        s.slots.weightText = QStringLiteral("%1 g").arg(500 + i * 30);
        d.segments.append(s);
    }
    GrowthMusic m;
    m.id = 7;
    m.url = QStringLiteral("https://cdn.test/music.mp3");
    m.duration = 45.0;
    // Beats every 0.15 s put the last at 0.15 × 299 = 44.85, just inside the 45.0 s track.
    for (int i = 0; i < 300; ++i)
        m.beats.append(0.15 * i);
    d.music = {m};
    return GvFacts(d);
}

GvDoc doc()
{
    GvDoc d;
    for (int i = 0; i < kClips; ++i) {
        GvClip c;
        c.id = QStringLiteral("c_%1").arg(i, 5, 10, QLatin1Char('0'));
        c.asset = QStringLiteral("m%1").arg(i);
        c.kind = i % 3 == 0 ? QStringLiteral("video") : QStringLiteral("photo");
        // Lengths cycle through 1900, 2070, 2240 and 2410, which add up to 129,300 ms over 60
        // clips before transitions, well past the 45,000 ms of music, so the loop has work to do.
        c.dur = 1900 + (i % 4) * 170;
        if (i % 2)
            c.transition = GvTransition{QStringLiteral("fade"), 400};
        d.clips.append(c);
        GvText t;
        t.id = QStringLiteral("t_%1").arg(i, 5, 10, QLatin1Char('0'));
        t.clip = c.id;
        t.text = QStringLiteral("第 %1 天，又长大啦").arg(i * 3);
        d.texts.append(t);
    }
    for (int i = 0; i < 6; ++i) {
        GvText f;
        f.id = QStringLiteral("t_free%1").arg(i);
        f.role = QStringLiteral("free");
        // Each free text lasts 9 s and starts 4 s after the one before, so up to three overlap: at
        // 8.5 s the first, second and third are all showing.
        f.start = i * 4000;
        f.end = i * 4000 + 9000;
        f.text = QStringLiteral("自由文字");
        d.texts.append(f);
    }
    GvMusic m;
    m.id = 7;
    m.duration = 45000;
    m.loop = true;
    d.music = m;
    d.voice.on = true;
    d.voice.voice = QStringLiteral("101001");
    d.endCard.title = QStringLiteral("一岁啦");
    // Runs once the texts and the voice settings are in place, because voiceSigFor is given the
    // whole document. It yields 66 lines, for 60 captions and 6 free texts; a text without a
    // signature gets an empty one.
    for (const GvText &t : d.texts) {
        GvVoiceLine l;
        l.text = t.id;
        l.url = QStringLiteral("https://cdn.test/v/") + t.id;
        l.dur = 6000; // longer than the clips: FitVoice has work on every pass
        l.sig = GvCompiler::voiceSigFor(d, t, kEngine).value_or(QString());
        d.voice.lines.append(l);
    }
    return d;
}

// Times each call on its own and passes it the round number, so that a caller can vary the edit.
// The result is the element at size / 2 after sorting, for 200 rounds the 101st smallest, with no
// averaging. At least one round is required.
template <typename F> double medianNs(int rounds, F f)
{
    std::vector<double> v;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        f(i);
        v.push_back(double(t.nsecsElapsed()));
    }
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const GvFacts f = facts();
    const GvDoc d = doc();

    GvEditor editor(d);
    // The start alternates between 100 and 101, so no round sets the value the round before it
    // left.
    const double apply = medianNs(200, [&](int i) { editor.apply(SetTextTime(QStringLiteral("t_00003"), 100 + i % 2, std::nullopt)); });
    editor.beginTransient();
    const double live = medianNs(200, [&](int i) {
        // The length steps from 1500 to 1990 and starts over every 50 rounds, so consecutive
        // updates always differ. All 200 fall inside one begin and commit pair, neither of which
        // is timed.
        editor.updateTransient(TrimClip(QStringLiteral("c_00004"), 0, 1500 + (i % 50) * 10, f));
    });
    editor.commitTransient();
    std::printf("editor at %d clips: apply %.3f ms (%.1f%% of a frame), live update %.3f ms (%.1f%%)\n", kClips,
                apply / 1e6, 100 * apply / kFrameNs, live / 1e6, 100 * live / kFrameNs);

    // Collects something from the measured results and is read by the return statement, which
    // keeps the optimizer from dropping the calls.
    std::size_t sink = 0;
    const double compileNs = medianNs(50, [&](int) { sink += GvCompiler::compile(d, f, kEngine).segments.size(); });
    const double changeNs = medianNs(50, [&](int) {
        const GvTimeline tl = GvCompiler::compile(d, f, kEngine);
        sink += GvTimelineModel::build(d, tl, f).clipsSig;
    });
    const GvTimelineModel m = GvTimelineModel::build(d, GvCompiler::compile(d, f, kEngine), f);
    std::printf("compile %.3f ms; compile + timeline model %.3f ms per change (%.1f%% of a frame; %lld beats on the bar)\n",
                compileNs / 1e6, changeNs / 1e6, 100 * changeNs / kFrameNs, qint64(m.music ? m.music->beats.size() : 0));

    const double timingNs = medianNs(50, [&](int) { sink += GvCompiler::timing(d, f).starts.size(); });
    // Every round needs a fresh copy, since the operation changes the document it is given and a
    // second pass would start from the fitted one. The copying counts in the figure, here and for
    // BeatSync.
    const double fitNs = medianNs(10, [&](int) {
        GvDoc copy = d.copy();
        FitVoice(f, kEngine).apply(copy);
    });
    const double beatNs = medianNs(10, [&](int) {
        GvDoc copy = d.copy();
        BeatSync(f).apply(copy);
    });
    std::printf("one timing %.3f ms; FitVoice %.1f× a timing; BeatSync %.1f× a timing\n", timingNs / 1e6, fitNs / timingNs,
                beatNs / timingNs);

    // The loader answers with empty bytes and no request; the pictures measured below come in
    // through store().
    GvTimelineImages images([](QString) -> QCoro::Task<QByteArray> { co_return QByteArray(); });
    const QImage thumb(80, 140, QImage::Format_ARGB32);
    for (int i = 0; i < 1000; ++i)
        images.store(QStringLiteral("https://cdn.test/t%1").arg(i), thumb.copy());
    // Lets the events queued by the first 1,000 stores run now, outside the timed hits and the
    // eviction pass below.
    QCoreApplication::processEvents();
    const double hit = medianNs(10000, [&](int i) { sink += images.image(QStringLiteral("https://cdn.test/t%1").arg(i % 1000)).width(); });
    // New keys, so these add to the first 1,000 instead of replacing them.
    for (int i = 0; i < 400; ++i)
        images.store(QStringLiteral("https://cdn.test/n%1").arg(i), thumb.copy());
    QElapsedTimer evict;
    evict.start();
    QCoreApplication::processEvents(); // the notification runs the eviction pass
    std::printf("thumbnails: a hit with 1000 held %.2f µs; one eviction pass to %lld images %.3f ms\n", hit / 1e3,
                qint64(images.count()), double(evict.nsecsElapsed()) / 1e6);
    return sink == 42 ? 1 : 0;
}
