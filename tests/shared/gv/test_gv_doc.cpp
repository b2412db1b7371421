// The growth-video document and its JSON form: defaults, normalising reads,
// written bytes, lookups and ids.

#include "shared/core/gv4/model/gv_doc.h"
#include "shared/core/gv4/model/gv_id.h"
#include "shared/core/gv4/model/gv_json.h"
#include "tests/shared/gv/gv_test_util.h"
#include "tests/support/test_registry.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using gvtest::bytes;
using gvtest::parse;
using gvtest::parseMap;
using gvtest::pick;

namespace {

// Compared byte for byte, so the key order and the form of the numbers count: scale is a real and
// is written 1.0, while dur and speed are integers and have no fraction. A new member or a changed
// default in GvDoc must be repeated here in its written place.
const QByteArray kDefaultDoc =
    R"({"v":2,"ratio":"9:16","style":{"template":"diary","pack":"hud","accent":"gold","language":"zh","platform":"douyin"},)"
    R"("clips":[],"texts":[],"hook":null,"stickers":[)"
    R"({"kind":"day","on":true,"pos":null,"scale":1.0,"range":null},)"
    R"({"kind":"weight","on":true,"pos":null,"scale":1.0,"range":null},)"
    R"({"kind":"curve","on":true,"pos":null,"scale":1.0,"range":null},)"
    R"({"kind":"progress","on":true,"pos":null,"scale":1.0,"range":null},)"
    R"({"kind":"chapter","on":true,"pos":null,"scale":1.0,"range":null}],)"
    R"("music":null,"voice":{"on":false,"voice":"","speed":0,"lines":[]},"keepOriginal":true,)"
    R"("endCard":{"on":true,"title":"","sub":null,"dur":3000},"cover":null,"captionSource":"auto","ai":null})";

// Sends the input through a read and a write of the whole document, then picks one value by a
// dotted path in which a number is a list index, as in clips.0.dur. What comes back is the
// normalised output, not the input, so a path may name a member that the input left out.
QByteArray written(const char *json, const char *path)
{
    return bytes(pick(GvDoc::fromJson(parseMap(json)).toJson(), QString::fromLatin1(path)));
}

// Changes one random spot of a JSON tree: a value swapped for another kind, a key
// dropped, an element duplicated.
void mutate(ojson::Value &v, QRandomGenerator &rng, int depth = 0)
{
    // The draws below use rng.bounded(8), so the bound has to follow the number of entries here.
    // 1e30 is a number too large for a 64-bit integer, and the text NaN tests conversion from text
    // to number.
    static const ojson::Value odd[] = {ojson::Value(), ojson::Value(true), ojson::Value(-1), ojson::Value(1e30),
                                       ojson::Value(QStringLiteral("x")), ojson::Value(QStringLiteral("NaN")),
                                       ojson::Value(ojson::List{}), ojson::Value(ojson::Map{})};
    if (v.isMap() && !v.toMap().isEmpty() && depth < 6) {
        // The edits go through m, which is not stored back into v, so they count on toMap()
        // handing out a map that shares its storage with v. The list branch below counts on the
        // same of toList().
        ojson::Map m = v.toMap();
        const auto it = m.begin() + rng.bounded(int(m.size()));
        // Key and child are copied out first, because removing or inserting may invalidate the
        // iterator.
        const QString key = it->first;
        ojson::Value child = it->second;
        // Of the four draws, 0 drops the key, 1 swaps its value, and 2 and 3 go deeper, so half of
        // the changes land further down the tree.
        switch (rng.bounded(4)) {
        case 0: m.remove(key); return;
        case 1: m.insert(key, odd[rng.bounded(8)]); return;
        // The recursive call may replace child as a whole, which changes only this local variable.
        // Inserting it again is what brings the new value into the map.
        default: mutate(child, rng, depth + 1); m.insert(key, child); return;
        }
    }
    if (v.isList() && !v.toList().isEmpty() && depth < 6) {
        ojson::List l = v.toList();
        const int i = rng.bounded(int(l.size()));
        // One draw in three repeats an element at the end of the list, which yields two clips with
        // the same id or two stickers of the same kind. The other draws change the element in
        // place through l[i].
        if (rng.bounded(3) == 0) {
            l.append(l.at(i));
            return;
        }
        mutate(l[i], rng, depth + 1);
        return;
    }
    // Reached by scalars, by empty maps and lists, and by whatever sits at depth 6, where the
    // descent ends.
    v = odd[rng.bounded(8)];
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so ids
// drawn while reading come from a seeded source. The generator is not reseeded in between, so the
// exact ids depend on which tests ran earlier; tests here check a drawn id by its form, or install
// a source of their own.
class TestGvDoc : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { m_ids = std::make_unique<GvIdSourceScope>([this](quint32 b) { return m_rng.bounded(b); }); }
    // Ends the old scope before init() builds the next. Without this the assignment in init()
    // would construct the new scope while the old one still existed.
    void cleanup() { m_ids.reset(); }

    void emptyObjectIsTheDefaultDocument()
    {
        // The reader's fallbacks and the member initialisers of GvDoc are two routes to the same
        // defaults. Comparing both with one text catches a default changed in only one of them.
        QCOMPARE(bytes(GvDoc::fromJson(ojson::Map{}).toJson()), kDefaultDoc);
        QCOMPARE(bytes(GvDoc().toJson()), kDefaultDoc);
        const GvDoc d;
        // The default end card is on but has an empty title, and that is enough to keep it from
        // being visible.
        QVERIFY(!d.endCard.visible());
        QCOMPARE(d.stickers.size(), 5);
    }

    // Each row gives an input, the path to look at after the round trip, and the bytes expected
    // there. Input members that the row leaves out show up with their defaults in the expected
    // text.
    void reading_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("expected");
        // Numbers may arrive as text. The 3 is kept, so the reader does not force the version back
        // to the default 2.
        QTest::newRow("v as text") << QByteArray(R"({"v":"3"})") << QByteArray("v") << QByteArray("3");
        QTest::newRow("v real truncated") << QByteArray(R"({"v":2.9})") << QByteArray("v") << QByteArray("2");
        QTest::newRow("v NaN text") << QByteArray(R"({"v":"NaN"})") << QByteArray("v") << QByteArray("2");
        // A number that does not fit a 64-bit integer counts as unreadable and gives the default,
        // just as NaN does. It is not clamped.
        QTest::newRow("v beyond int64") << QByteArray(R"({"v":1e300})") << QByteArray("v") << QByteArray("2");
        QTest::newRow("bad ratio") << QByteArray(R"({"ratio":"4:3"})") << QByteArray("ratio") << QByteArray(R"("9:16")");
        QTest::newRow("bad caption source") << QByteArray(R"({"captionSource":"tv"})") << QByteArray("captionSource")
                                            << QByteArray(R"("auto")");
        // Style members fall back one by one: the unknown pack becomes hud while the valid accent
        // mint beside it stays.
        QTest::newRow("bad pack") << QByteArray(R"({"style":{"pack":"neon","accent":"mint"}})") << QByteArray("style")
                                  << QByteArray(R"({"template":"diary","pack":"hud","accent":"mint","language":"zh","platform":"douyin"})");
        QTest::newRow("style list for object") << QByteArray(R"({"style":[1]})") << QByteArray("style.pack")
                                               << QByteArray(R"("hud")");
        // The first entry of a kind wins, so day stays off although a second day entry would be on
        // by default. The unknown moon and the plain text are dropped, and the four kinds not
        // given are filled in after it.
        QTest::newRow("stickers dedup and fill")
            << QByteArray(R"({"stickers":[{"kind":"day","on":false},{"kind":"day"},{"kind":"moon"},"x"]})")
            << QByteArray("stickers")
            << QByteArray(R"([{"kind":"day","on":false,"pos":null,"scale":1.0,"range":null},)"
                          R"({"kind":"weight","on":true,"pos":null,"scale":1.0,"range":null},)"
                          R"({"kind":"curve","on":true,"pos":null,"scale":1.0,"range":null},)"
                          R"({"kind":"progress","on":true,"pos":null,"scale":1.0,"range":null},)"
                          R"({"kind":"chapter","on":true,"pos":null,"scale":1.0,"range":null}])");
        // A range needs both ends, so a single id gives null. The scale 9 comes down to the upper
        // limit 3.0.
        QTest::newRow("sticker range of one dropped")
            << QByteArray(R"({"stickers":[{"kind":"day","range":["c_1"],"scale":9}]})") << QByteArray("stickers.0")
            << QByteArray(R"({"kind":"day","on":true,"pos":null,"scale":3.0,"range":null})");
        // Both ends are kept as text, so the number 2 is written as "2". Nothing checks here that
        // clips with these ids exist.
        QTest::newRow("sticker range of two kept")
            << QByteArray(R"({"stickers":[{"kind":"day","range":["c_1",2]}]})") << QByteArray("stickers.0.range")
            << QByteArray(R"(["c_1","2"])");
        // For a photo the in point, speed and freeze are reset to 0, 1.0 and false even though the
        // given values would be valid for a video. The duration 4000 is kept.
        QTest::newRow("photo clip normalised")
            << QByteArray(R"({"clips":[{"id":"c_a","kind":"photo","in":500,"speed":2,"freeze":true,"dur":4000}]})")
            << QByteArray("clips.0")
            << QByteArray(R"({"id":"c_a","asset":"","kind":"photo","in":0,"dur":4000,"speed":1.0,"freeze":false,)"
                          R"("volume":1.0,"fadeIn":0,"fadeOut":0,"frame":{"fit":"cover","x":0.5,"y":0.45,"zoom":1.0,)"
                          R"("motion":"none"},"transition":null})");
        // Out-of-range numbers move to the nearest limit: in -5 to 0, speed 9 to 4.0, fadeIn 20000
        // to 10000, x 2 to 1.0, zoom 0 to 1.0. Numbers given as text are read first and then
        // clamped, so y "-1" becomes 0.0. The frame does not keep its unknown key k, unlike the
        // clip around it.
        QTest::newRow("video clip clamped")
            << QByteArray(R"({"clips":[{"id":"c_v","kind":"video","in":-5,"speed":9,"freeze":true,"volume":"1.5",)"
                          R"("fadeIn":20000,"frame":{"fit":"contain","x":2,"y":"-1","zoom":0,"motion":"pan","k":1}}]})")
            << QByteArray("clips.0")
            << QByteArray(R"({"id":"c_v","asset":"","kind":"video","in":0,"dur":2500,"speed":4.0,"freeze":true,)"
                          R"("volume":1.5,"fadeIn":10000,"fadeOut":0,"frame":{"fit":"contain","x":1.0,"y":0.0,"zoom":1.0,)"
                          R"("motion":"pan"},"transition":null})");
        // A readable duration is clamped to 300 to 180000, while an unreadable one becomes 2500.
        // Blanks around the digits are accepted, but trailing letters as in 4x make the text
        // unreadable.
        QTest::newRow("dur low") << QByteArray(R"({"clips":[{"id":"c","dur":100}]})") << QByteArray("clips.0.dur") << QByteArray("300");
        QTest::newRow("dur high") << QByteArray(R"({"clips":[{"id":"c","dur":999999}]})") << QByteArray("clips.0.dur") << QByteArray("180000");
        QTest::newRow("dur text") << QByteArray(R"({"clips":[{"id":"c","dur":" 4000 "}]})") << QByteArray("clips.0.dur") << QByteArray("4000");
        QTest::newRow("dur 4x") << QByteArray(R"({"clips":[{"id":"c","dur":"4x"}]})") << QByteArray("clips.0.dur") << QByteArray("2500");
        // A cut takes no time, so its dur is left out of the output altogether.
        QTest::newRow("cut drops dur") << QByteArray(R"({"clips":[{"id":"c","transition":{"type":"cut","dur":500}}]})")
                                       << QByteArray("clips.0.transition") << QByteArray(R"({"type":"cut"})");
        QTest::newRow("fade default dur") << QByteArray(R"({"clips":[{"id":"c","transition":{"type":"fade"}}]})")
                                          << QByteArray("clips.0.transition") << QByteArray(R"({"type":"fade","dur":400})");
        // Only the upper end is limited: 5 stays as it is, although a clip's own duration would be
        // raised to 300. The next row shows 1e12 coming down to 180000.
        QTest::newRow("fade dur not clamped") << QByteArray(R"({"clips":[{"id":"c","transition":{"type":"fade","dur":5}}]})")
                                              << QByteArray("clips.0.transition") << QByteArray(R"({"type":"fade","dur":5})");
        QTest::newRow("fade dur past a film") << QByteArray(R"({"clips":[{"id":"c","transition":{"type":"fade","dur":1e12}}]})")
                                               << QByteArray("clips.0.transition") << QByteArray(R"({"type":"fade","dur":180000})");
        // This value still fits a 64-bit integer, so it is clamped instead of being treated as
        // unreadable. It lies so close to the maximum that adding a start or a length to it before
        // the clamp could overflow.
        QTest::newRow("caption end past a film") << QByteArray(R"({"texts":[{"id":"t","clip":"c","end":9223372036854775000}]})")
                                                 << QByteArray("texts.0.end") << QByteArray("180000");
        // The length of the music file has its own limit, 2147483648, not the 180000 of positions
        // in the film. That is one more than a signed 32-bit integer can hold, so the member needs
        // a wider type.
        QTest::newRow("music duration near 2^63")
            << QByteArray(R"({"music":{"id":1,"duration":9223372036854775000}})") << QByteArray("music.duration")
            << QByteArray("2147483648");
        QTest::newRow("music duration below 0") << QByteArray(R"({"music":{"id":1,"duration":-5}})")
                                                << QByteArray("music.duration") << QByteArray("0");
        QTest::newRow("music end past a film") << QByteArray(R"({"music":{"id":1,"end":1e18}})") << QByteArray("music.end")
                                               << QByteArray("180000");
        // Without a known type the whole transition becomes null, even though its dur could be
        // read.
        QTest::newRow("unknown transition") << QByteArray(R"({"clips":[{"id":"c","transition":{"type":"spin","dur":5}}]})")
                                            << QByteArray("clips.0.transition") << QByteArray("null");
        QTest::newRow("clips object is no list") << QByteArray(R"({"clips":{"id":"c"}})") << QByteArray("clips") << QByteArray("[]");
        // A free text belongs to no clip, so the given id is cleared on reading. Since speak is
        // absent from this row and the next, they also show its default following the role: false
        // for free, true for a caption.
        QTest::newRow("free text loses clip")
            << QByteArray(R"({"texts":[{"id":"t_a","role":"free","clip":"c_1","start":-4,"end":99999999,"text":7}]})")
            << QByteArray("texts.0")
            << QByteArray(R"({"id":"t_a","role":"free","clip":null,"start":0,"end":180000,"text":"7","emphasis":[],)"
                          R"("pos":null,"scale":1.0,"ai":false,"edited":false,"speak":false})");
        // The missing role becomes caption. In emphasis the null and the empty text are dropped
        // and the number 3 becomes text. A flag must be a real boolean, so "yes" gives the default
        // false.
        QTest::newRow("caption spoken")
            << QByteArray(R"({"texts":[{"id":"t_b","clip":"c_1","emphasis":["a",null,"",3],"pos":{"x":1.5,"y":"0.2"},"ai":"yes"}]})")
            << QByteArray("texts.0")
            << QByteArray(R"({"id":"t_b","role":"caption","clip":"c_1","start":0,"end":null,"text":"","emphasis":["a","3"],)"
                          R"("pos":{"x":1.0,"y":0.2},"scale":1.0,"ai":false,"edited":false,"speak":true})");
        // A position with one coordinate is dropped as a whole; y is not filled in.
        QTest::newRow("pos needs both") << QByteArray(R"({"texts":[{"id":"t","pos":{"x":0.5}}]})") << QByteArray("texts.0.pos") << QByteArray("null");
        // The hook's type is kept without a check against known names, unlike ratio or pack. The
        // third line is cut and the scale 0.1 rises to 0.5.
        QTest::newRow("hook keeps two lines")
            << QByteArray(R"({"hook":{"type":"odd","lines":["a","b","c"],"scale":0.1,"x":1}})") << QByteArray("hook")
            << QByteArray(R"({"type":"odd","lines":["a","b"],"pos":null,"scale":0.5})");
        QTest::newRow("hook not object") << QByteArray(R"({"hook":"x"})") << QByteArray("hook") << QByteArray("null");
        // Music without a numeric id is dropped even when it has a url. In the next row the text
        // "7" passes because it reads as a number.
        QTest::newRow("music needs id") << QByteArray(R"({"music":{"id":"x","url":"u"}})") << QByteArray("music") << QByteArray("null");
        // The number 0 is no boolean, so loop keeps its default true. Volume stops at 1.0 here,
        // while the video clip above keeps 1.5.
        QTest::newRow("music read")
            << QByteArray(R"({"music":{"id":"7","title":null,"in":-1,"start":200000,"volume":3,"loop":0,"extra":1}})")
            << QByteArray("music")
            << QByteArray(R"({"id":7,"url":"","title":"","duration":null,"in":0,"start":180000,"end":null,"volume":1.0,)"
                          R"("fadeIn":500,"fadeOut":1500,"loop":true})");
        // A line needs both its text id and a url: the second entry has an empty id and the third
        // has no url, so only the first is left, with its dur 70000 cut to 60000.
        QTest::newRow("voice lines filtered")
            << QByteArray(R"({"voice":{"on":true,"speed":"5","lines":[{"text":"t_a","url":"u","dur":70000},)"
                          R"({"text":"","url":"u"},{"text":"t_b"}],"x":1}})")
            << QByteArray("voice")
            << QByteArray(R"({"on":true,"voice":"","speed":5,"lines":[{"text":"t_a","say":"","url":"u","dur":60000,"sig":""}]})");
        // Title and sub differ when empty: an empty sub is written as null, while the default
        // title is written as empty text.
        QTest::newRow("end card")
            << QByteArray(R"({"endCard":{"on":"no","title":"Bye","sub":"","dur":50}})") << QByteArray("endCard")
            << QByteArray(R"({"on":true,"title":"Bye","sub":null,"dur":1000})");
        // The cover's sticker list loses the unknown moon but keeps day twice, unlike the
        // document's own stickers, which are reduced to one of each kind. The title is cut to
        // three lines, and the unknown keys k and z are not carried over.
        QTest::newRow("cover")
            << QByteArray(R"({"cover":{"source":{"asset":"a1","at":-3,"k":1},"title":{"lines":["1","2","3","4","5"],)"
                          R"("style":"pack","followHook":false},"stickers":["day","moon","day"],"rendered":{"v916":"u","sig":5},"z":1}})")
            << QByteArray("cover")
            << QByteArray(R"({"source":{"asset":"a1","at":0},"frame":{"fit":"cover","x":0.5,"y":0.45,"zoom":1.0,"motion":"none"},)"
                          R"("title":{"lines":["1","2","3"],"followHook":false,"pos":null,"scale":1.0,"style":"pack"},)"
                          R"("stickers":["day","day"],"rendered":{"v916":"u","sig":"5"}})");
        QTest::newRow("ai empty session") << QByteArray(R"({"ai":{"session":""}})") << QByteArray("ai") << QByteArray("null");
        QTest::newRow("ai read") << QByteArray(R"({"ai":{"session":"s1","language":"xx"}})") << QByteArray("ai")
                                 << QByteArray(R"({"session":"s1","language":"xx"})");
    }
    void reading()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, expected);
        QCOMPARE(written(input.constData(), path.constData()), expected);
    }

    // Unknown keys survive a round trip at the top level and in style, clips and texts, written
    // ahead of the known ones. Music does not keep them, so lost disappears.
    void unknownKeysWrittenFirst()
    {
        const GvDoc d = GvDoc::fromJson(parseMap(
            R"({"ratio":"1:1","zz":{"deep":[1,2.0]},"clips":[{"mine":1,"id":"c_1","dur":300}],)"
            R"("texts":[{"id":"t_1","note":"n"}],"style":{"x":true},"music":{"id":1,"lost":1}})"));
        const QByteArray out = bytes(d.toJson());
        // The input starts with ratio, yet the output has zz, then v, then ratio: known keys
        // follow the writer's order, not the input's. The 2.0 inside zz keeps its fraction.
        QVERIFY(out.startsWith(R"({"zz":{"deep":[1,2.0]},"v":2,"ratio":"1:1","style":{"x":true,"template":"diary")"));
        QVERIFY(out.contains(R"("clips":[{"mine":1,"id":"c_1",)"));
        QVERIFY(out.contains(R"("texts":[{"note":"n","id":"t_1",)"));
        QVERIFY(!out.contains("lost"));
        // The kept value is a copy, not the reader's input.
        ojson::Map in = parseMap(R"({"zz":[1]})");
        const GvDoc e = GvDoc::fromJson(in);
        // The list is changed through the map that was read. If extra shared storage with its
        // input, the appended 2 would show up in e.
        in.value(QStringLiteral("zz")).toList().append(2);
        QCOMPARE(bytes(e.extra), QByteArray(R"({"zz":[1]})"));
    }

    void badInputNeverFails_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("NaN texts") << QByteArray(R"({"v":"NaN","clips":[{"dur":"NaN","speed":"Infinity","kind":"video"}]})");
        QTest::newRow("lists for objects") << QByteArray(R"({"style":[],"voice":[],"endCard":[],"cover":[],"clips":[[]],"texts":[1]})");
        // An object around 150 nested lists, held under an unknown key, so that reading, copying
        // into extra, writing and reading again all meet the full depth.
        QTest::newRow("deep nesting in extra") << QByteArray(QByteArray(R"({"x":)") + QByteArray(150, '[') + QByteArray(150, ']') + "}");
    }
    void badInputNeverFails()
    {
        QFETCH(QByteArray, input);
        const std::optional<ojson::Value> v = ojson::read(input);
        // The inputs are valid JSON with unfit content, so the parser has to accept them and the
        // fallbacks of GvDoc do the work.
        QVERIFY(v);
        const GvDoc d = GvDoc::fromJson(v->toMap());
        QCOMPARE(d.v, 2);
        // NaN and Infinity given as text must give the defaults 2500 and 1.0, not a limit of the
        // range. For a row without clips the loop checks nothing.
        for (const GvClip &c : d.clips) {
            QCOMPARE(c.dur, 2500);
            QCOMPARE(c.speed, 1.0);
        }
        const QByteArray once = bytes(d.toJson());
        QCOMPARE(bytes(GvDoc::fromJson(ojson::read(once)->toMap()).toJson()), once);
    }

    // The comparison goes by meaning, not by bytes: key order is ignored and 2 equals 2.0, but
    // list order counts, and values of different kinds such as null and 0 or "1" and 1 are
    // unequal.
    void equality()
    {
        QVERIFY(gvJsonEquals(parse(R"({"a":1,"b":[1,2]})"), parse(R"({"b":[1,2.0],"a":1})")));
        QVERIFY(!gvJsonEquals(parse("[1,2]"), parse("[2,1]")));
        QVERIFY(!gvJsonEquals(parse(R"({"a":1})"), parse(R"({"a":1,"b":2})")));
        QVERIFY(!gvJsonEquals(parse(R"({})"), parse("[]")));
        QVERIFY(!gvJsonEquals(parse("null"), parse("0")));
        QVERIFY(!gvJsonEquals(parse(R"("1")"), parse("1")));
        QVERIFY(gvJsonEquals(parse("1"), parse("1.0")));
    }

    void withExtraKeepsPlace()
    {
        // The first map sets the places and the second sets the values: id stays behind x but
        // takes "new", and y, found only in the second map, goes to the end.
        const ojson::Map m = gvWithExtra(parseMap(R"({"x":1,"id":"old"})"), parseMap(R"({"id":"new","y":2})"));
        QCOMPARE(bytes(m), QByteArray(R"({"x":1,"id":"new","y":2})"));
    }

    // Whatever the reader changes, it has to change completely in one pass. If a second pass still
    // altered something, an untouched document would differ after each load.
    void normalisingIsAFixedPoint()
    {
        const QByteArray fixture =
            R"({"k":[1,{"a":null}],"v":2,"ratio":"3:4","style":{"pack":"film","u":1},"clips":[)"
            R"({"id":"c_1","asset":"a1","kind":"video","in":1200,"dur":3000,"speed":1.5,"volume":0.8,)"
            R"("frame":{"fit":"contain","x":0.3},"transition":{"type":"slideup","dur":700},"q":[2]},)"
            R"({"id":"c_2","asset":"a2","dur":2000,"frame":{"motion":"pan","zoom":1.4}}],)"
            R"("texts":[{"id":"t_1","clip":"c_1","text":"你好 2kg","emphasis":["2kg"],"end":1500},)"
            R"({"id":"t_2","role":"free","start":100,"text":"hi","pos":{"x":0.2,"y":0.8}}],)"
            R"("hook":{"type":"data","lines":["第 30 天"]},"stickers":[{"kind":"curve","range":["c_1","c_2"]}],)"
            R"("music":{"id":3,"url":"m.mp3","duration":30000,"end":4000},)"
            R"("voice":{"on":true,"voice":"101001","lines":[{"text":"t_1","say":"你好","url":"v.mp3","dur":900,"sig":"s"}]},)"
            R"("endCard":{"title":"再见","sub":"下次见"},"cover":{"source":{"asset":"a2","at":10},"stickers":["day"]},)"
            R"("ai":{"session":"s"}})";
        // The fixed seed repeats the same changes on each run, so a failing round can be
        // reproduced.
        QRandomGenerator rng(7);
        for (int round = 0; round < 300; ++round) {
            ojson::Value v = *ojson::read(fixture);
            // Rounds get zero to four changes in turn, so every fifth round checks the fixture
            // unchanged.
            for (int k = 0; k < round % 5; ++k)
                mutate(v, rng);
            if (!v.isMap())
                continue;
            // The input may differ from the first output, so only the two outputs are compared. An
            // id drawn for a clip that lost its own is part of the first output, and the second
            // read keeps it.
            const QByteArray first = bytes(GvDoc::fromJson(v.toMap()).toJson());
            const QByteArray second = bytes(GvDoc::fromJson(ojson::read(first)->toMap()).toJson());
            QCOMPARE(second, first);
        }
    }

    void copyIsDeepAndNormalised()
    {
        GvDoc d = GvDoc::fromJson(parseMap(R"({"z":[1],"clips":[{"id":"c_1","dur":1000}]})"));
        d.clips[0].dur = 5; // outside the reading range
        const GvDoc c = d.copy();
        // copy() applies the same limits as reading, so 5 is raised to 300. Code that sets a
        // member directly can therefore get a different value back from a copy.
        QCOMPARE(c.clips[0].dur, 300);
        d.extra.value(QStringLiteral("z")).toList().append(2);
        QCOMPARE(bytes(c.extra), QByteArray(R"({"z":[1]})"));
        GvText t;
        t.id = QStringLiteral("t_1");
        t.scale = 7;
        QCOMPARE(t.copy().scale, 3.0);
    }

    void lookups()
    {
        // Both texts carry the id t_1, and reading keeps them both. An id lookup returns the
        // first, while captionOf goes by role and clip and finds the second.
        GvDoc d = GvDoc::fromJson(parseMap(
            R"({"clips":[{"id":"c_1"},{"id":"c_2"}],"texts":[{"id":"t_1","role":"free","text":"a"},)"
            R"({"id":"t_1","clip":"c_2","text":"b"}]})"));
        QCOMPARE(d.indexOfClip(QStringLiteral("c_2")), 1);
        QCOMPARE(d.indexOfClip(QStringLiteral("nope")), -1);
        QVERIFY(!d.clipById(QStringLiteral("nope")));
        QVERIFY(!d.textById(QStringLiteral("nope")));
        QVERIFY(!d.captionOf(QStringLiteral("nope")));
        QCOMPARE(d.textById(QStringLiteral("t_1"))->text, QStringLiteral("a"));
        QCOMPARE(d.captionOf(QStringLiteral("c_2"))->text, QStringLiteral("b"));
        // A free text made with a clip is still no caption.
        GvText free;
        free.id = QStringLiteral("t_9");
        free.role = QStringLiteral("free");
        // Set in code because reading would clear the clip of a free text. Being first in the
        // list, it would be found at once if captionOf looked only at the clip.
        free.clip = QStringLiteral("c_1");
        d.texts.prepend(free);
        QVERIFY(!d.captionOf(QStringLiteral("c_1")));

        d.stickers.clear();
        // A kind that is not in the list yields a default sticker that is on, and asking for it
        // does not add it to the list.
        QVERIFY(d.stickerOf(QStringLiteral("weight")).on);
        QVERIFY(d.stickers.isEmpty());
        // Clip and text ids are gathered in one set, so the t_1 used twice appears once.
        QCOMPARE(d.takenIds(), (QSet<QString>{QStringLiteral("c_1"), QStringLiteral("c_2"), QStringLiteral("t_1"),
                                              QStringLiteral("t_9")}));
    }

    void visibility()
    {
        GvEndCard e;
        e.title = QStringLiteral("   ");
        QVERIFY(!e.visible());
        e.title = QStringLiteral("x");
        QVERIFY(e.visible());
        GvHook h;
        // The second line holds an ideographic space, which has to count as blank just like the
        // ordinary one.
        h.lines = {QStringLiteral(" "), QStringLiteral("\u3000")};
        QVERIFY(!h.hasText());
    }

    void ids()
    {
        static const QRegularExpression form(QStringLiteral("^t_[0-9a-z]{5}$"));
        // A source that repeats: the first draws collide with taken ids.
        int n = 0;
        // The source ignores the bound and returns five zeros, then five ones, then zeros again.
        // An id takes five draws, so the first try is the taken t_00000 and the second is t_11111.
        // This scope replaces the one from init() until the test ends, and n is declared first so
        // that it outlives the lambda using it.
        GvIdSourceScope scope([&n](quint32) { return quint32((n++ / 5) % 2); });
        GvDoc d;
        GvText a;
        a.id = QStringLiteral("t_00000");
        d.texts.append(a);
        const QString id = d.newTextId();
        QVERIFY(form.match(id).hasMatch());
        QVERIFY(!d.takenIds().contains(id));
        QCOMPARE(id, QStringLiteral("t_11111"));
        // Reading draws a plain id for a clip without one.
        const GvDoc r = GvDoc::fromJson(parseMap(R"({"clips":[{"dur":300}],"texts":[{"id":""}]})"));
        // A missing id and an empty one are treated alike: both get a drawn id with the prefix of
        // their kind.
        QVERIFY(QRegularExpression(QStringLiteral("^c_[0-9a-z]{5}$")).match(r.clips[0].id).hasMatch());
        QVERIFY(r.texts[0].id.startsWith(QStringLiteral("t_")));
    }

private:
    QRandomGenerator m_rng{1234};
    // Declared after m_rng so that it is destroyed first, since the id source inside it draws from
    // m_rng.
    std::unique_ptr<GvIdSourceScope> m_ids;
};

MEWSTEAD_TEST(TestGvDoc)
#include "test_gv_doc.moc"
