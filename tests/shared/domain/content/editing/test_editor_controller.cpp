// The editor's history, gestures and two save channels on a hand-moved clock:
// which bodies are stored, when, and in which order.
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/edl_doc_source.h"
#include "tests/support/fakes/hand_timers.h"
#include "tests/support/test_registry.h"

#include <QFuture>
#include <QPromise>
#include <QTest>
#include <qcoro/qcorofuture.h>

namespace {

// Timers that fire only when the test moves time.
using Timeline = mewstead::test::HandTimers;

struct Saved {
    QString channel;
    QByteArray body;
    qint64 at;
};

// The two store functions: every body recorded; a save may be held or refused.
struct Service {
    Timeline *tl;
    QList<Saved> saved;
    bool refuse = false;
    std::shared_ptr<QPromise<void>> gate; // set: the next saves wait for it

    EditorController::Store store(QString channel)
    {
        return [this, channel](ojson::Map body) -> QCoro::Task<> { return run(channel, std::move(body)); };
    }
    QCoro::Task<> run(QString channel, ojson::Map body)
    {
        saved.append({channel, ojson::write(body), tl->now});
        if (refuse)
            throw std::runtime_error("refused");
        if (gate) {
            QFuture<void> f = gate->future();
            co_await f;
        }
    }
    void hold()
    {
        gate = std::make_shared<QPromise<void>>();
        gate->start();
    }
    void release()
    {
        auto g = std::move(gate);
        g->finish();
    }
    QStringList channels() const
    {
        QStringList out;
        for (const Saved &s : saved)
            out << s.channel + u'@' + QString::number(s.at);
        return out;
    }
};

EdlDoc threeShots()
{
    return EdlDoc::fromV0(
        ojson::read("{\"shots\":[{\"no\":1,\"say\":\"a\"},{\"no\":2,\"say\":\"b\"},{\"no\":3,\"say\":\"c\"}]}")->toMap(), {});
}

struct Rig {
    Timeline tl;
    Service svc{&tl};
    std::unique_ptr<EditorController> ed;
    int changes = 0;
    Rig()
    {
        ed = std::make_unique<EditorController>(threeShots(), svc.store(QStringLiteral("config")),
                                                svc.store(QStringLiteral("script")), tl.timers());
        QObject::connect(ed.get(), &EditorController::changed, [this] { ++changes; });
    }
};

} // namespace

