#include "shared/core/services/analytics.h"

namespace {
Analytics::Sink &sink()
{
    static Analytics::Sink s;
    return s;
}
QList<AnalyticsEvent> &recorded()
{
    static QList<AnalyticsEvent> list;
    return list;
}

bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}
} // namespace

void Analytics::track(const QString &name, AnalyticsMeta meta)
{
    AnalyticsEvent e{name, std::move(meta)};
    if (sink()) {
        sink()(e);
        return;
    }
    if (recorded().size() < 500)
        recorded().append(std::move(e));
}

QString Analytics::pathPattern(const QString &path)
{
    const QString head = path.section(u'?', 0, 0);
    QStringList parts = head.split(u'/');
    for (QString &p : parts) {
        if (allDigits(p))
            p = QStringLiteral(":id");
    }
    return parts.join(u'/');
}

void Analytics::setSink(Sink s)
{
    sink() = std::move(s);
}

QList<AnalyticsEvent> Analytics::takeRecorded()
{
    return std::exchange(recorded(), {});
}
