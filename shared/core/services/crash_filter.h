#pragma once
// Decides which uncaught errors become error events: at most `limit` in a
// window, and never the file errors of a damaged local container (they would
// repeat on every write and flood the queue).

#include <QtGlobal>
#include <exception>
#include <optional>

class CrashFilter {
public:
    explicit CrashFilter(int limit = 20, qint64 windowMs = 60'000) : m_limit(limit), m_windowMs(windowMs) {}

    // The filter the program's error hooks share.
    static CrashFilter &shared();

    bool admit(const std::exception_ptr &error = nullptr);
    // A file-system error whose path ends with ".gs" or ".bak".
    static bool isStorageIo(const std::exception_ptr &error);

    void reset();

private:
    int m_limit;
    qint64 m_windowMs;
    std::optional<qint64> m_windowStart;
    int m_count = 0;
};
