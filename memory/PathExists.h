#pragma once
// Whether anything is at a path: a file, a folder or a link, even one that points nowhere (a
// review file's name is taken by any of them).

#include <filesystem>
#include <string>
#include <system_error>

namespace ovelle::memory {

inline bool PathExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() !=
           std::filesystem::file_type::not_found;
}

}  // namespace ovelle::memory
