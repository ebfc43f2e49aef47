// The book options screen: what it shows, how Done reads the boxes, and each of its buttons.

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

#include "model/Book.h"
#include "platform/Services.h"
#include "screens/OptionsDlg.h"
#include "screens/ParseLeadingInt.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = COptionsDlg;

// The cases pin down the rules. Leading whitespace (including \v and \f) is skipped, then one
// optional sign is read, and reading stops at the first non-digit. There is no hex and no
// fraction, and overflow clamps: twenty nines give INT_MAX and minus twenty nines give INT_MIN.
TEST(ParseLeadingIntTest, ReadsLikeTheCLibrary) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    const Case cases[] = {
        {"12", 12},
        {"abc", 0},
        {" -5x", -5},
        {"", 0},
        {"+7", 7},
        {"\t\r\n\v\f 42 ", 42},
        {"- 5", 0},
        {"--5", 0},
        {"3.9", 3},
        {"0x10", 0},
        {"007", 7},
        {"62 minutes", 62},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"99999999999999999999", INT_MAX},
        {"-99999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseLeadingInt(c.text), c.value) << '"' << c.text << '"';
    }
}

class OptionsDlgTest : public test::ScreenTest {
protected:
    // Runs the screen; `steps` run inside it and must end it.
    int RunOptions() {
        // A new screen with no parent on each call. The steps queued with Then run inside it and
        // must close it.
        D screen(nullptr);
        return Run(screen);
    }
};

TEST_F(OptionsDlgTest, ShowsTheBooksSettings) {
    // Values that differ from the book's starting ones, so each box is seen to show its own field.
    theBook.m_qMsPerChar = 80;
    theBook.m_qMinMs = 2100;
    theBook.m_aMsPerChar = 90;
    theBook.m_aMinMs = 2200;
    theBook.m_editTime = 3725;
    theBook.m_learnTime = 179;
    theBook.m_indentSpaces = 3;
    theBook.m_fontFace = "DejaVu Serif";
    theBook.m_mediaDir = "/home/ann/media/";
    theBook.m_logging = 1;
    theBook.m_colorCue = 0x00336699;
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kQMsPerChar), "80");
        EXPECT_EQ(Text(d, D::kQMinMs), "2100");
        EXPECT_EQ(Text(d, D::kAMsPerChar), "90");
        EXPECT_EQ(Text(d, D::kAMinMs), "2200");
        // Minutes cut down from seconds: 3725 / 60 = 62 with 5 seconds dropped, and 179 / 60 = 2.
        EXPECT_EQ(Text(d, D::kEditTime), "62");
        EXPECT_EQ(Text(d, D::kLearnTime), "2");
        EXPECT_EQ(Text(d, D::kIndentSpaces), "3");
        EXPECT_EQ(Text(d, D::kFontFace), "DejaVu Serif");
        EXPECT_EQ(Text(d, D::kFontSample), "The font looks like this.");
        EXPECT_EQ(Text(d, D::kMediaDir), "/home/ann/media/");
        EXPECT_TRUE(d.GetCheck(D::kLogging));
        EXPECT_EQ(d.CueColor(), 0x00336699u);
        // Opening the screen has already built the drawing objects and a font from m_fontFace.
        EXPECT_TRUE(theBook.m_drawingObjectsMade);
        EXPECT_EQ(theBook.m_font.face, "DejaVu Serif");
        Press(d, IDOK);
    });
    EXPECT_EQ(RunOptions(), IDOK);
}

// Done reads every box the way the C library reads a number.
struct DoneCase {
    const char* name;
    int box;
    const char* typed;
    // Pointer to the book field the typed box ends up in, read back through theBook.*c.field after
    // Done.
    std::int32_t MPT_Book::*field;
    std::int32_t stored;
};

class OptionsDoneTest : public OptionsDlgTest, public ::testing::WithParamInterface<DoneCase> {};

TEST_P(OptionsDoneTest, StoresTheTypedNumber) {
    const DoneCase& c = GetParam();
    Then([&](Dialog& d) {
        // Only this box is retyped. The others keep what opening put there.
        Type(d, c.box, c.typed);
        Press(d, IDOK);
    });
    RunOptions();
    EXPECT_EQ(theBook.*c.field, c.stored);
}

