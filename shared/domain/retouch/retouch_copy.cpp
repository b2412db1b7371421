/*
 * Builds the Chinese wording of the retouch screens from job records, enum values and counts. The
 * functions keep no state and return finished strings, composed from fixed pieces and plain
 * numbers. Durations pass through one chain: planSeconds() estimates a plan, eta() rounds the
 * seconds to a readable figure, and startCta() wraps that in the button text.
 */
#include "shared/domain/retouch/retouch_copy.h"

#include <algorithm>
#include <cmath>

namespace {
// QString::number ignores the locale, so counts have no digit grouping: 1234 stays "1234".
QString n(qint64 v)
{
    return QString::number(v);
}

// x / d rounded to the nearest integer, halves away from zero.
qint64 roundedDiv(qint64 x, qint64 d)
{
    // Divides as doubles because integer division would drop the fraction before rounding: 45 / 10
    // must reach llround as 4.5 to give 5. The divisor must not be 0.
    return qint64(std::llround(double(x) / double(d)));
}
} // namespace

// Unfinished and failed states are settled by the status alone; only done and partial go on to the
// variants. Adoption outranks the seen flag, so a job with one adopted variant reads as adopted
// even if it was never marked seen.
QString RtCopy::status(const RetouchJob &job)
{
    switch (job.status) {
    case RetouchJobStatus::queued:
        return QStringLiteral("排队中");
    case RetouchJobStatus::running:
        return QStringLiteral("修图中");
    case RetouchJobStatus::failed:
    case RetouchJobStatus::canceled:
        return QStringLiteral("没修好");
    case RetouchJobStatus::done:
    case RetouchJobStatus::partial:
        break;
    }
    for (const RetouchVariant &v : job.variants)
        if (!v.adopted.isEmpty())
            return QStringLiteral("已采用");
    return job.seen ? QStringLiteral("已完成") : QStringLiteral("待确认");
}

// None means the job has no stage, while an empty text means it has one without wording (queued,
// done). Callers can tell the two apart.
std::optional<QString> RtCopy::stage(std::optional<RetouchStage> stage)
{
    if (!stage)
        return std::nullopt;
    switch (*stage) {
    case RetouchStage::analyze: return QStringLiteral("识别宠物和机位");
    case RetouchStage::light: return QStringLiteral("调光线");
    case RetouchStage::clean: return QStringLiteral("去泪痕");
    case RetouchStage::detail: return QStringLiteral("处理细节");
    case RetouchStage::matting: return QStringLiteral("抠出毛发边缘");
    case RetouchStage::compose: return QStringLiteral("合成背景");
    case RetouchStage::check: return QStringLiteral("保真检查");
    case RetouchStage::queued:
    case RetouchStage::done: return QString();
    }
    return QString();
}

// The switch has no default, so compilers that check enum switches can point out a new task
// without a label; the return after it serves values outside the enum.
QString RtCopy::taskLabel(RetouchTask task)
{
    switch (task) {
    case RetouchTask::enhance: return QStringLiteral("光线");
    case RetouchTask::quality: return QStringLiteral("画质");
    case RetouchTask::styleTone: return QStringLiteral("调色");
    case RetouchTask::eyeClean: return QStringLiteral("去泪痕");
    case RetouchTask::eyeLight: return QStringLiteral("眼神光");
    case RetouchTask::earFurnish: return QStringLiteral("聪明毛");
    case RetouchTask::strayFur: return QStringLiteral("碎毛");
    case RetouchTask::bgReplace: return QStringLiteral("换背景");
    case RetouchTask::bgBlur: return QStringLiteral("背景虚化");
    case RetouchTask::declutter: return QStringLiteral("清杂物");
    }
    return QString();
}

// Differs from taskLabel() for enhance only, where the bare noun becomes a phrase for the action,
// the same wording stage() uses for light.
QString RtCopy::appliedLabel(RetouchTask task)
{
    return task == RetouchTask::enhance ? QStringLiteral("调光线") : taskLabel(task);
}

QString RtCopy::angleLabel(RetouchAngle angle)
{
    switch (angle) {
    case RetouchAngle::eye: return QStringLiteral("平视");
    case RetouchAngle::top: return QStringLiteral("俯拍");
    case RetouchAngle::close: return QStringLiteral("特写");
    }
    return QString();
}

QString RtCopy::angleChip(const QString &label) { return QStringLiteral("机位:") + label; }
QString RtCopy::angleMissing(const QString &label) { return QStringLiteral("这个背景没有") + label + QStringLiteral("机位"); }

