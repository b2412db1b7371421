// The edit operations, as one table of fixture, operation and expected
// values (or "unchanged": the editor records no step), and the JSON form and
// label of each kind.

#include "shared/core/gv4/compile/gv_compiler.h"
#include "shared/core/gv4/edit/gv_editor.h"
#include "shared/core/gv4/edit/gv_limits.h"
#include "shared/core/gv4/edit/gv_ops.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/model/gv_json.h"
#include "tests/shared/gv/gv_fixtures.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>

using gvtest::Material;
using gvtest::parseMap;
using ojson::Map;

namespace {

// Runs the edit operations on small films and checks the resulting documents, their JSON and their
// labels. makeFixture builds a film by name, the _data functions pair operations with expected
// values, and check looks those values up by path. apply takes an operation through GvEditor and
// then runs it directly on an equal film with the same id seed, so both runs must match. The
// remaining tests cover the caption count, the limits of FitVoice and BeatSync, the voice id
// pattern and gvKeepWithinLimits. One shared set of facts serves them all, and the engine name
// below must be the same where a voice line is signed and where FitVoice checks it.
const QString kEngine = QStringLiteral("tencent");

// Multiplies instead of adding the step up, so rounding errors do not pile up along the list.
// Times are in seconds: (2.0, 0.3, 5) gives about 2.0, 2.3, 2.6, 2.9 and 3.2.
QList<double> beatsEvery(double from, double step, int n)
{
    QList<double> out;
    for (int i = 0; i < n; ++i)
        out.append(from + step * i);
    return out;
}

// Static because operations are built with these facts in the _data functions and run later in the
// tests. v1 lasts 10 s, so trims can hit its end; v9 lasts 200 s, more than a film may, so its
// source is not what limits a clip. Track 7 is given no beats, 8 has a single one, 9 has one per
// half second from 0, and 10 starts its beats at 2 s.
const GvFacts &facts()
{
    static const GvFacts f = gvtest::factsOf(
        {Material{QStringLiteral("p1")}, Material{QStringLiteral("p2")},
         Material{QStringLiteral("v1"), QStringLiteral("video"), 10.0},
         Material{QStringLiteral("v9"), QStringLiteral("video"), 200.0}},
        {gvtest::musicOf(7, QStringLiteral("https://cdn.test/m7.mp3"), 60.0),
         gvtest::musicOf(8, QStringLiteral("https://cdn.test/m8.mp3"), 60.0, {1.0}),
         gvtest::musicOf(9, QStringLiteral("https://cdn.test/m9.mp3"), 60.0, beatsEvery(0, 0.5, 20)),
         gvtest::musicOf(10, QStringLiteral("https://cdn.test/m10.mp3"), 60.0, beatsEvery(2.0, 0.3, 5))});
    return f;
}

// The explicit hard cut keeps the clip from following the transition of the style, so the length
// of a film built from these is the plain sum of its clips. The kind is left at its default; a
// caller that wants a video sets the kind and the asset afterwards.
GvClip photo(const QString &id, qint64 dur)
{
    GvClip c;
    c.id = id;
    c.asset = QStringLiteral("p1");
    c.dur = dur;
    c.transition = GvTransition{QStringLiteral("cut"), 0};
    return c;
}

// Clips A (photo), B (video of a 10 s source) and C (photo); a caption with a
// voice line on A, a free text, a data hook, the day sticker over A..C and the
// weight sticker over B only, the cover on A's asset, music, no end card.
const char *const kAbc =
    R"({"clips":[{"id":"c_A","asset":"p1","dur":3000},{"id":"c_B","asset":"v1","kind":"video","dur":4000},)"
    R"({"id":"c_C","asset":"p2","dur":3000}],)"
    R"("texts":[{"id":"t_A","clip":"c_A","text":"早安","start":0,"end":2000},)"
    R"({"id":"t_F","role":"free","text":"自由","start":1000,"end":4000,"speak":false}],)"
    R"("hook":{"type":"data","lines":["30 天"],"pos":{"x":0.2,"y":0.3},"scale":1.5},)"
    R"("stickers":[{"kind":"day","range":["c_A","c_C"]},{"kind":"weight","range":["c_B","c_B"]}],)"
    R"("voice":{"on":true,"voice":"v1","lines":[{"text":"t_A","say":"早安","url":"u","dur":1000,"sig":"s"}]},)"
    R"("cover":{"source":{"asset":"p1","at":500}},"music":{"id":7,"duration":60000},)"
    R"("endCard":{"on":false,"title":"完"}})";

// Returns a fresh film at each call, which apply relies on when it builds the same fixture twice.
// A name that matches no branch gives a film without clips and raises no error, so a misspelt name
// in a row shows up only through its expectations.
GvDoc makeFixture(const QString &name)
{
    if (name == u"abc" || name == u"abc-frozen" || name == u"abc-edited" || name == u"abc-custom" ||
        name == u"abc-mute" || name == u"abc-late-music") {
        // Parsed anew for this call, so the changes below stay within the variant that asked for
        // them. "abc" itself takes none of them.
        GvDoc d = GvDoc::fromJson(parseMap(kAbc));
        if (name == u"abc-frozen")
            d.clips[1].freeze = true;
        if (name == u"abc-edited")
            d.texts[0].edited = true;
        if (name == u"abc-custom")
            d.hook->type = QStringLiteral("custom");
        if (name == u"abc-mute")
            d.voice.on = false;
        if (name == u"abc-late-music")
            d.music->start = 180000; // as a film read from elsewhere may have it
        return d;
    }
    GvDoc d;
    d.endCard.on = false;
    d.endCard.title = QStringLiteral("完");
    if (name == u"one") {
        d.clips = {photo(QStringLiteral("c_0"), 2000)};
    } else if (name == u"bubble") {
        // The accent is not the pink that the bubble pack brings along, so a row can tell whether
        // setting the same pack again resets it.
        d.clips = {photo(QStringLiteral("c_0"), 2000)};
        d.style.pack = QStringLiteral("bubble");
        d.style.accent = QStringLiteral("mint");
    } else if (name == u"59" || name == u"60") {
        // The name is the number of clips: one below the limit of 60, or right at it.
        for (int i = 0; i < name.toInt(); ++i)
            d.clips.append(photo(QStringLiteral("c_%1").arg(i), 1000));
    } else if (name == u"full") {
        // 174000 ms: 6000 ms left; the end card would need 7000.
        for (int i = 0; i < 5; ++i)
            d.clips.append(photo(QStringLiteral("c_%1").arg(i), 30000));
        d.clips.append(photo(QStringLiteral("c_5"), 12000));
        d.clips.append(photo(QStringLiteral("c_6"), 12000));
        // Set while the card is off: the film keeps its 174000 ms, and switching the card on would
        // make 181000, over the limit of 180000.
        d.endCard.dur = 7000;
    } else if (name == u"long" || name == u"long-card") {
        // 190000 ms, as an old film read from the service can be.
        GvClip a = photo(QStringLiteral("c_L"), 100000);
        a.asset = QStringLiteral("v9");
        a.kind = QStringLiteral("video");
        // A copy of the first clip, so it is a video of v9 too; it needs an id of its own.
        GvClip b = a;
        b.id = QStringLiteral("c_M");
        b.dur = 90000;
        d.clips = {a, b};
        // With the card on, the film is even longer than its 190000 ms of clips. The two names let
        // rows try the card from either state.
        d.endCard.on = name == u"long-card";
    } else if (name == u"fit") {
        d.voice.on = true;
        d.voice.voice = QStringLiteral("v1");
        d.clips = {photo(QStringLiteral("c_1"), 2000), photo(QStringLiteral("c_2"), 2000)};
        GvText t;
        t.id = QStringLiteral("t_1");
        t.clip = QStringLiteral("c_1");
        t.text = QStringLiteral("你好呀");
        d.texts = {t};
        GvVoiceLine l;
        l.text = t.id;
        // The spoken words and the signature come from the compiler, so the line counts as up to
        // date for this caption. Typed by hand, they would go stale as soon as the compiler's
        // rules changed.
        l.say = GvCompiler::sayOf(t.text, d.style.language);
        l.url = QStringLiteral("https://cdn.test/v.mp3");
        // Longer than the 2000 ms of its clip, so the clip has to grow to hold it.
        l.dur = 3500;
        // Computed last, since it is made from the document and the caption: voice, language and
        // text must already be set. The result is dereferenced, so the caption has to be one that
        // gets a signature.
        l.sig = *GvCompiler::voiceSigFor(d, t, kEngine);
        d.voice.lines = {l};
    } else if (name.startsWith(u"beat")) {
        // 1920 lies 80 ms before the beat at 2000 on track 9. 1600 lies 400 ms before the first
        // beat of track 10, whose beats are 300 ms apart.
        d.clips = {photo(QStringLiteral("c_1"), name == u"beat-far" ? 1600 : 1920), photo(QStringLiteral("c_2"), 3000)};
        GvMusic m;
        // The id picks the track, and with it the beats, from facts().
        m.id = name == u"beat-one" ? 8 : name == u"beat-far" ? 10 : 9;
        m.duration = 60000;
        d.music = m;
    }
    // Writing and reading the film puts it in the form a loaded document has, so differences made
    // by reading are not mistaken for effects of an operation.
    return GvDoc::fromJson(d.toJson());
}

// Goes through the document reader, so a row names the fields it cares about and the rest take the
// reader's defaults.
GvText textOf(const char *json)
{
    return GvText::fromJson(parseMap(json));
}

// The values are placed by position: text id, spoken words, url, duration, signature. A changed
// field order in GvVoiceLine would shift them here.
GvVoiceLine lineOf(const QString &text, const QString &url, qint64 dur)
{
    return GvVoiceLine{text, QStringLiteral("说"), url, dur, QStringLiteral("s")};
}

// "path=json" compares the JSON of a value; "path#=n" the size of a list.
void check(const Map &doc, const QString &expect)
{
    // Splits at the first equals sign. Paths contain none, while the JSON after it may.
    const qsizetype eq = expect.indexOf(u'=');
    QString path = expect.left(eq);
    const QString want = expect.mid(eq + 1);
    if (path.endsWith(u'#')) {
        path.chop(1);
        // The path is added to both sides so that a failure message says which value differs. A
        // failed comparison leaves this helper but not its caller, so apply goes on to the next
        // expectation.
        QCOMPARE(QString::number(gvtest::pick(doc, path).toList().size()) + u' ' + path, want + u' ' + path);
        return;
    }
    const QString got = QString::fromUtf8(gvtest::bytes(gvtest::pick(doc, path)));
    QCOMPARE(path + u'=' + got, path + u'=' + want);
}

GvTransition trans(const char *type, qint64 dur)
{
    return GvTransition{QString::fromUtf8(type), dur};
}

} // namespace

