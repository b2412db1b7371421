// The allocator's settings: the heap's free top on huge pages, blocks of a few megabytes from
// the heap; the free top faulted in ahead, its contents untouched.

#include "desktop/platform/allocator.h"
#include "tests/support/test_registry.h"

#include <QFile>

#include <algorithm>
#include <QTest>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>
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

    void theFreeTopFaultedInAheadStaysFreeAndClear()
    {
#if !defined(__GLIBC__) || defined(MEWSTEAD_OWN_ALLOCATOR)
        QSKIP("glibc's allocator only");
#else
        tuneAllocator();
        // A block in use just under the free top keeps what it holds.
        auto *held = static_cast<unsigned char *>(std::malloc(64 * 1024));
        QVERIFY(held);
        std::fill(held, held + 64 * 1024, 0xA5);
        const auto end = reinterpret_cast<quintptr>(sbrk(0));
        const quintptr from = end - mallinfo2().keepcost;
        constexpr std::size_t kAhead = 4 * 1024 * 1024;
        prefaultHeap(kAhead);
        // The free top's pages are resident now...
        const quintptr first = (from + 2 * 4096) & ~quintptr(4095);
        std::vector<unsigned char> resident((kAhead - 4 * 4096) / 4096);
        QCOMPARE(mincore(reinterpret_cast<void *>(first), resident.size() * 4096, resident.data()), 0);
        QVERIFY(std::all_of(resident.begin(), resident.end(), [](unsigned char r) { return r & 1; }));
        // A call that skips what was faulted in goes on from there (a huge page's worth left for
        // the rounding of the first), and stops at its own end.
        constexpr std::size_t kHuge = 2 * 1024 * 1024;
        prefaultHeap(kAhead, kAhead);
        const quintptr next = (from + kAhead + kHuge + 4096) & ~quintptr(4095);
        std::vector<unsigned char> nextResident((from + 2 * kAhead - 4096 - next) / 4096);
        QCOMPARE(mincore(reinterpret_cast<void *>(next), nextResident.size() * 4096, nextResident.data()), 0);
        QVERIFY(std::all_of(nextResident.begin(), nextResident.end(), [](unsigned char r) { return r & 1; }));
        const quintptr beyond = (from + 2 * kAhead + 2 * kHuge) & ~quintptr(4095);
        std::vector<unsigned char> beyondResident(kHuge / 4096);
        QCOMPARE(mincore(reinterpret_cast<void *>(beyond), beyondResident.size() * 4096, beyondResident.data()), 0);
        QVERIFY(std::none_of(beyondResident.begin(), beyondResident.end(), [](unsigned char r) { return r & 1; }));
        // ...and still free memory of the heap, as clear as before: calloc counts on fresh top
        // memory being zero and does not clear it again.
        auto *fresh = static_cast<unsigned char *>(std::calloc(1, 3 * 1024 * 1024));
        QVERIFY(fresh);
        QVERIFY(std::all_of(fresh, fresh + 3 * 1024 * 1024, [](unsigned char c) { return c == 0; }));
        QVERIFY(std::all_of(held, held + 64 * 1024, [](unsigned char c) { return c == 0xA5; }));
        std::free(fresh);
        std::free(held);
#endif
    }
};

MEWSTEAD_TEST(TestAllocator)
#include "test_allocator.moc"
