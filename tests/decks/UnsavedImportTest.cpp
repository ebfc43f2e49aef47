// The media an import wrote stay only with a saved book: kept by a save, removed when the book
// is dropped unsaved, settled against the saved book after a session that did neither, and
// taken back when the tool's save fails. Nothing else in the folder, or outside it, is touched.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "decks/DeckImport.h"
#include "decks/UnsavedImport.h"
#include "model/Book.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

namespace fs = std::filesystem;

const std::string kNpmPackage = std::string(OVELLE_SOURCE_DIR) + "/tests/decks/data/npm-basic.apkg";

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir)) {
        for (const auto& e : fs::directory_iterator(dir)) {
            names.push_back(e.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

struct AfterImport {
    const char* name;
    bool folderThere;  // the multimedia folder held a file of the book before the import
    // What happens to the book after the import: `before` is the book as saved before it.
    std::function<void(MPT_Book& book, const MPT_Book& before, const DeckApplied& applied)> then;
    std::vector<std::string> left;  // in the multimedia folder afterwards; none: no folder
};

class UnsavedImportTest : public ::testing::TestWithParam<AfterImport> {};

TEST_P(UnsavedImportTest, LeavesOnlyWhatASavedBookNames) {
    const AfterImport& c = GetParam();
    test::TempDir dir;
    const std::string media = dir.File("book media/");
    MPT_Book before;
    before.m_fileName = dir.File("book.sdz");
    if (c.folderThere) {
        fs::create_directory(media);
        Touch(media + "old.wav");
    }
    MPT_Book book;
    book.m_fileName = before.m_fileName;
    DeckRead read = ReadDeckFile(kNpmPackage, {}, {}, {}, DeckStagingParent(book));
    ASSERT_TRUE(read.Ok()) << read.error;
    const DeckApplied applied = ApplyDeck(book, read.deck, std::nullopt);
    ASSERT_TRUE(applied.Ok()) << applied.error;
    ASSERT_EQ(applied.mediaFiles, 2u);
    EXPECT_TRUE(fs::exists(media + kJournalName));
    read = DeckRead{};  // its staging folder goes with it

    c.then(book, before, applied);
    EXPECT_EQ(Entries(media), c.left);
    EXPECT_EQ(Entries(dir.Path()).size(), c.left.empty() && !c.folderThere ? 0u : 1u)
        << "nothing is left beside the book";
}

INSTANTIATE_TEST_SUITE_P(
    Moments, UnsavedImportTest,
    ::testing::Values(AfterImport{"Saved",
                                  false,
                                  [](MPT_Book& book, const MPT_Book&, const DeckApplied&) {
                                      KeepImportedMedia(book);
                                      DropImportedMedia(
                                          book);  // a later drop finds nothing of the import
                                  },
                                  {"flag.png", "hola.wav"}},
                      AfterImport{"DroppedUnsaved",
                                  false,
                                  [](MPT_Book& book, const MPT_Book&, const DeckApplied&) {
                                      DropImportedMedia(book);
                                  },
                                  {}},
                      AfterImport{"DroppedUnsavedBesideTheBooksOwnFile",
                                  true,
                                  [](MPT_Book& book, const MPT_Book&, const DeckApplied&) {
                                      DropImportedMedia(book);
                                  },
                                  {"old.wav"}},
                      AfterImport{"KilledThenOpenedAsSavedBefore",
                                  true,
                                  [](MPT_Book&, const MPT_Book& before, const DeckApplied&) {
                                      SettleImportedMedia(before);
                                  },
                                  {"old.wav"}},
                      AfterImport{"KilledAfterItsSaveThenOpened",
                                  false,
                                  [](MPT_Book& book, const MPT_Book&, const DeckApplied&) {
                                      // The book's save went through but the journal was never
                                      // removed.
                                      SettleImportedMedia(book);
                                  },
                                  {"flag.png", "hola.wav"}},
                      AfterImport{"ToolSaveFailed",
                                  false,
                                  [](MPT_Book&, const MPT_Book&, const DeckApplied& applied) {
                                      RemoveDeckMedia(applied);
                                  },
                                  {}},
                      AfterImport{"ToolSaveFailedThenDropped",
                                  true,
                                  [](MPT_Book& book, const MPT_Book&, const DeckApplied& applied) {
                                      RemoveDeckMedia(applied);
                                      DropImportedMedia(book);
                                  },
                                  {"old.wav"}}),
    [](const ::testing::TestParamInfo<AfterImport>& p) { return p.param.name; });

// The journal is read as outside input: a name that leads out of the folder removes nothing.
TEST(UnsavedImport, JournalNamesOutsideTheFolderAreIgnored) {
    test::TempDir dir;
    MPT_Book book;
    book.m_fileName = dir.File("book.sdz");
    const std::string media = dir.File("book media/");
    fs::create_directory(media);
    fs::create_directory(dir.File("book media/sub"));
    Touch(dir.File("outside"));
    Touch(dir.File("book media/sub/inner"));
    Touch(media + "mine.bmp");
    std::ofstream(media + kJournalName) << "../outside\n"
                                        << dir.File("outside") << "\n"
                                        << "sub/inner\n..\n.\nsub\nmine.bmp\n";
    DropImportedMedia(book);
    EXPECT_TRUE(fs::exists(dir.File("outside")));
    EXPECT_TRUE(fs::exists(dir.File("book media/sub/inner")));
    EXPECT_EQ(Entries(media), std::vector<std::string>{"sub"});
}

}  // namespace
}  // namespace ovelle
