/*
 * Converts record strings to and from lower-case hex and chooses their JSON form. Valid UTF-8
 * stays a JSON string, and other bytes become {"hex": ...}, which HexToBytes turns back into the
 * same bytes.
 */
#include "tools/JsonBytes.h"

namespace ovelle {

std::string BytesToHex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // High nibble first: byte 0xA7 gives "a7".
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0x0F]);
    }
    return hex;
}

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

std::optional<std::string> HexToBytes(std::string_view hex) {
    // An odd length is refused before the loop, so hex[i + 1] is always in range. An empty text
    // gives an empty string, not none.
    if (hex.size() % 2 != 0) {
        return std::nullopt;
    }
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        const int hi = HexDigitValue(hex[i]);
        const int lo = HexDigitValue(hex[i + 1]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>((hi << 4) | lo));
    }
    return bytes;
}

nlohmann::ordered_json BytesToJson(const std::string& bytes) {
    if (IsValidUtf8(bytes)) {
        return bytes;
    }
    nlohmann::ordered_json hex = nlohmann::ordered_json::object();
    hex["hex"] = BytesToHex(bytes);
    return hex;
}

}  // namespace ovelle
