#pragma once
// Replaces a file as a whole: the new bytes go to a temporary file in the same directory, are
// flushed to the disk, and the temporary file is renamed over the target. Either the old file
// or the complete new one is there afterwards, never a mix.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace ovelle {

// Returns false and says why when any step fails; the target is then unchanged and no
// temporary file is left behind.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& why);

}  // namespace ovelle
