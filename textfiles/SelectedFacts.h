#pragma once
// The facts a user selected in a chapter's list, as the exports and the exam take them: in
// chapter order, each once, positions beyond the chapter passed over.

#include <cstddef>
#include <span>
#include <vector>

namespace ovelle {

class MPT_Chapter;
class MPT_Fact;

std::vector<const MPT_Fact*> SelectedFacts(const MPT_Chapter& chapter,
                                           std::span<const std::size_t> indices);

}  // namespace ovelle
