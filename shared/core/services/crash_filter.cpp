/*
 * Counts errors in a fixed window that opens with the first error to arrive after the previous
 * window has run out, and turns away container file errors before they are counted.
 */
#include "shared/core/services/crash_filter.h"

#include "shared/core/time/clock.h"

#include <filesystem>
#include <string>

CrashFilter &CrashFilter::shared()
{
    static CrashFilter filter;
    return filter;
}

bool CrashFilter::admit(const std::exception_ptr &error)
{
    if (isStorageIo(error))
        return false;
    const qint64 now = Clock::instance().monotonicMs();
    // With the default limits, errors at 0 to 59,999 ms share one count and the twenty-first is
    // refused; one at 60,000 ms opens a new window.
    if (!m_windowStart || now - *m_windowStart >= m_windowMs) {
        m_windowStart = now;
        m_count = 0;
    }
    if (m_count >= m_limit)
        return false;
    ++m_count;
    return true;
}

bool CrashFilter::isStorageIo(const std::exception_ptr &error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const std::filesystem::filesystem_error &e) {
        for (const auto *p : {&e.path1(), &e.path2()}) {
            const std::string s = p->string();
            if (s.ends_with(".gs") || s.ends_with(".bak"))
                return true;
        }
        return false;
    } catch (...) {
        return false;
    }
}

void CrashFilter::reset()
{
    m_windowStart.reset();
    m_count = 0;
}
