// The welcome screen and the procedures behind its buttons: start-up with and without a last
// file, new books with both save questions, opening existing and last files, and Done.

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/MainFrame.h"
#include "app/WelcomeDlg.h"
#include "decks/DeckImport.h"
#include "decks/UnsavedImport.h"
#include "memory/SpacedReview.h"
#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookFile.h"
#include "model/LoadStore.h"
#include "screens/AboutDlg.h"
#include "screens/BookInfoDlg.h"
#include "screens/OptionsDlg.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using test::FileExists;
using test::ReadAllBytes;
using test::WriteAllBytes;
using Bytes = std::vector<std::uint8_t>;

// A deck package from the source tree, read by the import cases; the macro supplies the tree's
// root.
const std::string kNpmPackage = std::string(OVELLE_SOURCE_DIR) + "/tests/decks/data/npm-basic.apkg";

// Short names for the welcome screen's control ids, used by ThenShows and the button presses.
constexpr int kOwner = CWelcomeDlg::kOwner;
constexpr int kName = CWelcomeDlg::kBookName;
constexpr int kLast = CWelcomeDlg::kOpenLastFile;

// ExpectMessage is given the whole text, unlike ExpectMessageStartingWith, so these must match the
// screens' texts character for character.
const char* const kNewFileQuestion =
    "Would you like to save the changes you made to this new file?";
const char* const kLastChanceQuestion =
    "You will not have another chance to save the changes you made to this new file.\n\nDo you "
    "wish to save the changes you made to the file?";
const char* const kFirstStep =
    "The first step in the creation of a new file is to set the options. You can change them "
    "now, or accept the default values and change them later.";
const char* const kMustSave = "You must save your Ovelle file with the '.sdz' file extention!";
const char* const kMustSelect = "You must select an Ovelle file with the '.sdz' file extention!";

// The message for a file that cannot be found. It is also expected with an empty name when Open
// Last is pressed on a book that never got a name.
std::string UnableToOpen(const std::string& name) {
    return "Unable to open the file:\n\n" + name +
           "\n\nPerhaps you moved it to a different directory or renamed it?";
}

// The three things the welcome screen shows for a book. The default cue is also the cue the screen
// shows when no book is loaded, as the dropped-book test checks.
struct Identity {
    std::string owner;
    std::string name;
    std::uint32_t cue = 0x00C0C0C0;
};

// Builds a one-chapter, one-fact book in memory and serializes it with WriteBook. The same bytes
// are written to disk and compared afterwards to prove a file was left untouched.
Bytes BookBytes(const Identity& id, const std::string& overview = "") {
    MPT_Book book;
    book.m_owner = id.owner;
    book.m_bookName = id.name;
    book.m_colorCue = id.cue;
    book.m_overview = overview;
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "First chapter";
    MPT_Fact fact;
    fact.m_question = "Question";
    fact.m_answer = "Answer";
    fact.m_cplLogged = 1;
    chapter->m_facts.push_back(std::move(fact));
    book.m_chapters.push_back(std::move(chapter));
    Bytes out;
    WriteBook(book, out);
    return out;
}

// The owner of the learning file at `path`, as read back.
std::string OwnerOnDisk(const std::string& path) {
    MPT_Book book;
    ReadError error;
    // EXPECT rather than ASSERT: a failed load still returns the book's empty owner, so the
    // caller's own comparison fails as well.
    EXPECT_EQ(LoadBookFile(path, book, error), LoadResult::Ok) << path << ": " << error.what;
    return book.m_owner;
}

// Every test starts with last.sdz on disk, but it is remembered only after SetLastFile. Without
// that call the screen starts with no last file.
class WelcomeDlgTest : public test::ScreenTest {
protected:
    WelcomeDlgTest() {
        last = dir.File("last.sdz");
        WriteAllBytes(last, BookBytes(lastId));
    }

    // Reads the remembered name from the profile; it reads as empty once a failed load has removed
    // the key.
    std::string LastFile() const { return profile->Get(kLastFileSection, kLastFileKey); }
    void SetLastFile(const std::string& name) {
        profile->Write(kLastFileSection, kLastFileKey, name);
    }

    // Checks what the welcome screen shows, as a step.
    void ThenShows(const std::string& owner, const std::string& name, bool lastEnabled) {
        // Captures by value because the step runs later, inside Run, after this call has returned.
        Then([=](Dialog& d) {
            ASSERT_NE(dynamic_cast<CWelcomeDlg*>(&d), nullptr);
            EXPECT_EQ(Text(d, kOwner), owner);
            EXPECT_EQ(Text(d, kName), name);
            EXPECT_EQ(Enabled(d, kLast), lastEnabled);
        });
    }
    // Besides the boxes, checks the cue and that the book in memory is named after the last file.
    // This tells a loaded last book apart from an empty one.
    void ThenShowsLastBook() {
        ThenShows(lastId.owner, lastId.name, true);
        Then([=, this](Dialog& d) {
            EXPECT_EQ(d.CueColor(), lastId.cue);
            EXPECT_EQ(theBook.m_fileName, last);
        });
    }
    // Presses a button of the screen on top, checking which screen that is.
    template <typename Screen>
    void ThenPressIn(int id) {
        // The type check fails the step when a different screen is on top, instead of pressing a
        // control of the wrong screen.
        Then([id](Dialog& d) {
            ASSERT_NE(dynamic_cast<Screen*>(&d), nullptr) << "pressing " << id;
            Press(d, id);
        });
    }
    void ThenDone() { ThenPressIn<CWelcomeDlg>(IDOK); }

    // The start file is what the command line named; an empty one means the remembered file is
    // used. The return value is the welcome screen's end code.
    int RunWelcome(const std::string& startFile = {}) {
        CWelcomeDlg welcome(nullptr, startFile);
        return Run(welcome);
    }

