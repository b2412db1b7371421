/*
 * Matches the whole text against one anchored pattern, then checks the day, the clock and the
 * zone's minutes before handing out the parts.
 */
#include "shared/core/utils/iso_time.h"

#include "shared/core/text/text.h"

#include <QRegularExpression>

std::optional<IsoTimeParts> parseIsoTimeParts(const QString &s)
{
    // The year takes four to six digits, but "20240102" still reads as 2024-01-02, because the
    // match backtracks to leave two digits each for month and day.
    static const QRegularExpression iso = text::jsRegex(QStringLiteral(
        "^([+-]?[0-9]{4,6})-?([0-9]{2})-?([0-9]{2})"
        "(?:[Tt ]([0-9]{2})(?::?([0-9]{2})(?::?([0-9]{2})(?:[.,]([0-9]+))?)?)?"
        " ?([Zz]|[+-][0-9]{2}(?::?[0-9]{2})?)?)?\\z"));
    const QRegularExpressionMatch m = iso.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    IsoTimeParts p;
    p.day = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!p.day.isValid())
        return std::nullopt;
    // Groups that took no part are empty and toInt gives 0, so a day alone is midnight.
    p.hour = m.captured(4).toInt();
    p.minute = m.captured(5).toInt();
    p.second = m.captured(6).toInt();
    if (p.hour > 23 || p.minute > 59 || p.second > 59)
        return std::nullopt;
    // The fraction is cut, not rounded: "5" gives 500 and "123987" gives 123.
    if (!m.captured(7).isEmpty())
        p.millisecond = m.captured(7).left(3).leftJustified(3, u'0').toInt();
    const QString zone = m.captured(8);
    if (!zone.isEmpty()) {
        int offset = 0;
        if (zone.compare(u"z", Qt::CaseInsensitive) != 0) {
            // "+08:30" becomes "0830": (8 * 60 + 30) * 60 = 30600 seconds.
            const QString digits = zone.mid(1).remove(u':');
            const int oh = digits.left(2).toInt();
            const int om = digits.size() > 2 ? digits.mid(2).toInt() : 0;
            if (om > 59)
                return std::nullopt;
            offset = (oh * 60 + om) * 60 * (zone.startsWith(u'-') ? -1 : 1);
        }
        p.offsetSeconds = offset;
    }
    return p;
}
