/*
 * Checks the rules behind the growth video desk that need no editor: how captions split into words
 * and which are emphasised, what a dialog sends back as a patch, how a task and project become a
 * stage, and which texts, limits and estimates are shown. The functions take values and return
 * values, so most checks are tables of input and expected output. Emphasis is the one chain of
 * steps: tokenize gives tokens, defaults suggests words, pickedOf turns words into token indexes,
 * toggle changes that set and runs turns it back into words. The clock is passed in, which keeps
 * the waiting checks independent of the real time.
 */
#include "shared/domain/growth/gv_cap_formatter.h"
#include "shared/domain/growth/gv_desk_rules.h"
#include "shared/domain/growth/gv_desk_text.h"
#include "shared/domain/growth/gv_emphasis.h"
#include "shared/domain/growth/gv_seg_patch.h"
#include "tests/support/test_registry.h"

#include <QJsonObject>
#include <QTest>
#include <cmath>
#include <limits>

using gvdesk::GvEmphasis;
using gvdesk::GvText;

namespace {

// Drops the offsets so that the expected tokens can be written as plain strings; the offsets are
// checked separately in tokenize.
QStringList tokenTexts(const QString &s)
{
    QStringList out;
    for (const GvToken &t : GvEmphasis::tokenize(s))
        out.append(t.text);
    return out;
}

// Builds a task in progress from the values that the waiting texts use. An estimate or queue place
// left out stays unset, which is a case of its own.
GrowthTask runningTask(const QDateTime &created, std::optional<qint64> eta, bool sample = false,
                       std::optional<qint64> ahead = std::nullopt)
{
    GrowthTask t;
    t.status = QStringLiteral("processing");
    t.createdAt = created;
    t.etaSeconds = eta;
    t.sample = sample;
    t.queueAhead = ahead;
    return t;
}

} // namespace

