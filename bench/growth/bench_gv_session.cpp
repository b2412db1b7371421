// One recompute of the growth-video edit session as a live drag runs it
// (compile, overlay plan, timeline model, player update) at 15, 30 and 60
// clips: ms per call, and how it grows from 30 to 60 clips.

#include "bench/bench_timing.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/shared/gv/gv_session_rig.h"

#include <QApplication>
#include <cstdio>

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
        const QString id = s.doc().clips.first().id;
        int i = 0;
        const double ms = bench::medianMs(40, [&] {
            s.live(SetClipAudio(id, 0.2 + 0.01 * (i++ % 50)));
            s.live(MoveText(QString(), GvPos{0.5, 0.5}, 1));
            s.live(SetRatio(i % 2 ? QStringLiteral("9:16") : QStringLiteral("3:4")));
            s.recomputeIfPending();
        });
        s.commitLive();
        std::printf("%5d | %.2f\n", n, ms);
        if (n == 30)
            at30 = ms;
        if (n == 60)
            at60 = ms;
    }
    std::printf("t(60)/t(30) = %.2f\n", at30 > 0 ? at60 / at30 : 0.0);
    return 0;
}
