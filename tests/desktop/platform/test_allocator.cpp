// The allocator's settings: the heap's free top on huge pages, blocks of a few megabytes from
// the heap.

#include "desktop/platform/allocator.h"
#include "tests/support/test_registry.h"

#include <QFile>
#include <QTest>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define MEWSTEAD_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MEWSTEAD_OWN_ALLOCATOR 1
#endif
#endif

namespace {
// The VmFlags line of the mapping of /proc/self/smaps that holds `address`.
QByteArray flagsOfMappingAt(quintptr address)
{
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return {};
    const QList<QByteArray> lines = smaps.readAll().split('\n');
    bool inside = false;
    for (const QByteArray &line : lines) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype space = line.indexOf(' ');
        bool startOk = false, endOk = false;
        if (dash > 0 && space > dash) {
            const quintptr start = line.left(dash).toULongLong(&startOk, 16);
            const quintptr end = line.mid(dash + 1, space - dash - 1).toULongLong(&endOk, 16);
            if (startOk && endOk) {
                inside = start <= address && address < end;
                continue;
            }
        }
        if (inside && line.startsWith("VmFlags:"))
            return line;
    }
    return {};
}
} // namespace

class TestAllocator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theHeapKeepsAReserveOnHugePages()
    {
#if !defined(__GLIBC__) || defined(MEWSTEAD_OWN_ALLOCATOR)
        QSKIP("glibc's allocator only");
#else
        if (!QFile::exists(QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled")))
            QSKIP("the kernel has no transparent huge pages");
        tuneAllocator();
        QVERIFY(mallinfo2().keepcost >= 30u * 1024 * 1024);
        const auto end = reinterpret_cast<quintptr>(sbrk(0));
        const QByteArray flags = flagsOfMappingAt(end - 3 * 1024 * 1024);
        QVERIFY2(flags.split(' ').contains("hg"), flags.constData());
        // A block of a few megabytes comes from the heap, not from a mapping of its own.
        void *block = std::malloc(3 * 1024 * 1024);
        const auto at = reinterpret_cast<quintptr>(block);
        const auto heapEnd = reinterpret_cast<quintptr>(sbrk(0));
        std::free(block);
        QVERIFY(at < heapEnd && heapEnd - at < 64u * 1024 * 1024);
#endif
    }
};

MEWSTEAD_TEST(TestAllocator)
#include "test_allocator.moc"
