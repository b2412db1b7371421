/*
 * Drives the growth video editor through its public methods and compares the fields it leaves
 * behind. The editor tests load a shared draft with adopt, some after adjusting it, then change
 * the arrangement, captions, template, hooks, layers or sound. The revision counter is the common
 * thread: it is read before a refused or empty call and must be the same afterwards, so callers
 * can tell real changes from ignored ones. The timing arithmetic is tested apart through
 * GvSegEdit, which works on a single segment and needs no editor.
 */
#include "shared/domain/growth/growth_editor.h"
#include "tests/support/test_registry.h"

#include <QTest>

namespace {

// Describes one piece of material as the draft knows it. Without further arguments it is a photo
// with no length; the tests pass a duration in seconds for videos, because the clip limits depend
// on it.
GrowthSegInfo info(const QString &key, std::optional<QDate> date, const QString &kind = QStringLiteral("photo"),
                   std::optional<double> duration = std::nullopt)
{
    GrowthSegInfo i;
    i.key = key;
    i.kind = kind;
    i.date = date;
    i.duration = duration;
    return i;
}

// Builds one arranged segment. The defaults mean "left to the template": dur 0 takes the
// template's length and trimStart -1 takes the middle of the clip, as the lengthText and fill
// checks show.
GrowthSegCfg seg(const QString &key, double dur = 0, double trim = -1, double speed = 1)
{
    GrowthSegCfg s;
    s.key = key;
    s.dur = dur;
    s.trimStart = trim;
    s.speed = speed;
    return s;
}

// Three dated photos a, b, c (March 1, 10, 20), a video v (65 s, undated),
// templates diary (photo 2.5, video 3.5) and home, two tracks and an end card.
GrowthDraft editorDraft()
{
    GrowthDraft d;
    d.segments = {info(QStringLiteral("a"), QDate(2026, 3, 1)), info(QStringLiteral("b"), QDate(2026, 3, 10)),
                  info(QStringLiteral("c"), QDate(2026, 3, 20)),
                  info(QStringLiteral("v"), std::nullopt, QStringLiteral("video"), 65)};
    // Only a, b and c are arranged. The video v is known material outside the arrangement, so
    // tests can merge it in or swap it in and still find its 65 seconds.
    d.config.segments = {seg(QStringLiteral("a")), seg(QStringLiteral("b")), seg(QStringLiteral("c"))};
    // Diary is left at the defaults of GrowthTemplate, including its key. Changing those defaults
    // shifts expected values in these tests, such as the 10.5 seconds of estSeconds.
    GrowthTemplate diary;
    GrowthTemplate home;
    home.key = QStringLiteral("home");
    home.pack = QStringLiteral("film");
    home.accent = QStringLiteral("mint");
    home.videoDur = 3.5;
    home.photoDur = 3;
    home.audio = QStringLiteral("music");
    d.templates = {diary, home};
    // Beats are not set on this track. The beat sync test relies on that default to see track 11
    // refused and track 12 accepted.
    GrowthMusic warm;
    warm.id = 11;
    warm.mood = QStringLiteral("warm");
    GrowthMusic calm;
    calm.id = 12;
    calm.mood = QStringLiteral("calm");
    calm.hasBeats = true;
    d.music = {warm, calm};
    d.endCardTitle = QStringLiteral("小橘的成长");
    d.sampleUsed = 3;
    return d;
}

// Reduces the arrangement to its keys, so that one comparison covers order, length and duplicates
// together.
QStringList keysOf(const GrowthEditor &e)
{
    QStringList out;
    for (const GrowthSegCfg &s : e.config.segments)
        out.append(s.key);
    return out;
}

} // namespace

