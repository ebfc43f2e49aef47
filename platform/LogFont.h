#pragma once
// A font described field by field, the way learning files keep it. The screens turn it into a
// real font; everything below them only stores and compares it.

#include <cstdint>
#include <string>

namespace ovelle {

struct LogFont {
    std::int32_t height = 0;  // negative: character height in pixels; positive: cell height
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;  // 400 normal, 700 bold
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    std::string face;  // at most kMaxFaceBytes bytes

    static constexpr std::size_t kMaxFaceBytes = 31;

    bool operator==(const LogFont&) const = default;
};

}  // namespace ovelle