// Lets QTest hold an operation in a data column and QFETCH read it back. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(GvOpPtr)

class TestGvOps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // Covers the tests that draw ids without a source of their own; apply places a freshly
        // seeded one on top.
        m_ids = std::make_unique<GvIdSourceScope>([this](quint32 b) { return m_rng.bounded(b); });
    }
    void cleanup() { m_ids.reset(); }

    void apply_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<GvOpPtr>("op");
        QTest::addColumn<QStringList>("expect"); // empty: unchanged, no step

        const GvFacts &f = facts();
        // The GvOpPtr takes over the bare pointer, so rows may write new without a delete. Leaving
        // out the last argument means the operation must be refused.
        const auto row = [](const char *name, const char *fixture, GvOp *op, QStringList expect = {}) {
            QTest::newRow(name) << QString::fromUtf8(fixture) << GvOpPtr(op) << expect;
        };
        const QString A = QStringLiteral("c_A"), B = QStringLiteral("c_B"), C = QStringLiteral("c_C");

        // Clips.
        row("add: 59 clips take the first known asset only", "59",
            new AddClips(59, {QStringLiteral("zz"), QStringLiteral("p2"), QStringLiteral("p1")}, f),
            {"clips#=60", "clips.59.asset=\"p2\""});
        row("add: 60 clips", "60", new AddClips(0, {QStringLiteral("p1")}, f));
        // 6000 ms are left. The first v1 comes in at 3500 and leaves 2500, too little for the
        // second, and the list ends there instead of trying what follows.
        row("add: the first asset that does not fit ends the list", "full",
            new AddClips(7, {QStringLiteral("v1"), QStringLiteral("v1"), QStringLiteral("p1")}, f),
            {"clips#=8", "clips.7.asset=\"v1\"", "clips.7.dur=3500"});
        // The position -3 is clamped to 0. The proposed id belongs to a caption, which keeps it;
        // the new clip gets another.
        row("add: an id a text uses is drawn anew", "abc",
            new AddClips(-3, {QStringLiteral("p2")}, f, {QStringLiteral("t_A")}),
            {"clips#=4", "clips.0.asset=\"p2\"", "texts.0.id=\"t_A\""});
        row("remove: the only clip", "one", new RemoveClip(QStringLiteral("c_0")));
        row("remove: unknown id", "abc", new RemoveClip(QStringLiteral("c_X")));
        // The free text hangs on no clip and stays. The cover showed A's asset, so it loses both
        // asset and time, and the day range now starts at the next clip, B.
        row("remove: first of a range, its caption, line and cover", "abc", new RemoveClip(A),
            {"clips#=2", "texts#=1", "texts.0.id=\"t_F\"", "voice.lines#=0", "cover.source={\"asset\":null,\"at\":0}",
             "stickers.0.range=[\"c_B\",\"c_C\"]", "stickers.1.range=[\"c_B\",\"c_B\"]"});
        row("remove: last of a range", "abc", new RemoveClip(C), {"stickers.0.range=[\"c_A\",\"c_B\"]"});
        // B is inside the day range, whose ends do not change, but it is the whole weight range.
        // With nothing left to cover, that sticker is switched off instead of spreading over the
        // film.
        row("remove: inside a range; a one-clip range goes off", "abc", new RemoveClip(B),
            {"stickers.0.range=[\"c_A\",\"c_C\"]", "stickers.1.range=null", "stickers.1.on=false"});
        // The index is clamped to 0, which gives C, A, B. The day range is stored in film order,
        // so its ends swap and B falls outside it.
        row("move: to -5 goes first", "abc", new MoveClip(C, -5),
            {"clips.0.id=\"c_C\"", "clips.1.id=\"c_A\"", "stickers.0.range=[\"c_C\",\"c_A\"]"});
        // The index is clamped to the last place: B, C, A. The range is again turned to run
        // forwards, from C to A.
        row("move: past the end goes last; range ends swap", "abc", new MoveClip(A, 99),
            {"clips.2.id=\"c_A\"", "stickers.0.range=[\"c_C\",\"c_A\"]"});
        row("move: onto itself", "abc", new MoveClip(B, 1));
        row("trim: photo to 40000", "abc", new TrimClip(A, 0, 40000, f), {"clips.0.dur=30000", "clips.0.in=0"});
        // The clip's own 12000 plus the 6000 left make 18000, which is below the photo limit of
        // 30000.
        row("trim: photo within the time left", "full", new TrimClip(QStringLiteral("c_6"), 0, 40000, f),
            {"clips.6.dur=18000"});
        // The in-point is raised to 0 and the duration to the shortest clip, 300 ms.
        row("trim: video to 100", "abc", new TrimClip(B, -50, 100, f), {"clips.1.dur=300", "clips.1.in=0"});
        // 8000 ms into a 10 s source leaves 2000 to play, so 5000 is cut to that.
        row("trim: video within its source", "abc", new TrimClip(B, 8000, 5000, f),
            {"clips.1.in=8000", "clips.1.dur=2000"});
        // A frozen clip shows one picture, so the source does not limit its duration. The in-point
        // still has to hit a picture and stops 33 ms before the end: 10000 - 33 = 9967.
        row("trim: frozen video past its source", "abc-frozen", new TrimClip(B, 20000, 2000, f),
            {"clips.1.in=9967", "clips.1.dur=2000"});
        // The other clip takes 90000 of the 180000, so 90000 is the most this one may have. A
        // request to lengthen it from 100000 to 120000 thus makes it shorter.
        row("trim: a too long film gives its overflow back", "long", new TrimClip(QStringLiteral("c_L"), 0, 120000, f),
            {"clips.0.dur=90000"});
        row("trim: a too long film still shortens", "long", new TrimClip(QStringLiteral("c_L"), 0, 50000, f),
            {"clips.0.dur=50000"});
        // Both halves need at least 300 ms. This row fails on the first half, and the next on the
        // second, with 3000 - 2701 = 299.
        row("split: at 299", "abc", new SplitClip(A, 299, QStringLiteral("c_N")));
        row("split: 299 before the end", "abc", new SplitClip(A, 2701, QStringLiteral("c_N")));
        // The smallest cut allowed. The first half joins the second with a hard cut, so the
        // picture runs on, and the caption stays with the first half instead of being doubled.
        row("split: at 300", "abc", new SplitClip(A, 300, QStringLiteral("c_N")),
            {"clips.0.dur=300", "clips.0.transition={\"type\":\"cut\"}", "clips.1.id=\"c_N\"", "clips.1.dur=2700",
             "texts.0.clip=\"c_A\"", "texts#=2"});
        // B plays at speed 1, so the second half starts 1000 ms further into the source. The
        // weight range held just B and widens to cover both halves.
        row("split: inside a range keeps it; video in-point", "abc", new SplitClip(B, 1000, QStringLiteral("c_N")),
            {"clips.2.in=1000", "clips.2.dur=3000", "stickers.0.range=[\"c_A\",\"c_C\"]",
             "stickers.1.range=[\"c_B\",\"c_N\"]"});
        row("split: last of a range widens it", "abc", new SplitClip(C, 1000, QStringLiteral("c_N")),
            {"stickers.0.range=[\"c_A\",\"c_N\"]"});
        // A split adds a clip, so it is refused at 60 even though the film's length would not
        // change.
        row("split: 60 clips", "60", new SplitClip(QStringLiteral("c_0"), 500, QStringLiteral("c_N")));
        // The copied voice line is tied to the new caption id, so the copy speaks without a new
        // recording.
        row("duplicate: caption and voice line follow", "abc", new DuplicateClip(A, QStringLiteral("c_D"), QStringLiteral("t_D")),
            {"clips.1.id=\"c_D\"", "texts.1.id=\"t_D\"", "texts.1.clip=\"c_D\"", "voice.lines.1.text=\"t_D\"",
             "voice.lines.1.url=\"u\""});
        row("duplicate: last of a range widens it", "abc", new DuplicateClip(C, QStringLiteral("c_D"), QStringLiteral("t_D")),
            {"clips.3.id=\"c_D\"", "stickers.0.range=[\"c_A\",\"c_D\"]"});
        // The copy would need 12000 ms and 6000 are left. It is refused whole, not shortened to
        // fit.
        row("duplicate: longer than the time left", "full", new DuplicateClip(QStringLiteral("c_6"), QStringLiteral("c_D"), QString()));
        // The duration is kept, so the rest of the film does not shift. The speed goes back to 1,
        // as a photo has none to set.
        row("replace: video by photo", "abc", new ReplaceClip(B, QStringLiteral("p2"), f),
            {"clips.1.kind=\"photo\"", "clips.1.speed=1.0", "clips.1.dur=4000"});
        // A was the one clip showing p1, so the cover's asset would no longer appear in the film.
        row("replace: the cover's asset gone", "abc", new ReplaceClip(A, QStringLiteral("p2"), f),
            {"cover.source.asset=null", "clips.0.asset=\"p2\""});
        row("replace: unknown asset", "abc", new ReplaceClip(A, QStringLiteral("zz"), f));
        // The speed is clamped first and the duration follows the clamped value: 4000 / 4 = 1000.
        // Going by 8 would give 500.
        row("speed: 8 sets 4", "abc", new SetSpeed(B, 8, f), {"clips.1.speed=4.0", "clips.1.dur=1000"});
        row("speed: 2 halves an unfrozen clip", "abc", new SetSpeed(B, 2, f), {"clips.1.speed=2.0", "clips.1.dur=2000"});
        // A frozen clip plays no moving source, so its duration does not depend on the speed.
        row("speed: frozen keeps its length", "abc-frozen", new SetSpeed(B, 2, f), {"clips.1.speed=2.0", "clips.1.dur=4000"});
        // Not a number cannot be clamped to a sensible value, so the operation is refused. Volume,
        // place and scale are treated the same way in the rows below.
        row("speed: NaN", "abc", new SetSpeed(B, std::nan(""), f));
        row("speed: photo", "abc", new SetSpeed(A, 2, f));
        // Half speed would stretch 100000 to 200000. The clip gets what the other one leaves,
        // 180000 - 90000 = 90000.
        row("speed: slower on a too long film gives its overflow back", "long", new SetSpeed(QStringLiteral("c_L"), 0.5, f),
            {"clips.0.speed=0.5", "clips.0.dur=90000"});
        row("speed: faster on a too long film shortens", "long", new SetSpeed(QStringLiteral("c_L"), 2, f),
            {"clips.0.dur=50000"});
        row("freeze: video", "abc", new SetFreeze(B, true, f), {"clips.1.freeze=true"});
        row("freeze: photo", "abc", new SetFreeze(A, true, f));
        row("audio: photo", "abc", new SetClipAudio(A, 0.5));
        // The volume stops at 2.0, a negative fade becomes 0, and a fade can be no longer than the
        // clip, here 4000.
        row("audio: fade beyond the clip", "abc", new SetClipAudio(B, 5.0, -4, 20000),
            {"clips.1.volume=2.0", "clips.1.fadeIn=0", "clips.1.fadeOut=4000"});
        row("audio: NaN volume", "abc", new SetClipAudio(B, std::nan("")));
        // Numbers out of range are clamped: x to 1, y to 0, zoom to 3. The pan motion is for
        // photos and is dropped on a video, while an unknown fit, as in the next row, refuses the
        // whole operation.
        row("frame: pan on a video is none", "abc",
            new SetFrame(B, GvFrame{QStringLiteral("contain"), 2, -1, 5, QStringLiteral("pan")}),
            {"clips.1.frame={\"fit\":\"contain\",\"x\":1.0,\"y\":0.0,\"zoom\":3.0,\"motion\":\"none\"}"});
        row("frame: bad fit", "abc", new SetFrame(A, GvFrame{QStringLiteral("fill"), 0.5, 0.5, 1, QStringLiteral("pan")}));
        row("transition: unknown type", "abc", new SetTransition(A, trans("spin", 500)));
        // 100 ms is the shortest transition. A hard cut has no duration, which is why the 300
        // given in the next row does not appear in the result.
        row("transition: fade of 40 ms", "abc", new SetTransition(A, trans("fade", 40)),
            {"clips.0.transition={\"type\":\"fade\",\"dur\":100}"});
        row("transition: all hard cuts", "abc", new SetAllTransitions(trans("cut", 300)),
            {"clips.0.transition={\"type\":\"cut\"}", "clips.2.transition={\"type\":\"cut\"}"});

        // Texts and overlays.
        row("text: second caption of a clip", "abc",
            new AddText(textOf(R"({"id":"t_N","clip":"c_A","text":"再来"})")));
        // The clip lasts 3000 and a text needs 100 ms, so the start is held at 2900. The end of 10
        // then lies before the start and is raised to 3000.
        row("text: caption start past the clip", "abc",
            new AddText(textOf(R"({"id":"t_N","clip":"c_C","text":"好","start":5000,"end":10})")),
            {"texts.2.start=2900", "texts.2.end=3000"});
        // A caption may be without an end and keeps null. Free texts differ: they are given an
        // end, as the rows below show.
        row("text: caption start -10", "abc", new AddText(textOf(R"({"id":"t_N","clip":"c_C","text":"好","start":-10})")),
            {"texts.2.start=0", "texts.2.end=null"});
        row("text: a scale that is no number", "abc", new AddText([] {
                GvText t = textOf(R"({"id":"t_N","clip":"c_C","text":"好"})");
                t.scale = std::nan("");
                return t;
            }()));
        row("text: a place that is no number", "abc", new AddText([] {
                GvText t = textOf(R"({"id":"t_N","clip":"c_C","text":"好"})");
                t.pos = GvPos{0.5, std::nan("")};
                return t;
            }()));
        // Clips and texts share one set of ids, so a caption may not take the id of a clip.
        row("text: taken id", "abc", new AddText(textOf(R"({"id":"c_C","clip":"c_C","text":"好"})")));
        // Free text is timed on the film, not on a clip: the limit of 180000 less the shortest
        // text of 100 gives 179900.
        row("text: free text late", "abc", new AddText(textOf(R"({"id":"t_N","role":"free","text":"x","start":190000})")),
            {"texts.2.start=179900", "texts.2.end=180000", "texts.2.clip=null"});
        row("text: free text near the end without end", "abc",
            new AddText(textOf(R"({"id":"t_N","role":"free","text":"x","start":178000})")), {"texts.2.end=180000"});
        row("text: free text too short", "abc",
            new AddText(textOf(R"({"id":"t_N","role":"free","text":"x","start":1000,"end":1050})")), {"texts.2.end=1100"});
        row("text: three lines keep two; 40 code points", "abc",
            new AddText(textOf("{\"id\":\"t_N\",\"clip\":\"c_C\",\"text\":\"一\\n二\\n三\"}")), {"texts.2.text=\"一\\n二\""});
        // Each of these emoji takes two QChar units. The limit counts code points, so 40 whole
        // emoji stay; counting units would keep 20.
        row("text: a long line of emoji", "abc",
            new AddText([] {
                GvText t;
                t.id = QStringLiteral("t_N");
                t.clip = QStringLiteral("c_C");
                t.text = QString(QStringLiteral("😺")).repeated(50);
                return t;
            }()),
            {"texts.2.text=\"" + QString(QStringLiteral("😺")).repeated(40) + u'"'});
        row("text: update keeps times", "abc", new UpdateText(QStringLiteral("t_A"), QStringLiteral("晚安"), {}, true, true),
            {"texts.0.text=\"晚安\"", "texts.0.ai=true", "texts.0.edited=true", "texts.0.end=2000"});
        // A place is clamped to 0..1 and the scale to 3, so the text cannot leave the frame's
        // range.
        row("text: move clamps", "abc", new MoveText(QStringLiteral("t_A"), GvPos{1.4, -0.2}, 10),
            {"texts.0.pos={\"x\":1.0,\"y\":0.0}", "texts.0.scale=3.0"});
        row("text: move NaN", "abc", new MoveText(QStringLiteral("t_A"), GvPos{std::nan(""), 0}, 1));
        row("text: speak", "abc", new SetTextSpeak(QStringLiteral("t_F"), true), {"texts.1.speak=true"});
        // A free text must have an end, so asking for none is refused. For a caption, in the next
        // row, the same request clears the end.
        row("text: free text time without end", "abc", new SetTextTime(QStringLiteral("t_F"), 0, std::nullopt));
        row("text: caption time without end clears it", "abc", new SetTextTime(QStringLiteral("t_A"), -5, std::nullopt),
            {"texts.0.start=0", "texts.0.end=null"});
        row("text: free text time", "abc", new SetTextTime(QStringLiteral("t_F"), 200000, 10),
            {"texts.1.start=179900", "texts.1.end=180000"});
        row("text: remove with its line", "abc", new RemoveText(QStringLiteral("t_A")),
            {"texts#=1", "voice.lines#=0", "clips#=3"});
        // A hook with no words left is the same as no hook, so it is taken out.
        row("hook: blank lines remove it", "abc", new SetHook(GvHook{QStringLiteral("data"), {QStringLiteral("  "), QString()}}),
            {"hook=null"});
        row("hook: unknown type is custom", "abc", new SetHook(GvHook{QStringLiteral("weird"), {QStringLiteral("嗨")}}),
            {"hook={\"type\":\"custom\",\"lines\":[\"嗨\"],\"pos\":null,\"scale\":1.0}"});
        // A range is two clip ids, first and last. A list of three is refused, not shortened.
        row("sticker: three ids", "abc", new SetSticker(QStringLiteral("day"), {.range = QStringList{A, B, C}}));
        // Switching the sticker off would be valid by itself, but one bad part refuses the whole
        // change, so nothing is half applied.
        row("sticker: unknown clip", "abc", new SetSticker(QStringLiteral("day"), {.on = false, .range = QStringList{A, QStringLiteral("c_X")}}));
        row("sticker: unknown kind", "abc", new SetSticker(QStringLiteral("mood"), {.on = false}));
        // The ends may be given in either order and are stored by their place in the film.
        row("sticker: range put in film order", "abc", new SetSticker(QStringLiteral("weight"), {.range = QStringList{C, A}}),
            {"stickers.1.range=[\"c_A\",\"c_C\"]"});
        row("sticker: whole film wins over a range", "abc",
            new SetSticker(QStringLiteral("day"), {.range = QStringList{A, B}, .wholeFilm = true}), {"stickers.0.range=null"});
        row("sticker: place, scale and reset", "abc",
            new SetSticker(QStringLiteral("progress"), {.on = true, .pos = GvPos{2, 0.5}, .scale = 0.1}),
            {"stickers.3={\"kind\":\"progress\",\"on\":true,\"pos\":{\"x\":1.0,\"y\":0.5},\"scale\":0.5,\"range\":null}"});
        // 174000 of clips and a card of 7000 make 181000, over the limit of 180000.
        row("end card: does not fit", "full", new SetEndCard({.on = true}));
        row("end card: too long film, switching off stays", "long-card", new SetEndCard({.on = false}),
            {"endCard.on=false"});
        // The film is over the limit already, but a title adds no time, so the edit goes through.
        // Refusing it would leave such a film uneditable; switching the card on, in the next row,
        // does add time and is refused.
        row("end card: too long film, a new title stays", "long-card", new SetEndCard({.title = QStringLiteral(" 再见 ")}),
            {"endCard.title=\"再见\""});
        row("end card: too long film, switching on is refused", "long", new SetEndCard({.on = true}));
        // Clearing wins over the subtitle given with it. The card had no subtitle, so nothing
        // changes and no step is recorded.
        row("end card: clear subtitle", "abc", new SetEndCard({.sub = QStringLiteral("副"), .clearSub = true}));
        row("end card: subtitle", "abc", new SetEndCard({.sub = QStringLiteral("副")}), {"endCard.sub=\"副\""});
        row("cover: asset of no clip", "abc", new SetCover([] {
                GvCover c;
                c.asset = QStringLiteral("zz");
                return c;
            }()));
        row("cover: reset", "abc", new SetCover(std::nullopt), {"cover=null"});
        // A change of pack brings that pack's own accent. Setting the pack the film already has,
        // as in the next row, changes nothing and leaves the chosen accent alone.
        row("style: bubble brings pink", "abc", new SetStyle({.pack = QStringLiteral("bubble")}),
            {"style.pack=\"bubble\"", "style.accent=\"pink\""});
        row("style: same pack keeps the accent", "bubble", new SetStyle({.pack = QStringLiteral("bubble")}));
        // The template is valid, but the unknown accent refuses both.
        row("style: bad accent refuses all", "abc",
            new SetStyle({.templateName = QStringLiteral("home"), .accent = QStringLiteral("red")}));
        row("style: template alone", "abc", new SetStyle({.templateName = QStringLiteral("sale")}),
            {"style.template=\"sale\"", "style.pack=\"hud\"", "style.accent=\"gold\""});
        row("ratio: unknown", "abc", new SetRatio(QStringLiteral("4:3")));
        row("ratio: 1:1", "abc", new SetRatio(QStringLiteral("1:1")), {"ratio=\"1:1\""});

        // Music, voice, AI captions, timing passes, batches.
        row("music: in-point past the track, start and end", "abc", new SetMusic([] {
                GvMusic m;
                m.id = 7;
                m.duration = 30000;
                m.inMs = 30000;
                m.start = 200000;
                m.end = 100;
                return m;
            }()),
            {"music.in=0", "music.start=179900", "music.end=null"});
        row("music: remove", "abc", new SetMusic(std::nullopt), {"music=null"});
        row("music params: no music", "one", new SetMusicParams({.volume = 0.3}));
        row("music params: NaN volume", "abc", new SetMusicParams({.volume = std::nan("")}));
        row("music params: in-point -5", "abc", new SetMusicParams({.inMs = -5, .fadeIn = 20000}),
            {"music.in=0", "music.fadeIn=10000"});
        // The end is pushed to 100 ms after the start. Music volume stops at 1.0, whereas the
        // sound of a clip may go up to 2.0.
        row("music params: end too close", "abc", new SetMusicParams({.start = 1000, .end = 1050, .volume = 3.0}),
            {"music.start=1000", "music.end=1100", "music.volume=1.0"});
        // Music that starts at the film's very end has no room for an end: none is kept.
        row("music params: end when the music starts at 180000", "abc-late-music", new SetMusicParams({.end = 500}));
        // The end cannot be kept, yet the volume is valid and is applied, so the operation counts
        // as a change.
        row("music params: end past the film, start kept", "abc-late-music",
            new SetMusicParams({.end = 200000, .volume = 0.2}), {"music.start=180000", "music.end=null", "music.volume=0.2"});
        row("voice: hyphen refuses all", "abc", new SetVoice(false, QStringLiteral("a-b"), std::nullopt));
        row("voice: trailing line break", "abc", new SetVoice(false, QStringLiteral("abc\n"), std::nullopt));
        // The speed is clamped to 2. The voice was on and the operation does not mention that, so
        // it stays on.
        row("voice: speed 5", "abc", new SetVoice(std::nullopt, QStringLiteral("abc_1"), 5),
            {"voice.voice=\"abc_1\"", "voice.speed=2", "voice.on=true"});
        // Three lines are skipped: one for a text that does not exist, one without a url and one
        // of 0 ms. The line for t_A replaces the one it had instead of adding a second, and 70000
        // is cut to 60000.
        row("voice lines: skipped, capped, replaced", "abc",
            new SetVoiceLines({lineOf(QStringLiteral("t_gone"), QStringLiteral("x"), 500),
                               lineOf(QStringLiteral("t_F"), QString(), 500), lineOf(QStringLiteral("t_F"), QStringLiteral("x"), 0),
                               lineOf(QStringLiteral("t_F"), QStringLiteral("x"), 70000),
                               lineOf(QStringLiteral("t_A"), QStringLiteral("y"), 800)}),
            {"voice.lines#=2", "voice.lines.0.url=\"y\"", "voice.lines.0.dur=800", "voice.lines.1.text=\"t_F\"",
             "voice.lines.1.dur=60000"});
        // A key may be an asset as well as a clip id: p2 is shown by C, so C gets the caption. The
        // words are trimmed, and the new caption is marked as AI-written and spoken.
        row("ai: by asset key; source", "abc",
            new ApplyAiCaptions({{QStringLiteral("p2"), QStringLiteral(" 你好 ")}}, QStringLiteral("ai")),
            {"texts#=3", "texts.2.clip=\"c_C\"", "texts.2.text=\"你好\"", "texts.2.ai=true", "texts.2.speak=true",
             "captionSource=\"ai\""});
        // Words a person has edited are not overwritten, so nothing changes and no step is
        // recorded.
        row("ai: hand-edited caption keeps its words", "abc-edited",
            new ApplyAiCaptions({{A, QStringLiteral("新的")}}, std::nullopt));
        row("ai: rewrite keeps time", "abc", new ApplyAiCaptions({{A, QStringLiteral("新的")}}, std::nullopt),
            {"texts.0.text=\"新的\"", "texts.0.ai=true", "texts.0.end=2000"});
        row("ai: blank lines", "abc", new ApplyAiCaptions({{A, QStringLiteral(" \n ")}}, std::nullopt));
        row("ai: unknown source refuses all", "abc",
            new ApplyAiCaptions({{C, QStringLiteral("好")}}, QStringLiteral("xx")));
        row("ai: custom hook stays", "abc-custom",
            new ApplyAiCaptions({}, std::nullopt, {.hooks = {GrowthHook{QStringLiteral("story"), {QStringLiteral("新开头")}}}}));
        // The user's place and scale outlive the new wording. The operation names no language, so
        // the one of the film is recorded with the session.
        row("ai: data hook replaced, place and scale kept", "abc",
            new ApplyAiCaptions({}, std::nullopt,
                                {.hooks = {GrowthHook{QStringLiteral("story"), {QStringLiteral("新开头")}}},
                                 .session = QStringLiteral("s1")}),
            {"hook={\"type\":\"story\",\"lines\":[\"新开头\"],\"pos\":{\"x\":0.2,\"y\":0.3},\"scale\":1.5}",
             "ai={\"session\":\"s1\",\"language\":\"zh\"}"});
        row("fit voice: voice off", "abc-mute", new FitVoice(f, kEngine));
        // The voice line lasts 3500, so the clip must hold it with some room after it and grows
        // from 2000 to 3800. The second clip has no line and keeps its 2000.
        row("fit voice: grows to whole frames", "fit", new FitVoice(f, kEngine), {"clips.0.dur=3800", "clips.1.dur=2000"});
        row("beat sync: one beat", "beat-one", new BeatSync(f));
        // The cut at 1920 moves to the beat at 2000. The second clip keeps its 3000 and so ends at
        // 5000, which is half a second past a whole number of beats and on one too.
        row("beat sync: 80 ms before a beat", "beat", new BeatSync(f), {"clips.0.dur=2000", "clips.1.dur=3000"});
        // The nearest beat is 400 ms away and the beats are 300 ms apart. A cut moves no farther
        // than the median gap, so it stays.
        row("beat sync: beat farther than the median", "beat-far", new BeatSync(f));
        row("beat sync: no music", "one", new BeatSync(f));
        // 2:1 is refused, but the members before and after it take effect, and the batch counts as
        // one change.
        row("batch: a refusal does not stop the rest", "abc",
            new Batch({std::make_shared<SetRatio>(QStringLiteral("1:1")), std::make_shared<SetRatio>(QStringLiteral("2:1")),
                       std::make_shared<SetKeepOriginal>(false)},
                      QStringLiteral("批量")),
            {"ratio=\"1:1\"", "keepOriginal=false"});
    }

    void apply()
    {
        QFETCH(QString, fixture);
        QFETCH(GvOpPtr, op);
        QFETCH(QStringList, expect);
        // Ids drawn while applying come from the same seed both times.
        std::optional<GvIdSourceScope> ids;
        QRandomGenerator seeded(11);
        // Draws from the local generator instead of the one from init, so a row does not depend on
        // the rows before it.
        ids.emplace([&seeded](quint32 b) { return seeded.bounded(b); });
        GvEditor editor(makeFixture(fixture));
        const Map before = editor.doc().toJson();
        const bool changed = editor.apply(*op);
        const Map after = editor.doc().toJson();
        if (expect.isEmpty()) {
            QVERIFY2(!changed, gvtest::bytes(after).constData());
            // The return value alone could hide a partial edit. The bytes show that a refused
            // operation left the document as it was.
            QCOMPARE(gvtest::bytes(after), gvtest::bytes(before));
            QVERIFY(!editor.canUndo());
            return;
        }
        QVERIFY(changed);
        QCOMPARE(editor.undoLabel(), std::optional<QString>(op->describe()));
        for (const QString &e : expect)
            check(after, e);
        // Applying the same operation to an equal document gives an equal result.
        GvDoc again = makeFixture(fixture);
        // The first run used up part of the sequence. Without starting it over, the second run
        // would draw other ids and the bytes would differ.
        seeded.seed(11);
        // Bypasses the editor and uses the same operation object a second time, so anything the
        // first run left behind in it would show as a difference.
        op->apply(again);
        QCOMPARE(gvtest::bytes(again.toJson()), gvtest::bytes(after));
    }

    void aiWrittenCount()
    {
        GvDoc d = makeFixture(QStringLiteral("abc"));
        const ApplyAiCaptions op({{QStringLiteral("c_A"), QStringLiteral("早安")}, {QStringLiteral("c_C"), QStringLiteral("好")}},
                                 std::nullopt);
        // The count is kept in the operation and filled by apply, so it is read afterwards.
        op.apply(d);
        QCOMPARE(op.written(), 2); // a rewrite with the same words counts
        const ApplyAiCaptions none({{QStringLiteral("c_X"), QStringLiteral("好")}}, std::nullopt);
        none.apply(d);
        QCOMPARE(none.written(), 0);
    }

    void limits()
    {
        // FitVoice never passes 30000 ms for a photo nor 180000 ms for the film;
        // BeatSync never leaves a clip under 1200 ms.
        GvDoc d = makeFixture(QStringLiteral("fit"));
        // 27000 plus a line of 3500 would need 30500 ms, past what a photo may last, so the clip
        // stops at 30000.
        d.texts[0].start = 27000;
        FitVoice(facts(), kEngine).apply(d);
        QCOMPARE(d.clips.at(0).dur, 30000);
        // The beat at 1000 would leave 1000 ms: the one at 1500 is taken.
        GvDoc b = makeFixture(QStringLiteral("beat"));
        // From 1240 the beat at 1000 is nearer, 240 ms against 260 for the one at 1500. The
        // shortest allowed length, not the distance, decides here.
        b.clips[0].dur = 1240;
        BeatSync(facts()).apply(b);
        QCOMPARE(b.clips.at(0).dur, 1500);
    }

    void json_data()
    {
        QTest::addColumn<GvOpPtr>("op");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("label");
        const GvFacts &f = facts();
        // These operations are written out and described but not applied, so they may name clips
        // and texts that exist in no film.
        const auto row = [](const char *name, GvOp *op, const char *json, const char *label) {
            QTest::newRow(name) << GvOpPtr(op) << QByteArray(json) << QString::fromUtf8(label);
        };
        // The JSON repeats the request as given: the unknown "zz" is still listed and the label
        // counts it among its three.
        row("addClips", new AddClips(1, {QStringLiteral("p1"), QStringLiteral("zz"), QStringLiteral("v1")}, f,
                                     {QStringLiteral("c_1"), QStringLiteral("c_2"), QStringLiteral("c_3")}),
            R"({"op":"addClips","at":1,"assets":["p1","zz","v1"],"ids":["c_1","c_2","c_3"]})", "添加 3 段");
        row("removeClip", new RemoveClip(QStringLiteral("c_1")), R"({"op":"removeClip","id":"c_1"})", "删除片段");
        row("moveClip", new MoveClip(QStringLiteral("c_1"), -2), R"({"op":"moveClip","id":"c_1","toIndex":-2})", "移动片段");
        row("trimClip", new TrimClip(QStringLiteral("c_1"), 5, 900, f), R"({"op":"trimClip","id":"c_1","in":5,"dur":900})",
            "裁剪片段");
        row("splitClip", new SplitClip(QStringLiteral("c_1"), 700, QStringLiteral("c_2")),
            R"({"op":"splitClip","id":"c_1","atMs":700,"newId":"c_2"})", "分割片段");
        row("duplicateClip", new DuplicateClip(QStringLiteral("c_1"), QStringLiteral("c_2"), QStringLiteral("t_2")),
            R"({"op":"duplicateClip","id":"c_1","newId":"c_2","newTextId":"t_2"})", "复制片段");
        row("replaceClip", new ReplaceClip(QStringLiteral("c_1"), QStringLiteral("p2"), f),
            R"({"op":"replaceClip","id":"c_1","asset":"p2"})", "替换素材");
        row("setSpeed half", new SetSpeed(QStringLiteral("c_1"), 0.5, f), R"({"op":"setSpeed","id":"c_1","speed":0.5})",
            "速度改为 0.5×");
        row("setSpeed 2", new SetSpeed(QStringLiteral("c_1"), 2, f), R"({"op":"setSpeed","id":"c_1","speed":2.0})",
            "速度改为 2×");
        // The JSON keeps the requested 9 while the label shows the speed that will result, 4.
        row("setSpeed clamped", new SetSpeed(QStringLiteral("c_1"), 9, f), R"({"op":"setSpeed","id":"c_1","speed":9.0})",
            "速度改为 4×");
        // JSON has no form for a value that is no number, so null is written and the label falls
        // back to 1.
        row("setSpeed NaN", new SetSpeed(QStringLiteral("c_1"), std::nan(""), f),
            R"({"op":"setSpeed","id":"c_1","speed":null})", "速度改为 1×");
        row("setFreeze", new SetFreeze(QStringLiteral("c_1"), true, f), R"({"op":"setFreeze","id":"c_1","freeze":true})",
            "定格画面");
        // A volume of 0 has its own label; the next row, which gives no volume, gets the general
        // one.
        row("setClipAudio mute", new SetClipAudio(QStringLiteral("c_1"), 0.0),
            R"({"op":"setClipAudio","id":"c_1","volume":0.0,"fadeIn":null,"fadeOut":null})", "这一段静音");
        row("setClipAudio", new SetClipAudio(QStringLiteral("c_1"), std::nullopt, 100),
            R"({"op":"setClipAudio","id":"c_1","volume":null,"fadeIn":100,"fadeOut":null})", "调整原声");
        row("setFrame", new SetFrame(QStringLiteral("c_1"), GvFrame{}),
            R"({"op":"setFrame","id":"c_1","frame":{"fit":"cover","x":0.5,"y":0.45,"zoom":1.0,"motion":"none"}})",
            "调整取景");
        row("setTransition none", new SetTransition(QStringLiteral("c_1"), std::nullopt),
            R"({"op":"setTransition","id":"c_1","transition":null})", "转场跟随风格");
        row("setTransition", new SetTransition(QStringLiteral("c_1"), trans("fade", 300)),
            R"({"op":"setTransition","id":"c_1","transition":{"type":"fade","dur":300}})", "设置转场");
        row("setAllTransitions none", new SetAllTransitions(std::nullopt), R"({"op":"setAllTransitions","transition":null})",
            "全片转场跟随风格");
        row("setAllTransitions cut", new SetAllTransitions(trans("cut", 0)),
            R"({"op":"setAllTransitions","transition":{"type":"cut"}})", "全片硬切");
        row("setAllTransitions fade", new SetAllTransitions(trans("fade", 200)),
            R"({"op":"setAllTransitions","transition":{"type":"fade","dur":200}})", "全片统一转场");
        row("addText caption", new AddText(textOf(R"({"id":"t_1","clip":"c_1","text":"a"})")),
            R"({"op":"addText","text":{"id":"t_1","role":"caption","clip":"c_1","start":0,"end":null,"text":"a","emphasis":[],"pos":null,"scale":1.0,"ai":false,"edited":false,"speak":true}})",
            "添加字幕");
        row("addText free", new AddText(textOf(R"({"id":"t_1","role":"free","text":"a","speak":false})")),
            R"({"op":"addText","text":{"id":"t_1","role":"free","clip":null,"start":0,"end":null,"text":"a","emphasis":[],"pos":null,"scale":1.0,"ai":false,"edited":false,"speak":false}})",
            "添加文字");
        row("addText as given, not as clamped", new AddText([] {
                GvText t = textOf(R"({"id":"t_1","clip":"c_1","text":"a"})");
                t.start = 190000;
                t.pos = GvPos{1.4, -0.2};
                t.scale = 10;
                return t;
            }()),
            R"({"op":"addText","text":{"id":"t_1","role":"caption","clip":"c_1","start":190000,"end":null,"text":"a","emphasis":[],"pos":{"x":1.4,"y":-0.2},"scale":10.0,"ai":false,"edited":false,"speak":true}})",
            "添加字幕");
        row("updateText", new UpdateText(QStringLiteral("t_1"), QStringLiteral("b"), {QStringLiteral("b")}, std::nullopt, true),
            R"({"op":"updateText","id":"t_1","text":"b","emphasis":["b"],"ai":null,"edited":true})", "修改文字");
        row("moveText home", new MoveText(QStringLiteral("t_1"), std::nullopt, 1),
            R"({"op":"moveText","id":"t_1","pos":null,"scale":1.0})", "文字回到默认位置");
        row("moveText", new MoveText(QStringLiteral("t_1"), GvPos{0.1, 0.2}, 2),
            R"({"op":"moveText","id":"t_1","pos":{"x":0.1,"y":0.2},"scale":2.0})", "移动文字");
        row("setTextSpeak on", new SetTextSpeak(QStringLiteral("t_1"), true), R"({"op":"setTextSpeak","id":"t_1","speak":true})",
            "这句配音时念");
        row("setTextSpeak off", new SetTextSpeak(QStringLiteral("t_1"), false),
            R"({"op":"setTextSpeak","id":"t_1","speak":false})", "这句配音时不念");
        row("setTextTime", new SetTextTime(QStringLiteral("t_1"), 10, std::nullopt),
            R"({"op":"setTextTime","id":"t_1","start":10,"end":null})", "调整文字时间");
        row("removeText", new RemoveText(QStringLiteral("t_1")), R"({"op":"removeText","id":"t_1"})", "删除文字");
        row("setHook none", new SetHook(std::nullopt), R"({"op":"setHook","hook":null})", "去掉开头");
        row("setHook", new SetHook(GvHook{QStringLiteral("data"), {QStringLiteral("x")}}),
            R"({"op":"setHook","hook":{"type":"data","lines":["x"],"pos":null,"scale":1.0}})", "修改开头");
        row("setSticker on", new SetSticker(QStringLiteral("weight"), {.on = true, .range = QStringList{QStringLiteral("c_1"), QStringLiteral("c_2")}}),
            R"({"op":"setSticker","kind":"weight","on":true,"pos":null,"resetPos":false,"scale":null,"range":["c_1","c_2"],"wholeFilm":false})",
            "显示体重");
        row("setSticker off", new SetSticker(QStringLiteral("curve"), {.on = false}),
            R"({"op":"setSticker","kind":"curve","on":false,"pos":null,"resetPos":false,"scale":null,"range":null,"wholeFilm":false})",
            "隐藏体重曲线");
        // An unknown kind is still written out. With neither on nor off given, the label is the
        // general one and needs no name for the kind.
        row("setSticker other", new SetSticker(QStringLiteral("mood"), {.resetPos = true, .scale = 2, .wholeFilm = true}),
            R"({"op":"setSticker","kind":"mood","on":null,"pos":null,"resetPos":true,"scale":2.0,"range":null,"wholeFilm":true})",
            "调整数据贴纸");
        row("setEndCard on", new SetEndCard({.on = true}),
            R"({"op":"setEndCard","on":true,"title":null,"sub":null,"clearSub":false,"dur":null})", "加上片尾");
        row("setEndCard off", new SetEndCard({.on = false}),
            R"({"op":"setEndCard","on":false,"title":null,"sub":null,"clearSub":false,"dur":null})", "去掉片尾");
        row("setEndCard edit", new SetEndCard({.title = QStringLiteral("t"), .clearSub = true}),
            R"({"op":"setEndCard","on":null,"title":"t","sub":null,"clearSub":true,"dur":null})", "修改片尾");
        row("setCover none", new SetCover(std::nullopt), R"({"op":"setCover","cover":null})", "封面恢复默认");
        // When several parts are given, the label names the first one set in the order pack,
        // template, language, accent, platform. Here the pack wins over the template; the rows
        // below step down that order to the case with none set.
        row("setStyle pack", new SetStyle({.templateName = QStringLiteral("home"), .pack = QStringLiteral("film")}),
            R"({"op":"setStyle","template":"home","pack":"film","accent":null,"language":null,"platform":null})", "换风格");
        row("setStyle template", new SetStyle({.templateName = QStringLiteral("home"), .language = QStringLiteral("en")}),
            R"({"op":"setStyle","template":"home","pack":null,"accent":null,"language":"en","platform":null})", "换用途");
        row("setStyle language", new SetStyle({.accent = QStringLiteral("mint"), .language = QStringLiteral("en")}),
            R"({"op":"setStyle","template":null,"pack":null,"accent":"mint","language":"en","platform":null})", "换字幕语言");
        row("setStyle accent", new SetStyle({.accent = QStringLiteral("mint"), .platform = QStringLiteral("xhs")}),
            R"({"op":"setStyle","template":null,"pack":null,"accent":"mint","language":null,"platform":"xhs"})", "换强调色");
        row("setStyle platform", new SetStyle({.platform = QStringLiteral("xhs")}),
            R"({"op":"setStyle","template":null,"pack":null,"accent":null,"language":null,"platform":"xhs"})", "换发布平台");
        row("setStyle none", new SetStyle({}),
            R"({"op":"setStyle","template":null,"pack":null,"accent":null,"language":null,"platform":null})", "修改风格");
        row("setRatio", new SetRatio(QStringLiteral("1:1")), R"({"op":"setRatio","ratio":"1:1"})", "比例改为 1:1");
        row("setMusic none", new SetMusic(std::nullopt), R"({"op":"setMusic","music":null})", "去掉音乐");
        // Written from a default GvMusic, so this row also pins the defaults: volume 0.5, fades of
        // 500 and 1500 ms, looping on.
        row("setMusic", new SetMusic(GvMusic{}),
            R"({"op":"setMusic","music":{"id":0,"url":"","title":"","duration":null,"in":0,"start":0,"end":null,"volume":0.5,"fadeIn":500,"fadeOut":1500,"loop":true}})",
            "换音乐");
        row("setMusicParams", new SetMusicParams({.start = 10, .volume = 0.5}),
            R"({"op":"setMusicParams","in":null,"start":10,"end":null,"toFilmEnd":false,"volume":0.5,"fadeIn":null,"fadeOut":null,"loop":null})",
            "调整音乐");
        row("setKeepOriginal on", new SetKeepOriginal(true), R"({"op":"setKeepOriginal","keep":true})", "保留原声");
        row("setKeepOriginal off", new SetKeepOriginal(false), R"({"op":"setKeepOriginal","keep":false})", "只要音乐");
        row("setVoice on", new SetVoice(true, std::nullopt, 1), R"({"op":"setVoice","on":true,"voice":null,"speed":1})",
            "开启配音");
        row("setVoice off", new SetVoice(false, QStringLiteral("x"), std::nullopt),
            R"({"op":"setVoice","on":false,"voice":"x","speed":null})", "关闭配音");
        row("setVoice edit", new SetVoice(std::nullopt, QStringLiteral("x"), std::nullopt),
            R"({"op":"setVoice","on":null,"voice":"x","speed":null})", "修改配音");
        row("setVoiceLines", new SetVoiceLines({lineOf(QStringLiteral("t_1"), QStringLiteral("u"), 900)}),
            R"({"op":"setVoiceLines","lines":[{"text":"t_1","say":"说","url":"u","dur":900,"sig":"s"}]})", "更新配音");
        // The lines keep the order they were given in, c_2 before c_1. Sorting the keys would
        // change the bytes.
        row("applyAiCaptions",
            new ApplyAiCaptions({{QStringLiteral("c_2"), QStringLiteral("b")}, {QStringLiteral("c_1"), QStringLiteral("a")}},
                                QStringLiteral("ai"),
                                {.hooks = {GrowthHook{QStringLiteral("data"), {QStringLiteral("h")}}},
                                 .language = QStringLiteral("en"), .session = QStringLiteral("s")}),
            R"({"op":"applyAiCaptions","lines":{"c_2":"b","c_1":"a"},"hooks":[{"type":"data","lines":["h"]}],"session":"s","language":"en","source":"ai"})",
            "AI 写字幕");
        row("fitVoice", new FitVoice(f, kEngine), R"({"op":"fitVoice","engine":"tencent"})", "按配音调整段长");
        row("beatSync", new BeatSync(f), R"({"op":"beatSync"})", "卡点");
        // The label is the one handed to the batch, not put together from its members, while the
        // JSON nests the full form of each member.
        row("batch",
            new Batch({std::make_shared<SetRatio>(QStringLiteral("1:1")), std::make_shared<BeatSync>(f)}, QStringLiteral("一起")),
            R"({"op":"batch","label":"一起","ops":[{"op":"setRatio","ratio":"1:1"},{"op":"beatSync"}]})", "一起");
    }

    void json()
    {
        QFETCH(GvOpPtr, op);
        QFETCH(QByteArray, json);
        QFETCH(QString, label);
        // Compared as bytes, so the order of the keys and the form of numbers, such as 2.0 against
        // 2, are part of the check.
        QCOMPARE(gvtest::bytes(op->toJson()), json);
        QCOMPARE(op->describe(), label);
    }

    void voiceIdPattern_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << QStringLiteral("zh_female_01") << true;
        // The longest id allowed; the next row is one character over.
        QTest::newRow("32") << QString(32, u'a') << true;
        QTest::newRow("33") << QString(33, u'a') << false;
        QTest::newRow("empty") << QString() << false;
        // In many patterns a closing $ also matches just before a final line break, so an id with
        // one has to be tried.
        QTest::newRow("line break") << QStringLiteral("abc\n") << false;
        QTest::newRow("hyphen") << QStringLiteral("a-b") << false;
        // This digit is a digit in Unicode but not in ASCII, and ids allow ASCII alone.
        QTest::newRow("full-width digit") << QStringLiteral("abc１") << false;
    }
    void voiceIdPattern()
    {
        QFETCH(QString, id);
        QFETCH(bool, ok);
        QCOMPARE(SetVoice::isVoiceId(id), ok);
    }

    // A document read from elsewhere is cut to what a film holds: the row's clips
    // (id, ms) give the kept durations; captions, voice lines, ranges and the
    // cover follow the clips that went.
    void keptWithinLimits_data()
    {
        QTest::addColumn<int>("clips");
        QTest::addColumn<qint64>("clipMs");
        QTest::addColumn<bool>("endCard");
        QTest::addColumn<QList<qint64>>("kept");
        QTest::addColumn<bool>("shortened");
        // 3 × 2500 is within both limits, so nothing is cut.
        QTest::newRow("within") << 3 << qint64(2500) << false << QList<qint64>{2500, 2500, 2500} << false;
        // 60 × 2500 is 150000, under the time limit. In the two rows that use this list, the
        // number of clips alone does the cutting.
        QList<qint64> sixty(60, 2500);
        QTest::newRow("100 clips") << 100 << qint64(2500) << false << sixty << false;
        QTest::newRow("10,000 clips") << 10000 << qint64(2500) << false << sixty << false;
        // Seven clips make 175000. The eighth crosses the limit and keeps the 5000 left; the last
        // two go.
        QTest::newRow("past 180 s, the crossing clip shortened")
            << 10 << qint64(25000) << false << QList<qint64>{25000, 25000, 25000, 25000, 25000, 25000, 25000, 5000} << true;
        // The card takes 3000 first, leaving 177000. Five clips make 150000, and the sixth is
        // shortened to 27000.
        QTest::newRow("past 180 s with an end card of 3 s")
            << 8 << qint64(30000) << true << QList<qint64>{30000, 30000, 30000, 30000, 30000, 27000} << true;
        // Three clips make 179850 and leave 150, less than the shortest clip of 300. The fourth is
        // dropped instead of shortened, so the flag stays false.
        QTest::newRow("less than 300 ms left: the crossing clip goes")
            << 4 << qint64(59950) << false << QList<qint64>{59950, 59950, 59950} << false;
    }
    void keptWithinLimits()
    {
        QFETCH(int, clips);
        QFETCH(qint64, clipMs);
        QFETCH(bool, endCard);
        QFETCH(QList<qint64>, kept);
        QFETCH(bool, shortened);
        GvDoc d;
        // The title decides whether the card is visible and takes time; without one it adds
        // nothing to the film.
        d.endCard.title = endCard ? QStringLiteral("完") : QString();
        for (int i = 0; i < clips; ++i) {
            GvClip c = photo(QStringLiteral("c_%1").arg(i), clipMs);
            // An asset of its own for each clip, so the cover belongs to exactly one of them.
            c.asset = QStringLiteral("a%1").arg(i);
            d.clips.append(c);
            GvText t;
            t.id = QStringLiteral("t_%1").arg(i);
            t.clip = c.id;
            t.text = QStringLiteral("字");
            d.texts.append(t);
            d.voice.lines.append(GvVoiceLine{t.id, t.text, QStringLiteral("https://cdn.test/v.mp3"), 800, QString()});
        }
        // Belongs to no clip, so it must outlast the cut however many clips go.
        GvText free;
        free.id = QStringLiteral("t_free");
        free.role = QStringLiteral("free");
        free.text = QStringLiteral("自由");
        d.texts.append(free);
        const QString last = QStringLiteral("c_%1").arg(clips - 1);
        // The day range ends at the last clip and has to shrink with it. The weight range and the
        // cover rest on the last clip alone and lose their hold once it is dropped.
        d.ensureSticker(QStringLiteral("day")).range = QStringList{QStringLiteral("c_1"), last};
        d.ensureSticker(QStringLiteral("weight")).range = QStringList{last, last};
        GvCover cover;
        cover.asset = QStringLiteral("a%1").arg(clips - 1);
        d.cover = cover;

        const GvLimitCut cut = gvKeepWithinLimits(d);
        QList<qint64> durs;
        for (const GvClip &c : d.clips)
            durs.append(c.dur);
        QCOMPARE(durs, kept);
        QCOMPARE(cut.clipsDropped, clips - int(kept.size()));
        QCOMPARE(cut.lastShortened, shortened);
        // Being shortened does not count: a clip that stays, even cut down, keeps what hangs on
        // it.
        const bool dropped = kept.size() < clips;
        // One caption for each clip that stayed, plus the free text.
        QCOMPARE(d.texts.size(), kept.size() + 1);
        QCOMPARE(d.texts.last().id, QStringLiteral("t_free"));
        QCOMPARE(d.voice.lines.size(), kept.size());
        const QString lastKept = d.clips.last().id;
        QCOMPARE(d.stickerOf(QStringLiteral("day")).range, (QStringList{QStringLiteral("c_1"), lastKept}));
        // The range was the dropped clip alone, so the sticker is switched off, as RemoveClip does
        // with a one-clip range.
        QCOMPARE(d.stickerOf(QStringLiteral("weight")).on, !dropped);
        QCOMPARE(d.stickerOf(QStringLiteral("weight")).range.has_value(), !dropped);
        QCOMPARE(d.cover->asset.has_value(), !dropped);
        // The card counts towards the 180000 just when it is visible, the same condition the rows
        // set through the title.
        qint64 sum = d.endCard.visible() ? d.endCard.dur : 0;
        for (const GvClip &c : d.clips)
            sum += c.dur;
        QVERIFY(sum <= 180000 && d.clips.size() <= 60);
    }

private:
    // Declared before the id source that draws from it, so it is destroyed after it.
    QRandomGenerator m_rng{7};
    std::unique_ptr<GvIdSourceScope> m_ids;
};

MEWSTEAD_TEST(TestGvOps)
#include "test_gv_ops.moc"
