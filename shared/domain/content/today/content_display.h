#pragma once
// The words and figures the re-posting views share: a platform's Chinese name, a
// like count, a day and its texts, the grade badge's text and tone, the label of
// today's main button, the sentence that says what to do today and the one-line
// summary of a posting cadence. Pure functions of their arguments; they never fail.
// The badges themselves are drawn by `desktop/features/content/today/content_chips`.

#include "shared/domain/content/works/content_library.h"

#include <QDate>
#include <QString>
#include <optional>

namespace contentday {

// "抖音", "小红书", "B站", "视频号", "公众号", "快手", "微博"; any other key as it is. Every view names
// a platform through this one reader.
QString platformLabel(const QString &key);
// 9999 → "9999", 12345 → "1.2 万", 999999 → "100.0 万", 1234567 → "123 万".
QString likesText(qint64 likes);
// The local day of a text whose first ten characters are "yyyy-MM-dd"; nothing otherwise.
std::optional<QDate> parseDay(const std::optional<QString> &text);
// "2027-03-05".
QString dayKey(const QDate &day);
// "一" … "日" for the ISO weekdays 1 (Monday) to 7; empty outside.
QString weekdayChar(int isoWeekday);
// "3 月 5 日 · 周五".
QString longDay(const QDate &day);
// "2027 年 4 月", or empty when the text is no day.
QString yearMonth(const std::optional<QString> &text);
// A date-time text up to its first "T" (the whole text without one).
QString dayPart(const QString &text);

// The grade badge: "S" gold and bold, "A"/"B" muted and bold, anything else faint with the
// caller's label for an ungraded item.
enum class TierTone { gold, muted, faint };
struct TierChipSpec {
    QString text;
    TierTone tone = TierTone::faint;
    bool bold = false;
};
TierChipSpec tierChipSpec(const QString &tier, bool large = false, const QString &unknown = QStringLiteral("没爆过"));

// The main button of the today card: its icon role and label.
enum class TodayIcon { pick, stats, retry, make, camera, send };
struct TodayAction {
    TodayIcon icon = TodayIcon::pick;
    QString label;
};
TodayAction todayAction(const std::optional<ContentQueueItem> &queue);

// What to do today with the slot and its library item.
QString todoLine(const ContentQueueItem &queue, const std::optional<ContentLibraryItem> &item);

// "每周 5 天,周三周六休 · 180 天不重发 · 重要日子最多两成".
QString cadenceLine(const ContentCadence &cadence);

} // namespace contentday