// The edit-time box is read in minutes and stored in seconds: 62 becomes 3720 and -2 becomes -120.
// 99,999,999 * 60 = 5,999,999,940 is past INT_MAX, so it is stored as INT_MAX. The last argument
// names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Boxes, OptionsDoneTest,
    ::testing::Values(
        DoneCase{"EditMinutes", D::kEditTime, "62", &MPT_Book::m_editTime, 3720},
        DoneCase{"EditMinutesNegative", D::kEditTime, "-2", &MPT_Book::m_editTime, -120},
        DoneCase{"EditMinutesHuge", D::kEditTime, "99999999", &MPT_Book::m_editTime, INT_MAX},
        DoneCase{"IndentTwelveIsNotLimited", D::kIndentSpaces, "12", &MPT_Book::m_indentSpaces, 12},
        DoneCase{"IndentLettersAreZero", D::kIndentSpaces, "abc", &MPT_Book::m_indentSpaces, 0},
        DoneCase{"QuestionPerCharSignAndTrailing", D::kQMsPerChar, " -5x", &MPT_Book::m_qMsPerChar,
                 -5},
        DoneCase{"QuestionMinimum", D::kQMinMs, "2500", &MPT_Book::m_qMinMs, 2500},
        DoneCase{"AnswerPerChar", D::kAMsPerChar, "+60", &MPT_Book::m_aMsPerChar, 60},
        DoneCase{"AnswerMinimum", D::kAMinMs, "", &MPT_Book::m_aMinMs, 0}),
    [](const ::testing::TestParamInfo<DoneCase>& p) { return p.param.name; });

// Done with untouched boxes writes edit time back as 62 * 60 = 3720, losing the odd 5 seconds.
// Learn time is not written back and keeps 3725. The other numbers are the book's starting values,
// returned unchanged.
TEST_F(OptionsDlgTest, OpeningAndClosingUnchangedDropsTheOddSeconds) {
    theBook.m_editTime = 3725;
    theBook.m_learnTime = 3725;
    theBook.m_mediaDir = "/media/\xE9t\xE9/";  // bytes from an old file stay as they are
    Then([](Dialog& d) { Press(d, IDOK); });
    RunOptions();
    EXPECT_EQ(theBook.m_editTime, 3720);
    EXPECT_EQ(theBook.m_learnTime, 3725);
    EXPECT_EQ(theBook.m_qMsPerChar, 75);
    EXPECT_EQ(theBook.m_qMinMs, 2000);
    EXPECT_EQ(theBook.m_aMsPerChar, 75);
    EXPECT_EQ(theBook.m_aMinMs, 2000);
    EXPECT_EQ(theBook.m_indentSpaces, 4);
    EXPECT_EQ(theBook.m_mediaDir, "/media/\xE9t\xE9/");
}

// Esc neither closes the screen nor stores anything. Done afterwards still takes the 7 typed
// before it.
TEST_F(OptionsDlgTest, EscDoesNothing) {
    Then([](Dialog& d) {
        Type(d, D::kIndentSpaces, "7");
        PressKey(d, Qt::Key_Escape);
    });
    Then([](Dialog& d) {
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(theBook.m_indentSpaces, 4);
        Press(d, IDOK);
    });
    EXPECT_EQ(RunOptions(), IDOK);
    EXPECT_EQ(theBook.m_indentSpaces, 7);
}

TEST_F(OptionsDlgTest, ColorCueChosenOrCancelled) {
    theBook.m_colorCue = 0x00123456;
    // Queued in order: the first press of the button gets a cancelled colour dialog, the second
    // gets 0x000000FF.
    dialogs.ExpectColorDialog(std::nullopt);
    dialogs.ExpectColorDialog(0x000000FFu);
    Then([](Dialog& d) { Press(d, D::kChangeColorCue); });
    Then([this](Dialog& d) {
        // The colour dialog opens on the current cue colour, and cancelling it changes neither the
        // book nor the sample.
        EXPECT_EQ(dialogs.LastColorInitial(), 0x00123456u);
        EXPECT_EQ(theBook.m_colorCue, 0x00123456u);
        EXPECT_EQ(d.CueColor(), 0x00123456u);
        Press(d, D::kChangeColorCue);
    });
    Then([](Dialog& d) {
        // At once, and the sample shows it.
        EXPECT_EQ(theBook.m_colorCue, 0x000000FFu);
        // The cue brush follows the new colour at once, before Done.
        EXPECT_EQ(theBook.m_cueBrush, 0x000000FFu);
        EXPECT_EQ(d.CueColor(), 0x000000FFu);
        Press(d, IDOK);
    });
    RunOptions();
    EXPECT_EQ(theBook.m_colorCue, 0x000000FFu);
}

