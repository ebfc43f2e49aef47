/*
 * Makes a unique test directory under TMPDIR or /tmp and removes it with its contents on
 * destruction; the free helpers read, write, list and generate file contents, reporting problems
 * as non-fatal gtest failures so the test keeps running.
 */
#include "tests/support/core/TempDir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace ovelle::test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = (base != nullptr && base[0] != '\0') ? base : "/tmp";
    // Trailing slashes are trimmed so that TMPDIR=/tmp/ gives no double slash; the size check
    // keeps a lone "/" intact.
    while (pattern.size() > 1 && pattern.back() == '/') {
        pattern.pop_back();
    }
    pattern += "/ovelle-test-XXXXXX";
    // mkdtemp replaces the six X in place, which is why the buffer itself is passed and then kept
    // as the path.
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a temporary directory from " + pattern + ": " +
                                 std::strerror(errno));
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(m_path, ec);
}

std::vector<std::uint8_t> BytesOf(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string TextOf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> PatternBytes(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        // The i/251 term shifts the sequence by one after every 251 bytes; for i = 251: 1757 + 1 =
        // 1758, which truncates to 222.
        bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    }
    return bytes;
}

std::vector<std::uint8_t> ReadAllBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    struct stat st {};
    // A missing file is a test failure here, not an empty file: tests that expect no file
    // ask FileExists.
    if (!in || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        ADD_FAILURE() << "cannot read " << path;
        return {};
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close() flushes first, so a write that only fails on flush, such as on a full disk, is still
    // caught here.
    if (!out) {
        ADD_FAILURE() << "cannot write " << path;
    }
}

bool FileExists(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0;
}

std::vector<std::string> DirectoryEntries(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a missing directory gives an empty list and a failure instead of an exception;
    // sorting makes the order independent of the file system.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        names.push_back(entry.path().filename().string());
    }
    if (ec) {
        ADD_FAILURE() << "cannot list " << dir << ": " << ec.message();
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace ovelle::test
