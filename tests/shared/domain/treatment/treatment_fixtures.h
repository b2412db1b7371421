#pragma once
// Shared bits of the treatment tests: a clock pinned by hand and JSON literals.

#include "shared/core/time/clock.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace treatment_test {

class PinnedClock final : public Clock {
public:
    explicit PinnedClock(const QDateTime &now) : m_now(now) { Clock::install(this); }
    ~PinnedClock() override { Clock::install(nullptr); }
    PinnedClock(const PinnedClock &) = delete;
    PinnedClock &operator=(const PinnedClock &) = delete;

    qint64 monotonicMs() const override { return 0; }
    QDateTime now() const override { return m_now; }
    void set(const QDateTime &now) { m_now = now; }

private:
    QDateTime m_now;
};

inline QDateTime utc(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Any JSON literal, scalars included ("12", "\"x\"", "null").
inline QJsonValue json(const char *text)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + text + "]");
    Q_ASSERT(doc.isArray());
    return doc.array().at(0);
}

inline QJsonObject obj(const char *text)
{
    return json(text).toObject();
}

} // namespace treatment_test
