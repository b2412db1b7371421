/*
 * Turns numbers and keys into display text, with no state beyond constant lookup tables. Most
 * numeric formats first round to a whole count of the smallest unit they show, so a carry reaches
 * the larger unit: 59600 ms becomes 60 s and shows as 1:00. The playhead clock truncates instead.
 */
#include "desktop/features/growth_video/editor/ge_text.h"

#include "shared/core/gv4/model/gv_timeline.h"

#include <QHash>
#include <cmath>

qint64 GeText::roundHalfAway(double x)
{
    // Negative values are mirrored, rounded and mirrored back: 2.5 gives 3 and -2.5 gives -3,
    // where a plain floor(x + 0.5) would give -2.
    return qint64(x < 0 ? -std::floor(-x + 0.5) : std::floor(x + 0.5));
}

QString GeText::speed(double x)
{
    // Rounded on the hundredths as integers, so 0.125 and friends do not meet binary halves.
    const qint64 hundredths = roundHalfAway(x * 100);
    if (hundredths % 100 == 0)
        return QString::number(hundredths / 100);
    // The 'g' format drops trailing zeros, so 150 hundredths show as 1.5 and 13 as 0.13.
    return QString::number(double(hundredths) / 100, 'g', 15);
}

QString GeText::secs(qint64 ms)
{
    // 2450 ms is 24.5 tenths, which rounds to 25 and shows as 2.5.
    const qint64 tenths = roundHalfAway(double(ms) / 100);
    if (tenths % 10 == 0)
        return QString::number(tenths / 10);
    const qint64 whole = tenths / 10;
    const qint64 frac = std::abs(tenths % 10);
    // Integer division loses the sign when the whole part is 0, so it is put back by hand: -400 ms
    // is -4 tenths and shows as -0.4. For -1500 ms the whole part -1 already carries it.
    return (tenths < 0 && whole == 0 ? QStringLiteral("-") : QString()) + QString::number(whole) + u'.'
           + QString::number(frac);
}

QString GeText::mmss(qint64 ms)
{
    const qint64 s = roundHalfAway(double(ms) / 1000);
    return QString::number(s / 60) + u':' + QStringLiteral("%1").arg(s % 60, 2, 10, QChar(u'0'));
}

QString GeText::clock(qint64 ms)
{
    if (ms < 0)
        ms = 0;
    // Minutes are not folded into hours, so 3600000 ms shows as 60:00.0. Since nothing is rounded,
    // 12399 ms stays at 12.3 and no part can carry into the next.
    const qint64 m = ms / 60000;
    const qint64 s = (ms % 60000) / 1000;
    const qint64 d = (ms % 1000) / 100;
    return QStringLiteral("%1:%2.%3").arg(m, 2, 10, QChar(u'0')).arg(s, 2, 10, QChar(u'0')).arg(d);
}

QString GeText::pack(const std::optional<QString> &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("hud"), QStringLiteral("数据看板")},      {QStringLiteral("journal"), QStringLiteral("手账日记")},
        {QStringLiteral("editorial"), QStringLiteral("杂志封面")}, {QStringLiteral("film"), QStringLiteral("胶片记忆")},
        {QStringLiteral("bubble"), QStringLiteral("猫的内心戏")},  {QStringLiteral("seal"), QStringLiteral("节点印章")},
        {QStringLiteral("poster"), QStringLiteral("大字报")},      {QStringLiteral("minimal"), QStringLiteral("极简留白")},
    };
    return labels.value(key.value_or(QString()), QStringLiteral("数据看板"));
}

QString GeText::templateLabel(const std::optional<QString> &key)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("diary"), QStringLiteral("成长日记")},
        {QStringLiteral("home"), QStringLiteral("到家纪念")},
        {QStringLiteral("sale"), QStringLiteral("待售介绍")},
    };
    return labels.value(key.value_or(QString()), QStringLiteral("成长日记"));
}

QString GeText::transitionType(const QString &type)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("cut"), QStringLiteral("硬切")},        {QStringLiteral("fade"), QStringLiteral("叠化")},
        {QStringLiteral("fadeblack"), QStringLiteral("黑场")},  {QStringLiteral("fadewhite"), QStringLiteral("闪白")},
        {QStringLiteral("slideleft"), QStringLiteral("左推")},  {QStringLiteral("slideright"), QStringLiteral("右推")},
        {QStringLiteral("slideup"), QStringLiteral("上推")},    {QStringLiteral("slidedown"), QStringLiteral("下推")},
        {QStringLiteral("wipeleft"), QStringLiteral("左擦")},   {QStringLiteral("wiperight"), QStringLiteral("右擦")},
        {QStringLiteral("circleopen"), QStringLiteral("圆形展开")}, {QStringLiteral("zoomin"), QStringLiteral("放大")},
    };
    return labels.value(type, type);
}

QString GeText::transition(const GvTransitionSpec &spec)
{
    // Only the type decides the label.
    return transitionType(spec.type);
}
