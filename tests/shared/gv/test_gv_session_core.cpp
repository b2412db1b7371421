// The edit session's types and message table, and its core: one recompute per
// frame, undo and redo with their notices, live edits and late results, clip
// limits, leaving while saving fails, and closing during a load.

#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/session/gv_edit_session.h"
#include "tests/shared/gv/gv_session_rig.h"
#include "tests/support/test_registry.h"

#include <QTest>

using namespace gvtest;
using namespace mewstead::test;

class TestGvSessionTypes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void texts_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QVariantList>("args");
        QTest::addColumn<QString>("text");
        QTest::newRow("segN") << int(GvStr::segN) << QVariantList{3} << QStringLiteral("第 3 段");
        QTest::newRow("segN without argument") << int(GvStr::segN) << QVariantList{} << QStringLiteral("第  段");
        QTest::newRow("clipsOverMax") << int(GvStr::clipsOverMax) << QVariantList{30, 31}
                                      << QStringLiteral("最多 30 段素材,现在是 31 段,先去掉几段再导出");
        QTest::newRow("rejectedAt") << int(GvStr::rejectedAt) << QVariantList{QStringLiteral("音乐"), QStringLiteral("坏了")}
                                    << QStringLiteral("音乐:坏了");
        QTest::newRow("editorTitle") << int(GvStr::editorTitle)
                                     << QVariantList{QStringLiteral("团子"), QStringLiteral("成长日记")}
                                     << QStringLiteral("团子 · 成长日记");
        QTest::newRow("needMin") << int(GvStr::needMin) << QVariantList{qint64(3)} << QStringLiteral("至少要 3 段素材");
    }
    void texts()
    {
        QFETCH(int, key);
        QFETCH(QVariantList, args);
        QFETCH(QString, text);
        QCOMPARE(gvStrZh(GvStr(key), args), text);
    }

    void selections()
    {
        QCOMPARE(GeSel::fromTarget(QStringLiteral("sticker:day")), GeSel::sticker(QStringLiteral("day")));
        QCOMPARE(GeSel::fromTarget(QStringLiteral("cover:title")), std::nullopt);
        QCOMPARE(GeSel::fromTarget(QStringLiteral("t_abcde")), GeSel::text(QStringLiteral("t_abcde")));
        QCOMPARE(GeSel::fromTarget(QString()), std::nullopt);
        QCOMPARE(GeSel::fromTarget(QStringLiteral("hook")), GeSel::of(GeSelKind::hook));
        QCOMPARE(GeSel::of(GeSelKind::music).target(), std::nullopt);
        QCOMPARE(GeSel::of(GeSelKind::endCard).target(), QStringLiteral("endcard"));
        QVERIFY(GeSel::clip(QStringLiteral("c_1")) == GeSel::clip(QStringLiteral("c_1")));
        QVERIFY(!(GeSel::text(QStringLiteral("t_1")) == GeSel::voice(QStringLiteral("t_1"))));
        QCOMPARE(GeSel::clip(QStringLiteral("c_1")).toString(), QStringLiteral("GeSel(clip c_1)"));
    }
};

