#pragma once
// What the chapter list's and the fact list's text file tests share: the capitals book, a
// folder of the user's own for the files (apart from the test's Ovelle.ini), the list screen
// run with steps, and the Export question both screens ask.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/core/TextFileFixtures.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {

inline constexpr const char* kExportQuestion =
    "I will create a text (.txt) file.The first line of the new file will be the name of the "
    "selected chapter. After that, the format line by line is question/answer/example. If you "
    "have no example I will just put a blank line in the file.\n\nWould you like to Export the "
    "selected chapter?";

template <class ListScreen>
class TextFilesScreenTest : public ScreenTest {
protected:
    TextFilesScreenTest() {
        FillCapitalsBook(theBook);
        std::filesystem::create_directory(out);
    }
    const std::string out = dir.File("files");
    std::string File(const std::string& name) const { return out + "/" + name; }

    // Runs the list screen: `steps` against it, then Done.
    void RunList(const std::vector<std::function<void(Dialog&)>>& steps) {
        for (const auto& step : steps) {
            Then(step);
        }
        Then([](Dialog& d) { Press(d, IDOK); });
        ListScreen dlg(nullptr);
        Run(dlg);
    }
};

}  // namespace ovelle::test
