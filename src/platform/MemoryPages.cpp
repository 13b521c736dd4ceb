// Fresh memory mapped in one go. The first write to each page of a freshly allocated buffer
// takes a page fault; for the megabytes of a screen-sized picture those faults cost more than
// the writing itself, and on a virtual machine many times more. Asking the kernel to map the
// pages before they are written does the same work in one call.
#include "platform/Desktop.h"
#include "platform/PlatformInternal.h"

#include <QBackingStore>
#include <QWidget>

#include <cstdint>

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

const void* PreparePaintBuffer(QWidget* Widget, const void* Prepared)
{
    QBackingStore* store = Widget ? Widget->backingStore() : nullptr;
    // The buffer is an image in memory on X11 (shared with the server), on Wayland and offscreen.
    const auto* image = store ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (!image || image->isNull() || image->constBits() == Prepared)
        return Prepared;
    PopulateForWriting(image->constBits(), std::size_t(image->sizeInBytes()));
    return image->constBits();
}