TEST_F(OptionsDlgTest, FontChosenTakesEveryField) {
    // A face of 40 characters: the font dialog receives only the first 31.
    theBook.m_fontFace = std::string(40, 'F');  // longer than a font dialog takes
    LogFont chosen;
    chosen.height = -24;
    chosen.width = 3;
    chosen.escapement = 0;
    chosen.orientation = 0;
    chosen.weight = 700;
    chosen.italic = 1;
    chosen.underline = 1;
    chosen.strikeOut = 0;
    chosen.charSet = 0;
    chosen.outPrecision = 3;
    chosen.clipPrecision = 2;
    chosen.quality = 1;
    chosen.pitchAndFamily = 0x12;
    chosen.face = "DejaVu Serif";
    dialogs.ExpectFontDialog(chosen);
    Then([](Dialog& d) { Press(d, D::kChangeFont); });
    Then([&](Dialog& d) {
        EXPECT_EQ(dialogs.LastFontInitial().face, std::string(31, 'F'));
        EXPECT_EQ(dialogs.LastFontInitial().height, -19);
        EXPECT_EQ(dialogs.LastFontInitial().weight, 400);
        // MakeLogFont rebuilt from the book equals the chosen font in every field, so every field
        // was copied into the book.
        EXPECT_EQ(theBook.MakeLogFont(), chosen);
        EXPECT_EQ(theBook.m_fontFace, "DejaVu Serif");
        EXPECT_EQ(Text(d, D::kFontFace), "DejaVu Serif");
        EXPECT_EQ(theBook.m_font.face, "DejaVu Serif");
        EXPECT_EQ(theBook.m_font.height, -24);
        Press(d, IDOK);
    });
    RunOptions();
    // The chosen weight is still in the book after Done.
    EXPECT_EQ(theBook.m_fontWeight, 700);
}

TEST_F(OptionsDlgTest, FontCancelledStillRebuildsTheFonts) {
    dialogs.ExpectFontDialog(std::nullopt);
    Then([](Dialog& d) {
        // Changed behind the screen's back: only a rebuild shows it.
        theBook.m_fontHeight = -30;
        theBook.m_fontFace = "Courier";
        EXPECT_NE(theBook.m_font.height, -30);
        Press(d, D::kChangeFont);
    });
    Then([](Dialog& d) {
        EXPECT_EQ(theBook.m_fontFace, "Courier");
        EXPECT_EQ(theBook.m_font.height, -30);
        EXPECT_EQ(theBook.m_font.face, "Courier");
        EXPECT_EQ(Text(d, D::kFontFace), "Courier");
        Press(d, IDOK);
    });
    RunOptions();
}

TEST_F(OptionsDlgTest, ChooseDirectoryTakesTheChosenFilesDirectory) {
    const char* const prompt =
        "Please choose any file in the directory where you keep the multimedia files for this "
        "book! ";
    dialogs.ExpectMessage(prompt);
    // false matches request.save below: an open dialog, not a save dialog.
    dialogs.ExpectFileDialog(false, std::string("/media/pics/CAT.BMP"));
    dialogs.ExpectMessage(prompt);
    dialogs.ExpectFileDialog(false, std::nullopt);
    Then([](Dialog& d) { Press(d, D::kChooseDirectory); });
    Then([this](Dialog& d) {
        // The directory of the chosen file, with its trailing slash, goes into the book and the
        // box at once.
        EXPECT_EQ(theBook.m_mediaDir, "/media/pics/");
        EXPECT_EQ(Text(d, D::kMediaDir), "/media/pics/");
        const FileDialogRequest& request = dialogs.LastFileRequest();
        EXPECT_FALSE(request.save);
        // Pipe-separated pairs of description and pattern, ended by a double pipe.
        EXPECT_EQ(request.filter, "All Files (*.*)|*.*||");
        EXPECT_EQ(request.initialName, "*.*");
        EXPECT_EQ(request.defaultExt, "");
        Press(d, D::kChooseDirectory);  // cancelled: nothing changes
    });
    Then([](Dialog& d) {
        EXPECT_EQ(Text(d, D::kMediaDir), "/media/pics/");
        Press(d, IDOK);
    });
    RunOptions();
    EXPECT_EQ(theBook.m_mediaDir, "/media/pics/");
}

