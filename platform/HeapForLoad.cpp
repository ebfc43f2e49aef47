#include "platform/HeapForLoad.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace ovelle {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// Below this the usual growth of the heap is as good.
constexpr std::size_t kWorthIt = std::size_t{16} << 20;
// The C library's own padding of each growth of the heap.
constexpr int kDefaultTopPad = 128 * 1024;
// Just below the size the C library serves from mmap instead of the heap: an allocation this
// large does not fit the heap's free end, so the heap grows (by it and the padding).
constexpr std::size_t kProbe = 120 * 1024;

}  // namespace

HeapForLoad::HeapForLoad(std::size_t bytes) {
    if (bytes < kWorthIt) {
        return;
    }
    m_padded = true;
    mallopt(M_TOP_PAD, static_cast<int>(std::min<std::size_t>(bytes, std::size_t{1} << 30)));
    void* const probe = std::malloc(kProbe);
    const auto begin = (reinterpret_cast<std::uintptr_t>(probe) + kHugePage - 1) & ~(kHugePage - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0)) & ~(kHugePage - 1);
    if (probe != nullptr && end > begin) {
        // Advice only: where it is refused the load is as before.
        madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
    }
    std::free(probe);
}

HeapForLoad::~HeapForLoad() {
    if (m_padded) {
        mallopt(M_TOP_PAD, kDefaultTopPad);
    }
}

}  // namespace ovelle
