// The layer graph stays as drawn: no source file includes a layer above its own.

#include "tests/layers/LayerCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/core/TempDir.h"

namespace ovelle::test {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A missing docs/layers.md reads as empty text and so as zero rules, which the size check below
// then catches.
std::vector<LayerRule> RepositoryTable() {
    return ReadLayerTable(ReadText(std::string(OVELLE_SOURCE_DIR) + "/docs/layers.md"));
}

// One "file:line: include (why)" line per violation, shown when an expectation fails.
std::string Describe(const std::vector<IncludeViolation>& violations) {
    std::string out;
    for (const IncludeViolation& v : violations) {
        out += v.file + ":" + std::to_string(v.line) + ": " + v.include + " (" + v.why + ")\n";
    }
    return out;
}

TEST(LayerCheck, TheRepositoryKeepsItsLayers) {
    const std::vector<LayerRule> rules = RepositoryTable();
    // Guards against a misread or empty table, which would find no violations and pass for
    // nothing.
    ASSERT_GE(rules.size(), 10u);
    const auto violations = CheckIncludes(OVELLE_SOURCE_DIR, rules);
    EXPECT_TRUE(violations.empty()) << Describe(violations);
}

TEST(LayerCheck, EverySourceFolderHasARow) {
    const std::vector<LayerRule> rules = RepositoryTable();
    for (const char* folder :
         {"app/", "activities/", "activities/core/", "screens/", "textfiles/", "decks/", "memory/",
          "media/", "model/", "platform/", "platform/qt/", "tools/"}) {
        // A path inside each folder must resolve to that folder's own row and not a shorter
        // parent: "platform/qt/X.h" must give "platform/qt/", not "platform/".
        const LayerRule* rule = RuleFor(std::string(folder) + "X.h", rules);
        ASSERT_NE(rule, nullptr) << folder;
        EXPECT_EQ(rule->folder, folder);
    }
    EXPECT_EQ(RuleFor("tests/model/BookTest.cpp", rules), nullptr);
    // A file one folder below media/ resolves to the wildcard row, not to "media/".
    const LayerRule* sub = RuleFor("media/bitmap/Bitmap.h", rules);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->folder, "media/*/");
}

// A small tree of its own, each case one file with one include.
TEST(LayerCheck, FindsWhatGoesUpOrAcrossAndNothingElse) {
    // These cases are checked against the real table, so they pin what docs/layers.md allows, not
    // only what the checker does.
    const std::vector<LayerRule> rules = RepositoryTable();
    struct Case {
        const char* file;
        const char* include;
        bool allowed;
    };
    const Case cases[] = {
        {"model/A.cpp", "\"model/Book.h\"", true},
        {"model/A.cpp", "\"platform/StoredText.h\"", true},
        {"model/A.cpp", "\"screens/ChapterListDlg.h\"", false},
        {"model/A.cpp", "\"textfiles/FactLine.h\"", false},
        {"model/A.cpp", "<QString>", false},
        {"model/A.cpp", "<vector>", true},
        {"platform/qt/A.cpp", "\"model/Book.h\"", false},
        {"platform/qt/A.cpp", "<QWidget>", true},
        {"platform/A.cpp", "\"platform/qt/Dialog.h\"", false},
        {"screens/A.cpp", "\"activities/LearnDlg.h\"", false},
        {"screens/A.cpp", "\"media/bitmap/Bitmap.h\"", true},
        {"media/bitmap/A.cpp", "\"media/PlayMedia.h\"", false},
        {"media/bitmap/A.cpp", "<QImage>", false},
        {"media/A.cpp", "\"media/bitmap/Bitmap.h\"", true},
        {"activities/core/A.cpp", "<QWidget>", false},
        {"activities/core/A.cpp", "\"activities/LearnDlg.h\"", false},
        {"activities/core/A.cpp", "\"textfiles/FactText.h\"", true},
        {"activities/A.cpp", "\"activities/core/CplFile.h\"", true},
        {"screens/A.cpp", "\"activities/core/CplFile.h\"", false},
        {"activities/core/A.cpp", "\"platform/StoredText.h\"", true},
        {"activities/A.cpp", "\"activities/core/AnswerCheck.h\"", true},
        {"tools/A.cpp", "\"activities/core/AnswerCheck.h\"", true},
        {"tools/A.cpp", "\"screens/ChapterListDlg.h\"", false},
        {"tools/A.cpp", "\"tests/support/core/TempDir.h\"", false},
        {"app/A.cpp", "\"activities/LearnDlg.h\"", true},
        {"textfiles/A.h", "  #  include \"screens/X.h\"", false},
    };
    for (const Case& k : cases) {
        // A fresh tree per case, so any violation can only come from this case's single file.
        TempDir root;
        // The tests/ folder has to exist for the tools/ case naming tests/ to count as outside the
        // layers.
        std::filesystem::create_directories(root.File("tests"));
        const std::filesystem::path file = root.File(k.file);
        std::filesystem::create_directories(file.parent_path());
        std::string line = k.include;
        // Cases that already spell out "include" are written as they stand; the spaced "  #
        // include" case checks the pattern's tolerance.
        if (line.find("include") == std::string::npos) {
            line = "#include " + line;
        }
        std::ofstream(file) << "// a file\n" << line << "\n";
        const auto violations = CheckIncludes(root.Path(), rules);
        if (k.allowed) {
            EXPECT_TRUE(violations.empty())
                << k.file << " " << k.include << ": " << Describe(violations);
        } else {
            ASSERT_EQ(violations.size(), 1u) << k.file << " " << k.include;
            EXPECT_EQ(violations[0].file, k.file);
            EXPECT_EQ(violations[0].line, 2);
        }
    }
}

TEST(LayerCheck, ARowThatCannotBeReadIsAnError) {
    // "maybe" is neither yes nor no; the next row names two folders in its first cell.
    EXPECT_THROW(ReadLayerTable("| `model/` | maybe | `platform/` |\n"), std::runtime_error);
    EXPECT_THROW(ReadLayerTable("| `model/` `x/` | no | |\n"), std::runtime_error);
    // The heading and separator rows do not start with "| `", so only the two folder rows become
    // rules.
    const auto rules = ReadLayerTable(
        "| folder | Qt | may use |\n|---|---|---|\n"
        "| `model/` | no | `platform/` |\n| `platform/` | no | |\n");
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[0].mayUse, std::vector<std::string>{"platform/"});
    // The empty may-use cell is the last one, so Cells drops it and mayUse stays empty.
    EXPECT_TRUE(rules[1].mayUse.empty());
}

}  // namespace
}  // namespace ovelle::test
