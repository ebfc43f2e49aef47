// The deck screen, reached from the chapter list's Decks button: the preview as stored, the CSV
// options taking effect as they are typed, the chapters and where they go, Import with its
// summary, a bad file's message with the book untouched, Stop during a long read, pictures
// landing in the book's multimedia folder, and the export for other programs.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/qt/ListBox.h"
#include "screens/ChapterListDlg.h"
#include "screens/DeckImportDlg.h"
#include "tests/decks/DeckFacts.h"
#include "tests/screens/EditingBook.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using test::Descriptions;
using test::Lines;
using L = CChapterListDlg;
using D = CDeckImportDlg;

const std::string kNpmPackage = test::DataPath("npm-basic.apkg");

class DeckImportDlgTest : public test::ScreenTest {
protected:
    DeckImportDlgTest() {
        test::FillCapitalsBook(theBook);
        theBook.m_fileName = dir.File("Capitals.sdz");
        std::ofstream(csv) << "Front,Back\nla casa,the house\n\"el perro\",\"the dog,\nloyal\"\n";
    }
    const std::string csv = dir.File("spanish.csv");

    // The chapter list with chapter `line` selected, the deck screen opened from it, `steps`
    // in the deck screen.
    void FromChapterList(int line, const std::vector<std::function<void(Dialog&)>>& steps,
                         bool closeDeckScreen = true) {
        Then([line](Dialog& d) {
            ClickLine(d, L::kList, line);
            Press(d, L::kDecks);
        });
        for (const auto& step : steps) {
            Then(step);
        }
        if (closeDeckScreen) {
            Then([](Dialog& d) { Press(d, IDOK); });
        }
        Then([this](Dialog& d) {
            m_listLines = Lines(d.List(L::kList));
            m_listSel = d.List(L::kList).GetCurSel();
            Press(d, IDOK);
        });
        L list(nullptr);
        Run(list);
    }
    std::vector<std::string> m_listLines;
    int m_listSel = -2;
};

TEST_F(DeckImportDlgTest, CsvPreviewFollowsTheOptionsAndImportGoesAfterTheSelection) {
    const std::vector<std::string> before = Descriptions();
    FromChapterList(
        0, {[&](Dialog& d) {
            dialogs.ExpectFileDialog(false, csv);
            Press(d, D::kChoose);
            EXPECT_TRUE(dialogs.AllUsed());
            EXPECT_EQ(Text(d, D::kFile), csv);
            EXPECT_EQ(
                Lines(d.List(D::kPreview)),
                (std::vector<std::string>{"la casa\tthe house\t", "el perro\tthe dog, / loyal\t"}));
            EXPECT_EQ(Text(d, D::kDelimiter), ",");
            EXPECT_TRUE(d.GetCheck(D::kHeader));
            EXPECT_EQ(Text(d, D::kChapters),
                      "1 chapter, after \"" + before[0] + "\":\r\nspanish (2 facts)");
            // The columns swapped as they are typed.
            Type(d, D::kQuestionColumn, "2");
            Type(d, D::kAnswerColumn, "1");
            EXPECT_EQ(
                Lines(d.List(D::kPreview)),
                (std::vector<std::string>{"the house\tla casa\t", "the dog, / loyal\tel perro\t"}));
            // The header line taken as a fact.
            Press(d, D::kHeader);
            EXPECT_EQ(d.List(D::kPreview).GetCount(), 3);
            EXPECT_EQ(d.List(D::kPreview).GetText(0), "Back\tFront\t");
            Press(d, D::kHeader);
            EXPECT_EQ(d.GetProgress(D::kProgressBar), 100);
            // No column at all: the read before is neither shown nor imported.
            Type(d, D::kAnswerColumn, "x");
            EXPECT_EQ(Text(d, D::kProgress), "The CSV options are not complete.");
            EXPECT_EQ(d.GetProgress(D::kProgressBar), 0);
            EXPECT_EQ(d.List(D::kPreview).GetCount(), 0);
            dialogs.ExpectMessage("You must first choose a deck file that can be imported!");
            Press(d, D::kImport);
            EXPECT_TRUE(dialogs.AllUsed());
            // A column the file does not have: no preview, no message box while typing.
            Type(d, D::kAnswerColumn, "7");
            EXPECT_EQ(d.List(D::kPreview).GetCount(), 0);
            EXPECT_EQ(Text(d, D::kProgress), "The file cannot be imported.");
            Type(d, D::kAnswerColumn, "1");
            dialogs.ExpectMessage(
                "The deck is imported.\n\nFacts made: 2\nChapters made: 1\nPictures converted "
                "to bitmaps: 0\nMultimedia files written: 0",
                MsgButtons::Ok, MsgIcon::Information, MsgAnswer::Ok);
            Press(d, D::kImport);
            EXPECT_TRUE(dialogs.AllUsed());
        }},
        false);
    std::vector<std::string> expected = before;
    expected.insert(expected.begin() + 1, "spanish");
    EXPECT_EQ(Descriptions(), expected);
    EXPECT_EQ(m_listLines.size(), expected.size());
    EXPECT_EQ(m_listSel, 1);
    const MPT_Chapter& made = *theBook.m_chapters[1];
    ASSERT_EQ(made.m_facts.size(), 2u);
    EXPECT_EQ(made.m_facts[1].m_question, "the dog,\nloyal");
    EXPECT_EQ(made.m_facts[1].m_answer, "el perro");
}

