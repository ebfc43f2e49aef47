/*
 * Splits a path at its last '/', which NameStart finds for both DirectoryPart and FileNamePart,
 * and FileExtension rejects any dot before that point.
 */
#include "platform/PathParts.h"

namespace ovelle {

namespace {

std::size_t NameStart(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

std::string DirectoryPart(const std::string& path) {
    return path.substr(0, NameStart(path));
}

std::string FileNamePart(const std::string& path) {
    return path.substr(NameStart(path));
}

std::string FileExtension(const std::string& path) {
    const std::size_t dot = path.rfind('.');
    // A dot in a folder name, as in "/a.b/c", lies before the name and gives "".
    return dot == std::string::npos || dot < NameStart(path) ? std::string() : path.substr(dot + 1);
}

std::string AsciiLower(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

}  // namespace ovelle
