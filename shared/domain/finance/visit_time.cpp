#include "shared/domain/finance/visit_time.h"

#include "shared/core/text/text.h"
#include "shared/core/utils/calendar_date.h"

#include <QDateTime>
#include <QRegularExpression>

namespace finance {

QString shortVisitTime(const QString &text)
{
    QString iso = text.trimmed();
    static const QRegularExpression blank(QStringLiteral("^([0-9]{4}-[0-9]{2}-[0-9]{2}) ([0-9]{2}:)"));
    iso.replace(blank, QStringLiteral("\\1T\\2"));
    QDateTime t;
    if (iso.contains(u'T'))
        t = QDateTime::fromString(iso, Qt::ISODateWithMs);
    if (t.isValid() && t.timeSpec() == Qt::LocalTime) // no zone written: the wall clock as it is
        return t.toString(QStringLiteral("MM-dd HH:mm"));
    if (t.isValid())
        return CalendarDate::beijingTime(t.toMSecsSinceEpoch()).toString(QStringLiteral("MM-dd HH:mm"));
    // Cut by characters: a cut inside a surrogate pair would leave half an emoji on the row.
    return text::leftCodePoints(text, 16);
}

} // namespace finance
