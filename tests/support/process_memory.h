#pragma once
// Memory figures of this process for benchmarks, from /proc/self/status (Linux).

#include <QtGlobal>

namespace mewstead::test {

// A field of /proc/self/status in KiB ("VmHWM:", "VmRSS:"), or -1 when unknown.
qint64 statusKib(const char *field);
// Peak resident memory so far.
inline qint64 peakKib() { return statusKib("VmHWM:"); }

} // namespace mewstead::test
