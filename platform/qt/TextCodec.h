#pragma once
// Stored strings are bytes: valid UTF-8 shows as UTF-8, anything else as Windows-1252, so
// learning files made on Windows keep their accents. Typed text is stored as UTF-8.

#include <QString>
#include <optional>
#include <string>

#include "platform/Utf8.h"

namespace ovelle {

QString DecodeBytes(const std::string& bytes);
std::string EncodeText(const QString& text);

// Every byte as Windows-1252 (the five undefined codes keep their value).
QString DecodeCp1252(const std::string& bytes);
// The text as Windows-1252 bytes (the inverse of DecodeCp1252); nullopt when a character has
// no such byte.
std::optional<std::string> EncodeCp1252(const QString& text);

}  // namespace ovelle
