#include "shared/domain/finance/visit_time.h"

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
    if (t.isValid())
        return t.toLocalTime().toString(QStringLiteral("MM-dd HH:mm"));
    return text.size() <= 16 ? text : text.left(16);
}

} // namespace finance
