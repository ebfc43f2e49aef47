#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ovelle::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }  // ends without '/'
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::vector<std::uint8_t> ReadAllBytes(const std::string& path);
void WriteAllBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool FileExists(const std::string& path);
// Bytes and text back and forth, for comparing file contents.
std::vector<std::uint8_t> BytesOf(std::string_view text);
std::string TextOf(const std::vector<std::uint8_t>& bytes);
// `size` bytes of a fixed pattern that does not repeat within a page, for files whose every
// byte must survive.
std::vector<std::uint8_t> PatternBytes(std::size_t size);
// The names in a directory (without "." and ".."), sorted.
std::vector<std::string> DirectoryEntries(const std::string& dir);

}  // namespace ovelle::test
