/*
 * Formats numbers, days and template settings into short display texts. The pack functions search
 * one constant table, and templateDesc passes its durations through secs so they follow the same
 * rounding. Missing or unusable input yields a fixed or empty text.
 */
#include "shared/domain/growth/gv_desk_text.h"

#include "shared/core/text/text.h"

#include <cmath>

namespace gvdesk {

namespace {

struct PackName {
    const char16_t *key;
    const char16_t *name;
};

constexpr PackName kPacks[] = {
    {u"hud", u"数据看板"},    {u"journal", u"手账日记"}, {u"editorial", u"杂志封面"}, {u"film", u"胶片记忆"},
    {u"bubble", u"猫的内心戏"}, {u"seal", u"节点印章"},    {u"poster", u"大字报"},       {u"minimal", u"极简留白"},
};

} // namespace

qsizetype GvText::charLen(const QString &text)
{
    return text::codePoints(text);
}

QString GvText::pack(const QString &key)
{
    for (const PackName &p : kPacks) {
        if (key == QStringView(p.key))
            return QString::fromUtf16(p.name);
    }
    return QStringLiteral("数据看板");
}

// pack() answers an unknown key with the same name as "hud", so its result cannot tell whether a
// key exists; this check can.
bool GvText::packLive(const QString &key)
{
    for (const PackName &p : kPacks) {
        if (key == QStringView(p.key))
            return true;
    }
    return false;
}

QString GvText::secs(double seconds)
{
    if (!std::isfinite(seconds))
        return QStringLiteral("0");
    // Whole is judged after rounding to a tenth: a sum of tenths a hair off a whole number
    // (0.7 + 2.3 is 2.9999…) reads "3", not "3.0".
    const double tenths = std::round(seconds * 10);
    if (std::fmod(tenths, 10) == 0)
        return QString::number(static_cast<qint64>(tenths / 10));
    return QString::number(tenths / 10, 'f', 1);
}

QString GvText::mmss(double seconds)
{
    // Rounding happens before the split into minutes and seconds, so 59.6 becomes 60 and reads
    // "1:00" rather than "0:60".
    const qint64 whole = std::isfinite(seconds) && seconds > 0 ? std::llround(seconds) : 0;
    return QString::number(whole / 60) + u':' + QStringLiteral("%1").arg(whole % 60, 2, 10, QChar(u'0'));
}

QString GvText::compactWeight(const std::optional<QString> &text)
{
    if (!text)
        return {};
    QString out = *text;
    out.remove(u' ');
    return out;
}

QString GvText::date(const std::optional<QDate> &day)
{
    if (!day || !day->isValid())
        return {};
    return QString::number(day->month()) + QStringLiteral("月") + QString::number(day->day()) + QStringLiteral("日");
}

QString GvText::templateDesc(const std::optional<GrowthTemplate> &entry, const QString &key)
{
    const bool home = key == u"home";
    const bool sale = key == u"sale";
    // The entry's durations win when there is one; otherwise the pace depends on the key. The
    // wording follows the key in both cases, and the photo duration appears only in the general
    // sentence.
    const double video = entry ? entry->videoDur : home ? 4.5 : sale ? 2.5 : 3.5;
    const double photo = entry ? entry->photoDur : home ? 3 : sale ? 2 : 2.5;
    if (home)
        return QStringLiteral("放慢到每段 ") + secs(video) + QStringLiteral(" 秒 · 片尾「欢迎回家」");
    if (sale)
        return QStringLiteral("加快到每段 ") + secs(video) + QStringLiteral(" 秒 · 片尾带宠舍名");
    return QStringLiteral("视频每段 ") + secs(video) + QStringLiteral(" 秒 · 照片 ") + secs(photo) + QStringLiteral(" 秒");
}

} // namespace gvdesk
