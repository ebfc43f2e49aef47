// Files from outside are read through one door (platform/OutsideFile): no program source
// outside platform/ reads with read(2) or opens a file for reading on its own.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

namespace ovelle::test {
namespace {

namespace fs = std::filesystem;

// Readers of the program's own files, never of one from outside, and a library reading a
// file the door opened and checked.
const std::set<std::string> kAllowed = {
    "model/InstalledBooks.cpp",  // the sample book as installed with the program
    "decks/DeckZip.cpp",         // libzip, on the descriptor of the deck's OutsideFile
};

TEST(OutsideReads, GoThroughTheOneDoor) {
    // A read(2) call, or an open for reading of anything but a folder.
    static const std::regex kRead(R"((^|[^\w.>:])(::)?read\s*\()");
    static const std::regex kOpen(R"(\bopen\w*\s*\(.*O_RDONLY)");
    static const std::regex kStream(R"(\bifstream\b|\b(fopen|fdopen)\s*\(.*"r)");
    static const std::regex kLiteral(R"("(\\.|[^"\\])*")");
    std::string found;
    for (const char* folder : {"app", "activities", "screens", "textfiles", "decks", "memory",
                               "media", "model", "tools"}) {
        for (const auto& entry :
             fs::recursive_directory_iterator(fs::path(OVELLE_SOURCE_DIR) / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
                continue;
            }
            const std::string file = fs::relative(entry.path(), OVELLE_SOURCE_DIR).generic_string();
            if (kAllowed.contains(file)) {
                continue;
            }
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number) {
                const bool stream = std::regex_search(line, kStream);
                const std::string code =
                    std::regex_replace(line.substr(0, line.find("//")), kLiteral, "\"\"");
                const bool open =
                    std::regex_search(code, kOpen) && code.find("O_DIRECTORY") == std::string::npos;
                if (std::regex_search(code, kRead) || open || stream) {
                    found += file + ":" + std::to_string(number) + ": " + line + "\n";
                }
            }
        }
    }
    EXPECT_EQ(found, "") << "read these through OutsideFile";
}

}  // namespace
}  // namespace ovelle::test