// Every CSV column listed with its use; a column of text is not imported by default and may
// be appended to the answer, never made the example; a column of sound files is the example.
// The choice is kept in Ovelle.ini for the next CSV file.
TEST_F(DeckImportDlgTest, CsvColumnsShowTheirUseAndTheChoiceIsRemembered) {
    const std::string three = dir.File("three.csv");
    std::ofstream(three) << "Front,Back,Notes,Sound\nla casa,the house,Mi casa.,casa.wav\n"
                            "el perro,the dog,,perro.wav\n";
    FromChapterList(
        0, {[&](Dialog& d) {
            dialogs.ExpectFileDialog(false, three);
            Press(d, D::kChoose);
            EXPECT_EQ(Lines(d.List(D::kColumns)),
                      (std::vector<std::string>{
                          "1. Front\tQuestion\tla casa", "2. Back\tAnswer\tthe house",
                          "3. Notes\tNot imported\tMi casa.", "4. Sound\tExample\tcasa.wav"}));
            EXPECT_EQ(Lines(d.List(D::kPreview)),
                      (std::vector<std::string>{"la casa\tthe house\tcasa.wav",
                                                "el perro\tthe dog\tperro.wav"}));
            // Text is never the example.
            ClickLine(d, D::kColumns, 2);
            dialogs.ExpectMessageStartingWith("Only a column of picture, sound or video file");
            Press(d, D::kUseExample);
            EXPECT_TRUE(dialogs.AllUsed());
            Press(d, D::kUseAppend);
            EXPECT_EQ(d.List(D::kColumns).GetText(2), "3. Notes\tAppend to the answer\tMi casa.");
            EXPECT_EQ(Lines(d.List(D::kPreview)),
                      (std::vector<std::string>{"la casa\tthe house / Mi casa.\tcasa.wav",
                                                "el perro\tthe dog\tperro.wav"}));
            // The sounds left out.
            ClickLine(d, D::kColumns, 3);
            Press(d, D::kUseNone);
            EXPECT_EQ(d.List(D::kPreview).GetText(0), "la casa\tthe house / Mi casa.\t");
            // The question's column is chosen by its number.
            ClickLine(d, D::kColumns, 0);
            dialogs.ExpectMessage(
                "The question and the answer columns are chosen by their numbers above.");
            Press(d, D::kUseNone);
            dialogs.ExpectMessage(
                "The deck is imported.\n\nFacts made: 2\nChapters made: 1\nPictures converted "
                "to bitmaps: 0\nMultimedia files written: 0\nNot carried over:\n- 1 column not "
                "imported, as chosen: 4 \"Sound\"",
                MsgButtons::Ok, MsgIcon::Information, MsgAnswer::Ok);
            Press(d, D::kImport);
            EXPECT_TRUE(dialogs.AllUsed());
        }},
        false);
    EXPECT_EQ(profile->Get(D::kProfileSection, D::kProfileColumnsKey),
              "Question,Answer,Append to the answer,Not imported");
    EXPECT_EQ(theBook.m_chapters[1]->m_facts[0].m_answer, "the house\nMi casa.");

    // The next CSV file gets the same choice.
    FromChapterList(0, {[&](Dialog& d) {
                        dialogs.ExpectFileDialog(false, three);
                        Press(d, D::kChoose);
                        EXPECT_EQ(Lines(d.List(D::kPreview)),
                                  (std::vector<std::string>{"la casa\tthe house / Mi casa.\t",
                                                            "el perro\tthe dog\t"}));
                    }});
}

