/*
 * Turns task, project and caption records into what the desk shows, stores and exports, without
 * keeping state between calls. Captions are measured line by line: gvCaptionMeter and
 * gvCaptionWarning both ask gvLineCountsWords whether a line is counted in words or in code
 * points, while gvAcceptEdit caps the whole text. gvCaptionAfterEdit takes its default words from
 * GvEmphasis and builds its result on a copy of the old caption. The waiting texts share
 * elapsedSeconds and receive the current time as an argument. gvFilmFacts condenses the materials
 * into the facts that gvExportItems puts on each item.
 */
#include "shared/domain/growth/gv_desk_rules.h"

#include "shared/core/text/text.h"
#include "shared/domain/growth/gv_emphasis.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

QStringList linesOf(const QString &s)
{
    // The two-character break comes first in the alternation, so a CRLF ends one line instead of
    // producing an extra empty one.
    static const QRegularExpression breaks(QStringLiteral("\\r\\n|\\r|\\n"));
    return s.split(breaks);
}

// Order does not matter: "2kg", "3天" matches "3天", "2kg".
bool sameWords(const QStringList &a, const QStringList &b)
{
    if (a.size() != b.size())
        return false;
    return std::all_of(a.cbegin(), a.cend(), [&b](const QString &w) { return b.contains(w); });
}

// Division truncates toward zero, so 1999 ms counts as 1 s. A creation time later than `now` can
// give a negative value, which the clamps in gvMinutesLeft and gvProgress absorb.
qint64 elapsedSeconds(const GrowthTask &task, const QDateTime &now)
{
    if (!task.createdAt)
        return 0;
    return task.createdAt->msecsTo(now) / 1000;
}

QString trimmedOr(const std::optional<QString> &s)
{
    return s ? text::trim(*s) : QString();
}

} // namespace

QString gvStageName(GvStage stage)
{
    switch (stage) {
    case GvStage::generating:
        return QStringLiteral("generating");
    case GvStage::done:
        return QStringLiteral("done");
    case GvStage::failed:
        return QStringLiteral("failed");
    case GvStage::compose:
        break;
    }
    return QStringLiteral("compose");
}

GvStage gvStageFromName(const QString &name)
{
    if (name == u"generating")
        return GvStage::generating;
    if (name == u"done")
        return GvStage::done;
    if (name == u"failed")
        return GvStage::failed;
    return GvStage::compose;
}

// The order of the checks is the rule. An active task hides a video the project already has, and
// so does a failed or cancelled one; after that a video means done even without a task. With
// neither a deciding task nor a video the desk stays in compose.
GvStage gvStageOf(const std::optional<GrowthTask> &task, const std::optional<GrowthProject> &project)
{
    if (task && task->isActive())
        return GvStage::generating;
    if (task && (task->isFailed() || task->isCancelled()))
        return GvStage::failed;
    if (project && project->hasVideo())
        return GvStage::done;
    if (task && task->isDone())
        return GvStage::done;
    return GvStage::compose;
}

GvRefusal gvRefusalOf(const GrowthGenerateResult &reply, qint64 maxSegments, qint64 minSegments)
{
    const QString reason = reply.reason.value_or(QString());
    // The service's own wording, when not blank, replaces the local text for too_few, too_many and
    // unrecognised reasons. The other reasons use fixed wording and ignore it.
    const QString message = trimmedOr(reply.message);
    if (reason == u"missing")
        return {GvRefusalKind::missing,
                QStringLiteral("有 ") + QString::number(reply.missing.size()) +
                    QStringLiteral(" 段素材已经不在了(可能被删除),已从编排里去掉"),
                reply.missing};
    if (reason == u"too_few")
        return {GvRefusalKind::tooFew,
                !message.isEmpty() ? message
                                   : QStringLiteral("至少要 ") + QString::number(minSegments) + QStringLiteral(" 段素材"),
                {}};
    if (reason == u"too_many")
        return {GvRefusalKind::tooMany,
                !message.isEmpty() ? message
                                   : QStringLiteral("最多 ") + QString::number(maxSegments) +
                                         QStringLiteral(" 段,先去掉几段"),
                {}};
    if (reason == u"busy")
        return {GvRefusalKind::busy, QStringLiteral("这条正在生成,等这一版出完再改"), {}};
    if (reason == u"sample_limit")
        return {GvRefusalKind::sampleLimit, QStringLiteral("今天的样片次数用完了,可以直接生成"), {}};
    if (reason == u"service_down")
        return {GvRefusalKind::serviceDown, QStringLiteral("视频服务暂时连不上,稍后再试"), {}};
    return {GvRefusalKind::other, !message.isEmpty() ? message : QStringLiteral("这次没生成出来,稍后再试"), {}};
}

