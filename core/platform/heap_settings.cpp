#include "platform/heap_settings.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace rediv {

void keepLargeBlocksInHeap() {
#if defined(__GLIBC__)
    // Blocks up to 32 MB (the largest threshold the library takes on 64-bit
    // systems) come from the heap; the heap top is returned to the system only
    // once 128 MB of it lies free.
    constexpr int kMapThreshold = 32 * 1024 * 1024;
    constexpr int kTrimThreshold = 128 * 1024 * 1024;
    ::mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    ::mallopt(M_TRIM_THRESHOLD, kTrimThreshold);
#endif
}

} // namespace rediv