TEST_F(DeckImportDlgTest, ExportForAnkiWritesAPackageThatReadsBack) {
    const std::string out = dir.File("capitals.apkg");
    FromChapterList(0, {[&](Dialog& d) {
                        dialogs.ExpectFileDialog(true, out).ExpectMessage(
                            "I wrote the Anki package:\n\n" + out +
                                "\n\nNotes written: 3\nMultimedia files written: 0\nBitmaps "
                                "converted to PNG: 0\nNot carried over (the name is kept as "
                                "text):\n- madrid.bmp (the picture cannot be read)",
                            MsgButtons::Ok, MsgIcon::Information, MsgAnswer::Ok);
                        Press(d, D::kExportAnki);
                        EXPECT_TRUE(dialogs.AllUsed());
                    }});
    const DeckRead read = ReadDeckFile(out);
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.deck.chapters.size(), 1u);
    EXPECT_EQ(read.deck.chapters[0].name, "Capitals - " + theBook.m_chapters[0]->m_description);
    ASSERT_EQ(read.deck.chapters[0].facts.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(read.deck.chapters[0].facts[i].question,
                  theBook.m_chapters[0]->m_facts[i].m_question);
        EXPECT_EQ(read.deck.chapters[0].facts[i].answer,
                  theBook.m_chapters[0]->m_facts[i].m_answer);
    }
}

