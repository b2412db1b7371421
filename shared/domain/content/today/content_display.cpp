#include "shared/domain/content/today/content_display.h"

namespace contentday {

QString platformLabel(const QString &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("douyin"), QStringLiteral("抖音")},    {QStringLiteral("xhs"), QStringLiteral("小红书")},
        {QStringLiteral("bilibili"), QStringLiteral("B站")},   {QStringLiteral("shipinhao"), QStringLiteral("视频号")},
        {QStringLiteral("wechat_mp"), QStringLiteral("公众号")}, {QStringLiteral("kuaishou"), QStringLiteral("快手")},
        {QStringLiteral("weibo"), QStringLiteral("微博")},
    };
    // The key doubles as the default, so a platform missing from the table is shown under its raw
    // key instead of as a blank.
    return labels.value(key, key);
}

QString likesText(qint64 likes)
{
    if (likes < 10000)
        return QString::number(likes);
    const double x = double(likes) / 10000.0;
    // The number of decimals is chosen on x before rounding: 99.99 reads "100.0".
    return QString::number(x, 'f', x < 100 ? 1 : 0) + QStringLiteral(" 万");
}

std::optional<QDate> parseDay(const std::optional<QString> &text)
{
    // The length test admits longer texts, so a full date-time such as "2027-03-05T23:10:00Z"
    // gives 5 March: the time and zone are cut off, not converted.
    if (!text || text->size() < 10)
        return std::nullopt;
    const QDate d = QDate::fromString(text->left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

QString dayKey(const QDate &day)
{
    // stripCells looks slots up by this text, so the zero padding has to match the yyyy-MM-dd of
    // the slot dates; "2027-3-5" would find no slot.
    return QString::number(day.year()) + u'-' + QStringLiteral("%1").arg(day.month(), 2, 10, QLatin1Char('0')) +
           u'-' + QStringLiteral("%1").arg(day.day(), 2, 10, QLatin1Char('0'));
}

QString weekdayChar(int isoWeekday)
{
    static const QString chars = QStringLiteral("一二三四五六日");
    // An invalid QDate reports weekday 0, which ends here as an empty text instead of a wrong
    // character.
    if (isoWeekday < 1 || isoWeekday > 7)
        return {};
    return chars.mid(isoWeekday - 1, 1);
}

QString longDay(const QDate &day)
{
    return QString::number(day.month()) + QStringLiteral(" 月 ") + QString::number(day.day()) +
           QStringLiteral(" 日 · 周") + weekdayChar(day.dayOfWeek());
}

QString yearMonth(const std::optional<QString> &text)
{
    const std::optional<QDate> d = parseDay(text);
    if (!d)
        return {};
    return QString::number(d->year()) + QStringLiteral(" 年 ") + QString::number(d->month()) + QStringLiteral(" 月");
}

QString dayPart(const QString &text)
{
    const qsizetype t = text.indexOf(u'T');
    return t < 0 ? text : text.left(t);
}

TierChipSpec tierChipSpec(const QString &tier, bool large, const QString &unknown)
{
    if (tier == QLatin1String("S"))
        return {large ? QStringLiteral("S 级") : QStringLiteral("S"), TierTone::gold, true};
    if (tier == QLatin1String("A") || tier == QLatin1String("B"))
        return {large ? tier + QStringLiteral(" 级") : tier, TierTone::muted, true};
    return {unknown, TierTone::faint, false};
}

TodayAction todayAction(const std::optional<ContentQueueItem> &queue)
{
    if (!queue)
        return {TodayIcon::pick, QStringLiteral("排今天这条")};
    const QString &kind = queue->kind;
    const QString &state = queue->state;
    // Rest comes first because such a slot has nothing to post, whatever its state says. After it
    // the state is tested before the kind, so a posted or failed "make" slot offers its results or
    // a retry, not the making step.
    if (kind == QLatin1String("rest"))
        return {TodayIcon::pick, QStringLiteral("排一条上去")};
    if (state == QLatin1String("posted"))
        return {TodayIcon::stats, QStringLiteral("看看发得怎么样")};
    if (state == QLatin1String("skipped") || state == QLatin1String("deferred"))
        return {TodayIcon::retry, QStringLiteral("重新排一条")};
    if (state == QLatin1String("failed"))
        return {TodayIcon::retry, QStringLiteral("再试一次")};
    if (kind == QLatin1String("make"))
        return {TodayIcon::make, QStringLiteral("去做一条")};
    if (kind == QLatin1String("shoot"))
        return {TodayIcon::camera, QStringLiteral("拍好了,去做一条")};
    return {TodayIcon::send, QStringLiteral("去发布台")};
}

QString todoLine(const ContentQueueItem &queue, const std::optional<ContentLibraryItem> &item)
{
    // Without a library item the slot counts as neither posted nor published, which leads a post
    // slot to the plain wording.
    const qint64 timesPosted = item ? item->timesPosted : 0;
    const bool published = item && item->publishedAt.has_value();
    if (queue.state == QLatin1String("posted"))
        return QStringLiteral("已经发出去了。七天后回来看它这次的表现。");
    if (queue.kind == QLatin1String("post")) {
        if (timesPosted > 0)
            return QStringLiteral("今天要做的:这条改个标题、换张封面再发一遍(点「改一下再发」)。");
        if (published)
            return QStringLiteral("今天要做的:把这条你发过的原样再发一次 —— 数据好,不用重拍。");
        return QStringLiteral("今天要做的:把这条发出去。");
    }
    if (queue.kind == QLatin1String("make"))
        return QStringLiteral("今天要做的:用库里的素材做一条新的,再发出去。");
    if (queue.kind == QLatin1String("shoot"))
        return QStringLiteral("今天要做的:按下面这句话拍一条,拍完回来发。");
    return QStringLiteral("今天要做的:挑一条发出去。");
}

QString cadenceLine(const ContentCadence &cadence)
{
    QString line = QStringLiteral("每周 ") + QString::number(cadence.weekdays.size()) + QStringLiteral(" 天");
    QString rest;
    // Rest days are those from Monday to Sunday missing from the list: with 1, 2, 4, 5 and 7
    // planned, 3 and 6 are left and give "周三周六休". A full week leaves the text empty and drops the
    // clause.
    for (int d = 1; d <= 7; ++d)
        if (!cadence.weekdays.contains(d))
            rest += QStringLiteral("周") + weekdayChar(d);
    if (!rest.isEmpty())
        line += u',' + rest + QStringLiteral("休");
    line += QStringLiteral(" · ") + QString::number(cadence.noRepeatDays) + QStringLiteral(" 天不重发 · ");
    if (cadence.eventShare == 0)
        line += QStringLiteral("不排重要日子");
    else if (cadence.eventShare == 10)
        line += QStringLiteral("重要日子最多一成");
    else
        line += QStringLiteral("重要日子最多两成");
    return line;
}

} // namespace contentday
