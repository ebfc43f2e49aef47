#pragma once
// The work of ovelle-convert: one job line (decks/ConvertJob.h) done in the working folder,
// which is the import's staging folder. What it reads is a deck's outside input, held whole
// up to a ceiling; what it makes is written to a new file of the job's name, never over one.

#include <cstdint>
#include <string>
#include <string_view>

namespace ovelle {

// The answer line for `line`: "ok", or "no " and the reason. A file it cannot read or write, a
// job it does not know and memory that runs out are answered, never thrown.
std::string DoConvertJob(std::string_view line, std::uint64_t largestInput);

}  // namespace ovelle