    // A cue different from Identity's default, so the cue check can tell this book from an empty
    // one.
    Identity lastId{"Ann Last", "Last Book", 0x0000FF00};
    std::string last;
};

// The four states of the screen, and a remembered file that is not a learning file.
TEST_F(WelcomeDlgTest, NoLastFileShowsEmptyBoxesAndDisablesOpenLast) {
    // No file is remembered, so Open Last starts disabled.
    ThenShows("", "", false);
    ThenDone();
    EXPECT_EQ(RunWelcome(), IDOK);
}

TEST_F(WelcomeDlgTest, LastFileLoadedShowsItsIdentityAndWritesCompanions) {
    SetLastFile(last);
    ThenShowsLastBook();
    // The focus starts on Open Last when there is a last file to open.
    Then([](Dialog& d) { EXPECT_EQ(d.focusWidget(), d.Control(kLast)); });
    ThenDone();
    RunWelcome();
    EXPECT_TRUE(FileExists(dir.File("last.bak")));
    // Loading writes a .bak copy and a .txt companion beside the book. The companion's bytes are
    // fixed exactly, including the CR LF line ending.
    EXPECT_EQ(ReadAllBytes(dir.File("last.txt")),
              Bytes({'C', 'P', 'L', ' ', 'C', 'h', 'a', 'p', 't', 'e',  'r', ' ',
                     'u', 's', 'i', 'n', 'g', ' ', 'F', 'o', 'n', 't',  'n', 'a',
                     'm', 'e', ':', ' ', 'A', 'r', 'i', 'a', 'l', '\r', '\n'}));
    // Loading alone never touches the remembered name.
    EXPECT_EQ(LastFile(), last);
}

// A remembered file that is missing at start-up is forgotten, yet Open Last stays enabled. Compare
// the missing file chosen through Open Existing, which disables it.
TEST_F(WelcomeDlgTest, MissingLastFileIsToldForgottenAndOpenLastStaysEnabled) {
    const std::string gone = dir.File("gone.sdz");
    SetLastFile(gone);
    dialogs.ExpectMessage(UnableToOpen(gone));
    ThenShows("", "", true);
    Then([this](Dialog&) { EXPECT_EQ(LastFile(), ""); });
    // The book never got a name, so Open Last File Used now tries an empty one.
    ThenPressIn<CWelcomeDlg>(kLast);
    ThenShows("", "", true);
    ThenDone();
    // Expectations are consumed in the order given, so this second message belongs to the Open
    // Last press, not to the start-up load.
    dialogs.ExpectMessage(UnableToOpen(""));
    RunWelcome();
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(WelcomeDlgTest, UnreadableLastFileShowsEmptyBoxesAndWritesNothing) {
    const std::string bad = dir.File("bad.sdz");
    // 100 bytes of 0xAB cannot be read as a book. Only the start of the message is fixed, because
    // the rest depends on the reader's error.
    WriteAllBytes(bad, Bytes(100, 0xAB));
    SetLastFile(bad);
    dialogs.ExpectMessageStartingWith("I cannot read the file:\n\n" + bad + "\n\n");
    ThenShows("", "", true);
    ThenDone();
    RunWelcome();
    // Unlike a missing file, an unreadable one stays remembered, and no companion is written for
    // it.
    EXPECT_EQ(LastFile(), bad);
    EXPECT_FALSE(FileExists(dir.File("bad.bak")));
    EXPECT_FALSE(FileExists(dir.File("bad.txt")));
}

TEST_F(WelcomeDlgTest, EscDoesNothingAndDoneEndsWithAnEmptyBook) {
    SetLastFile(last);
    Then([](Dialog& d) { PressKey(d, Qt::Key_Escape); });
    Then([](Dialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_NE(dynamic_cast<CWelcomeDlg*>(&d), nullptr);
    });
    ThenShowsLastBook();
    ThenDone();
    EXPECT_EQ(RunWelcome(), IDOK);
    // Done drops the book: no owner, no chapters, and the drawing-objects flag cleared.
    EXPECT_EQ(theBook.m_owner, "");
    EXPECT_TRUE(theBook.m_chapters.empty());
    EXPECT_FALSE(theBook.m_drawingObjectsMade);
    // Done saves nothing and asks nothing.
    EXPECT_EQ(ReadAllBytes(last), BookBytes(lastId));
}

TEST_F(WelcomeDlgTest, HelpAndAbout) {
    dialogs.ExpectMessage(
        "For the last learning file used, you will see the name of the File Owner, the File/Book "
        "Name and the color cue used by the learning file. This is to help prevent you from "
        "opening another person's learning file by mistake.\n\nOn every screen there is a Help "
        "button. Please read the Help for each screen!\n\nThere is also a file called "
        "'ovelle.rtf' (open with your word processor) which you should have received with the "
        "program. It explains everything and gives many tips and examples on how to use the "
        "program.\n\nWindows 95 and 98 users please note that this 16 bit version of the program "
        "will not let you nest too many directories when saving and loading files. File names "
        "should be 8 characters (no spaces) maximum (for instance, 'filename.sdz'). There is also "
        "a 32 bit version of Ovelle for Windows 95/98 which supports long file names. The "
        "learning files of both versions are identical and 100% compatible with each other.");
    // Help shows the message queued above; About opens its own screen, which OK closes, and the
    // welcome screen then shows no book as before.
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kHelp);
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kAbout);
    ThenPressIn<CAboutDlg>(IDOK);
    ThenShows("", "", false);
    ThenDone();
    RunWelcome();
}

// A new book: options, then information, then the save questions.
struct NewBookCase {
    const char* name;
    MsgAnswer first;
    std::optional<MsgAnswer> second;                  // asked only after No to the first
    std::vector<std::optional<std::string>> choices;  // save dialog answers; nullopt = Cancel
    bool saved;                                       // ends up as dir/new.sdz
};

class WelcomeNewBookTest : public WelcomeDlgTest,
                           public ::testing::WithParamInterface<NewBookCase> {};