class TestEditorController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void debouncedSaves()
    {
        Rig r;
        r.ed->apply(SetSay(1, QStringLiteral("x")));
        r.tl.advance(300);
        r.ed->apply(SetSay(1, QStringLiteral("y")));
        r.tl.advance(300);
        r.ed->apply(SetSay(1, QStringLiteral("z")));
        QCOMPARE(r.ed->saveState(), SaveState::saving);
        r.tl.advance(2000);
        QCOMPARE(r.svc.channels(), (QStringList{"script@1200"}));
        QVERIFY(r.svc.saved[0].body.contains("\"say\":\"z\""));
        QCOMPARE(r.ed->saveState(), SaveState::saved);

        // Removing a shot saves both forms, the config 200 ms after the script.
        r.svc.saved.clear();
        r.ed->apply(RemoveShot(2));
        r.tl.advance(2000);
        QCOMPARE(r.svc.channels(), (QStringList{"script@3200", "config@3400"}));

        // An undo of a script-only change saves both forms too.
        r.svc.saved.clear();
        r.ed->undo();
        r.tl.advance(2000);
        QCOMPARE(r.svc.saved.size(), 2);
    }

    void noOpEditsCostNothing()
    {
        Rig r;
        r.ed->apply(SetSay(1, QStringLiteral("x")));
        r.ed->undo();
        QVERIFY(r.ed->canRedo());
        const int changes = r.changes;
        r.ed->apply(SetSay(1, QStringLiteral("a"))); // the line it has
        r.ed->apply(ReorderShot(2, 2));
        r.ed->apply(SetDur(9, 100));
        QCOMPARE(r.changes, changes);
        QVERIFY(r.ed->canRedo());
        QCOMPARE(r.ed->undoDepth(), 0);
    }

    void historyKeepsHundredSteps()
    {
        Rig r;
        for (int i = 0; i < 101; ++i)
            r.ed->apply(SetSay(1, QString::number(i)));
        QCOMPARE(r.ed->undoDepth(), 100);
        while (r.ed->canUndo())
            r.ed->undo();
        QCOMPARE(r.ed->doc().shotOf(1)->say, QStringLiteral("0")); // the first change stays
        r.ed->redo();
        QCOMPARE(r.ed->doc().shotOf(1)->say, QStringLiteral("1"));
    }

    void gestures()
    {
        Rig r;
        const qint64 start = r.ed->doc().shotOf(2)->durMs;
        r.ed->beginGesture();
        for (int i = 1; i <= 49; ++i)
            r.ed->previewApply(SetDur(2, start + i * 10));
        r.ed->previewApply(SetDur(2, start));
        r.ed->endGesture();
        r.tl.advance(2000);
        QCOMPARE(r.ed->undoDepth(), 0);
        QVERIFY(r.svc.saved.isEmpty());
        QCOMPARE(r.changes, 50);

        r.ed->beginGesture();
        r.ed->previewApply(SetDur(2, 100));
        r.ed->previewApply(SetFocus(2, EdlFocus{0.2, 0.2}));
        r.ed->endGesture();
        QCOMPARE(r.ed->undoDepth(), 1);
        r.tl.advance(2000);
        QCOMPARE(r.svc.channels(), (QStringList{"script@2600", "config@2800"}));

        r.ed->beginGesture();
        r.ed->previewApply(SetDur(2, 900));
        r.ed->cancelGesture();
        QCOMPARE(r.ed->doc().shotOf(2)->durMs, qint64(100));
        QCOMPARE(r.ed->undoDepth(), 1);
    }

    void failedSaveThenEdit()
    {
        Rig r;
        r.svc.refuse = true;
        r.ed->apply(SetCaption(QStringLiteral("bar")));
        r.tl.advance(800);
        QCOMPARE(r.ed->saveState(), SaveState::failed);
        r.tl.advance(5000); // nothing retries by itself
        QCOMPARE(r.svc.saved.size(), 1);
        r.svc.refuse = false;
        r.ed->apply(SetCaption(QStringLiteral("none")));
        QCOMPARE(r.ed->saveState(), SaveState::failed); // until the save starts
        r.tl.advance(800);
        QCOMPARE(r.svc.saved.size(), 2);
        QCOMPARE(r.ed->saveState(), SaveState::saved);

        // The chip's retry restarts a failed channel at once.
        r.svc.refuse = true;
        r.ed->apply(SetCaption(QStringLiteral("bar")));
        r.tl.advance(800);
        QCOMPARE(r.ed->saveState(), SaveState::failed);
        r.svc.refuse = false;
        r.ed->retry();
        QCOMPARE(r.svc.saved.size(), 4);
        QCOMPARE(r.ed->saveState(), SaveState::saved);
    }

    void editsDuringSaveFollowIt()
    {
        Rig r;
        r.svc.hold();
        r.ed->apply(SetSay(1, QStringLiteral("x")));
        r.tl.advance(600);
        r.ed->apply(SetSay(1, QStringLiteral("y")));
        r.tl.advance(600); // the channel is busy: nothing new starts
        QCOMPARE(r.svc.saved.size(), 1);
        r.svc.release();
        // Once the first save is back, the second follows the channel's delay.
        QTRY_VERIFY((r.tl.advance(50), r.svc.saved.size() == 2));
        QVERIFY(r.svc.saved[1].body.contains("\"say\":\"y\""));
    }

    void flushWritesPendingEdits()
    {
        Rig r;
        r.ed->apply(RemoveShot(3));
        bool done = false;
        auto flushing = [&]() -> QCoro::Task<> {
            co_await r.ed->flushNow();
            done = true;
        }();
        QTRY_VERIFY(done);
        QCOMPARE(r.svc.saved.size(), 2);
        QCOMPARE(r.tl.now, qint64(0));
    }

    // The last save of a disposed editor goes out after the one in flight, once.
    void disposeSavesOnceAfterTheSaveInFlight()
    {
        Rig r;
        r.svc.hold();
        r.ed->apply(SetSay(1, QStringLiteral("old")));
        r.tl.advance(600);
        QCOMPARE(r.svc.saved.size(), 1);
        r.ed->apply(SetSay(1, QStringLiteral("new")));
        const int changes = r.changes;
        r.ed->dispose();
        r.ed->apply(SetSay(1, QStringLiteral("later")));
        QCOMPARE(r.changes, changes); // nothing notifies after dispose
        QCOMPARE(r.svc.saved.size(), 1);
        r.ed.reset(); // the board is gone too
        r.svc.release();
        QTRY_COMPARE(r.svc.saved.size(), 2);
        QVERIFY(r.svc.saved[1].body.contains("\"say\":\"new\""));
        r.tl.advance(5000);
        QTest::qWait(20);
        QCOMPARE(r.svc.saved.size(), 2);
    }

    // A source over the editor follows its working document, also across undo; a removed
    // listener hears nothing more.
    void docSources()
    {
        Rig r;
        const std::unique_ptr<EdlDocSource> src = EditorControllerDocSource::asDocSource(r.ed.get());
        int heard = 0;
        const int handle = src->addListener([&heard] { ++heard; });
        r.ed->apply(SetSay(1, QStringLiteral("x")));
        QCOMPARE(src->doc().shotOf(1)->say, QStringLiteral("x"));
        r.ed->undo();
        QCOMPARE(src->doc().shotOf(1)->say, QStringLiteral("a"));
        QCOMPARE(heard, 2);
        src->removeListener(handle);
        r.ed->redo();
        QCOMPARE(heard, 2);
        StaticDocSource frozen(r.ed->doc().deepCopy());
        r.ed->apply(SetSay(1, QStringLiteral("y")));
        QCOMPARE(frozen.doc().shotOf(1)->say, QStringLiteral("x"));
    }
};
MEWSTEAD_TEST(TestEditorController)

#include "test_editor_controller.moc"
