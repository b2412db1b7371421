#include "tests/support/fakes/fake_clock.h"

namespace mewstead::test {

FakeClock::FakeClock(const QDateTime &now) : m_now(now), m_previous(&Clock::instance())
{
    Clock::install(this);
}

FakeClock::~FakeClock()
{
    // Restores whatever was there before (the system clock or an outer fake).
    Clock::install(m_previous);
}

void FakeClock::advance(qint64 ms)
{
    m_monotonic += ms;
    m_now = m_now.addMSecs(ms);
}

QDateTime FakeClock::defaultNow()
{
    return QDateTime(QDate(2024, 6, 1), QTime(10, 0), Qt::OffsetFromUTC, 8 * 3600);
}

} // namespace mewstead::test
