// The document editor: undo and redo, live edits, revisions, and when its
// change events arrive.

#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

namespace {

GvDoc twoClips()
{
    return GvDoc::fromJson(gvtest::parseMap(
        R"({"clips":[{"id":"c_A","asset":"p1","dur":3000},{"id":"c_B","asset":"p2","dur":3000}],"extraKey":1})"));
}

QString ratioOf(const GvEditor &e)
{
    return e.doc().ratio;
}

// An operation that changes the document and then fails.
class Throwing final : public GvOp {
public:
    void apply(GvDoc &doc) const override
    {
        doc.ratio = QStringLiteral("1:1");
        doc.clips.clear();
        throw std::runtime_error("boom");
    }
    ojson::Map toJson() const override { return {}; }
    QString describe() const override { return QStringLiteral("炸"); }
};

QStringList names(const QList<GvChange> &changes)
{
    QStringList out;
    for (const GvChange &c : changes)
        out.append(c.toString());
    return out;
}

} // namespace

class TestGvEditor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void noChangeNoStep()
    {
        GvEditor e(twoClips());
        QVERIFY(e.apply(SetRatio(QStringLiteral("1:1"))));
        QVERIFY(e.undo());
        QVERIFY(e.canRedo());
        QCoreApplication::processEvents(); // the events of the calls above
        QSignalSpy spy(&e, &GvEditor::changed);
        const qint64 rev = e.revision();
        QVERIFY(!e.apply(SetRatio(QStringLiteral("9:16")))); // already 9:16
        QVERIFY(!e.apply(RemoveClip(QStringLiteral("c_X"))));
        QCOMPARE(e.revision(), rev);
        QVERIFY(!e.canUndo());
        QCOMPARE(e.redoLabel(), std::optional<QString>(QStringLiteral("比例改为 1:1")));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        // An effective operation after undo empties the redo stack.
        QVERIFY(e.apply(SetRatio(QStringLiteral("3:4"))));
        QVERIFY(!e.canRedo());
    }

    void depthLimit()
    {
        GvEditor e(twoClips());
        for (int i = 0; i < 101; ++i)
            QVERIFY(e.apply(SetRatio(i % 2 == 0 ? QStringLiteral("1:1") : QStringLiteral("3:4"))));
        QCOMPARE(e.undoDepth(), 100);
        int undone = 0;
        while (e.undo())
            ++undone;
        QCOMPARE(undone, 100);
        QCOMPARE(ratioOf(e), QStringLiteral("1:1")); // the state before the first is gone
        QCOMPARE(e.revision(), 1);
    }

    void liveEditIsOneStep()
    {
        GvEditor e(twoClips());
        QVERIFY(e.apply(SetMusic(GvMusic{})));
        const qint64 start = e.revision();
        QCoreApplication::processEvents();
        QSignalSpy spy(&e, &GvEditor::changed);
        e.beginTransient();
        for (qint64 v : {1, 2, 3})
            e.updateTransient(SetMusicParams({.start = v * 1000}));
        QCOMPARE(e.doc().music->start, 3000); // updates do not accumulate
        QVERIFY(e.commitTransient());
        QCOMPARE(e.undoLabel(), std::optional<QString>(QStringLiteral("调整音乐")));
        const qint64 committed = e.revision();
        QVERIFY(committed > start);
        QVERIFY(e.undo());
        QCOMPARE(e.doc().music->start, 0);
        QCOMPARE(e.revision(), start);
        QVERIFY(e.redo());
        QCOMPARE(e.revision(), committed);
        QCOMPARE(spy.count(), 0); // nothing before the calls return
        QTRY_COMPARE(spy.count(), 6);
        QStringList got;
        for (const QList<QVariant> &args : spy)
            got.append(args.at(0).value<GvChange>().toString());
        QCOMPARE(got, (QStringList{QStringLiteral("GvChange(transient/update r%1 调整音乐)").arg(start + 1),
                                   QStringLiteral("GvChange(transient/update r%1 调整音乐)").arg(start + 2),
                                   QStringLiteral("GvChange(transient/update r%1 调整音乐)").arg(start + 3),
                                   QStringLiteral("GvChange(doc/commit r%1 调整音乐)").arg(start + 3),
                                   QStringLiteral("GvChange(doc/undo r%1 调整音乐)").arg(start),
                                   QStringLiteral("GvChange(doc/redo r%1 调整音乐)").arg(start + 3)}));
    }

    void liveDragOfManyTexts()
    {
        // A film of many texts, one of them dragged in many small steps.
        GvDoc d = twoClips();
        for (int i = 0; i < 200; ++i) {
            GvText t;
            t.id = QStringLiteral("t_%1").arg(i);
            t.role = QStringLiteral("free");
            t.start = i * 10;
            t.end = i * 10 + 2000;
            t.text = QStringLiteral("第 %1 句").arg(i);
            t.extra.insert(QStringLiteral("kept"), i);
            d.texts.append(t);
        }
        GvEditor e(d);
        const QByteArray start = gvtest::bytes(e.doc().toJson());
        const qint64 rev = e.revision();
        e.beginTransient();
        for (int step = 0; step < 40; ++step)
            e.updateTransient(MoveText(QStringLiteral("t_7"), GvPos{0.1 + step * 0.01, 0.5}, 1));
        e.updateTransient(MoveText(QStringLiteral("t_7"), GvPos{0.3, 0.6}, 1.2));
        QVERIFY(e.commitTransient());
        // The drag's end is the document the same move applied at once gives.
        GvEditor once(d);
        QVERIFY(once.apply(MoveText(QStringLiteral("t_7"), GvPos{0.3, 0.6}, 1.2)));
        QCOMPARE(gvtest::bytes(e.doc().toJson()), gvtest::bytes(once.doc().toJson()));
        QCOMPARE(e.undoDepth(), 1);
        // A later step on the same text leaves the drag's start as it was in the history.
        QVERIFY(e.apply(MoveText(QStringLiteral("t_7"), GvPos{0.9, 0.9}, 1)));
        const QByteArray afterDrag = gvtest::bytes(once.doc().toJson());
        QVERIFY(e.undo());
        QCOMPARE(gvtest::bytes(e.doc().toJson()), afterDrag);
        QVERIFY(e.undo()); // the whole drag, one step
        QCOMPARE(gvtest::bytes(e.doc().toJson()), start);
        QCOMPARE(e.revision(), rev);
        QCOMPARE(e.doc().texts.at(7).extra.value(QStringLiteral("kept")).toInt(), 7);
        QVERIFY(e.redo());
        QCOMPARE(gvtest::bytes(e.doc().toJson()), afterDrag);
        // A drag that comes back to where it began adds no step and brings back its revision.
        const qint64 now = e.revision();
        e.updateTransient(MoveText(QStringLiteral("t_7"), GvPos{0.5, 0.5}, 1));
        e.updateTransient(MoveText(QStringLiteral("t_7"), GvPos{0.3, 0.6}, 1.2));
        QVERIFY(!e.commitTransient());
        QCOMPARE(e.revision(), now);
        QCOMPARE(e.undoDepth(), 1);
    }

    void liveEditBackToStart()
    {
        GvEditor e(twoClips());
        QList<GvChange> heard;
        e.addListener([&](const GvChange &c) { heard.append(c); });
        e.updateTransient(SetRatio(QStringLiteral("1:1")));
        e.updateTransient(SetRatio(QStringLiteral("9:16")));
        QVERIFY(!e.commitTransient());
        QCOMPARE(e.revision(), 0);
        QVERIFY(!e.canUndo());
        QCOMPARE(names(heard), (QStringList{QStringLiteral("GvChange(transient/update r1 比例改为 1:1)"),
                                            QStringLiteral("GvChange(transient/update r2 比例改为 9:16)"),
                                            QStringLiteral("GvChange(transient/commit r0)")}));
        // A live edit in which nothing changed ends without an event.
        heard.clear();
        e.beginTransient();
        e.updateTransient(SetRatio(QStringLiteral("2:1")));
        QVERIFY(!e.commitTransient());
        QVERIFY(heard.isEmpty());
        // Cancel goes back to the start and its revision.
        e.updateTransient(SetRatio(QStringLiteral("3:4")));
        e.cancelTransient();
        QCOMPARE(ratioOf(e), QStringLiteral("9:16"));
        QCOMPARE(names(heard), (QStringList{QStringLiteral("GvChange(transient/update r3 比例改为 3:4)"),
                                            QStringLiteral("GvChange(transient/cancel r0)")}));
    }

    void applyAndUndoDuringLiveEdit()
    {
        GvEditor e(twoClips());
        QVERIFY(e.apply(SetRatio(QStringLiteral("1:1"))));
        e.updateTransient(SetKeepOriginal(false));
        QVERIFY(e.apply(SetRatio(QStringLiteral("3:4"))));
        QCOMPARE(e.undoDepth(), 3); // the committed live edit, then the operation
        QVERIFY(!e.inTransient());
        e.updateTransient(SetRatio(QStringLiteral("9:16")));
        QVERIFY(e.undo()); // drops the live edit, undoes the step before it
        QCOMPARE(ratioOf(e), QStringLiteral("1:1"));
        QVERIFY(!e.doc().keepOriginal);
        QVERIFY(!e.inTransient());
    }

    void undoRedoRevisions()
    {
        GvEditor e(twoClips());
        QVERIFY(e.apply(RemoveClip(QStringLiteral("c_A"))));
        const qint64 r = e.revision();
        const std::optional<QString> label = e.undoLabel();
        QVERIFY(e.undo());
        QCOMPARE(e.redoLabel(), label);
        QCOMPARE(e.doc().clips.size(), 2);
        QVERIFY(e.redo());
        QCOMPARE(e.revision(), r);
        QCOMPARE(e.doc().clips.size(), 1);
        QCOMPARE(e.doc().extra.value(QStringLiteral("extraKey")).toInt(), 1);
    }

    void replaceDoc()
    {
        GvEditor e(twoClips());
        QVERIFY(e.apply(SetRatio(QStringLiteral("1:1"))));
        QVERIFY(e.undo());
        QVERIFY(e.apply(SetRatio(QStringLiteral("3:4"))));
        const qint64 highest = e.revision();
        QVERIFY(e.undo()); // back to revision 0
        QCoreApplication::processEvents();
        QSignalSpy spy(&e, &GvEditor::changed);
        e.replaceDoc(GvDoc());
        QVERIFY(!e.canUndo());
        QVERIFY(!e.canRedo());
        QVERIFY(e.revision() > highest);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<GvChange>().toString(),
                 QStringLiteral("GvChange(doc/replace r%1)").arg(e.revision()));
    }

    void throwingOperation()
    {
        GvEditor e(twoClips());
        const QByteArray before = gvtest::bytes(e.doc().toJson());
        QSignalSpy spy(&e, &GvEditor::changed);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, e.apply(Throwing()));
        QCOMPARE(gvtest::bytes(e.doc().toJson()), before);
        QVERIFY(!e.canUndo());
        QCOMPARE(e.revision(), 0);
        e.updateTransient(SetRatio(QStringLiteral("1:1")));
        const qint64 live = e.revision();
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, e.updateTransient(Throwing()));
        QCOMPARE(ratioOf(e), QStringLiteral("1:1"));
        QCOMPARE(e.revision(), live);
        QVERIFY(e.inTransient());
        QVERIFY(e.commitTransient());
        QCOMPARE(e.undoLabel(), std::optional<QString>(QStringLiteral("比例改为 1:1")));
    }

    void disposed()
    {
        GvEditor e(twoClips());
        int heard = 0;
        e.addListener([&](const GvChange &) { ++heard; });
        QSignalSpy spy(&e, &GvEditor::changed);
        e.dispose();
        QVERIFY(!e.apply(SetRatio(QStringLiteral("1:1"))));
        e.updateTransient(SetRatio(QStringLiteral("1:1")));
        QVERIFY(!e.commitTransient());
        QVERIFY(!e.undo());
        e.replaceDoc(GvDoc());
        QCOMPARE(ratioOf(e), QStringLiteral("9:16"));
        QCoreApplication::processEvents();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(heard, 0);
    }

    void subscribersSeeTheStateAfterTheCall()
    {
        GvEditor e(twoClips());
        QStringList seen;
        connect(&e, &GvEditor::changed, this,
                [&](const GvChange &c) { seen.append(c.toString() + u' ' + ratioOf(e)); });
        QVERIFY(e.apply(SetRatio(QStringLiteral("1:1"))));
        QVERIFY(e.apply(SetRatio(QStringLiteral("3:4"))));
        QVERIFY(seen.isEmpty());
        QTRY_COMPARE(seen.size(), 2);
        QCOMPARE(seen, (QStringList{QStringLiteral("GvChange(doc/apply r1 比例改为 1:1) 3:4"),
                                    QStringLiteral("GvChange(doc/apply r2 比例改为 3:4) 3:4")}));
    }
};

MEWSTEAD_TEST(TestGvEditor)
#include "test_gv_editor.moc"