// The slots share nothing and can run in any order. Tables pass enum values as int and optional
// values as an empty string or a negative number, and the test slots translate them back.
class TestGvDeskRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tokenize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("tokens");
        // A word is a run of whole tokens, never cut inside: no pairs that split 的一 / 天.
        QTest::newRow("one character a token") << u"今天睁眼了"_qs << QStringList{u"今"_qs, u"天"_qs, u"睁"_qs, u"眼"_qs, u"了"_qs};
        QTest::newRow("numeral with its measure word") << u"满月的一天"_qs << QStringList{u"满"_qs, u"月"_qs, u"的"_qs, u"一天"_qs};
        // Several numerals in a row and the two-character measure word become one token, so
        // emphasis cannot mark half of "twelve months".
        QTest::newRow("numerals and a longer measure word") << u"十二个月大"_qs << QStringList{u"十二个月"_qs, u"大"_qs};
        // 起 is not a measure word, so the numeral stands alone like any other character.
        QTest::newRow("numeral without a measure word") << u"一起睡"_qs << QStringList{u"一"_qs, u"起"_qs, u"睡"_qs};
        QTest::newRow("number inside") << u"第30天"_qs << QStringList{u"第"_qs, u"30天"_qs};
        // Without a unit after it, the space stays inside the number's token and 只 is separate.
        // With a unit, as in the next row, number, space and unit are one token.
        QTest::newRow("space kept without unit") << u"30 只"_qs << QStringList{u"30 "_qs, u"只"_qs};
        QTest::newRow("space with unit") << u"30 天"_qs << QStringList{u"30 天"_qs};
        QTest::newRow("word and decimal") << u"Day 3.5kg"_qs << QStringList{u"Day"_qs, u"3.5kg"_qs};
        QTest::newRow("units lower case only") << u"3KG"_qs << QStringList{u"3"_qs, u"KG"_qs};
        // White space between words gives no token, and the wide ideographic space counts as white
        // space.
        QTest::newRow("ideographic space") << u"满月\u3000了"_qs << QStringList{u"满"_qs, u"月"_qs, u"了"_qs};
        QTest::newRow("BOM is white space") << u"\uFEFF好"_qs << QStringList{u"好"_qs};
        QTest::newRow("NEL is not") << u"a\u0085b"_qs << QStringList{u"a"_qs, u"\u0085"_qs, u"b"_qs};
        QTest::newRow("emoji stays whole") << u"猫🐱!"_qs << QStringList{u"猫"_qs, u"🐱"_qs, u"!"_qs};
        // Half of a surrogate pair must come through as a token of its own, without swallowing the
        // b after it. It is built from a QChar because a string literal cannot hold it.
        QTest::newRow("lone surrogate") << QString(u"a"_qs + QChar(0xD83D) + u"b"_qs) << QStringList{u"a"_qs, QString(QChar(0xD83D)), u"b"_qs};
        QTest::newRow("full-width digits are not digits") << u"３天"_qs << QStringList{u"３"_qs, u"天"_qs};
        QTest::newRow("empty") << QString() << QStringList{};
    }
    void tokenize()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, tokens);
        QCOMPARE(tokenTexts(text), tokens);
        // Offsets are UTF-16 positions of the text itself.
        for (const GvToken &t : GvEmphasis::tokenize(text))
            QCOMPARE(text.mid(t.start, t.end - t.start), t.text);
    }

    void defaults_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("chapter");
        QTest::addColumn<QStringList>("words");
        // The number comes first in the result although 满月 stands earlier in the text: numbers are
        // taken before the chapter word.
        QTest::newRow("number then chapter") << u"满月了,今天吃了 3.5kg"_qs << u"满月"_qs
                                             << QStringList{u"3.5kg"_qs, u"满月"_qs};
        // The token is "30 " with its space, but the suggested word is "30"; the space survives
        // only where a unit follows, as in "2 kg".
        QTest::newRow("space only before a unit") << u"30 只 和 2 kg"_qs << QString() << QStringList{u"30"_qs, u"2 kg"_qs};
        // The second 3天 is skipped and does not use up a place, so 5针 is the second word. 7周 would
        // be the third and is left out.
        QTest::newRow("repeats once, at most two") << u"3天 3天 5针 7周"_qs << QString() << QStringList{u"3天"_qs, u"5针"_qs};
        // A chapter word is suggested only if the text contains it, since there would be nothing
        // to mark.
        QTest::newRow("chapter absent from text") << u"第30天"_qs << u"满月"_qs << QStringList{u"30天"_qs};
        QTest::newRow("empty") << QString() << u"满月"_qs << QStringList{};
    }
    void defaults()
    {
        QFETCH(QString, text);
        QFETCH(QString, chapter);
        QFETCH(QStringList, words);
        // An empty chapter in the table stands for no chapter at all and is passed as nullopt.
        QCOMPARE(GvEmphasis::defaults(text, chapter.isEmpty() ? std::nullopt : std::optional<QString>(chapter)), words);
    }

    // Follows one caption through the whole emphasis chain, with at most two runs allowed. A run
    // is a stretch of neighbouring picked tokens, so the limit counts stretches and not tokens.
    void emphasisRunsOnFullMoonCaption()
    {
        const QString text = u"满月了,今天吃了 3.5kg"_qs;
        const QList<GvToken> tokens = GvEmphasis::tokenize(text);
        QSet<int> picked = GvEmphasis::pickedOf(text, tokens, GvEmphasis::defaults(text, u"满月"_qs));
        // The words were suggested number first, but runs come back in text order.
        QCOMPARE(GvEmphasis::runs(text, tokens, picked), (QStringList{u"满月"_qs, u"3.5kg"_qs}));
        // 了 joins the first run; 今 would make a third and is refused.
        const int le = int(std::find_if(tokens.cbegin(), tokens.cend(), [](const GvToken &t) { return t.text == u"了"; }) - tokens.cbegin());
        // The search finds the first 了, right after 满月. Picking it lengthens an existing run, so
        // the number of runs stays at two and the toggle is accepted.
        QVERIFY(GvEmphasis::toggle(text, tokens, picked, le));
        QCOMPARE(GvEmphasis::runs(text, tokens, picked).first(), u"满月了"_qs);
        const int today = int(std::find_if(tokens.cbegin(), tokens.cend(), [](const GvToken &t) { return t.text == u"今"; }) - tokens.cbegin());
        // The set is copied first because toggle changes it in place; a refused toggle must leave
        // it exactly as it was.
        const QSet<int> before = picked;
        QVERIFY(!GvEmphasis::toggle(text, tokens, picked, today));
        QCOMPARE(picked, before);
        // Unmarking always succeeds.
        QVERIFY(GvEmphasis::toggle(text, tokens, picked, le));
        // A word covering part of a token marks nothing; adjacent tokens make one run.
        QVERIFY(GvEmphasis::pickedOf(text, tokens, {u"3.5"_qs}).isEmpty());
        const QString eyes = u"今天睁眼了"_qs;
        const QList<GvToken> t2 = GvEmphasis::tokenize(eyes);
        // Four picked neighbours out of five tokens give one string, without the last 了.
        QCOMPARE(GvEmphasis::runs(eyes, t2, {0, 1, 2, 3}), QStringList{u"今天睁眼"_qs});
        // A chapter word at any place picks its characters whole (a pair rule missed 月饼 in 吃月饼).
        const QString cake = u"吃月饼"_qs;
        const QList<GvToken> t3 = GvEmphasis::tokenize(cake);
        QCOMPARE(GvEmphasis::runs(cake, t3, GvEmphasis::pickedOf(cake, t3, {u"月饼"_qs})), QStringList{u"月饼"_qs});
        QVERIFY(GvEmphasis::runs(QString(), {}, {}).isEmpty());
    }

    // Checks that a patch holds what the user changed and not what the dialog filled in. Otherwise
    // opening and closing the dialog would fix template defaults as hand-set values.
    void segPatch()
    {
        GrowthSegCfg found;
        found.key = u"m1"_qs;
        found.dur = 0; // the template's default
        found.trimStart = -1;
        GrowthSegCfg edited = found;
        edited.dur = 3.5; // filled by the dialog
        edited.trimStart = 3.3;
        // The timing as the dialog first showed it, in the order dur, speed, trimStart. Edits are
        // measured against this and not against the stored 0 and -1.
        const GvSegTiming base{3.5, 1, 3.3};
        const GvSegPatch none = GvSegPatch::of(found, edited, base, std::nullopt);
        QCOMPARE(none.key, u"m1"_qs);
        // The edited segment differs from the stored one but equals the base, so the patch is
        // empty. The key is there all the same and does not count as content.
        QVERIFY(none.empty());

        edited.speed = 2;
        edited.mute = true;
        edited.caption.position = u"top"_qs;
        GrowthCaption c;
        c.text = u"新字幕"_qs;
        const GvSegPatch p = GvSegPatch::of(found, edited, base, c);
        // Only the speed changed, but the timing is sent as a whole, with length and start as the
        // dialog showed them, because the three values depend on each other.
        QVERIFY(p.timing);
        QCOMPARE(p.timing->dur, 3.5);
        QCOMPARE(p.timing->speed, 2.0);
        QCOMPARE(p.timing->trimStart, 3.3);
        QCOMPARE(p.mute, std::optional<bool>(true));
        // The position travels in its own field, apart from the caption, so it can change without
        // the text.
        QCOMPARE(p.position, std::optional<QString>(u"top"_qs));
        QCOMPARE(p.caption->text, c.text);
    }

    void stage_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<bool>("video");
        QTest::addColumn<int>("stage");
        QTest::newRow("active") << u"processing"_qs << true << int(GvStage::generating);
        // A failed task is shown even when an earlier video exists, so the failure is not hidden
        // behind the old result.
        QTest::newRow("failed beats video") << u"failed"_qs << true << int(GvStage::failed);
        QTest::newRow("cancelled") << u"cancelled"_qs << false << int(GvStage::failed);
        // With no task to go by, the video address alone is enough for done.
        QTest::newRow("video without task") << QString() << true << int(GvStage::done);
        QTest::newRow("done task") << u"done"_qs << false << int(GvStage::done);
        QTest::newRow("nothing") << QString() << false << int(GvStage::compose);
        QTest::newRow("gone") << u"gone"_qs << false << int(GvStage::compose);
    }
    void stage()
    {
        QFETCH(QString, task);
        QFETCH(bool, video);
        QFETCH(int, stage);
        std::optional<GrowthTask> t;
        // An empty status means that there is no task, which is different from a task with an
        // unknown status such as "gone".
        if (!task.isEmpty()) {
            t.emplace();
            t->status = task;
        }
        GrowthProject p;
        if (video)
            p.url = u"https://v.example/x.mp4"_qs;
        QCOMPARE(int(gvStageOf(t, p)), stage);
        // The name of a stage must lead back to the same stage, so a stage kept as text can be
        // read again.
        QCOMPARE(gvStageFromName(gvStageName(GvStage(stage))), GvStage(stage));
    }

    void refusal_data()
    {
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        // The 2 in the text is the number of missing keys set in the test below. The message "x"
        // is not used for this kind.
        QTest::newRow("missing") << u"missing"_qs << u"x"_qs << int(GvRefusalKind::missing)
                                 << u"有 2 段素材已经不在了(可能被删除),已从编排里去掉"_qs;
        // A message of spaces counts as none, so the default text with the minimum of 3 appears.
        QTest::newRow("too few default") << u"too_few"_qs << u"  "_qs << int(GvRefusalKind::tooFew) << u"至少要 3 段素材"_qs;
        QTest::newRow("too many default") << u"too_many"_qs << QString() << int(GvRefusalKind::tooMany)
                                          << u"最多 30 段,先去掉几段"_qs;
        // When there is a real message it replaces the default, trimmed.
        QTest::newRow("too many message") << u"too_many"_qs << u" 超了 "_qs << int(GvRefusalKind::tooMany) << u"超了"_qs;
        QTest::newRow("busy ignores message") << u"busy"_qs << u"别的"_qs << int(GvRefusalKind::busy)
                                              << u"这条正在生成,等这一版出完再改"_qs;
        QTest::newRow("sample limit") << u"sample_limit"_qs << QString() << int(GvRefusalKind::sampleLimit)
                                      << u"今天的样片次数用完了,可以直接生成"_qs;
        QTest::newRow("other default") << u"odd"_qs << QString() << int(GvRefusalKind::other) << u"这次没生成出来,稍后再试"_qs;
    }
    void refusal()
    {
        QFETCH(QString, reason);
        QFETCH(QString, message);
        QFETCH(int, kind);
        QFETCH(QString, text);
        GrowthGenerateResult r;
        r.reason = reason;
        r.message = message;
        // All rows carry missing keys, so the last check proves that they are passed on for the
        // missing kind and dropped for the others.
        r.missing = {u"a"_qs, u"b"_qs};
        // The limits are given as maximum, then minimum: 30 and 3 turn up in the default texts for
        // too many and too few.
        const GvRefusal got = gvRefusalOf(r, 30, 3);
        QCOMPARE(int(got.kind), kind);
        QCOMPARE(got.message, text);
        QCOMPARE(got.missing.isEmpty(), got.kind != GvRefusalKind::missing);
    }

    void aiRefusal_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("error");
        QTest::addColumn<QString>("text");
        QTest::newRow("reroll") << u"REROLL_LIMIT"_qs << false << u"这一段已经换了 5 次,可以自己改一改"_qs;
        QTest::newRow("blocked") << u"BLOCKED"_qs << false << u"这次写出来的内容不合规,已拦下,换个口吻试试"_qs;
        QTest::newRow("need full") << u"NEED_FULL"_qs << false << QString();
        // Of these codes only this one is an error; the others are notices about something the
        // user can act on.
        QTest::newRow("failed") << u"FAILED"_qs << true << QString();
    }
    void aiRefusal()
    {
        QFETCH(QString, code);
        QFETCH(bool, error);
        QFETCH(QString, text);
        GrowthAiResult r;
        r.code = code;
        const auto [isError, notice] = gvAiRefusal(r);
        QCOMPARE(isError, error);
        // A notice must be there for each code. Rows with an empty expected text ask for no more
        // than that, so its wording can change freely.
        QVERIFY(notice && !notice->isEmpty());
        if (!text.isEmpty())
            QCOMPARE(*notice, text);
    }

    void meterAndWarning_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("over");
        QTest::addColumn<QString>("warning");
        const QString fifteen = u"一二三四五六七八九十一二三四五"_qs;
        // Spaces around the line are not counted: five characters remain of the suggested 14.
        QTest::newRow("zh short") << u" 今天睁眼了 "_qs << u"zh"_qs << u"5/14"_qs << false << QString();
        QTest::newRow("emoji counts once") << u"🐱🐱"_qs << u"zh"_qs << u"2/14"_qs << false << QString();
        // The meter counts the first line only, which in bilingual mode is the Chinese one and is
        // measured in characters: 15 is one over.
        QTest::newRow("bilingual first line in characters")
            << QString(fifteen + u"\nshort"_qs) << u"bilingual"_qs << u"15/14"_qs << true
            << u"第 1 行中文建议 14 字以内,长了会自动折行"_qs;
        // The second line is English and is measured in words. Seven is over the suggested 6,
        // which brings a warning, yet the meter still shows the short first line as within its
        // limit.
        QTest::newRow("bilingual second line in words")
            << u"你好\none two three four five six seven"_qs << u"bilingual"_qs << u"2/14"_qs << false
            << u"第 2 行英文建议 6 个词以内,长了会自动折行"_qs;
        // Two spaces in a row do not make an extra word, so the count is 7.
        QTest::newRow("en seven words") << u"one two  three four five six seven"_qs << u"en"_qs << u"7/6 词"_qs << true
                                        << u"每行建议 6 个词以内,长了会自动折行"_qs;
        // The line count is checked even if each line is short, because lines after the second are
        // not shown in the picture.
        QTest::newRow("three lines") << u"a\nb\nc"_qs << u"zh"_qs << u"1/14"_qs << false
                                     << u"最多 2 行,第 3 行起不会出现在画面上"_qs;
        QTest::newRow("empty") << QString() << u"en"_qs << u"0/6 词"_qs << false << QString();
    }
    void meterAndWarning()
    {
        QFETCH(QString, text);
        QFETCH(QString, language);
        QFETCH(QString, label);
        QFETCH(bool, over);
        QFETCH(QString, warning);
        QCOMPARE(gvCaptionMeter(text, language), std::pair(label, over));
        // No warning is written as an empty string in the table, so the optional is reduced to
        // that before comparing.
        QCOMPARE(gvCaptionWarning(text, language).value_or(QString()), warning);
    }

    // The limit is 40 characters. A text already above it may still get shorter, as from 45 to 44;
    // otherwise an old long caption could not be corrected step by step.
    void acceptEdit_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("paste to 40") << 10 << 40 << true;
        QTest::newRow("41 from 30") << 30 << 41 << false;
        QTest::newRow("45 to 44") << 45 << 44 << true;
        QTest::newRow("45 to 46") << 45 << 46 << false;
    }
    void acceptEdit()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        QFETCH(bool, accepted);
        // Emoji: code points, not UTF-16 units, are counted.
        QCOMPARE(gvAcceptEdit(QString(u"🐱"_qs).repeated(before), QString(u"🐱"_qs).repeated(after)), accepted);
    }

    void capFormatter()
    {
        // Makes an edit state with the cursor at the end and no input method composing, which -1
        // stands for.
        const auto value = [](const QString &t) { return GvEditValue{t, t.size(), t.size(), -1, -1}; };
        const QString forty = QString(u"猫"_qs).repeated(40);
        // One more character at 40 leaves it unchanged.
        QCOMPARE(GvCapFormatter::formatEditUpdate(value(forty), value(forty + u"!"_qs)).text, forty);
        // A paste of 50 emoji into an empty caption keeps the first 40, the cursor inside the cut text.
        const GvEditValue cut = GvCapFormatter::formatEditUpdate(value({}), value(QString(u"🐱"_qs).repeated(50)));
        QCOMPARE(cut.text, QString(u"🐱"_qs).repeated(40));
        // The cursor is a UTF-16 position: 40 emoji of two units each put it at 80. Left at 100 it
        // would lie outside the cut text.
        QCOMPARE(cut.selectionBase, 80);
        // Deleting from a longer caption is taken.
        const QString fortyFive = QString(u"猫"_qs).repeated(45);
        QCOMPARE(GvCapFormatter::formatEditUpdate(value(fortyFive), value(fortyFive.left(44))).text, fortyFive.left(44));
        // An input method composing may pass the cap.
        GvEditValue composing = value(forty + u"ni"_qs);
        // The composed part "ni" covers positions 40 to 42. Cutting it would disturb the input
        // method before the final character is chosen, so the 42 units are let through.
        composing.composingStart = 40;
        composing.composingEnd = 42;
        QCOMPARE(GvCapFormatter::formatEditUpdate(value(forty), composing).text, forty + u"ni"_qs);
    }

    // Covers what is stored after the caption dialog closes. The arguments are the old caption,
    // the AI wording offered if there is one, the chapter, the picked words and the typed text.
    void captionAfterEdit()
    {
        GrowthCaption old;
        old.text = u"第30天 满月"_qs;
        old.ai = true;
        const std::optional<QString> chapter = u"满月"_qs;
        // For this text the defaults are 30天 and 满月. Passing them back unchanged is what makes the
        // first call below count as no edit.
        const QStringList defaults = GvEmphasis::defaults(*old.text, chapter);
        // Nothing changed: none.
        QVERIFY(!gvCaptionAfterEdit(old, std::nullopt, chapter, defaults, u" 第30天 满月 "_qs));
        // Other words, same text: the words are stored and the caption counts as edited, still AI-written.
        auto picked = gvCaptionAfterEdit(old, std::nullopt, chapter, {u"满月"_qs}, *old.text);
        QVERIFY(picked);
        // Picking just one of the two default words is a choice of its own, so it has to be
        // stored.
        QCOMPARE(picked->emphasis, std::optional<QStringList>(QStringList{u"满月"_qs}));
        QVERIFY(picked->edited);
        QVERIFY(picked->ai);
        // New text with exactly its default words stores none.
        auto edited = gvCaptionAfterEdit(old, std::nullopt, chapter, {u"3kg"_qs}, u"今天 3kg"_qs);
        QVERIFY(edited);
        // The chapter word does not occur in the new text, so 3kg is its only default word.
        // Storing none lets the emphasis go on following the defaults.
        QCOMPARE(edited->emphasis, std::nullopt);
        QCOMPARE(edited->text, std::optional<QString>(u"今天 3kg"_qs));
        // New wording ends the AI mark, while a change of emphasis alone, as above, keeps it.
        QVERIFY(edited->edited && !edited->ai);
        // Taking the AI wording offered: written by AI, not by hand.
        GrowthCaption mine = old;
        // The caption starts as hand-written, so the check sees both marks turn around. The
        // offered text has spaces and still matches the typed one.
        mine.edited = true;
        mine.ai = false;
        auto fromAi = gvCaptionAfterEdit(mine, u" 睁眼啦 "_qs, chapter, {}, u"睁眼啦"_qs);
        QVERIFY(fromAi && fromAi->ai && !fromAi->edited);
        // Emptied text: no text, no emphasis.
        auto cleared = gvCaptionAfterEdit(old, std::nullopt, chapter, {}, u"  "_qs);
        // Clearing is a change, so a caption comes back, with nothing in it, rather than none.
        QVERIFY(cleared && !cleared->text && !cleared->emphasis);
    }

    void waiting_data()
    {
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<int>("eta"); // -1: none
        QTest::addColumn<bool>("sample");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<double>("progress");
        // 90 - 30 leaves 60 seconds, so one minute, and a third of the way.
        QTest::newRow("30 s of 90") << 30 << 90 << false << 1 << 30.0 / 90;
        // Progress starts at 0.05, so the bar is visible from the first moment.
        QTest::newRow("hour estimate") << 0 << 3600 << false << 60 << 0.05;
        // When the estimate has passed, the wait stays at one minute and progress stops at 0.95,
        // because time alone cannot show that the work is done.
        QTest::newRow("long past") << 5000 << 90 << false << 1 << 0.95;
        // A sample without an estimate is measured against 12 seconds: 6 of them are half. The
        // minutes come from the default of 2.
        QTest::newRow("sample half way") << 6 << -1 << true << 2 << 0.5;
        QTest::newRow("sample past") << 20 << -1 << true << 2 << 0.95;
        // 15 seconds against an estimate of 10 would be past the end. The estimate is raised to 30
        // for the progress, which gives 0.5.
        QTest::newRow("short estimate clamped") << 15 << 10 << false << 1 << 0.5;
    }
    void waiting()
    {
        QFETCH(int, elapsed);
        QFETCH(int, eta);
        QFETCH(bool, sample);
        QFETCH(int, minutes);
        QFETCH(double, progress);
        // Fixed times in UTC keep the result the same in any time zone.
        const QDateTime start(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        const GrowthTask t = runningTask(start, eta < 0 ? std::nullopt : std::optional<qint64>(eta), sample);
        // With 999 ms added, a calculation that rounded up or kept fractions would miss the
        // expected progress; elapsed time is cut to whole seconds.
        const QDateTime now = start.addMSecs(elapsed * 1000 + 999); // part seconds count as nothing
        QCOMPARE(gvMinutesLeft(t, now), minutes);
        // Progress is a quotient such as 30 / 90, so it is compared with a small tolerance.
        QVERIFY(std::abs(gvProgress(t, now) - progress) < 1e-9);
    }

    void queueTextAndNoStart()
    {
        const QDateTime start(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
        const GrowthTask ahead = runningTask(start, 180, false, 2);
        // 180 seconds are three minutes, and the queue part appears because the number of tasks
        // ahead is known.
        QCOMPARE(gvQueueText(ahead, start), u"前面还有 2 条,大约 3 分钟 · 可以先去忙别的,好了会提醒你"_qs);
        // This task has no start time and no estimate. The text must then leave out the queue and
        // use the default of 2 minutes, and progress stays at its lower end.
        GrowthTask fresh;
        fresh.status = u"pending"_qs;
        QCOMPARE(gvQueueText(fresh, start), u"大约还要 2 分钟 · 可以先去忙别的,好了会提醒你"_qs);
        QCOMPARE(gvProgress(fresh, start), 0.05);
    }

    void postTextAndExport()
    {
        GrowthProject p;
        p.id = 77;
        p.title = u"小橘的第一个月"_qs;
        p.hook = u"  "_qs;
        // The blank hook is passed over and the title leads. The cat's name becomes a second tag.
        QCOMPARE(gvPostText(p, u"小橘"_qs, u"备用"_qs), u"小橘的第一个月。#小猫成长日记 #小橘"_qs);
        p.title.clear();
        // Without title or hook the fallback text leads, and a blank name gives no tag instead of
        // an empty one.
        QCOMPARE(gvPostText(p, u" "_qs, u"备用"_qs), u"备用。#小猫成长日记"_qs);

        p.url = u"https://v.example/77.mp4"_qs;
        p.coverUrl = u"https://v.example/77.jpg"_qs;
        p.coverName = u" 封面.jpg "_qs;
        p.duration = 12.5;
        // With false the export holds only the cover. Its key starts with gvc and the video's with
        // gv, so the two items of one project do not collide.
        const QList<MediaWallItem> cover = gvExportItems(p, false);
        QCOMPARE(cover.size(), 1);
        QCOMPARE(cover[0].key, u"gvc:77"_qs);
        QCOMPARE(cover[0].kind, u"photo"_qs);
        QCOMPARE(cover[0].rawName, u"封面.jpg"_qs);
        QCOMPARE(cover[0].source, u"growth"_qs);
        // With the video included it comes first and uses the cover as its thumbnail. The cover's
        // file name is not lent to it.
        const QList<MediaWallItem> all = gvExportItems(p, true);
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].key, u"gv:77"_qs);
        QCOMPARE(all[0].duration, std::optional<double>(12.5));
        QCOMPARE(all[0].thumbUrl, *p.coverUrl);
        QCOMPARE(all[0].rawName, QString());
    }

    void copiesShareNothing()
    {
        GrowthConfig c;
        c.voice.mode = u"tts"_qs;
        GrowthSegCfg s;
        s.key = u"m1"_qs;
        s.caption.emphasis = QStringList{u"a"_qs};
        c.segments.append(s);
        GrowthConfig copy = gvCopyConfig(c);
        // Changes the list nested deepest in the copy: an optional inside a caption inside a
        // segment. If any level were shared, the original would grow to two words.
        copy.segments[0].caption.emphasis->append(u"b"_qs);
        QCOMPARE(c.segments[0].caption.emphasis->size(), 1);
        QCOMPARE(copy.voice.mode, u"tts"_qs);
    }

    void texts_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("secs");
        QTest::addColumn<QString>("mmss");
        QTest::newRow("zero") << 0.0 << u"0"_qs << u"0:00"_qs;
        QTest::newRow("whole") << 3.0 << u"3"_qs << u"0:03"_qs;
        // The two formats round differently: secs keeps one decimal, while mmss goes to whole
        // seconds with halves up, so 2.5 becomes 0:03.
        QTest::newRow("half") << 2.5 << u"2.5"_qs << u"0:03"_qs;
        // 2.96 rounds to 3.0, and the zero after the point is dropped only after rounding.
        QTest::newRow("rounds to a whole") << 2.96 << u"3"_qs << u"0:03"_qs;
        // 2.25 has an exact binary value, so this is a true tie and shows that halves go away from
        // zero, to 2.3.
        QTest::newRow("half a tenth away from zero") << 2.25 << u"2.3"_qs << u"0:02"_qs;
        QTest::newRow("minute") << 65.4 << u"65.4"_qs << u"1:05"_qs;
        // Rounding comes before the split into minutes; the other way round this would read 0:60.
        QTest::newRow("59.5") << 59.5 << u"59.5"_qs << u"1:00"_qs;
        QTest::newRow("ten minutes") << 600.0 << u"600"_qs << u"10:00"_qs;
        // A length that is not a number is shown as zero, so no broken text reaches the screen.
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << u"0"_qs << u"0:00"_qs;
    }
    void texts()
    {
        QFETCH(double, seconds);
        QFETCH(QString, secs);
        QFETCH(QString, mmss);
        QCOMPARE(GvText::secs(seconds), secs);
        QCOMPARE(GvText::mmss(seconds), mmss);
    }

    void namesAndTemplates()
    {
        QCOMPARE(GvText::pack(u"film"_qs), u"胶片记忆"_qs);
        // An empty pack name still gets a readable default title, but it does not count as live
        // below.
        QCOMPARE(GvText::pack(QString()), u"数据看板"_qs);
        QVERIFY(GvText::packLive(u"seal"_qs));
        QVERIFY(!GvText::packLive(QString()));
        // Length is counted in code points: the emoji is one character here, although QString
        // stores it as two units.
        QCOMPARE(GvText::charLen(u"ab🐱"_qs), 3);
        QCOMPARE(GvText::compactWeight(u"3.2 kg"_qs), u"3.2kg"_qs);
        QCOMPARE(GvText::compactWeight(std::nullopt), QString());
        QCOMPARE(GvText::date(QDate(2026, 3, 5)), u"3月5日"_qs);
        // With no template the text uses built-in lengths that depend on the key: 3.5 and 2.5 for
        // diary, 4.5 for home, 2.5 for sale.
        QCOMPARE(GvText::templateDesc(std::nullopt, u"diary"_qs), u"视频每段 3.5 秒 · 照片 2.5 秒"_qs);
        QCOMPARE(GvText::templateDesc(std::nullopt, u"home"_qs), u"放慢到每段 4.5 秒 · 片尾「欢迎回家」"_qs);
        QCOMPARE(GvText::templateDesc(std::nullopt, u"sale"_qs), u"加快到每段 2.5 秒 · 片尾带宠舍名"_qs);
        GrowthTemplate t;
        t.videoDur = 4;
        t.photoDur = 2;
        QCOMPARE(GvText::templateDesc(t, u"diary"_qs), u"视频每段 4 秒 · 照片 2 秒"_qs);
        // The given template replaces the numbers, while the key still chooses the sentence: home
        // shows the template's 4 seconds and does not mention photos.
        QCOMPARE(GvText::templateDesc(t, u"home"_qs), u"放慢到每段 4 秒 · 片尾「欢迎回家」"_qs);
    }
};

// As in the other test, the moc include has to follow the class, because Q_OBJECT is used in a
// .cpp file.
MEWSTEAD_TEST(TestGvDeskRules)
#include "test_gv_desk_rules.moc"