// The order is: the first-step message, the options screen on an empty book, the information
// screen, the save question, and then the file dialog for each queued choice.
TEST_P(WelcomeNewBookTest, AsksAndSavesOrDrops) {
    const NewBookCase& c = GetParam();
    SetLastFile(last);
    const std::string saved = dir.File("new.sdz");
    dialogs.ExpectMessage(kFirstStep);
    dialogs.ExpectMessage(kNewFileQuestion, MsgButtons::YesNo, MsgIcon::Question, c.first);
    if (c.second) {
        dialogs.ExpectMessage(kLastChanceQuestion, MsgButtons::YesNo, MsgIcon::Exclamation,
                              *c.second);
    }
    for (const auto& choice : c.choices) {
        // A nullopt choice stands for Cancel in the save dialog.
        dialogs.ExpectFileDialog(true, choice ? std::optional(dir.File(*choice)) : std::nullopt);
        // A name without the learning-file extension draws kMustSave, and the file dialog is shown
        // again. "new.sdzz" is refused like "new.txt".
        if (choice && !HasLearningFileExtension(*choice, true)) {
            dialogs.ExpectMessage(kMustSave);
        }
    }

    ThenShowsLastBook();
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenNewFile);
    // The options screen comes first, on an empty book with no name.
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<COptionsDlg*>(&d), nullptr);
        EXPECT_EQ(theBook.m_owner, "");
        EXPECT_EQ(theBook.m_fileName, "");
        EXPECT_TRUE(theBook.m_chapters.empty());
        Press(d, IDOK);
    });
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        Type(d, CBookInfoDlg::kOwner, "Nina New");
        Type(d, CBookInfoDlg::kBookName, "New Book");
        Press(d, IDOK);
    });
    // A saved new book stays loaded under its new name with the focus on Open Last. A dropped one
    // makes the screen reload the last file.
    if (c.saved) {
        ThenShows("Nina New", "New Book", true);
        Then([&](Dialog& d) {
            EXPECT_EQ(theBook.m_fileName, saved);
            EXPECT_EQ(d.focusWidget(), d.Control(kLast));
        });
    } else {
        ThenShowsLastBook();
    }
    ThenDone();
    RunWelcome();

    EXPECT_TRUE(dialogs.AllUsed());
    if (c.saved) {
        EXPECT_EQ(OwnerOnDisk(saved), "Nina New");
        EXPECT_EQ(LastFile(), saved);
        // The save dialog's request: a pipe-separated filter, a wildcard initial name and the
        // extension added by default.
        const FileDialogRequest& request = dialogs.LastFileRequest();
        EXPECT_TRUE(request.save);
        EXPECT_EQ(request.filter, "Ovelle (*.sdz)|*.sdz||");
        EXPECT_EQ(request.initialName, "*.sdz");
        EXPECT_EQ(request.defaultExt, "sdz");
    } else {
        EXPECT_FALSE(FileExists(saved));
        EXPECT_EQ(LastFile(), last);
    }
    // The last file was never written over.
    EXPECT_EQ(OwnerOnDisk(last), lastId.owner);
}

// Either No/Yes path reaches the file dialog. A Cancel in the file dialog ends the new book
// unsaved, even after a wrong name.
INSTANTIATE_TEST_SUITE_P(
    Paths, WelcomeNewBookTest,
    ::testing::Values(
        NewBookCase{"YesSaves", MsgAnswer::Yes, std::nullopt, {"new.sdz"}, true},
        NewBookCase{"NoThenYesSaves", MsgAnswer::No, MsgAnswer::Yes, {"new.sdz"}, true},
        NewBookCase{"NoNoReloadsLastFile", MsgAnswer::No, MsgAnswer::No, {}, false},
        NewBookCase{"WrongExtensionAsksAgain",
                    MsgAnswer::Yes,
                    std::nullopt,
                    {"new.txt", "new.sdzz", "new.sdz"},
                    true},
        NewBookCase{"CancelDropsTheBook", MsgAnswer::Yes, std::nullopt, {std::nullopt}, false},
        NewBookCase{"WrongExtensionThenCancel",
                    MsgAnswer::No,
                    MsgAnswer::Yes,
                    {"new.doc", std::nullopt},
                    false}),
    [](const ::testing::TestParamInfo<NewBookCase>& p) { return p.param.name; });

// Dropping a new book reloads the last file; when that has gone meanwhile, the boxes must
// not go on naming the dropped book.
TEST_F(WelcomeDlgTest, DroppedNewBookWithTheLastFileGoneShowsEmptyBoxes) {
    // The last file is removed while the information screen is open. Dropping the new book then
    // tries to reload it and fails.
    SetLastFile(last);
    dialogs.ExpectMessage(kFirstStep);
    dialogs.ExpectMessage(kNewFileQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No);
    dialogs.ExpectMessage(kLastChanceQuestion, MsgButtons::YesNo, MsgIcon::Exclamation,
                          MsgAnswer::No);
    dialogs.ExpectMessage(UnableToOpen(last));
    ThenShowsLastBook();
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenNewFile);
    ThenPressIn<COptionsDlg>(IDOK);
    Then([this](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        Type(d, CBookInfoDlg::kOwner, "Nina New");
        Type(d, CBookInfoDlg::kBookName, "New Book");
        // Removed before OK, so the reload that follows the two No answers finds nothing.
        std::filesystem::remove(last);
        Press(d, IDOK);
    });
    ThenShows("", "", true);
    Then([](Dialog& d) {
        // After the failed reload the cue is back to the empty screen's default, and the
        // remembered name is cleared at the end.
        EXPECT_EQ(d.CueColor(), 0x00C0C0C0u);
        EXPECT_EQ(theBook.m_owner, "");
    });
    ThenDone();
    RunWelcome();
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_EQ(LastFile(), "");
}

