#pragma once
// Writing facts to a file, from the chapter list, the fact list and the deck screen: the
// question, the file choice, the file and the messages.

#include <cstddef>
#include <span>
#include <vector>

#include "decks/DeckImport.h"

namespace ovelle {

class MPT_Chapter;
struct TextFileFormat;

// All facts of the chapter, or with `indices` only those (ascending).
void ExportFacts(const TextFileFormat& format, const MPT_Chapter& chapter,
                 const std::vector<std::size_t>* indices = nullptr);

// The parts as a CSV file (a TSV file when the name chosen ends in .tsv) that other flash-card
// programs import; tells how many facts went, or why the file could not be written.
void ExportForOtherPrograms(std::span<const ExportPart> parts);

}  // namespace ovelle
