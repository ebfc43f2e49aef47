#pragma once
// A fresh directory for one test, removed with everything in it afterwards.

#include <cstdint>
#include <string>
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
// The names in a directory (without "." and ".."), sorted.
std::vector<std::string> DirectoryEntries(const std::string& dir);

}  // namespace ovelle::test
