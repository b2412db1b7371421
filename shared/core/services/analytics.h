#pragma once
// Usage events: the program's telemetry. Events are recorded here in order;
// the batching queue and its sender subscribe through `setSink`.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <utility>

using AnalyticsMeta = QList<std::pair<QString, QJsonValue>>;

struct AnalyticsEvent {
    QString name;
    AnalyticsMeta meta;
};

class Analytics {
public:
    static void track(const QString &name, AnalyticsMeta meta = {});
    // The part before "?", every purely numeric path segment replaced by ":id".
    static QString pathPattern(const QString &path);

    using Sink = std::function<void(const AnalyticsEvent &)>;
    static void setSink(Sink sink);
    // Events recorded while no sink is attached (the first ones of the process, and tests).
    static QList<AnalyticsEvent> takeRecorded();
};