TEST_F(OptionsDlgTest, ResetButtonsWorkAtOnce) {
    theBook.m_editTime = 600;
    theBook.m_learnTime = 1200;
    Then([](Dialog& d) {
        // Each reset writes zero to the book and the box at once, without waiting for Done.
        Press(d, D::kResetLearnTime);
        EXPECT_EQ(theBook.m_learnTime, 0);
        EXPECT_EQ(Text(d, D::kLearnTime), "0");
        Press(d, D::kResetEditTime);
        EXPECT_EQ(theBook.m_editTime, 0);
        EXPECT_EQ(Text(d, D::kEditTime), "0");
        Press(d, IDOK);
    });
    RunOptions();
    EXPECT_EQ(theBook.m_learnTime, 0);
    EXPECT_EQ(theBook.m_editTime, 0);
}

TEST_F(OptionsDlgTest, LoggingFollowsTheCheckBox) {
    Then([](Dialog& d) {
        EXPECT_FALSE(d.GetCheck(D::kLogging));
        // Each press of the box writes the book at once: on, then off, then on again for Done.
        Press(d, D::kLogging);
        EXPECT_EQ(theBook.m_logging, 1);
        Press(d, D::kLogging);
        EXPECT_EQ(theBook.m_logging, 0);
        Press(d, D::kLogging);
        Press(d, IDOK);
    });
    RunOptions();
    EXPECT_EQ(theBook.m_logging, 1);
}

// The help names the folder where the activity logs really go, in full.
TEST_F(OptionsDlgTest, HelpTellsWhereTheLogsAre) {
    // The help text below is built from this path, so a different data folder would make the
    // message fail to match.
    ASSERT_EQ(Svc().dataDir, dir.Path() + "/data/");
    dialogs.ExpectMessage(
        std::string(
            "During the Review learning activity, you can see the facts like a slide show. The "
            "reading speed is used to determine how fast the facts will be shown. You can change "
            "the "
            "reading speed at any time while doing Review. If you are not certain what values to "
            "put "
            "here, then just accept the default values.\n\nThe Automatic Activity Logging will "
            "keep "
            "a log file of your editing and learning activities in a format which you can load "
            "into "
            "a spreadsheet or word processor for detailed analysis. The file is called "
            "'FileOwner.txt' and is located in your own data folder:\n\n") +
        dir.Path() +
        "/data/\n\nThere is a separate log file created for each user.\n\nOvelle "
        "keeps track of "
        "the minutes you spend learning and editing facts. You can reset these values to zero. "
        "This is useful if you get a learning file from someone else. You can also manually "
        "adjust the Editing time.\n\nThe Chapter indent space count is used when displaying the "
        "list of chapters.\n\nThe Color Cue is shown at the top of each screen. It is a memory "
        "aid. It is good to choose a separate color for each topic you study.\n\nThe Font is "
        "used in two ways. On general information screens it will be made smaller "
        "automatically. In learning and editing activities it will be exactly as shown by the "
        "example text.\n\nYou can use pictures (bmp), sounds (wav) or videos (avi) in your "
        "learning files. They must all be located in one directory for each learning file you "
        "use. If you move them you must tell the book where to find them.");
    Then([](Dialog& d) {
        // The help message is taken from the queue by this press, and Done then ends the screen.
        Press(d, D::kHelp);
        Press(d, IDOK);
    });
    RunOptions();
}

}  // namespace
}  // namespace ovelle