// NEW.SDZ draws no kMustSave, and the file exists afterwards. The information screen was left
// blank, so both boxes are empty.
TEST_F(WelcomeDlgTest, UpperCaseSdzIsAcceptedWhenSavingANewBook) {
    const std::string saved = dir.File("NEW.SDZ");
    dialogs.ExpectMessage(kFirstStep);
    dialogs.ExpectMessage(kNewFileQuestion, MsgAnswer::Yes);
    dialogs.ExpectFileDialog(true, saved);
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenNewFile);
    ThenPressIn<COptionsDlg>(IDOK);
    ThenPressIn<CBookInfoDlg>(IDOK);
    ThenShows("", "", true);
    ThenDone();
    RunWelcome();
    EXPECT_TRUE(FileExists(saved));
    EXPECT_EQ(LastFile(), saved);
}

// No save question is asked for an opened file: leaving the information screen writes it at once.
// Its companions take the base name with new extensions, so OTHER.SDZ gets OTHER.bak and
// OTHER.txt.
TEST_F(WelcomeDlgTest, OpenExistingAcceptsSdzInAnyCaseAndSavesOnReturn) {
    SetLastFile(last);
    const std::string other = dir.File("OTHER.SDZ");
    const Identity otherId{"Otto Other", "Other Book", 0x00FF0000};
    WriteAllBytes(other, BookBytes(otherId));
    dialogs.ExpectFileDialog(false, other);

    ThenShowsLastBook();
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenExistingFile);
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        EXPECT_EQ(Text(d, CBookInfoDlg::kOwner), "Otto Other");
        Type(d, CBookInfoDlg::kAuthors, "Ada Author");
        Press(d, IDOK);
    });
    ThenShows("Otto Other", "Other Book", true);
    Then([&](Dialog& d) {
        EXPECT_EQ(d.CueColor(), otherId.cue);
        EXPECT_EQ(theBook.m_fileName, other);
    });
    ThenDone();
    RunWelcome();

    const FileDialogRequest& request = dialogs.LastFileRequest();
    EXPECT_FALSE(request.save);
    EXPECT_EQ(request.filter, "Ovelle (*.sdz)|*.sdz||");
    EXPECT_EQ(request.initialName, "*.sdz");
    EXPECT_EQ(request.defaultExt, "sdz");
    // Leaving the information screen saved the named book at once, and remembered it.
    MPT_Book onDisk;
    ReadError error;
    ASSERT_EQ(LoadBookFile(other, onDisk, error), LoadResult::Ok);
    EXPECT_EQ(onDisk.m_authors, "Ada Author");
    EXPECT_EQ(LastFile(), other);
    EXPECT_TRUE(FileExists(dir.File("OTHER.bak")));
    EXPECT_TRUE(FileExists(dir.File("OTHER.txt")));
}

// A chosen file with another extension is refused before loading. The screen then shows the empty
// book, not the last one reloaded, while the remembered name stays.
TEST_F(WelcomeDlgTest, OpenExistingRefusesOtherExtensions) {
    SetLastFile(last);
    const std::string text = dir.File("BOOK.TXT");
    WriteAllBytes(text, BookBytes({"Tex Owner", "Text Book"}));
    dialogs.ExpectFileDialog(false, text);
    dialogs.ExpectMessage(kMustSelect);
    ThenShowsLastBook();
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenExistingFile);
    // Nothing is loaded: the empty book is shown.
    ThenShows("", "", true);
    Then([](Dialog&) { EXPECT_TRUE(theBook.m_chapters.empty()); });
    ThenDone();
    RunWelcome();
    EXPECT_EQ(LastFile(), last);
    EXPECT_FALSE(FileExists(dir.File("BOOK.bak")));
}

// Cancelling the open dialog leaves the last book loaded and shown.
TEST_F(WelcomeDlgTest, OpenExistingCancelledShowsTheLastFileAgain) {
    SetLastFile(last);
    dialogs.ExpectFileDialog(false, std::nullopt);
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenExistingFile);
    ThenShowsLastBook();
    ThenDone();
    RunWelcome();
}

// A chosen file that cannot be found removes the remembered key, so Open Last is disabled
// afterwards.
TEST_F(WelcomeDlgTest, OpenExistingMissingFileForgetsTheLastFile) {
    SetLastFile(last);
    const std::string gone = dir.File("gone.sdz");
    dialogs.ExpectFileDialog(false, gone);
    dialogs.ExpectMessage(UnableToOpen(gone));
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenExistingFile);
    // The failed load removed the key, so there is no last file to show any more.
    ThenShows("", "", false);
    ThenDone();
    RunWelcome();
    EXPECT_EQ(LastFile(), "");
}

// Open Last reaches the information screen directly, and its changes are written to the same file
// without a question.
TEST_F(WelcomeDlgTest, OpenLastFileEditsAndSavesWithoutAsking) {
    SetLastFile(last);
    ThenPressIn<CWelcomeDlg>(kLast);
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        EXPECT_EQ(Text(d, CBookInfoDlg::kBookName), "Last Book");
        Type(d, CBookInfoDlg::kOwner, "Ann Changed");
        Press(d, IDOK);
    });
    ThenShows("Ann Changed", "Last Book", true);
    ThenDone();
    RunWelcome();
    EXPECT_EQ(OwnerOnDisk(last), "Ann Changed");
    EXPECT_EQ(LastFile(), last);
}

