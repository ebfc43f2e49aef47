#pragma once
// Stored strings are bytes: valid UTF-8 shows as UTF-8, anything else as Windows-1252, so
// learning files made on Windows keep their accents. Typed text is stored as UTF-8.

#include <QString>
#include <string>

namespace ovelle {

QString DecodeBytes(const std::string& bytes);
std::string EncodeText(const QString& text);

}  // namespace ovelle