// Qt Test calls the private slots one after another. A slot ending in _data fills the table for
// the slot of the same name, which then runs once per row. Each test builds its own objects, so
// none depends on what an earlier one did.
class TestGrowthEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mergeOrder_data()
    {
        QTest::addColumn<QDate>("date"); // invalid: undated
        QTest::addColumn<QStringList>("order");
        // March 5 lies between a (March 1) and b (March 10), so n is inserted there instead of
        // being appended.
        QTest::newRow("between") << QDate(2026, 3, 5) << QStringList{"a", "n", "b", "c"};
        QTest::newRow("latest") << QDate(2026, 4, 1) << QStringList{"a", "b", "c", "n"};
        QTest::newRow("earliest") << QDate(2026, 2, 1) << QStringList{"n", "a", "b", "c"};
        // On equal dates the newcomer goes behind the segment already there: n shares March 10
        // with b and lands after it.
        QTest::newRow("same day after") << QDate(2026, 3, 10) << QStringList{"a", "b", "n", "c"};
        QTest::newRow("undated at the end") << QDate() << QStringList{"a", "b", "c", "n"};
    }
    void mergeOrder()
    {
        QFETCH(QDate, date);
        QFETCH(QStringList, order);
        GrowthEditor e;
        e.adopt(editorDraft());
        // The table uses an invalid QDate for "undated", while mergePicked takes an optional, so
        // the value is translated here.
        const std::optional<QDate> d = date.isValid() ? std::optional<QDate>(date) : std::nullopt;
        // The result counts additions. The key a is picked although it is already arranged, so it
        // is not added twice and only n counts.
        QCOMPARE(e.mergePicked({"a", "b", "c"}, {{"a", QDate(2026, 3, 1)}, {"n", d}}), 1);
        QCOMPARE(keysOf(e), order);
    }

    void mergeKeepsAndDrops()
    {
        GrowthEditor e;
        e.adopt(editorDraft());
        e.config.segments[0].caption.text = QStringLiteral("留着");
        e.setCoverKey(QStringLiteral("b"));
        e.focusKey = QStringLiteral("b");
        // A segment survives if it is in the list of kept keys or among the picks. Here c is kept,
        // a is picked again and b is in neither, so b goes; the result is 0 because nothing was
        // added.
        QCOMPARE(e.mergePicked({"c"}, {{"a", std::nullopt}}), 0);
        QCOMPARE(keysOf(e), (QStringList{"a", "c"}));
        // Picking a again must not rebuild its segment, or the caption typed earlier would be
        // lost.
        QCOMPARE(e.config.segments[0].caption.text, std::optional<QString>(QStringLiteral("留着")));
        // Cover and focus both pointed at b. They are cleared with it so that neither names a
        // segment that has left the arrangement.
        QVERIFY(!e.config.cover.key);
        QVERIFY(!e.focusKey);
    }

    void removeAndUndo()
    {
        GrowthEditor e;
        e.adopt(editorDraft());
        e.setCoverKey(QStringLiteral("b"));
        e.config.segments[1].dur = 4;
        const qint64 rev = e.revision;
        // With three segments the valid indexes are 0 to 2. Both neighbours of that range give no
        // removal record and leave the revision alone.
        QVERIFY(!e.removeAt(3));
        QVERIFY(!e.removeAt(-1));
        QCOMPARE(e.revision, rev);

        // Back at its place, as the cover.
        std::optional<GvRemoval> r = e.removeAt(1);
        // The removal record remembers that b was the cover, since the editor itself forgets the
        // cover at this point. undoRemove needs that to restore it.
        QVERIFY(r && r->wasCover && !e.config.cover.key);
        e.undoRemove(*r);
        QCOMPARE(keysOf(e), (QStringList{"a", "b", "c"}));
        // The segment returns with its own settings, here the length of 4, and not as a fresh one.
        QCOMPARE(e.config.segments[1].dur, 4.0);
        QCOMPARE(e.config.cover.key, std::optional<QString>(QStringLiteral("b")));

        // A cover chosen in between stays.
        r = e.removeAt(1);
        e.setCoverKey(QStringLiteral("c"));
        e.undoRemove(*r);
        QCOMPARE(keysOf(e), (QStringList{"a", "b", "c"}));
        QCOMPARE(e.config.cover.key, std::optional<QString>(QStringLiteral("c")));

        // The same material added again in between: nothing.
        r = e.removeAt(0);
        // The draft dates a March 1, yet it lands at the end: the date passed with the pick
        // decides the place, and none is passed here.
        e.mergePicked({"b", "c"}, {{"a", std::nullopt}});
        const qint64 before = e.revision;
        e.undoRemove(*r);
        QCOMPARE(keysOf(e), (QStringList{"b", "c", "a"}));
        QCOMPARE(e.revision, before);
    }

    void replaceAndMove()
    {
        GrowthEditor e;
        e.adopt(editorDraft());
        e.config.segments[0].caption.position = QStringLiteral("top");
        e.config.segments[0].caption.text = QStringLiteral("旧");
        // Three refusals: the segment's own key, a key already used at another place, and an index
        // past the end. The first two keep a material from being swapped for itself or appearing
        // twice.
        QVERIFY(!e.replaceAt(0, QStringLiteral("a")));
        QVERIFY(!e.replaceAt(0, QStringLiteral("c")));
        QVERIFY(!e.replaceAt(5, QStringLiteral("v")));
        QVERIFY(e.replaceAt(0, QStringLiteral("v")));
        // This reference points into the segment list, so it is used only before mergePicked below
        // changes that list.
        const GrowthSegCfg &fresh = e.config.segments[0];
        QCOMPARE(fresh.key, QStringLiteral("v"));
        QCOMPARE(fresh.caption.position, QStringLiteral("top"));
        // The caption text described the old picture and is dropped, while its position is a
        // layout choice and stays.
        QVERIFY(!fresh.caption.text);
        QCOMPARE(fresh.trimStart, -1.0);

        e.mergePicked({"v", "b", "c"}, {{"d", std::nullopt}, {"e", std::nullopt}});
        QCOMPARE(keysOf(e), (QStringList{"v", "b", "c", "d", "e"}));
        // A target past the end is limited to the last place, so the first segment v ends up last.
        e.move(0, 99);
        QCOMPARE(keysOf(e), (QStringList{"b", "c", "d", "e", "v"}));
        // The target index is counted with the moved segment still in the list. Moving b from 0 to
        // 3 means "before e", and once b is taken out that is index 2, giving c, d, b, e, v.
        e.reorderFromList(0, 3);
        QCOMPARE(keysOf(e), (QStringList{"c", "d", "b", "e", "v"}));
        const qint64 rev = e.revision;
        // Unlike the target, a source index out of range is not limited: nothing moves and the
        // revision stays.
        e.move(7, 0);
        QCOMPARE(e.revision, rev);
    }

    void patchDropAndFocus()
    {
        GrowthEditor e;
        e.adopt(editorDraft());
        e.focusKey = QStringLiteral("b");
        e.config.segments[1].caption.position = QStringLiteral("bottom");
        GvSegPatch p;
        p.key = QStringLiteral("x");
        // A patch finds its segment by key, not by index, so one whose segment is not arranged is
        // refused.
        QVERIFY(!e.applySegmentPatch(p));
        p.key = QStringLiteral("b");
        const qint64 rev = e.revision;
        QVERIFY(e.applySegmentPatch(p)); // nothing changed: no touch
        QCOMPARE(e.revision, rev);
        GrowthCaption c;
        c.text = QStringLiteral("新");
        c.position = QStringLiteral("top");
        p.caption = c;
        // The order is dur, speed, trimStart: 4 seconds at double speed from second 1.
        p.timing = GvSegTiming{4, 2, 1};
        QVERIFY(e.applySegmentPatch(p));
        const GrowthSegCfg &b = e.config.segments[1];
        QCOMPARE(b.caption.text, c.text);
        QCOMPARE(b.caption.position, QStringLiteral("bottom")); // the old position stays
        QCOMPARE(b.speed, 2.0);
        // The focus was on b, the segment just patched, and is gone once its edit has been
        // applied.
        QVERIFY(!e.focusKey);

        GrowthTask failed;
        failed.status = QStringLiteral("failed");
        // A failed task that names no segment gives nothing to focus.
        QCOMPARE(e.focusFailed(failed), GvFailFocus::none);
        // The spaces are deliberate: the key is trimmed before it is looked up, so this still
        // finds c at index 2.
        failed.failedKey = QStringLiteral(" c ");
        QCOMPARE(e.focusFailed(failed), GvFailFocus::found);
        QCOMPARE(e.focusIndex(), std::optional<qsizetype>(2));
        e.setCoverKey(QStringLiteral("c"));
        // Only keys that are really arranged count, so zz adds nothing to the result. Cover and
        // focus, both on c, are cleared with it.
        QCOMPARE(e.dropMissing({"c", "zz"}), 1);
        QVERIFY(!e.focusKey && !e.config.cover.key);
        // The same task now names a segment that has left, which is reported differently from a
        // task naming none.
        QCOMPARE(e.focusFailed(failed), GvFailFocus::gone);
    }

    void segEdit_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("dur");
        // A speed change keeps the amount of source material: the new length is the old one times
        // old speed divided by new speed. Two seconds at 1 become 4 at 0.5, and 4 seconds at 1
        // become 2 at 2.
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("clip"); // 0: unknown
        QTest::addColumn<double>("arg");
        QTest::addColumn<double>("wantDur");
        QTest::addColumn<double>("wantSpeed");
        QTest::newRow("dur above 10") << "dur" << 3.0 << 1.0 << 0.0 << 12.0 << 10.0 << 1.0;
        QTest::newRow("dur below 1") << "dur" << 3.0 << 1.0 << 0.0 << 0.3 << 1.0 << 1.0;
        // The clip has 4 seconds and is played at double speed, so it lasts 2 on screen. The 3
        // asked for would need 6 seconds of source.
        QTest::newRow("dur limited by clip") << "dur" << 2.0 << 2.0 << 4.0 << 3.0 << 2.0 << 2.0;
        QTest::newRow("speed 0.75 snaps to 0.5") << "speed" << 2.0 << 1.0 << 0.0 << 0.75 << 4.0 << 0.5;
        QTest::newRow("speed 1.49 stays 1") << "speed" << 2.0 << 1.0 << 0.0 << 1.49 << 2.0 << 1.0;
        QTest::newRow("speed 1.5 halves") << "speed" << 4.0 << 1.0 << 0.0 << 1.5 << 2.0 << 2.0;
        // Halving 1.5 would give 0.75, which is raised to the minimum of 1.
        QTest::newRow("speed 2 never below 1 s") << "speed" << 1.5 << 1.0 << 0.0 << 2.0 << 1.0 << 2.0;
    }
    void segEdit()
    {
        QFETCH(QString, op);
        QFETCH(double, dur);
        QFETCH(double, speed);
        QFETCH(double, clip);
        QFETCH(double, arg);
        QFETCH(double, wantDur);
        QFETCH(double, wantSpeed);
        GrowthSegCfg s = seg(QStringLiteral("v"), dur, 0, speed);
        // A clip length of 0 in the table becomes nullopt, so those rows test the fixed range of 1
        // to 10 without a clip limit.
        const std::optional<double> length = clip > 0 ? std::optional<double>(clip) : std::nullopt;
        if (op == u"dur")
            GvSegEdit::setDur(s, length, arg);
        else
            GvSegEdit::setSpeed(s, length, arg);
        QCOMPARE(s.dur, wantDur);
        QCOMPARE(s.speed, wantSpeed);
    }

    void segEditFillAndTrim()
    {
        GrowthSegCfg v = seg(QStringLiteral("v"), 0, -1, 1);
        // Fill turns the "left to the template" values into real ones. The length becomes 3.5 and
        // the start is the middle of the clip, (10 - 3.5) / 2 = 3.25, rounded to 3.3.
        GvSegEdit::fill(v, true, 10.0, 3.5);
        QCOMPARE(v.dur, 3.5);
        QCOMPARE(v.trimStart, 3.3);
        // The latest start that leaves 3.5 seconds of a 10 second clip is 6.5, so 9 is pulled back
        // to it. Below zero the start becomes 0.
        GvSegEdit::setTrim(v, 10.0, 9);
        QCOMPARE(v.trimStart, 6.5);
        GvSegEdit::setTrim(v, 10.0, -2);
        QCOMPARE(v.trimStart, 0.0);
        GrowthSegCfg p = seg(QStringLiteral("p"), 0, -1, 2);
        // A photo has no source to cut or to play faster, so fill sets its start to 0 and its
        // speed back to 1, whatever was stored.
        GvSegEdit::fill(p, false, std::nullopt, 2.5);
        QCOMPARE(p.dur, 2.5);
        QCOMPARE(p.trimStart, 0.0);
        QCOMPARE(p.speed, 1.0);
    }

    void gettersAndTexts()
    {
        GrowthEditor e;
        // Both getters must give usable answers before a draft has been adopted.
        QCOMPARE(e.previewIndex(), 0);
        QCOMPARE(e.minSegments(), 3);
        e.adopt(editorDraft());
        // Three photos at the template's 2.5 seconds make 7.5; the expected estimate is 3 seconds
        // longer than the photos alone.
        QCOMPARE(e.estSeconds(), 10.5);
        QCOMPARE(e.previewIndex(), 2);
        e.removeAt(0);
        QCOMPARE(e.previewIndex(), 0);
        QCOMPARE(e.noCaptionCount(), 2);
        QCOMPARE(e.firstNoCaption(), 0);

        e.mergePicked({"b", "c"}, {{"v", std::nullopt}});
        // The place of v is looked up by its key because mergePicked decides where a new segment
        // goes.
        const qsizetype v = e.indexOfKey(QStringLiteral("v"));
        e.config.segments[v].trimStart = 3;
        e.config.segments[v].dur = 3;
        e.config.segments[v].speed = 2;
        // The range shown is in source time: 3 seconds on screen at double speed use 6 seconds of
        // clip, so it runs from 0:03 to 0:09.
        QCOMPARE(e.lengthText(v), QStringLiteral("视频 1:05 · 取 0:03–0:09 · 快放 2×"));
        e.config.segments[v].trimStart = -1;
        e.config.segments[v].dur = 0;
        // With no length and no start set, the text falls back to the template's 3.5 seconds and
        // says that the middle is taken.
        QCOMPARE(e.lengthText(v), QStringLiteral("视频 1:05 · 取中间 3.5 秒"));
        e.config.segments[0].dur = 3;
        QCOMPARE(e.lengthText(0), QStringLiteral("照片 · 3 秒 · 缓推"));
        QCOMPARE(e.lengthText(9), QString());
    }

    void sourceText()
    {
        GrowthEditor e;
        GrowthDraft d = editorDraft();
        d.segments[0].milestoneLabel = QStringLiteral("满月");
        d.segments[0].slots.marker = QStringLiteral("deworm");
        d.segments[0].slots.weightText = QStringLiteral("1.2 kg");
        d.segments[1].date.reset();
        d.segments[1].slots.marker = QStringLiteral("vaccine");
        d.segments[1].record = GrowthRecordRef{std::nullopt, QStringLiteral(" 满月 "), std::nullopt};
        d.segments[1].slots.dayText = QStringLiteral("第10天");
        d.segments[1].milestoneLabel = QStringLiteral("满月");
        d.segments[2].date.reset();
        d.segments[2].slots.dayText = QStringLiteral("第20天");
        e.adopt(d);
        // The parts come in the order date, milestone, marker, weight. The weight loses its inner
        // space on the way.
        QCOMPARE(e.sourceText(0), QStringLiteral("3月1日 · 满月 · 驱虫 · 1.2kg"));
        QCOMPARE(e.sourceText(1), QStringLiteral("满月")); // the record title is already there
        // The day text stands in when there is no date. The first segment has a date and shows
        // that instead.
        QCOMPARE(e.sourceText(2), QStringLiteral("第20天"));
    }

    void captions()
    {
        GrowthEditor e;
        e.adopt(editorDraft());
        // The text is stored trimmed. Setting the same words again without the spaces is therefore
        // no change and returns false.
        QVERIFY(e.setCaptionText(QStringLiteral("a"), QStringLiteral(" 手写 ")));
        QVERIFY(!e.setCaptionText(QStringLiteral("a"), QStringLiteral("手写")));
        // This text is written straight into the settings, not through setCaptionText, so it does
        // not count as typed by hand. The next checks depend on that difference.
        e.config.segments[1].caption.text = QStringLiteral("数据");
        QVERIFY(!e.setCaptionSource(QStringLiteral("auto")));
        QVERIFY(!e.setCaptionSource(QStringLiteral("nonsense")));
        QVERIFY(!e.setCaptionSource(QStringLiteral("ai")));
        QCOMPARE(e.config.segments[1].caption.text, std::optional<QString>(QStringLiteral("数据")));
        // Changing the source to the records clears b's text so that it can come from the new
        // source, but leaves the hand-typed caption of a.
        QVERIFY(e.setCaptionSource(QStringLiteral("record")));
        QVERIFY(!e.config.segments[1].caption.text);
        QCOMPARE(e.config.segments[0].caption.text, std::optional<QString>(QStringLiteral("手写")));

        GrowthHook custom;
        custom.lines = {QStringLiteral("我的")};
        e.config.hook = custom;
        e.config.segments[2].caption.text = QStringLiteral("旧的");
        GrowthAiResult ai;
        ai.ok = true;
        // One text for each case: a was typed by hand and is not overwritten, b is taken after
        // trimming, and c is blank and must not wipe the old caption.
        ai.texts = {{QStringLiteral("a"), QStringLiteral("AI a")}, {QStringLiteral("b"), QStringLiteral(" AI b ")},
                    {QStringLiteral("c"), QStringLiteral("  ")}};
        GrowthHook data;
        data.type = QStringLiteral("data");
        data.lines = {QStringLiteral("30 天")};
        ai.hooks = {data};
        ai.session = QStringLiteral("s1");
        QCOMPARE(e.aiButtonLabel(), QStringLiteral("生成字幕"));
        e.applyAi(ai, QStringLiteral("zh"));
        QCOMPARE(e.config.segments[0].caption.text, std::optional<QString>(QStringLiteral("手写")));
        QCOMPARE(e.config.segments[1].caption.text, std::optional<QString>(QStringLiteral("AI b")));
        QVERIFY(e.config.segments[1].caption.ai);
        QCOMPARE(e.config.segments[2].caption.text, std::optional<QString>(QStringLiteral("旧的")));
        // The result offers a hook too, but the one already set by the user's own words stays.
        QCOMPARE(e.config.hook, std::optional<GrowthHook>(custom));
        QCOMPARE(e.aiButtonLabel(), QStringLiteral("重新生成"));
        QVERIFY(!e.aiStale());
        QVERIFY(e.setLanguage(QStringLiteral("en")));
        // The captions were generated for zh, so switching to en marks them as out of date. The
        // unsupported fr is refused.
        QVERIFY(e.aiStale());
        QVERIFY(!e.setLanguage(QStringLiteral("fr")));
    }

    void adoptRefreshAndRevision()
    {
        GrowthEditor e;
        GrowthDraft first = editorDraft();
        GrowthHook story;
        story.type = QStringLiteral("story");
        story.lines = {QStringLiteral("旧钩子")};
        first.hooks = {story};
        first.config.hook = story;
        first.picked = QStringLiteral("saved");
        e.adopt(first);
        // Adopting a draft is loading, not editing, so the counter stays at 0.
        QCOMPARE(e.revision, 0);
        // The draft's saved pick makes the editor treat the music as already chosen.
        QVERIFY(e.musicTouched);
        QCOMPARE(e.lastHook, std::optional<GrowthHook>(story));
        QCOMPARE(e.sampleUsed, 3);

        // A refresh whose settings still carry a hook the service no longer offers takes its new one of that type.
        GrowthDraft second = first;
        GrowthHook fresh = story;
        fresh.lines = {QStringLiteral("新钩子")};
        // The settings of this draft still hold the old story hook, while its offered list has
        // only the new one.
        second.hooks = {fresh};
        e.adopt(second);
        QCOMPARE(e.config.hook, std::optional<GrowthHook>(fresh));
        QCOMPARE(e.revision, 0);

        // Without taking settings the local ones stay.
        e.setRatio(QStringLiteral("1:1"));
        const qint64 rev = e.revision;
        GrowthDraft third = second;
        third.config.ratio = QStringLiteral("9:16");
        e.adopt(third, false);
        QCOMPARE(e.config.ratio, QStringLiteral("1:1"));
        QCOMPARE(e.revision, rev);

        GrowthEditor::Memo memo;
        e.aiSession = QStringLiteral("s");
        // A memo carries the editor's state to another instance: settings, the AI session and the
        // mark that music was chosen.
        e.saveTo(memo);
        QVERIFY(memo.config);
        GrowthEditor other;
        other.restoreFrom(memo);
        QCOMPARE(other.aiSession, e.aiSession);
        QVERIFY(other.musicTouched);

        e.reset();
        QVERIFY(!e.draft && e.config.segments.isEmpty() && !e.musicTouched && !e.aiSession);
        // Reset raises the counter and does not return it to 0, so anyone comparing revisions sees
        // the emptying as a change.
        QCOMPARE(e.revision, rev + 1);
        GrowthEditor::Memo empty;
        e.saveTo(empty);
        QVERIFY(!empty.config); // no draft: no settings copy
    }

    void switchTemplate()
    {
        GrowthEditor e;
        GrowthDraft d = editorDraft();
        d.segments.append(info(QStringLiteral("short"), std::nullopt, QStringLiteral("video"), 1.5));
        d.segments.append(info(QStringLiteral("four"), std::nullopt, QStringLiteral("video"), 4));
        // Three cases for the length: a photo with a hand-set length, a 4 second clip at double
        // speed with a set start, and a 1.5 second clip at double speed left to the template.
        d.config.segments = {seg(QStringLiteral("a"), 6), seg(QStringLiteral("four"), 2, 1.7, 2),
                             seg(QStringLiteral("short"), 0, -1, 2)};
        e.adopt(d);
        // Diary is already the current template, so choosing it again reports no change.
        QVERIFY(!e.switchTemplate(QStringLiteral("diary")));
        const qint64 before = e.revision;
        QVERIFY(!e.switchTemplate(QStringLiteral("party"))); // not a purpose: nothing changes
        QCOMPARE(e.config.templateName, QStringLiteral("diary"));
        QCOMPARE(e.revision, before);
        QVERIFY(e.switchTemplate(QStringLiteral("home")));
        QCOMPARE(e.config.segments[0].dur, 3.0); // a hand-set duration is overwritten
        // Home asks for 3.5 seconds, which at double speed needs 7 of the clip's 4. The length
        // drops to 4 / 2 = 2, and since that uses the whole clip the start of 1.7 has to move to
        // 0.
        QCOMPARE(e.config.segments[1].dur, 2.0);
        QCOMPARE(e.config.segments[1].trimStart, 0.0);
        // The clip lasts 1.5 / 2 = 0.75 on screen, so the minimum of 1 applies. Its start was
        // automatic and stays so.
        QCOMPARE(e.config.segments[2].dur, 1.0);
        QCOMPARE(e.config.segments[2].trimStart, -1.0);
        QCOMPARE(e.config.pack, QStringLiteral("film"));
        QCOMPARE(e.config.accent, QStringLiteral("mint"));
        QCOMPARE(e.config.audio.musicId, std::optional<qint64>(12)); // calm
        QCOMPARE(e.config.audio.mode, QStringLiteral("music"));

        e.setPack(QStringLiteral("bubble"));
        // Choosing a pack by hand brings that pack's accent along and marks the pack as manual.
        QCOMPARE(e.config.accent, QStringLiteral("pink"));
        QVERIFY(e.config.packManual);
        const qint64 rev = e.revision;
        e.setPack(QStringLiteral("unknown"));
        QCOMPARE(e.revision, rev);
        e.switchTemplate(QStringLiteral("diary"));
        // Because of the manual mark, switching the template no longer replaces the pack.
        QCOMPARE(e.config.pack, QStringLiteral("bubble"));
    }

    void hooksLayersSound()
    {
        GrowthEditor e;
        // With no draft there is no data for the day layer, while progress needs none and stays
        // available.
        QVERIFY(e.layerDisabledReason(QStringLiteral("day")));
        QVERIFY(!e.layerDisabledReason(QStringLiteral("progress")));
        GrowthDraft d = editorDraft();
        GrowthHook data;
        data.type = QStringLiteral("data");
        data.lines = {QStringLiteral("第一")};
        d.hooks = {data};
        d.availability.weights = 1;
        e.adopt(d);

        e.setCustomHook(QStringLiteral("🐱二三四五六七八九十一二三四五六七八九十"));
        // The hook is cut to 14 characters, and the emoji counts as one of them although it takes
        // two UTF-16 units.
        QCOMPARE(e.config.hook->lines.first(), QStringLiteral("🐱二三四五六七八九十一二三四"));
        e.setCustomHook(QStringLiteral("  "));
        QCOMPARE(e.config.hook, std::optional<GrowthHook>(data)); // no last hook: the draft's first
        GrowthHook story;
        story.type = QStringLiteral("story");
        story.lines = {QStringLiteral("故事")};
        // A hook chosen from the offers is remembered, so emptying the custom text later brings
        // back this one and not the draft's first.
        e.setHook(story);
        e.setCustomHook(QStringLiteral("自己的"));
        e.setCustomHook(QString());
        QCOMPARE(e.config.hook, std::optional<GrowthHook>(story));

        e.setLayer(QStringLiteral("curve"), false);
        // The draft has one weighing. A curve needs two, so the layer cannot be turned on, while
        // the plain weight layer works with one.
        QVERIFY(!e.setLayer(QStringLiteral("curve"), true));
        QCOMPARE(e.layerDisabledReason(QStringLiteral("curve")), std::optional<QString>(QStringLiteral("称重不到两次")));
        QVERIFY(!e.layerOn(QStringLiteral("curve")));
        QVERIFY(e.setLayer(QStringLiteral("weight"), true));

        e.setAudioMode(QStringLiteral("music")); // no music chosen: stays sync
        QCOMPARE(e.config.audio.mode, QStringLiteral("sync"));
        e.setMusic(11);
        QVERIFY(!e.setBeatSync(true)); // no beats on track 11
        QVERIFY(!e.config.beatSync);
        e.setMusic(12);
        QVERIFY(e.setBeatSync(true));
        e.setAudioMode(QStringLiteral("music"));
        QCOMPARE(e.config.audio.mode, QStringLiteral("music"));
        e.setMusic(11);
        QVERIFY(!e.config.beatSync); // the new track has no beats
        // Music mode cannot stand without a track, so taking the track away puts the sound back to
        // sync.
        e.setMusic(std::nullopt);
        QCOMPARE(e.config.audio.mode, QStringLiteral("sync"));
    }

    void sample_data()
    {
        QTest::addColumn<int>("used");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("finished");
        QTest::newRow("failed gives one back") << 3 << "failed" << 2 << false;
        // A failed or cancelled sample gives its use back, but the count stops at 0.
        QTest::newRow("never below 0") << 0 << "cancelled" << 0 << false;
        QTest::newRow("done") << 3 << "done" << 3 << true;
    }
    void sample()
    {
        QFETCH(int, used);
        QFETCH(QString, status);
        QFETCH(int, after);
        QFETCH(bool, finished);
        GrowthEditor e;
        e.adopt(editorDraft());
        GrowthTask t;
        t.id = 9;
        t.sample = true;
        e.sampleStarted(t, used);
        QVERIFY(e.sampleActive());
        GrowthTask other = t;
        other.id = 10;
        // An update for another task id is ignored, so a late answer about a different task cannot
        // end this sample.
        QVERIFY(!e.sampleUpdated(other));
        GrowthTask next = t;
        next.status = status;
        QCOMPARE(e.sampleUpdated(next), finished);
        QCOMPARE(e.sampleUsed, after);
        QCOMPARE(e.sampleJustDone, finished);
        QCOMPARE(e.sampleReady(), finished);
        // Stale after any change, fresh again when it is undone by hand.
        e.setRatio(QStringLiteral("1:1"));
        // Freshness compares the settings, not the revision: going back to 9:16 makes the sample
        // fresh again although both steps were edits.
        QVERIFY(!e.sampleFresh());
        e.setRatio(QStringLiteral("9:16"));
        QVERIFY(e.sampleFresh());
    }
};

// The moc include below it is needed because the Q_OBJECT class is defined in a .cpp file; without
// it the meta-object code would be missing when linking.
MEWSTEAD_TEST(TestGrowthEditor)
#include "test_growth_editor.moc"