// As they come, or, with Old formats checked, as bitmaps for the old Windows program: the
// preview names what will be stored, the summary what was converted.
TEST_F(DeckImportDlgTest, AnkiPicturesGoToTheBooksMultimediaFolder) {
    struct Case {
        bool oldFormats;
        const char* picture;
        const char* summary;
        const char* magic;  // the stored picture's first bytes
    };
    const Case cases[] = {
        {false, "flag.png",
         "The deck is imported.\n\nFacts made: 7\nChapters made: 1\n"
         "Pictures converted to bitmaps: 0\nMultimedia files written: 2\n"
         "Not carried over:\n- 2 media files",
         "\x89PNG"},
        {true, "flag.bmp",
         "The deck is imported.\n\nFacts made: 7\nChapters made: 1\n"
         "Pictures converted to bitmaps: 1\nMultimedia files written: 2\n"
         "Converted:\n- flag.png to flag.bmp\nNot carried over:\n- 2 media files",
         "BM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture);
        std::filesystem::remove_all(dir.File("Capitals media"));
        theBook.m_mediaDir.clear();
        FromChapterList(2, {[&](Dialog& d) {
                            dialogs.ExpectFileDialog(false, kNpmPackage);
                            Press(d, D::kChoose);
                            if (c.oldFormats) {
                                Press(d, D::kOldFormats);
                            }
                            const std::vector<std::string> lines = Lines(d.List(D::kPreview));
                            ASSERT_EQ(lines.size(), 7u);
                            EXPECT_EQ(lines[2], std::string(c.picture) + "\twhich flag?\t");
                            EXPECT_EQ(lines[3], "hola\thola.wav\t");
                            EXPECT_EQ(Text(d, D::kProgress), "Read: 7 facts, 2 multimedia files.");
                            // What will be left out is named before the import.
                            EXPECT_EQ(Text(d, D::kChapters),
                                      "1 chapter, after \"" + theBook.m_chapters[2]->m_description +
                                          "\":\r\nLanguages - Spanish (7 facts)\r\nNot carried "
                                          "over:\r\n- 2 media files the deck names but does not "
                                          "hold: missing.wav, gato.mp3");
                            dialogs.ExpectMessageStartingWith(c.summary);
                            Press(d, D::kImport);
                        }},
                        false);
        EXPECT_EQ(theBook.m_mediaDir, "Capitals media/");
        const std::string stored = dir.File("Capitals media/") + c.picture;
        ASSERT_TRUE(std::filesystem::is_regular_file(stored));
        std::string head(4, '\0');
        std::ifstream(stored, std::ios::binary).read(head.data(), 4);
        EXPECT_TRUE(head.starts_with(c.magic));
        EXPECT_TRUE(std::filesystem::is_regular_file(dir.File("Capitals media/hola.wav")));
        // The chapter goes after the selected one, the third.
        const MPT_Chapter& made = *theBook.m_chapters[3];
        EXPECT_EQ(made.m_description, "Languages - Spanish");
        EXPECT_EQ(made.m_facts[2].m_question, c.picture);
    }
}

TEST_F(DeckImportDlgTest, ABadFileIsNamedAndTheBookStaysAsItWas) {
    const std::string bad = dir.File("broken.apkg");
    std::ofstream(bad) << "this is no zip file";
    const std::vector<std::string> before = Descriptions();
    FromChapterList(
        0, {[&](Dialog& d) {
            dialogs.ExpectFileDialog(false, bad)
                .ExpectMessage("I cannot import the file:\n\n" + bad +
                               "\n\nIt is not a zip file that can be read (Not a zip archive).");
            Press(d, D::kChoose);
            EXPECT_EQ(d.List(D::kPreview).GetCount(), 0);
            dialogs.ExpectMessage("You must first choose a deck file that can be imported!");
            Press(d, D::kImport);
            EXPECT_TRUE(dialogs.AllUsed());
        }});
    EXPECT_EQ(Descriptions(), before);
    EXPECT_FALSE(std::filesystem::exists(dir.File("Capitals media")));
}

// Stop while a long file is read: the bar follows the reader, the screen answers between its
// steps, with Stop the only way out of it meanwhile; what was read is dropped and the book stays as
// it was. A stop does not stick: the next read goes to the end.
TEST_F(DeckImportDlgTest, StopDuringALongReadLeavesTheBookAsItWas) {
    const std::string big = dir.File("big.csv");
    {
        std::ofstream out(big);
        for (int i = 0; i < 20000; ++i) {
            out << "q" << i << ",a" << i << "\n";
        }
    }
    const std::vector<std::string> before = Descriptions();
    const std::size_t factsBefore = theBook.m_chapters[0]->m_facts.size();
    // Runs each time the reader lets the screen handle input; presses Stop at the third time.
    std::vector<int> seen;
    std::function<void(Dialog&)> watch = [&](Dialog& d) {
        seen.push_back(d.GetProgress(D::kProgressBar));
        EXPECT_EQ(Text(d, D::kProgress), "Reading...");
        EXPECT_TRUE(Enabled(d, D::kStop));
        for (const int id : {int{D::kChoose}, int{D::kImport}, int{D::kExport}, int{IDOK}}) {
            EXPECT_FALSE(Enabled(d, id)) << id;
        }
        if (seen.size() < 3) {
            Then(watch);
        } else {
            Press(d, D::kStop);
        }
    };
    Then([&](Dialog& d) {
        dialogs.ExpectFileDialog(false, big);
        Then(watch);
        Press(d, D::kChoose);
        EXPECT_EQ(seen, (std::vector<int>{10, 20, 52}));
        EXPECT_EQ(Text(d, D::kProgress), "Stopped: nothing was read.");
        EXPECT_EQ(d.GetProgress(D::kProgressBar), 0);
        EXPECT_EQ(d.List(D::kPreview).GetCount(), 0);
        EXPECT_EQ(Text(d, D::kChapters), "");
        EXPECT_FALSE(Enabled(d, D::kStop));
        dialogs.ExpectMessage("You must first choose a deck file that can be imported!");
        Press(d, D::kImport);
        EXPECT_TRUE(dialogs.AllUsed());

        dialogs.ExpectFileDialog(false, big);
        Press(d, D::kChoose);
        EXPECT_EQ(Text(d, D::kProgress), "Read: 20000 facts, 0 multimedia files.");
        EXPECT_EQ(d.GetProgress(D::kProgressBar), 100);
        EXPECT_EQ(d.List(D::kPreview).GetCount(), static_cast<int>(D::kPreviewFacts));
        Press(d, IDOK);
    });
    D deckScreen(nullptr, std::size_t{0});
    Run(deckScreen);
    EXPECT_FALSE(deckScreen.Imported());
    EXPECT_EQ(Descriptions(), before);
    EXPECT_EQ(theBook.m_chapters[0]->m_facts.size(), factsBefore);
    EXPECT_EQ(theBook.m_mediaDir, "");
}

// Memory running out while a deck is read (a limit on the process, as a small machine or a
// container has) is said in the message, and the program goes on with the learner's unsaved
// chapter whole. The screen runs in a child process held to 96 MiB more than it has.
TEST_F(DeckImportDlgTest, ImportUnderAMemoryLimitNeitherDiesNorLosesTheUnsavedChapter) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory takes no limit on the address space";
#else
    const std::string big = dir.File("big.csv");
    {
        // 79 MiB in lines of one long question: within what one import may read, more than
        // the child may hold twice.
        std::ofstream out(big);
        const std::string question(1000, 'q');
        for (int i = 0; i < 80 * 1024; ++i) {
            out << question << "," << i << "\n";
        }
    }
    auto unsaved = std::make_unique<MPT_Chapter>();
    unsaved->m_description = "Typed today, not saved";
    unsaved->m_facts.resize(3);
    unsaved->m_facts[2].m_question = "the last fact typed";
    theBook.m_chapters.push_back(std::move(unsaved));
    const std::vector<std::string> before = Descriptions();

    const pid_t pid = fork();
    if (pid == 0) {
        std::ifstream status("/proc/self/status");
        std::string line;
        rlim_t size = 0;
        while (std::getline(status, line)) {
            if (line.rfind("VmSize:", 0) == 0) {
                size = std::stoull(line.substr(7)) * 1024;
            }
        }
        const rlim_t room = size + (rlim_t{96} << 20);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
        Then([&](Dialog& d) {
            dialogs.ExpectFileDialog(false, big)
                .ExpectMessage("I cannot import the file:\n\n" + big +
                               "\n\nThere is not enough memory: the program ran out of memory "
                               "reading it. Close other programs, or split the deck into smaller "
                               "ones.");
            Press(d, D::kChoose);
            EXPECT_EQ(d.List(D::kPreview).GetCount(), 0);
            Press(d, IDOK);
        });
        D deckScreen(nullptr, std::size_t{0});
        Run(deckScreen);
        const bool whole =
            dialogs.AllUsed() && !deckScreen.Imported() && Descriptions() == before &&
            theBook.m_chapters.back()->m_facts[2].m_question == "the last fact typed" &&
            !testing::Test::HasFailure();
        _exit(whole ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the program died under the memory limit";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the message, the screen or the book were not as expected";
    EXPECT_EQ(Descriptions(), before);
#endif
}

TEST_F(DeckImportDlgTest, ExportForOtherProgramsWritesTheSelectedChapter) {
    const std::string out = dir.File("europe.tsv");
    FromChapterList(
        0, {[&](Dialog& d) {
            dialogs.ExpectFileDialog(true, out).ExpectMessage("I wrote 3 facts to:\n\n" + out);
            Press(d, D::kExport);
            EXPECT_TRUE(dialogs.AllUsed());
        }});
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text,
              "France\tParis\t\tEurope\r\nSpain\tMadrid\tmadrid.bmp\tEurope\r\n"
              "Italy\tRome\t\tEurope\r\n");
}

}  // namespace
}  // namespace ovelle