class TestGvSessionCore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tenEditsOneRecompute()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        QVERIFY(s.player());
        const int rev = s.rev();
        for (int i = 0; i < 10; ++i)
            s.apply(SetRatio(i % 2 ? QStringLiteral("1:1") : QStringLiteral("3:4")));
        QVERIFY(s.recomputePending());
        rig.settle();
        QCOMPARE(s.rev(), rev + 1);
        QCOMPARE(s.timeline().h, 1080);
    }

    void undoDuringLiveEditCommitsThenUndoes()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.live(SetRatio(QStringLiteral("3:4")));
        QVERIFY(s.editor()->inTransient());
        const QString label = SetRatio(QStringLiteral("3:4")).describe();
        s.undo();
        QVERIFY(!s.editor()->inTransient());
        QCOMPARE(s.doc().ratio, QStringLiteral("9:16"));
        QCOMPARE(rig.host.texts(), QStringList{QStringLiteral("已撤销:") + label});
        QVERIFY(!s.canUndo());
    }

    void redoAfterNewStepIsSilent()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.apply(SetRatio(QStringLiteral("1:1")));
        s.undo();
        s.apply(SetRatio(QStringLiteral("3:4")));
        const qsizetype shown = rig.host.notices.size();
        s.redo();
        QCOMPARE(rig.host.notices.size(), shown);
        QCOMPARE(s.doc().ratio, QStringLiteral("3:4"));
    }

    void asyncResultDuringDragIsItsOwnStepAfterIt()
    {
        SessionRig rig;
        GvEditSession &s = rig.open();
        s.live(SetRatio(QStringLiteral("3:4")));
        SetStyle::Args mint;
        mint.accent = QStringLiteral("mint");
        QVERIFY(s.applyAsync(std::make_shared<SetStyle>(mint)));
        QCOMPARE(s.deferred().size(), 1);
        QCOMPARE(s.doc().style.accent, QStringLiteral("gold"));
        s.commitLive();
        QCOMPARE(s.doc().style.accent, QStringLiteral("mint"));
        QCOMPARE(s.editor()->undoDepth(), 2);
        s.undo();
        QCOMPARE(s.doc().style.accent, QStringLiteral("gold"));
        QCOMPARE(s.doc().ratio, QStringLiteral("3:4"));
        s.close();
        QVERIFY(!s.applyAsync(std::make_shared<SetRatio>(QStringLiteral("1:1"))));
    }

    void clipLimits_data()
    {
        QTest::addColumn<int>("max");
        QTest::addColumn<int>("expected");
        QTest::newRow("100") << 100 << 60;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("12") << 12 << 12;
    }
    void clipLimits()
    {
        QFETCH(int, max);
        QFETCH(int, expected);
        SessionRig rig;
        rig.serveDraft(draftJson(photos(5), max, 2));
        GvEditSession &s = rig.open();
        QCOMPARE(s.maxClips(), expected);
        QCOMPARE(s.minSegments(), 2);
    }

    void limitsWithoutFacts()
    {
        SessionRig rig;
        GvEditSession s(&rig.host, rig.deps(), {});
        QCOMPARE(s.maxClips(), 30);
        QCOMPARE(s.minSegments(), 3);
        QVERIFY(!s.canUndo());
    }

    void failingFlushOnLeave()
    {
        SessionRig rig(true);
        rig.fix.server.on("PUT", "/api/admin/cats/9/growth-video/v2/draft", Answer::status(500));
        GvEditSession &s = rig.open();
        s.apply(SetRatio(QStringLiteral("1:1")));
        rig.host.leaveAnswers = {QStringLiteral("retry"), QStringLiteral("leave")};
        await(s.requestLeave());
        QCOMPARE(rig.host.leaveAsked, 2);
        QCOMPARE(rig.host.leaves, 1);
        QVERIFY(s.leaving());
        await(s.requestLeave());
        QCOMPARE(rig.host.leaves, 1);
    }

    void closingDuringLoadIsSilent()
    {
        SessionRig rig;
        rig.fix.server.on("POST", "/api/admin/cats/9/growth-video/draft", data(draftJson(photos(3))).held());
        auto session = std::make_unique<GvEditSession>(&rig.host, rig.deps(), QVariantMap{{"cat_id", 9}});
        session->start();
        QTRY_COMPARE(rig.fix.server.count("/api/admin/cats/9/growth-video/draft"), 1);
        session->close();
        rig.fix.server.releaseHeld();
        QTest::qWait(100);
        QVERIFY(!session->loadError());
        QVERIFY(rig.host.notices.isEmpty());
        QVERIFY(!session->editor());
    }
};

MEWSTEAD_TEST(TestGvSessionTypes)
MEWSTEAD_TEST(TestGvSessionCore)
#include "test_gv_session_core.moc"