// The three known codes give plain notices (false). An absent or unrecognised code falls through
// to the last return, which is an error notice.
std::pair<bool, std::optional<QString>> gvAiRefusal(const GrowthAiResult &reply)
{
    const QString code = reply.code.value_or(QString());
    if (code == u"NEED_FULL")
        return {false, QStringLiteral("先给整条视频生成一次字幕,之后就能单独换某一段的说法")};
    if (code == u"REROLL_LIMIT")
        return {false, QStringLiteral("这一段已经换了 5 次,可以自己改一改")};
    if (code == u"BLOCKED")
        return {false, QStringLiteral("这次写出来的内容不合规,已拦下,换个口吻试试")};
    return {true, QStringLiteral("这次没写出来,字幕先用数据生成的")};
}

qsizetype gvWordCount(const QString &s)
{
    const QString t = text::trim(s);
    // Splitting an empty string still yields one empty part, so without this return a blank text
    // would count as one word.
    if (t.isEmpty())
        return 0;
    static const QRegularExpression gaps = text::jsRegex(QStringLiteral("\\s+"));
    return t.split(gaps).size();
}

bool gvLineCountsWords(const QString &language, int line)
{
    return language == u"en" || (language == u"bilingual" && line == 1);
}

std::pair<QString, bool> gvCaptionMeter(const QString &s, const QString &language)
{
    const QString first = text::trim(linesOf(s).value(0));
    if (gvLineCountsWords(language, 0)) {
        const qsizetype words = gvWordCount(first);
        return {QString::number(words) + u'/' + QString::number(kGvLineWords) + QStringLiteral(" 词"),
                words > kGvLineWords};
    }
    const qsizetype chars = text::codePoints(first);
    return {QString::number(chars) + u'/' + QString::number(kGvLineChars), chars > kGvLineChars};
}

std::optional<QString> gvCaptionWarning(const QString &s, const QString &language)
{
    const QString t = text::trim(s);
    if (t.isEmpty())
        return std::nullopt;
    // Splitting the trimmed text keeps a trailing line break from counting as a third line.
    const QStringList lines = linesOf(t);
    if (lines.size() > 2)
        return QStringLiteral("最多 2 行,第 3 行起不会出现在画面上");
    const bool bilingual = language == u"bilingual";
    // The first line over its limit decides the warning; later lines are then not examined.
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = text::trim(lines[i]);
        if (gvLineCountsWords(language, i)) {
            if (gvWordCount(line) > kGvLineWords)
                return bilingual ? QStringLiteral("第 2 行英文建议 6 个词以内,长了会自动折行")
                                 : QStringLiteral("每行建议 6 个词以内,长了会自动折行");
        } else if (text::codePoints(line) > kGvLineChars) {
            return bilingual ? QStringLiteral("第 1 行中文建议 14 字以内,长了会自动折行")
                             : QStringLiteral("每行建议 14 字以内,长了会自动折行");
        }
    }
    return std::nullopt;
}

bool gvAcceptEdit(const QString &before, const QString &after)
{
    const qsizetype n = text::codePoints(after);
    // The second test lets an overlong caption be shortened in steps: 45 to 43 code points passes
    // although 43 is above the cap, while 40 to 41 fails both tests.
    return n <= kGvCaptionCap || n <= text::codePoints(before);
}

// An unset emphasis stands for the default words of the text, so a list is stored for a changed
// caption only when the choice differs from those defaults. For example, changing "体重2.3kg" to
// "体重2.5kg" with "2.5kg" chosen matches the new defaults and leaves the emphasis unset.
std::optional<GrowthCaption> gvCaptionAfterEdit(const GrowthCaption &before, const std::optional<QString> &aiOffered,
                                                const std::optional<QString> &chapter, const QStringList &chosen,
                                                const QString &newText)
{
    const QString next = text::trim(newText);
    const QString old = trimmedOr(before.text);
    const bool textChanged = next != old;

    std::optional<QStringList> emphasis;
    if (!next.isEmpty()) {
        const QStringList defaults = gvdesk::GvEmphasis::defaults(next, chapter);
        // The choice is compared with what applied to the old text: the stored list, or the old
        // text's defaults when none was stored.
        const QStringList effective = before.emphasis ? *before.emphasis : gvdesk::GvEmphasis::defaults(old, chapter);
        if (textChanged || !sameWords(chosen, effective)) {
            if (!sameWords(chosen, defaults))
                emphasis = chosen;
        } else {
            // Neither text nor choice changed, so the stored value is carried over as it was, even
            // if it happens to equal the defaults.
            emphasis = before.emphasis;
        }
    }
    const auto joined = [](const std::optional<QStringList> &l) { return l ? l->join(u'|') : QString(); };
    if (!textChanged && joined(before.emphasis) == joined(emphasis))
        return std::nullopt;

    GrowthCaption out = gvCopyCaption(before);
    // A cleared caption is stored as no text rather than as an empty string; its emphasis is unset
    // as well.
    out.text = next.isEmpty() ? std::nullopt : std::optional<QString>(next);
    out.emphasis = emphasis;
    const QString ai = trimmedOr(aiOffered);
    // Typing or restoring exactly the offered AI text marks the caption as AI-written and
    // unedited. Any other change marks it edited, but the `ai` flag is dropped only when the text
    // changed, so altering just the emphasis keeps it.
    if (textChanged && !next.isEmpty() && next == ai) {
        out.ai = true;
        out.edited = false;
    } else {
        out.edited = true;
        if (textChanged)
            out.ai = false;
    }
    return out;
}

