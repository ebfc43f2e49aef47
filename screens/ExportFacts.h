#pragma once
// Writing a chapter's facts to a fact text file, from the chapter list and the fact list:
// the question, the file choice, the file and the messages.

#include <cstddef>
#include <vector>

namespace ovelle {

class MPT_Chapter;
struct TextFileFormat;

// All facts of the chapter, or with `indices` only those (ascending).
void ExportFacts(const TextFileFormat& format, const MPT_Chapter& chapter,
                 const std::vector<std::size_t>* indices = nullptr);

}  // namespace ovelle
