#pragma once
// Little-endian words taken from a block of bytes that may be shorter than the word needs:
// what lies outside the block reads as zero, so no reader of outside input reads past its end.

#include <cstdint>
#include <vector>

namespace ovelle {

inline std::uint32_t LittleEndianAt(const std::vector<std::uint8_t>& bytes, std::uint64_t offset,
                                    int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        const std::uint64_t at = offset + static_cast<std::uint64_t>(i);
        value = (value << 8) | (at < bytes.size() ? bytes[at] : 0u);
    }
    return value;
}

inline std::uint16_t Le16At(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
    return static_cast<std::uint16_t>(LittleEndianAt(bytes, offset, 2));
}

inline std::uint32_t Le32At(const std::vector<std::uint8_t>& bytes, std::uint64_t offset) {
    return LittleEndianAt(bytes, offset, 4);
}

}  // namespace ovelle
