/*
 * Gathers container problems and hands them to the presenter as one text. tell logs a problem,
 * files it under its kind and asks for a delivery; a zero-delay timer then empties what is held
 * and joins one sentence per kind. Without a presenter nothing is queued, and setPresenter picks
 * up what has waited. The state is one static object without a lock, so calls belong on one
 * thread.
 */
#include "shared/core/storage/storage_notice.h"

#include "shared/core/net/app_logger.h"

#include <QCoreApplication>
#include <QSet>
#include <QTimer>
#include <map>
#include <utility>

namespace storagenotice {
namespace {

struct State {
    std::function<void(const QString &)> presenter;
    // A key stays here after delivery, which is what silences repeats; settled takes it out.
    QSet<QString> told;                       // "<problem>/<name>"
    std::map<Problem, QStringList> held;      // waiting for the presenter or the next turn
    bool deliveryQueued = false;
};

State &st()
{
    static State s;
    return s;
}

QString keyOf(const QString &name, Problem problem)
{
    // SaveFailed is the fifth enumerator, so for mewstead_desk the key is "4/mewstead_desk".
    return QString::number(int(problem)) + u'/' + name;
}

// The merchant's name for what a container holds.
QString whatOf(const QString &name)
{
    static const std::map<QString, QString> names{
        {QStringLiteral("mewstead_desk"), QStringLiteral("设置")},
        {QStringLiteral("analytics_desk"), QStringLiteral("使用记录")},
        {QStringLiteral("mewstead_upload_quick"), QStringLiteral("上传记录")},
        {QStringLiteral("mewstead_upload_resume"), QStringLiteral("续传进度")},
        {QStringLiteral("media_export_desk"), QStringLiteral("导出任务")},
        {QStringLiteral("gv4_drafts"), QStringLiteral("成长视频草稿")},
    };
    const auto it = names.find(name);
    return it != names.end() ? it->second : QStringLiteral("本地数据");
}

void deliver()
{
    State &s = st();
    // Cleared before anything else, so a tell made from inside the presenter can queue the next
    // delivery.
    s.deliveryQueued = false;
    if (!s.presenter || s.held.empty())
        return;
    QStringList texts;
    // The exchange empties the held map before the presenter runs; the texts follow the order of
    // the enum, as the map is sorted by it.
    for (const auto &[problem, names] : std::exchange(s.held, {}))
        texts << textFor(problem, names);
    s.presenter(texts.join(QStringLiteral(";")));
}

void queueDelivery()
{
    State &s = st();
    if (s.deliveryQueued || !s.presenter || s.held.empty())
        return;
    s.deliveryQueued = true;
    QTimer::singleShot(0, QCoreApplication::instance(), deliver);
}

} // namespace

QString textFor(Problem problem, const QStringList &names)
{
    QStringList whats;
    for (const QString &n : names) {
        const QString w = whatOf(n);
        // Two containers without a name of their own both give "本地数据", which is then said once.
        if (!whats.contains(w))
            whats << w;
    }
    const QString what = whats.join(u'、');
    switch (problem) {
    case Problem::Unreadable:
        return QStringLiteral("没能读取保存的") + what + QStringLiteral(",原文件没有动,这次的改动不会存进去");
    case Problem::DamagedRestored:
        return QStringLiteral("保存的") + what + QStringLiteral("坏了,已从备份恢复,坏的文件另存了一份");
    case Problem::DamagedReset:
        return QStringLiteral("保存的") + what + QStringLiteral("坏了,也没有能用的备份,坏的文件另存了一份,这里从空的开始");
    case Problem::EmptyRestored:
        return QStringLiteral("保存的") + what + QStringLiteral("是空的,已从备份恢复");
    case Problem::SaveFailed:
        return what + QStringLiteral("没能保存,稍后会再试");
    case Problem::BackupFailed:
        return what + QStringLiteral("的备份没能写入");
    }
    return {};
}

void tell(const QString &name, Problem problem, const QString &detail)
{
    State &s = st();
    // Logged before the check for repeats, so the log has every occurrence.
    AppLogger::w(QStringLiteral("storage ") + name + QStringLiteral(": ") + detail);
    if (s.told.contains(keyOf(name, problem)))
        return;
    s.told.insert(keyOf(name, problem));
    QStringList &names = s.held[problem];
    // The name can still be held here although its key is gone: settled forgets the key but leaves
    // an undelivered problem in place.
    if (!names.contains(name))
        names << name;
    queueDelivery();
}

void settled(const QString &name, Problem problem)
{
    st().told.remove(keyOf(name, problem));
}

void setPresenter(std::function<void(const QString &)> presenter)
{
    st().presenter = std::move(presenter);
    queueDelivery();
}

void resetForTests()
{
    st() = State{};
}

} // namespace storagenotice