// Closing windows as on any desktop. The main window's close (its button, Alt+F4, a task bar)
// and the welcome screen's own close act as "Done - Exit Program" while the welcome screen is
// the only screen; with a screen above it they bring that screen to the front and close
// nothing; a screen the window manager closes acts as its Esc. Nothing is lost on any path.
TEST_F(WelcomeDlgTest, ClosingWindowsActsAsOnAnyDesktop) {
    enum class Closed { MainWindow, Welcome };
    // Each pass writes the file and the remembered name again, because the first pass saves a
    // changed owner.
    for (const Closed closed : {Closed::MainWindow, Closed::Welcome}) {
        SCOPED_TRACE(closed == Closed::MainWindow ? "main window" : "welcome screen");
        SetLastFile(last);
        WriteAllBytes(last, BookBytes(lastId));
        CMainFrame frame;
        frame.show();
        // A screen whose Esc closes it (About): the main window's close brings it to the
        // front; its own close acts as its Esc.
        ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kAbout);
        // Closing the main window while About is on top closes nothing and leaves About as the
        // active modal screen.
        Then([&frame](Dialog&) { frame.close(); });
        Then([](Dialog& d) {
            ASSERT_NE(dynamic_cast<CAboutDlg*>(&d), nullptr) << "nothing closed";
            EXPECT_EQ(QApplication::activeModalWidget(), &d);
            // A window-manager close on About acts as its Esc and returns to the welcome screen.
            d.close();
        });
        // A screen whose Esc does nothing (the information screen) stays, with what was typed.
        ThenPressIn<CWelcomeDlg>(kLast);
        Then([&frame](Dialog& d) {
            ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
            Type(d, CBookInfoDlg::kOwner, "Ann Changed");
            // Closes the main window with the information screen on top and something typed in it.
            frame.close();
        });
        Then([](Dialog& d) {
            ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr) << "nothing closed";
            EXPECT_EQ(QApplication::activeModalWidget(), &d);
            // Closing the information screen itself acts as its Esc, which does nothing there, so
            // the typed owner survives.
            d.close();
        });
        Then([](Dialog& d) {
            ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr) << "its Esc does nothing";
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(Text(d, CBookInfoDlg::kOwner), "Ann Changed");
            Press(d, IDOK);
        });
        ThenShows("Ann Changed", "Last Book", true);
        Then([this](Dialog&) {
            EXPECT_EQ(OwnerOnDisk(last), "Ann Changed") << "saved on the way back";
            // The drawing-objects flag is set while the book is open and cleared again by Done.
            EXPECT_TRUE(theBook.m_drawingObjectsMade);
        });
        // The final close, of either kind, ends the welcome screen as Done does, with IDOK.
        Then([&frame, closed](Dialog& d) {
            if (closed == Closed::MainWindow) {
                frame.close();
            } else {
                d.close();
            }
        });
        CWelcomeDlg welcome(&frame);
        EXPECT_EQ(Run(welcome), IDOK) << "ended as Done ends it";
        EXPECT_FALSE(welcome.isVisible());
        EXPECT_TRUE(frame.isVisible()) << "the program ends when InitInstance returns";
        // Done's own work: the book dropped, nothing saved or asked.
        EXPECT_TRUE(theBook.m_chapters.empty());
        EXPECT_FALSE(theBook.m_drawingObjectsMade);
        EXPECT_EQ(OwnerOnDisk(last), "Ann Changed");
        EXPECT_EQ(LastFile(), last);
        EXPECT_TRUE(dialogs.AllUsed());
    }
}

// The main window names the open book from the moment it is loaded, the start-up load
// included, and the book opened next once that one is loaded.
TEST_F(WelcomeDlgTest, TheMainWindowsTitleNamesTheOpenBook) {
    // A title is the file's name part, a dash, then the program's name; with no file it is just
    // the program's name. A name byte that is not valid UTF-8 comes out as a two-byte UTF-8
    // sequence, while a valid UTF-8 name passes through unchanged.
    const struct {
        const char* file;
        const char* title;
    } titles[] = {{"", "Ovelle"},
                  {"/home/ann/Spanish words.sdz", "Spanish words.sdz - Ovelle"},
                  {"/b/Espa\xF1ol.sdz", "Espa\xC3\xB1ol.sdz - Ovelle"},
                  {"/b/\xC3\xA9t\xC3\xA9.sdz", "\xC3\xA9t\xC3\xA9.sdz - Ovelle"}};
    for (const auto& t : titles) {
        EXPECT_EQ(MainWindowTitle(t.file).toStdString(), t.title) << t.file;
    }

    SetLastFile(last);
    const std::string other = dir.File("other.sdz");
    WriteAllBytes(other, BookBytes({"Otto Other", "Other Book"}));
    dialogs.ExpectFileDialog(false, other);
    CMainFrame frame;
    // Before the welcome screen runs, the title has no file. By the first step, the start-up load
    // of the remembered file has set it.
    EXPECT_EQ(frame.windowTitle(), "Ovelle");
    frame.show();
    Then([&frame](Dialog&) { EXPECT_EQ(frame.windowTitle(), "last.sdz - Ovelle"); });
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenExistingFile);
    Then([&frame](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        // The title follows the chosen file as soon as it is loaded, while its information screen
        // is still open.
        EXPECT_EQ(frame.windowTitle(), "other.sdz - Ovelle");
        Press(d, IDOK);
    });
    ThenDone();
    CWelcomeDlg welcome(&frame);
    Run(welcome);
}

// The last file vanished after the welcome screen loaded it: Open Last File Used tells so,
// forgets it, and opens nothing.
TEST_F(WelcomeDlgTest, OpenLastFileThatHasGoneOpensNothing) {
    SetLastFile(last);
    dialogs.ExpectMessage(UnableToOpen(last));
    ThenShowsLastBook();
    Then([this](Dialog& d) {
        // Removed after the start-up load, so only the Open Last press finds it missing.
        std::filesystem::remove(last);
        Press(d, kLast);
    });
    Then([this](Dialog& d) {
        ASSERT_NE(dynamic_cast<CWelcomeDlg*>(&d), nullptr);
        EXPECT_EQ(LastFile(), "");
        EXPECT_TRUE(theBook.m_chapters.empty());
        // The book in memory is emptied, yet it keeps the vanished file's name.
        EXPECT_EQ(theBook.m_fileName, last);
    });
    ThenDone();
    RunWelcome();
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_FALSE(FileExists(last));
}

