// Fresh memory mapped in one go. The first write to each page of a freshly allocated buffer
// takes a page fault; for the megabytes of a screen-sized picture those faults cost more than
// the writing itself, and on a virtual machine many times more. Asking the kernel to map the
// pages before they are written does the same work in one call; huge pages (2 MB) make a
// screen-sized picture a handful of pages, which also spares every pass over it most of its
// address translation misses.
#include "platform/Desktop.h"
#include "platform/PlatformInternal.h"

#include <QBackingStore>
#include <QWidget>

#include <algorithm>
#include <cstdint>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

void PopulateForWriting(const void* Data, std::size_t Size)
{
#ifdef MADV_POPULATE_WRITE
    // Only the whole pages inside the buffer: the advice never changes what the memory holds,
    // and a kernel that does not know it refuses it, leaving the pages to be faulted in.
    const auto page = std::uintptr_t(sysconf(_SC_PAGESIZE));
    const std::uintptr_t begin = (std::uintptr_t(Data) + page - 1) & ~(page - 1);
    const std::uintptr_t end = (std::uintptr_t(Data) + Size) & ~(page - 1);
    if (end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)Data;
    (void)Size;
#endif
}

void PreparePaintBuffer(QWidget* Widget, std::vector<const void*>& Prepared)
{
    QBackingStore* store = Widget ? Widget->backingStore() : nullptr;
    // The buffer is an image in memory on X11 (shared with the server), on Wayland and offscreen.
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (!image || image->isNull() || std::find(Prepared.begin(), Prepared.end(), image->constBits()) != Prepared.end())
        return;
    PopulateForWriting(image->constBits(), std::size_t(image->sizeInBytes()));
    // A few buffers at most are in turn; older addresses may since belong to other memory.
    constexpr std::size_t Kept = 4;
    if (Prepared.size() == Kept)
        Prepared.erase(Prepared.begin());
    Prepared.push_back(image->constBits());
}

namespace {
constexpr std::size_t HugePage = std::size_t(2) << 20;

struct TMapping {
    void* Base;
    std::size_t Length;
};

void Unmap(void* Info)
{
    auto* m = static_cast<TMapping*>(Info);
    ::munmap(m->Base, m->Length);
    delete m;
}
} // namespace

QImage NewScreenImage(const QSize& Size)
{
    if (Size.isEmpty())
        return QImage();
    const std::size_t bpl = std::size_t(Size.width()) * 4;
    const std::size_t bytes = bpl * std::size_t(Size.height());
    if (bytes < HugePage) {
        QImage image(Size, QImage::Format_RGB32);
        if (!image.isNull())
            PopulateForWriting(image.constBits(), std::size_t(image.sizeInBytes()));
        return image;
    }
    // Room to start on a huge page boundary and to end on one, so that the huge page advice below
    // stays inside the mapping; the pages outside the picture are never touched.
    const std::size_t rounded = (bytes + HugePage - 1) & ~(HugePage - 1);
    const std::size_t length = rounded + HugePage;
    void* base = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED)
        return QImage(Size, QImage::Format_RGB32);
    auto* data = reinterpret_cast<uchar*>((std::uintptr_t(base) + HugePage - 1) & ~(HugePage - 1));
#ifdef MADV_HUGEPAGE
    // Only advice: where the kernel has no huge pages to give, the memory is ordinary pages.
    ::madvise(data, rounded, MADV_HUGEPAGE);
#endif
    PopulateForWriting(data, bytes);
    auto* mapping = new (std::nothrow) TMapping{base, length};
    if (!mapping) {
        ::munmap(base, length);
        return QImage(Size, QImage::Format_RGB32);
    }
    QImage image(data, Size.width(), Size.height(), qsizetype(bpl), QImage::Format_RGB32, Unmap, mapping);
    if (image.isNull()) {
        Unmap(mapping);
        return QImage(Size, QImage::Format_RGB32);
    }
    return image;
}