qint64 RtCopy::planSeconds(RetouchPlan plan, int taskCount)
{
    switch (plan) {
    case RetouchPlan::sale: return 60;
    case RetouchPlan::scene: return 40;
    case RetouchPlan::cutout: return 30;
    // 30 seconds plus 10 for each task, capped at 120: 3 tasks give 60, and from 9 tasks on the
    // figure stays at 120. Widening before the multiplication keeps a large count from overflowing
    // int.
    case RetouchPlan::custom: return std::clamp<qint64>(qint64(taskCount) * 10 + 30, 30, 120);
    }
    return 60;
}

// Below 55 the seconds are rounded to tens, from there on to whole minutes. 55 is the first value
// that would round to 60 seconds, so the text moves on to 1 minute instead. Examples: 3 gives 10
// seconds, 44 gives 40, 45 gives 50, 89 gives 1 minute and 90 gives 2. The lower bounds keep 0 or
// a negative estimate from being shown, and minutes stop at 99.
QString RtCopy::eta(qint64 s)
{
    if (s < 55)
        return QStringLiteral("约 ") + n(std::clamp<qint64>(roundedDiv(s, 10) * 10, 10, 50)) + QStringLiteral(" 秒");
    return QStringLiteral("约 ") + n(std::clamp<qint64>(roundedDiv(s, 60), 1, 99)) + QStringLiteral(" 分钟");
}

QString RtCopy::startCta(qint64 seconds) { return QStringLiteral("开始修图 · ") + eta(seconds); }
QString RtCopy::elapsed(qint64 seconds) { return QStringLiteral("已用 ") + n(seconds) + QStringLiteral(" 秒"); }
QString RtCopy::queueAhead(qint64 count) { return QStringLiteral("前面还有 ") + n(count) + QStringLiteral(" 张"); }
// Takes minutes, unlike eta() and startCta(), and prints them without rounding or limits.
QString RtCopy::batchEta(qint64 minutes)
{
    return QStringLiteral("约 ") + n(minutes) + QStringLiteral(" 分钟。可以离开,做完会通知你。");
}

QString RtCopy::warnPets(qint64 pets) { return QStringLiteral("照片里有 ") + n(pets) + QStringLiteral(" 只,会一起出现在图里"); }
QString RtCopy::customSelected(int count) { return QStringLiteral("已选 ") + n(count); }
// An empty name, as RetouchJob::catName() gives without a cat, still leaves a complete phrase:
// "设为封面".
QString RtCopy::setCoverOf(const QString &catName) { return QStringLiteral("设为") + catName + QStringLiteral("封面"); }

QString RtCopy::batchAction(int cats) { return QStringLiteral("修图 ") + n(cats) + QStringLiteral(" 只"); }
QString RtCopy::batchTitle(int cats) { return QStringLiteral("批量修图 · ") + n(cats) + QStringLiteral(" 只"); }
QString RtCopy::batchSelected(int cats) { return QStringLiteral("已选 ") + n(cats) + QStringLiteral(" 只"); }
QString RtCopy::batchStart(int cats) { return QStringLiteral("开始 · ") + n(cats) + QStringLiteral(" 只"); }
QString RtCopy::batchSkipped(int cats) { return n(cats) + QStringLiteral(" 只没有照片,已跳过"); }
QString RtCopy::batchProgress(qint64 finished, qint64 total)
{
    return n(finished) + QStringLiteral(" / ") + n(total) + QStringLiteral(" 完成");
}
QString RtCopy::batchFailedSome(int cats) { return n(cats) + QStringLiteral(" 只没有成功"); }
QString RtCopy::batchAdoptCover(int cats) { return QStringLiteral("设为封面(") + n(cats) + QStringLiteral(" 只)"); }
QString RtCopy::batchCoverDone(int cats) { return QStringLiteral("已为 ") + n(cats) + QStringLiteral(" 只换了封面"); }

QString RtCopy::bannerSale(const QString &name) { return name + QStringLiteral("的卖相图好了"); }
QString RtCopy::bannerOther(const QString &name) { return name + QStringLiteral("的照片修好了"); }
QString RtCopy::bannerFailed(const QString &name) { return name + QStringLiteral("的修图没有完成"); }
QString RtCopy::bannerBatch(qint64 done) { return QStringLiteral("批量修图完成 · ") + n(done) + QStringLiteral(" 只已做好"); }

// Comparing an empty optional with a plan is false, so no plan gets the general title, just as
// custom and cutout do.
QString RtCopy::planTitle(std::optional<RetouchPlan> plan)
{
    if (plan == RetouchPlan::sale)
        return QStringLiteral("卖相图");
    if (plan == RetouchPlan::scene)
        return QStringLiteral("保留原景");
    return QStringLiteral("修图结果");
}
