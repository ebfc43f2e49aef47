#pragma once
// A load that builds millions of small objects (a book's facts and their texts) touches its
// memory one page at a time; on a virtual machine each first touch of a page is costly, and
// for a large book those faults outweigh the parsing. While a HeapForLoad lives, the heap
// grows in one step by about the memory the load will take, and that growth is backed by huge
// pages where the system gives them on request (transparent huge pages, "madvise" mode):
// hundreds of faults instead of tens of thousands. Nothing is touched ahead, so resident
// memory stays what the load really uses.

#include <cstddef>

namespace ovelle {

class HeapForLoad {
public:
    explicit HeapForLoad(std::size_t bytes);
    ~HeapForLoad();
    HeapForLoad(const HeapForLoad&) = delete;
    HeapForLoad& operator=(const HeapForLoad&) = delete;

private:
    bool m_padded = false;
};

}  // namespace ovelle
