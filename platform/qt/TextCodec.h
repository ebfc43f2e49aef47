#pragma once
// Stored bytes to Qt text and back, by the text rule of platform/StoredText.h.

#include <QString>
#include <string>

namespace ovelle {

QString DecodeBytes(const std::string& bytes);
// Typed text as UTF-8; platform/StoredText.h's StoreTyped decides what a book stores.
std::string EncodeText(const QString& text);

}  // namespace ovelle
