/*
 * Hands out zero-filled images whose pixels, on Linux, lie in an anonymous mapping aligned to huge
 * pages. transientImage maps more than it needs, trims that to an aligned run and attaches a
 * record of the run to the image; unmapPicture uses the record to give the memory back. When
 * mapping fails, or on other systems, an ordinary cleared image is returned.
 */
#include "shared/core/media/transient_image.h"

#if defined(Q_OS_LINUX)
#include <sys/mman.h>

#include <cstdint>

namespace {
constexpr std::size_t kPictureHugePage = 2 * 1024 * 1024;

struct PictureMapping {
    void *at = nullptr;
    std::size_t bytes = 0;
};

void unmapPicture(void *info)
{
    auto *m = static_cast<PictureMapping *>(info);
    munmap(m->at, m->bytes);
    delete m;
}
} // namespace

QImage transientImage(QSize deviceSize, QImage::Format format)
{
    if (deviceSize.isEmpty())
        return {};
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Rows are padded to whole 32-bit words: 3 pixels of 24 bits are 72 bits, which gives 12
    // bytes.
    const qsizetype bytesPerLine = ((qsizetype(deviceSize.width()) * depth + 31) / 32) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(deviceSize.height());
    // A whole number of huge pages, and one more to align the start on one.
    const std::size_t span = ((bytes + kPictureHugePage - 1) / kPictureHugePage + 1) * kPictureHugePage;
    void *raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) {
        QImage plain(deviceSize, format);
        plain.fill(0);
        return plain;
    }
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    // For 8 MiB of pixels, 10 MiB are mapped; a start 1 MiB past a boundary leaves 1 MiB to cut
    // off on each side.
    const std::uintptr_t aligned = (start + kPictureHugePage - 1) & ~(kPictureHugePage - 1);
    const std::size_t used = ((bytes + kPictureHugePage - 1) / kPictureHugePage) * kPictureHugePage;
    // Only the aligned run is kept: the slack before and after goes back at once.
    if (aligned > start)
        munmap(raw, aligned - start);
    if (const std::uintptr_t end = aligned + used; end < start + span)
        munmap(reinterpret_cast<void *>(end), start + span - end);
    madvise(reinterpret_cast<void *>(aligned), used, MADV_HUGEPAGE); // a kernel without them says no
    auto *mapping = new PictureMapping{reinterpret_cast<void *>(aligned), used};
    return QImage(static_cast<uchar *>(mapping->at), deviceSize.width(), deviceSize.height(), bytesPerLine, format,
                  unmapPicture, mapping);
}
#else
QImage transientImage(QSize deviceSize, QImage::Format format)
{
    QImage plain(deviceSize, format);
    plain.fill(0);
    return plain;
}
#endif