// Saves that fail when the information screen returns: the book stays in memory, the file on
// disk stays whole, and the user can put the book elsewhere. Ovelle.ini names only a file
// that was written.
struct FailedSaveCase {
    const char* name;
    // Installs the failure just before the information screen's OK, so the earlier load is
    // unaffected. message gives the first text the user sees for that failure.
    std::function<void(test::InjectedFileFaults&, const std::string& file)> fail;
    std::function<std::string(const std::string& file)> message;
};

std::string CouldNotSave(const std::string& file, const std::string& why) {
    return "I could not save the file:\n\n" + file + "\n\n(" + why +
           ")\n\nThe previous version of the file is unchanged.";
}
// Uses the platform's strerror text, so the expected wording follows the system the test runs on.
std::string CouldNotSave(const std::string& file, int err) {
    return CouldNotSave(file, std::string(std::strerror(err)));
}

std::string SaveElsewhereQuestion(const std::string& file) {
    return "I could not save your changes to the file:\n\n" + file +
           "\n\nWould you like to save the book under another name or in another directory?";
}

// Differs from the new-book question only in saying "this file" rather than "this new file".
const char* const kLastChanceNamed =
    "You will not have another chance to save the changes you made to this file.\n\nDo you "
    "wish to save the changes you made to the file?";

class WelcomeFailedSaveTest : public WelcomeDlgTest,
                              public ::testing::WithParamInterface<FailedSaveCase> {};

