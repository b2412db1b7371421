// Every edit of the edit list: the document after it, its JSON form and the
// stored forms it can change.
#include "shared/core/json/ordered_json.h"
#include "shared/domain/content/editing/edit_ops.h"
#include "tests/support/test_registry.h"

#include <QTest>

// Applies each edit to the same three-shot document and compares the result with expected text. A
// row holds the edit, the expected state and the edit's own JSON; apply() builds a fresh document
// each time, so rows do not affect one another. The edit's JSON keeps the arguments as given, even
// where the document clamps, trims or ignores them. Two further tests cover which stored form an
// edit touches and removal when shot numbers repeat.
Q_DECLARE_METATYPE(EditOpPtr)

namespace {

ojson::Map parse(const QByteArray &json)
{
    return ojson::read(json)->toMap();
}

QByteArray text(const ojson::Map &m)
{
    return ojson::write(m);
}

} // namespace

class TestEditOps : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void apply_data()
    {
        QTest::addColumn<EditOpPtr>("op");
        // The first characters decide how this is compared: a brace means the whole config, a
        // colon means number and length, a leading digit means shot numbers, and other text means
        // the spoken lines. Empty skips the comparison. Lines used in a new row must therefore
        // hold no colon and not start with a digit.
        QTest::addColumn<QByteArray>("after");  // script, or config when the op touches only the config
        QTest::addColumn<QByteArray>("opJson");
        // Takes a new edit as a raw pointer and wraps it in EditOpPtr at once, so that the row can
        // hold it.
        const auto row = [](const char *name, EditOp *op, const char *after, const char *json) {
            QTest::newRow(name) << EditOpPtr(op) << QByteArray(after) << QByteArray(json);
        };
        // Shots 1, 2, 3 of 1 s with lines a, b, c; shot 2 has an in-point and a focus point.
        row("reorder 0 to 2", new ReorderShot(0, 2), "2,3,1", "{\"op\":\"reorder_shot\",\"from\":0,\"to\":2}");
        // The arguments are positions counted from 0, not shot numbers: the last shot moves to the
        // front.
        row("reorder 2 to 0", new ReorderShot(2, 0), "3,1,2", "{\"op\":\"reorder_shot\",\"from\":2,\"to\":0}");
        // Position 3 is past the last one, 2, so the order stays as it was.
        row("reorder out of range", new ReorderShot(0, 3), "1,2,3", "{\"op\":\"reorder_shot\",\"from\":0,\"to\":3}");
        // A negative length is stored as zero.
        row("set dur negative", new SetDur(2, -500), "1:1s,2:0s,3:1s", "{\"op\":\"set_dur\",\"no\":2,\"dur_ms\":-500}");
        row("set dur missing shot", new SetDur(9, 500), "1:1s,2:1s,3:1s", "{\"op\":\"set_dur\",\"no\":9,\"dur_ms\":500}");
        row("set say", new SetSay(3, QStringLiteral("喵")), "a,b,喵", "{\"op\":\"set_say\",\"no\":3,\"text\":\"喵\"}");
        // Shot 2's trim and focus point go with it; left behind, they would apply to a later shot
        // with the same number.
        row("remove shot", new RemoveShot(2), "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0}",
            "{\"op\":\"remove_shot\",\"no\":2}");
        // A negative in-point leaves no trims entry at all, while the focus point of the same shot
        // stays.
        row("src in negative", new SetSrcIn(2, -1), "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}}}",
            "{\"op\":\"set_src_in\",\"no\":2,\"src_in_ms\":-1}");
        // Without a point the edit's JSON leaves out x and y; it does not write them as null, as
        // the music edit does.
        row("focus cleared", new SetFocus(2, std::nullopt), "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_focus\",\"no\":2}");
        row("focus set", new SetFocus(1, EdlFocus{0, 1}),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"focus\":{\"1\":{\"x\":0.0,\"y\":1.0},\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_focus\",\"no\":1,\"x\":0.0,\"y\":1.0}");
        row("caption", new SetCaption(QStringLiteral("stroke")), "{\"caption\":\"stroke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_caption\",\"style\":\"stroke\"}");
        // The voice appears although nothing set it: it is a default, written in this mode and
        // absent from the rows where the mode is none.
        row("voice mode tts", new SetVoiceMode(QStringLiteral("tts")),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"tts\",\"tts_voice\":\"101001\",\"voiceover_offset\":3.0,\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_voice_mode\",\"mode\":\"tts\"}");
        // This row and the next check only the edit's JSON. A whole speed of 3 is written as 3.0.
        row("tts voice", new SetTtsVoice(QStringLiteral("7")), "", "{\"op\":\"set_tts_voice\",\"voice_id\":\"7\"}");
        row("tts speed", new SetTtsSpeed(3), "", "{\"op\":\"set_tts_speed\",\"speed\":3.0}");
        // The old offset of 3 seconds goes even though clear_offset is false, and the address is
        // trimmed in the document but not in the edit's JSON.
        row("voiceover url trims and clears the offset", new SetVoiceoverUrl(QStringLiteral(" http://v "), false),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_url\":\"http://v\",\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_voiceover_url\",\"url\":\" http://v \",\"clear_offset\":false}");
        // Milliseconds become seconds, -1500 to -1.5. Unlike a shot length, an offset may be
        // negative.
        row("voiceover offset negative", new SetVoiceoverOffset(-1500),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":-1.5,\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_voiceover_offset\",\"offset_ms\":-1500}");
        // A blank address means no music, so a label without an address is not stored either.
        row("bgm blank url drops the label", new SetBgm(QStringLiteral("  "), QStringLiteral("x")),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_bgm\",\"url\":\"  \",\"label\":\"x\"}");
        row("bgm blank label", new SetBgm(QStringLiteral("http://m"), QStringLiteral(" ")),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"bgm_url\":\"http://m\",\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_bgm\",\"url\":\"http://m\",\"label\":\" \"}");
        row("bgm none", new SetBgm(std::nullopt, std::nullopt),
            "{\"caption\":\"karaoke\",\"voice_mode\":\"none\",\"voiceover_offset\":3.0,\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}},\"trims\":{\"2\":0.5}}",
            "{\"op\":\"set_bgm\",\"url\":null,\"label\":null}");
    }
    void apply()
    {
        QFETCH(EditOpPtr, op);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, opJson);
        // The stored form uses seconds: the offset 3 comes back as 3.0, and the trim of 0.5
        // belongs to shot 2.
        EdlDoc d = EdlDoc::fromV0(parse("{\"shots\":[{\"no\":1,\"dur\":\"1s\",\"say\":\"a\"},{\"no\":2,\"dur\":\"1s\",\"say\":\"b\"},"
                                        "{\"no\":3,\"dur\":\"1s\",\"say\":\"c\"}]}"),
                                  parse("{\"voiceover_offset\":3,\"trims\":{\"2\":0.5},\"focus\":{\"2\":{\"x\":0.1,\"y\":0.9}}}"));
        op->applyTo(d);
        // Compared before the early return, so rows with no expected document are still checked
        // here.
        QCOMPARE(text(op->toJson()), opJson);
        if (after.isEmpty())
            return;
        if (after.startsWith('{')) {
            QCOMPARE(text(d.toComposeConfig()), after);
            return;
        }
        QStringList got;
        for (const EdlShot &s : d.shots) {
            // The colon is tested before the digit, because "1:1s" starts with a digit too.
            if (after.contains(':'))
                got << QString::number(s.no) + u':' + EdlShot::formatDur(s.durMs);
            else if (after.at(0) >= '0' && after.at(0) <= '9')
                got << QString::number(s.no);
            else
                got << s.say;
        }
        QCOMPARE(got.join(u','), QString::fromUtf8(after));
    }

    // The flags tell which of the two stored forms an edit can change, so a wrong one would
    // misreport what needs saving.
    void flags()
    {
        // The script ops, the one that touches both, and the settings ops.
        QVERIFY(ReorderShot(0, 1).touchesScript() && !ReorderShot(0, 1).touchesConfig());
        QVERIFY(SetSay(1, {}).touchesScript() && !SetSay(1, {}).touchesConfig());
        QVERIFY(RemoveShot(1).touchesScript() && RemoveShot(1).touchesConfig());
        QVERIFY(!SetFocus(1, {}).touchesScript() && SetFocus(1, {}).touchesConfig());
        QVERIFY(!SetBgm({}, {}).touchesScript() && SetBgm({}, {}).touchesConfig());
    }

    void removeTakesEveryShotOfTheNumber()
    {
        // The number 2 occurs twice, on both sides of shot 1, so stopping at the first match would
        // leave two shots.
        EdlDoc d = EdlDoc::fromV0(parse("{\"shots\":[{\"no\":2},{\"no\":1},{\"no\":2}]}"), {});
        RemoveShot(2).applyTo(d);
        QCOMPARE(d.shots.size(), size_t(1));
        QCOMPARE(d.shots[0].no, qint64(1));
    }
};
MEWSTEAD_TEST(TestEditOps)

#include "test_edit_ops.moc"
