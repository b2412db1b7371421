/*
 * Scans this process's status text afresh on each call for one figure.
 */
#include "tests/support/process_memory.h"

#include <QFile>

namespace mewstead::test {

qint64 statusKib(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        // `field` needs its colon: "VmRSS:  1234 kB" leaves "1234 kB", hence 1234.
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace mewstead::test