TEST_P(WelcomeFailedSaveTest, KeepsTheBookAndTheFileAndSavesElsewhere) {
    const FailedSaveCase& c = GetParam();
    // The book sits in its own subfolder so that one case can delete the whole folder.
    const std::string sub = dir.File("books");
    std::filesystem::create_directory(sub);
    const std::string file = sub + "/book.sdz";
    WriteAllBytes(file, BookBytes({"Bea Before", "Book"}));
    const Bytes before = ReadAllBytes(file);
    SetLastFile(file);
    const std::string elsewhere = dir.File("elsewhere.sdz");
    {
        // The book's spaced review, which goes with it to the new name.
        const MPT_Book book;
        memory::OpenReport report;
        // Gives the book's review a setting that can be found again under the new name after the
        // save elsewhere.
        memory::SpacedReview::Open(file, book, report)->SetNewPerDay(7);
    }

    dialogs.ExpectMessage(c.message(file));
    dialogs.ExpectMessage(SaveElsewhereQuestion(file), MsgButtons::YesNo, MsgIcon::Question,
                          MsgAnswer::Yes);
    dialogs.ExpectFileDialog(true, elsewhere);
    ThenPressIn<CWelcomeDlg>(kLast);
    Then([&](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        Type(d, CBookInfoDlg::kOwner, "Ann After");
        c.fail(fileFaults, file);
        Press(d, IDOK);
    });
    ThenShows("Ann After", "Book", true);
    Then([&](Dialog&) { EXPECT_EQ(theBook.m_fileName, elsewhere); });
    ThenDone();
    RunWelcome();

    EXPECT_TRUE(dialogs.AllUsed());
    // When the folder survives, the old file is byte for byte as before, and the folder holds
    // exactly its four entries with nothing left behind. The review's setting has followed the
    // book to the new name.
    if (std::filesystem::exists(sub)) {
        EXPECT_EQ(ReadAllBytes(file), before);
        EXPECT_EQ(test::DirectoryEntries(sub),
                  (std::vector<std::string>{"book.bak", "book.review", "book.sdz", "book.txt"}));
        const MPT_Book book;
        memory::OpenReport report;
        EXPECT_EQ(memory::SpacedReview::Open(elsewhere, book, report)->NewPerDay(), 7);
    } else {
        // With the folder gone there is no review to carry over, so none appears beside the new
        // name.
        EXPECT_FALSE(FileExists(dir.File("elsewhere.review")));
    }
    EXPECT_EQ(OwnerOnDisk(elsewhere), "Ann After");
    EXPECT_EQ(LastFile(), elsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, WelcomeFailedSaveTest,
    ::testing::Values(
        FailedSaveCase{"DiskFull",
                       [](test::InjectedFileFaults& f, const std::string& file) {
                           // Writing runs out of space.
                           f.Add(FileStep::Write, ENOSPC, file);
                       },
                       [](const std::string& file) { return CouldNotSave(file, ENOSPC); }},
        FailedSaveCase{
            "FolderAndFileRefused",
            [](test::InjectedFileFaults& f, const std::string& file) {
                // Both the temporary file and writing in place are refused, which the message
                // reports as a read-only folder. Refusing only the temporary file leads to a
                // silent in-place save instead.
                f.Add(FileStep::CreateTemporary, EACCES, file);
                f.Add(FileStep::OpenInPlace, EACCES, file);
            },
            [](const std::string& file) { return CouldNotSave(file, "the folder is read-only"); }},
        FailedSaveCase{"RenameFails",
                       [](test::InjectedFileFaults& f, const std::string& file) {
                           // Everything is written, but replacing the old file fails.
                           f.Add(FileStep::Rename, EIO, file);
                       },
                       [](const std::string& file) { return CouldNotSave(file, EIO); }},
        FailedSaveCase{"FolderDeleted",
                       [](test::InjectedFileFaults&, const std::string& file) {
                           // Without the folder the save is reported as a file that cannot be
                           // opened, not as a failed save.
                           std::filesystem::remove_all(std::filesystem::path(file).parent_path());
                       },
                       [](const std::string& file) { return UnableToOpen(file); }}),
    [](const ::testing::TestParamInfo<FailedSaveCase>& p) { return p.param.name; });

// A real write limit (as a full disk): declining is possible, but only by saying No twice;
// a save elsewhere that fails again, or a cancelled file dialog, asks again.
TEST_F(WelcomeDlgTest, FailedSaveIsDroppedOnlyAfterTwoNoAnswers) {
    // Order of the exchange: the save fails; No to saving elsewhere; Yes at the last chance; that
    // save fails too; the file dialog is then cancelled. Both questions come again, and only the
    // second No drops the book.
    SetLastFile(last);
    const Bytes before = ReadAllBytes(last);
    const std::string elsewhere = dir.File("elsewhere.sdz");
    std::optional<test::FileSizeLimit> limit;
    dialogs.ExpectMessageStartingWith("I could not save the file:\n\n" + last + "\n\n");
    dialogs.ExpectMessage(SaveElsewhereQuestion(last), MsgButtons::YesNo, MsgIcon::Question,
                          MsgAnswer::No);
    dialogs.ExpectMessage(kLastChanceNamed, MsgButtons::YesNo, MsgIcon::Exclamation,
                          MsgAnswer::Yes);
    dialogs.ExpectFileDialog(true, elsewhere);
    dialogs.ExpectMessageStartingWith("I could not save the file:\n\n" + elsewhere + "\n\n");
    dialogs.ExpectFileDialog(true, std::nullopt);
    dialogs.ExpectMessage(SaveElsewhereQuestion(last), MsgButtons::YesNo, MsgIcon::Question,
                          MsgAnswer::No);
    dialogs.ExpectMessage(kLastChanceNamed, MsgButtons::YesNo, MsgIcon::Exclamation, MsgAnswer::No);
    ThenPressIn<CWelcomeDlg>(kLast);
    Then([&](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        // 100000 characters make the book far larger than the 16384-byte limit set next, so every
        // save under that limit fails.
        Type(d, CBookInfoDlg::kOverview, std::string(100000, 'o'));
        limit.emplace(16384);
        // Stops the test if the limit cannot be set, since the test would otherwise prove nothing.
        ASSERT_TRUE(limit->Active());
        Press(d, IDOK);
    });
    // The limit is lifted as soon as the information screen has returned, so nothing after the
    // save exchange runs under it.
    Then([&](Dialog&) { limit.reset(); });
    // Dropped by the user's own choice: the last file, as it was on the disk, is shown again.
    ThenShowsLastBook();
    ThenDone();
    RunWelcome();
    EXPECT_TRUE(dialogs.AllUsed());
    EXPECT_EQ(ReadAllBytes(last), before);
    EXPECT_EQ(LastFile(), last);
    // The failed save elsewhere left no file behind.
    EXPECT_FALSE(FileExists(elsewhere));
}

// A deck imported into the book (as the deck screen does it) whose book is then not kept: the
// media the import wrote go with it, so the folder is as before and a later import is not
// refused for them; a book that is saved keeps them.
struct ImportNotKeptCase {
    const char* name;
    // newBook picks the path: a new book dropped or saved, or the last file whose save fails and
    // is given up.
    bool newBook;                    // else the last file, whose save fails
    std::vector<MsgAnswer> answers;  // to the save questions, in order
    bool saved;
};

class WelcomeImportNotKeptTest : public WelcomeDlgTest,
                                 public ::testing::WithParamInterface<ImportNotKeptCase> {};

TEST_P(WelcomeImportNotKeptTest, TakesItsMediaAwayUnlessSaved) {
    const ImportNotKeptCase& c = GetParam();
    SetLastFile(last);
    // The trailing slash makes the folder a prefix for file names; it is cut off again before the
    // folder is listed.
    const std::string media = c.newBook ? dir.File("new media/") : dir.File("last media/");
    const std::string saved = dir.File("new.sdz");
    if (c.newBook) {
        dialogs.ExpectMessage(kFirstStep);
        dialogs.ExpectMessage(kNewFileQuestion, MsgButtons::YesNo, MsgIcon::Question,
                              c.answers.at(0));
        if (c.answers.size() > 1) {
            dialogs.ExpectMessage(kLastChanceQuestion, MsgButtons::YesNo, MsgIcon::Exclamation,
                                  c.answers.at(1));
        }
        if (c.saved) {
            dialogs.ExpectFileDialog(true, saved);
        }
        ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenNewFile);
        ThenPressIn<COptionsDlg>(IDOK);
    } else {
        dialogs.ExpectMessage(CouldNotSave(last, ENOSPC));
        dialogs.ExpectMessage(SaveElsewhereQuestion(last), MsgButtons::YesNo, MsgIcon::Question,
                              c.answers.at(0));
        dialogs.ExpectMessage(kLastChanceNamed, MsgButtons::YesNo, MsgIcon::Exclamation,
                              c.answers.at(1));
        ThenPressIn<CWelcomeDlg>(kLast);
    }
    Then([&](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        if (c.newBook) {
            theBook.m_mediaDir = media;  // a new book's media can only go to a folder it names
        }
        // Reads the package into a staging place that depends on the book; ApplyDeck then writes
        // its media into the book's media folder, where the flag picture must now exist.
        DeckRead read = ReadDeckFile(kNpmPackage, {}, {}, {}, DeckStagingParent(theBook));
        ASSERT_TRUE(read.Ok()) << read.error;
        const DeckApplied applied = ApplyDeck(theBook, read.deck, std::nullopt);
        ASSERT_TRUE(applied.Ok()) << applied.error;
        ASSERT_TRUE(std::filesystem::exists(media + "flag.png"));
        if (!c.newBook) {
            // Only the last-file path gets a fault, so that its save fails while the new-book
            // paths save normally.
            fileFaults.Add(FileStep::Write, ENOSPC, last);
        }
        Press(d, IDOK);
    });
    ThenDone();
    RunWelcome();

    EXPECT_TRUE(dialogs.AllUsed());
    if (c.saved) {
        // A saved book keeps both media files the import wrote. An unsaved one takes away the
        // folder the import made.
        EXPECT_EQ(test::DirectoryEntries(media.substr(0, media.size() - 1)),
                  (std::vector<std::string>{"flag.png", "hola.wav"}));
    } else {
        EXPECT_FALSE(std::filesystem::exists(media)) << "the folder the import made is gone";
    }
    EXPECT_EQ(FileExists(saved), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WelcomeImportNotKeptTest,
    ::testing::Values(
        ImportNotKeptCase{"NewBookDeclined", true, {MsgAnswer::No, MsgAnswer::No}, false},
        ImportNotKeptCase{"NewBookSaved", true, {MsgAnswer::Yes}, true},
        ImportNotKeptCase{"FailedSaveGivenUp", false, {MsgAnswer::No, MsgAnswer::No}, false}),
    [](const ::testing::TestParamInfo<ImportNotKeptCase>& p) { return p.param.name; });

// A folder that refuses new files while the book itself may be written: the book is written
// in place, with no message at all.
TEST_F(WelcomeDlgTest, FolderRefusingATemporaryFileIsSavedInPlaceSilently) {
    SetLastFile(last);
    ThenPressIn<CWelcomeDlg>(kLast);
    Then([&](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        Type(d, CBookInfoDlg::kOwner, "Ann In Place");
        fileFaults.Add(FileStep::CreateTemporary, EACCES, last);
        Press(d, IDOK);
    });
    ThenShows("Ann In Place", "Last Book", true);
    ThenDone();
    RunWelcome();
    EXPECT_EQ(OwnerOnDisk(last), "Ann In Place");
    EXPECT_EQ(LastFile(), last);
    // Any dot-prefixed entry counts as a left-over temporary file.
    for (const std::string& name : test::DirectoryEntries(dir.Path())) {
        EXPECT_NE(name[0], '.') << "left behind: " << name;
    }
}

// A new book whose first save fails is asked about again, and keeps no name until it is saved.
TEST_F(WelcomeDlgTest, NewBookWhoseSaveFailsGetsTheDialogAgain) {
    SetLastFile(last);
    const std::string full = dir.File("full.sdz");
    const std::string fine = dir.File("fine.sdz");
    // Only full.sdz fails to write, so the second name chosen succeeds.
    fileFaults.Add(FileStep::Write, ENOSPC, full);
    dialogs.ExpectMessage(kFirstStep);
    dialogs.ExpectMessage(kNewFileQuestion, MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
    dialogs.ExpectFileDialog(true, full);
    // After the failure the file dialog comes back at once, without the save question again.
    dialogs.ExpectMessage(CouldNotSave(full, ENOSPC));
    dialogs.ExpectFileDialog(true, fine);
    ThenPressIn<CWelcomeDlg>(CWelcomeDlg::kOpenNewFile);
    ThenPressIn<COptionsDlg>(IDOK);
    Then([](Dialog& d) {
        ASSERT_NE(dynamic_cast<CBookInfoDlg*>(&d), nullptr);
        Type(d, CBookInfoDlg::kOwner, "Nina New");
        Press(d, IDOK);
    });
    // Only the owner was typed, so the book-name box is empty.
    ThenShows("Nina New", "", true);
    ThenDone();
    RunWelcome();
    EXPECT_TRUE(dialogs.AllUsed());
    // The failed first save leaves no file under that name, and only the working name is
    // remembered.
    EXPECT_FALSE(FileExists(full));
    EXPECT_EQ(OwnerOnDisk(fine), "Nina New");
    EXPECT_EQ(LastFile(), fine);
}

// The file named on the command line opens even when Ovelle.ini cannot remember it: a full
// disk, or a name that cannot be stored whole. The user is told once; the name remembered
// before stays as it was instead of being cut.
TEST_F(WelcomeDlgTest, CommandLineFileOpensWhenItCannotBeRemembered) {
    // Two reasons the profile cannot store the name: a file-size limit of 8 bytes, reported with
    // EFBIG's text, and a name containing a line break.
    struct Case {
        const char* name;
        std::string file;
        bool fullDisk;
        std::string why;
    };
    const Case cases[] = {
        {"full disk", dir.File("named.sdz"), true, std::strerror(EFBIG)},
        {"line break", dir.File("line\nbreak.sdz"), false, "the value holds a line break"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetLastFile(last);
        WriteAllBytes(c.file, BookBytes({"Nora Named", "Named Book"}));
        dialogs.ExpectMessage("I could not save my settings in the file:\n\n" + profile->Path() +
                              "\n\n(" + c.why +
                              ")\n\nThe learning file named on the command line is opened all "
                              "the same, but I cannot remember it as the last file used.");
        {
            std::optional<test::FileSizeLimit> limit;
            if (c.fullDisk) {
                limit.emplace(8);
                ASSERT_TRUE(limit->Active());
            }
            // Reports failure and shows the message once; the remembered name stays last.sdz
            // instead of being cut.
            EXPECT_FALSE(RememberCommandLineFile(c.file));
        }
        EXPECT_TRUE(dialogs.AllUsed());
        ThenShows("Nora Named", "Named Book", true);
        Then([&](Dialog&) { EXPECT_EQ(theBook.m_fileName, c.file); });
        ThenDone();
        // The named file opens all the same. Its .bak is named by swapping the last three
        // characters, so named.sdz gives named.bak.
        RunWelcome(c.file);
        EXPECT_EQ(LastFile(), last);
        EXPECT_TRUE(FileExists(c.file.substr(0, c.file.size() - 3) + "bak"));
    }
}

// When the profile can be written, the command-line file replaces the remembered name before the
// welcome screen opens it.
TEST_F(WelcomeDlgTest, CommandLineFileIsRememberedAndOpened) {
    SetLastFile(last);
    const std::string named = dir.File("named.sdz");
    WriteAllBytes(named, BookBytes({"Nora Named", "Named Book"}));
    EXPECT_TRUE(RememberCommandLineFile(named));
    EXPECT_EQ(LastFile(), named);
    ThenShows("Nora Named", "Named Book", true);
    ThenDone();
    RunWelcome(named);
}

}  // namespace
}  // namespace ovelle
