#pragma once
// Record strings are bytes; JSON strings are UTF-8. Bytes that are valid UTF-8 travel as a JSON
// string, anything else as {"hex": "..."} so no byte is ever lost or altered.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/StoredText.h"

namespace ovelle {

// Lower-case hex, two digits a byte.
std::string BytesToHex(std::string_view bytes);

// Either case is accepted; nullopt for an odd length or a character that is not a hex digit.
std::optional<std::string> HexToBytes(std::string_view hex);

// The JSON form of a record string: the string itself, or {"hex": "..."}.
nlohmann::ordered_json BytesToJson(const std::string& bytes);

}  // namespace ovelle