int gvMinutesLeft(const GrowthTask &task, const QDateTime &now)
{
    const qint64 expected = task.etaSeconds.value_or(90);
    // Rounded up to whole minutes: 90 s expected with 20 s elapsed leaves 70 s, shown as 2. An
    // overdue task stays at 1 and long waits stop at 60.
    const double left = std::ceil(double(expected - elapsedSeconds(task, now)) / 60.0);
    return int(std::clamp(left, 1.0, 60.0));
}

QString gvQueueText(const GrowthTask &task, const QDateTime &now)
{
    const QString minutes = QString::number(gvMinutesLeft(task, now));
    const qint64 ahead = task.queueAhead.value_or(0);
    const QString tail = QStringLiteral(" 分钟 · 可以先去忙别的,好了会提醒你");
    if (ahead <= 0)
        return QStringLiteral("大约还要 ") + minutes + tail;
    return QStringLiteral("前面还有 ") + QString::number(ahead) + QStringLiteral(" 条,大约 ") + minutes + tail;
}

double gvProgress(const GrowthTask &task, const QDateTime &now)
{
    if (!task.createdAt)
        return 0.05;
    double expected = double(task.etaSeconds.value_or(task.sample ? 12 : 90));
    // The lower bounds keep the divisor below positive and stop a tiny estimate from filling the
    // bar at once: a sample estimated at 5 s is treated as 8 s.
    expected = std::clamp(expected, task.sample ? 8.0 : 30.0, 1800.0);
    // Held between 0.05 and 0.95, so the bar neither starts empty nor looks finished while time
    // alone drives it; 45 s of 90 s gives 0.5.
    return std::clamp(double(elapsedSeconds(task, now)) / expected, 0.05, 0.95);
}

QString gvPostText(const GrowthProject &project, const QString &catName, const QString &fallbackTitle)
{
    QString main = trimmedOr(project.hook);
    if (main.isEmpty())
        main = text::trim(project.title);
    if (main.isEmpty())
        main = fallbackTitle;
    QString out = main + QStringLiteral("。#小猫成长日记");
    const QString name = text::trim(catName);
    if (!name.isEmpty())
        out += QStringLiteral(" #") + name;
    return out;
}

GvFilmFacts gvFilmFacts(const QList<GrowthSegInfo> &materials)
{
    GvFilmFacts f;
    const GrowthSegInfo *last = nullptr;
    for (const GrowthSegInfo &m : materials) {
        // On equal dates the later entry in the list wins, because of >=. Materials without a date
        // are passed over.
        if (m.date && (!last || *m.date >= *last->date))
            last = &m;
    }
    if (!last)
        return f;
    f.date = last->date;
    f.dayNo = last->dayNo ? last->dayNo : last->slots.day;
    const GrowthSegInfo *weighed = nullptr;
    for (const GrowthSegInfo &m : materials) {
        // The weighing is sought separately from the latest material, which may carry no weight:
        // 500 g on 1 May and an unweighed clip on 3 May give the date 3 May with 500 g. Zero or
        // negative weights are ignored.
        if (m.weightG && *m.weightG > 0 && m.date && *m.date <= *f.date && (!weighed || *m.date >= *weighed->date))
            weighed = &m;
    }
    if (weighed)
        f.weightG = weighed->weightG;
    return f;
}

QList<MediaWallItem> gvExportItems(const GrowthProject &project, bool withVideo, const GvFilmFacts &film)
{
    QList<MediaWallItem> items;
    const QString id = QString::number(project.id);
    const QString thumb = project.coverUrl.value_or(QString());
    QString note = trimmedOr(project.hook);
    if (note.isEmpty())
        note = text::trim(project.title);
    // Appends one item, or nothing when the address is blank. The prefix keeps the ids of the film
    // and its two covers distinct, since all three share the project id.
    const auto add = [&](const QString &prefix, const char *kind, const std::optional<QString> &url,
                         const std::optional<QString> &name, bool video) {
        const QString address = trimmedOr(url);
        if (address.isEmpty())
            return;
        const QString file = trimmedOr(name);
        MediaWallItem item(prefix + id, QString::fromLatin1(kind), address, thumb, address, address,
                           QStringLiteral("growth"), false, file, file);
        if (video)
            item.duration = project.duration;
        item.date = film.date;
        item.dayNo = film.dayNo;
        item.weightG = film.weightG;
        // A record is attached only when there is a note to carry, so an item without hook or
        // title has none.
        if (!note.isEmpty()) {
            MediaWallRecord record;
            record.note = note;
            item.record = record;
        }
        items.append(item);
    };
    if (withVideo)
        add(QStringLiteral("gv:"), "video", project.url, project.videoName, true);
    add(QStringLiteral("gvc:"), "photo", project.coverUrl, project.coverName, false);
    add(QStringLiteral("gvx:"), "photo", project.coverXhsUrl, project.coverXhsName, false);
    return items;
}
