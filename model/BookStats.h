#pragma once
// The figures of the learning file information screen, shared with `ovelle-tool stats`.

#include <cstdint>
#include <string>

#include "model/Book.h"

namespace ovelle {

struct BookStats {
    std::int64_t totalNs = 0;     // facts of chapters that are not summary chapters
    std::int64_t masteredNs = 0;  // of those, the facts of chapters marked mastered
    std::int64_t toMasterNs = 0;
    std::int32_t editMinutes = 0;
    std::int32_t learnMinutes = 0;
    std::string eta;  // "A+", hours with one truncated decimal, or "" when there is none
};

BookStats ComputeBookStats(const MPT_Book& book);

}  // namespace ovelle
