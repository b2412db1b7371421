// One recompute of the growth-video edit session as a live drag runs it
// (compile, overlay plan, timeline model, player update) at 15, 30 and 60
// clips: ms per call, and how it grows from 30 to 60 clips. Then documents as
// a draft from the service may hold them: 60 captioned clips filling the
// film's 180 s under a track of 1 ms looped with 100 beats at 0, and drafts of
// 10,000 and 100,000 clips, which open cut to the film's limits: ms to open
// and ms per recompute after.
//
//   taskset -c 4,5 build/bench/bench_gv_session

#include "bench/bench_timing.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/json/ordered_json.h"
#include "tests/shared/gv/gv_session_rig.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

namespace {

double recomputeMs(GvEditSession &s)
{
    const QString id = s.doc().clips.first().id;
    int i = 0;
    const double ms = bench::medianMs(40, [&] {
        s.live(SetClipAudio(id, 0.2 + 0.01 * (i++ % 50)));
        s.live(MoveText(QString(), GvPos{0.5, 0.5}, 1));
        s.live(SetRatio(i % 2 ? QStringLiteral("9:16") : QStringLiteral("3:4")));
        s.recomputeIfPending();
    });
    s.commitLive();
    return ms;
}

// A stored draft of `clips` captioned photos of `clipMs` each, its music the track
// of 1 ms looped, whose beats are 100 times 0.
QJsonObject storedDraft(int clips, qint64 clipMs)
{
    QJsonArray cs, ts;
    for (int i = 0; i < clips; ++i) {
        const QString id = QStringLiteral("c_%1").arg(i);
        cs.append(QJsonObject{{"id", id}, {"asset", QStringLiteral("p%1").arg(1 + i % 5)}, {"kind", "photo"}, {"dur", clipMs}});
        ts.append(QJsonObject{{"id", QStringLiteral("t_%1").arg(i)}, {"clip", id}, {"text", QStringLiteral("第一次洗澡")}});
    }
    const QJsonObject doc{{"clips", cs},
                          {"texts", ts},
                          {"endCard", QJsonObject{{"on", false}}},
                          {"music", QJsonObject{{"id", 4}, {"duration", 1}, {"loop", true}}}};
    return QJsonObject{{"draft_id", 5}, {"doc", doc}};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("MEWSTEAD_TEST_MODE", "1");
    QApplication app(argc, argv);
    std::printf("clips | ms per recompute\n");
    double at30 = 0, at60 = 0;
    for (int n : {15, 30, 60}) {
        gvtest::SessionRig rig;
        rig.serveDraft(gvtest::draftJson(gvtest::photos(n), 60));
        GvEditSession &s = rig.open();
        const double ms = recomputeMs(s);
        std::printf("%5d | %.2f\n", n, ms);
        if (n == 30)
            at30 = ms;
        if (n == 60)
            at60 = ms;
    }
    std::printf("t(60)/t(30) = %.2f\n", at30 > 0 ? at60 / at30 : 0.0);

    QJsonArray zeros;
    for (int i = 0; i < 100; ++i)
        zeros.append(0);
    const QJsonArray music{QJsonObject{{"id", 4}, {"url", "https://cdn.test/m4.mp3"}, {"duration", 0.001}, {"beats", zeros}}};
    std::printf("\nstored draft | clips kept | beats | ms to open | ms per recompute\n");
    const struct {
        const char *name;
        int clips;
        qint64 clipMs;
    } rows[] = {{"60 x 3 s, 1 ms track x 100 beats at 0", 60, 3000},
                {"10,000 x 2.5 s", 10000, 2500},
                {"100,000 x 2.5 s", 100000, 2500}};
    for (const auto &row : rows) {
        gvtest::SessionRig rig;
        rig.serveDraft(gvtest::draftJson(gvtest::photos(5), 60, 3, {}, music));
        rig.fix.server.on("GET", "/api/admin/growth-video/v2/drafts/5", gvtest::data(storedDraft(row.clips, row.clipMs)));
        QElapsedTimer opening;
        opening.start();
        GvEditSession &s = rig.open({{"draft_id", 5}});
        const double openMs = opening.nsecsElapsed() / 1e6;
        const qsizetype beats = s.model().music ? s.model().music->beats.size() : 0;
        std::printf("%s | %lld | %lld | %.0f | %.2f\n", row.name, qlonglong(s.doc().clips.size()), qlonglong(beats), openMs,
                    recomputeMs(s));
    }
    return 0;
}
