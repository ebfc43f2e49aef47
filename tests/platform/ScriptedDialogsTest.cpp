#include "tests/support/core/ScriptedDialogs.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ovelle::test {
namespace {

// Builds the font that the scripted font dialog returns. EXPECT_EQ compares it by value, so
// LogFont needs an equality operator.
LogFont Courier() {
    LogFont f;
    f.height = -16;
    f.weight = 700;
    f.face = "Courier New";
    return f;
}

// Each call below takes the next entry in turn. AskYes returns false because the second entry
// answers No.
TEST(ScriptedDialogs, AnswersAScriptPlayedInOrder) {
    ScriptedDialogs d;
    d.ExpectMessage("Unable to open the file for the automatic backup!")
        .ExpectMessage("Would you like to save the changes you made to this new file?",
                       MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::No)
        .ExpectMessageStartingWith("Unable to open the file:\n\n", MsgAnswer::Ok)
        .ExpectFileDialog(true, "/home/ann/New.sdz")
        .ExpectFileDialog(false, std::nullopt)
        .ExpectColorDialog(0x00FF8000u)
        .ExpectFontDialog(Courier())
        .ExpectMessage("Go on?", MsgAnswer::Yes);

    d.Tell("Unable to open the file for the automatic backup!");
    EXPECT_FALSE(d.AskYes("Would you like to save the changes you made to this new file?",
                          MsgIcon::Question));
    // Matches the prefix entry, because the text starts with the scripted prefix and goes on after
    // it. The Stop icon is accepted because that entry names no icon.
    d.Tell("Unable to open the file:\n\n/x/B.sdz\n\nPerhaps you moved it?", MsgIcon::Stop);

    FileDialogRequest save;
    save.save = true;
    save.filter = "Ovelle (*.sdz)|*.sdz||";
    save.initialName = "*.sdz";
    // The save request gets the scripted path, and LastFileRequest keeps the whole request so its
    // filter can be checked.
    EXPECT_EQ(d.ChooseFile(save), "/home/ann/New.sdz");
    EXPECT_EQ(d.LastFileRequest().filter, "Ovelle (*.sdz)|*.sdz||");
    FileDialogRequest open;
    open.initialDir = "/home/ann/";
    // A nullopt answer plays a cancelled dialog. A default request has save false, which matches
    // ExpectFileDialog(false, ...).
    EXPECT_EQ(d.ChooseFile(open), std::nullopt);
    EXPECT_EQ(d.LastFileRequest().initialDir, "/home/ann/");
    EXPECT_FALSE(d.LastFileRequest().save);

    // Returns the scripted colour, not the initial one. LastColorInitial keeps what the caller
    // passed in.
    EXPECT_EQ(d.ChooseColor(0x00123456u), 0x00FF8000u);
    EXPECT_EQ(d.LastColorInitial(), 0x00123456u);
    LogFont arial;
    arial.face = "Arial";
    EXPECT_EQ(d.ChooseFont(arial), Courier());
    EXPECT_EQ(d.LastFontInitial().face, "Arial");

    // Without buttons the expectation takes any box; the answer must still fit it.
    EXPECT_TRUE(d.AskYes("Go on?", MsgIcon::Exclamation));

    // Shown holds message boxes only: the two Tell and two AskYes calls, not the file, colour and
    // font dialogs.
    EXPECT_TRUE(d.AllUsed());
    EXPECT_EQ(d.Shown().size(), 4u);
    EXPECT_EQ(d.Shown().back(), "Go on?");
}

// Each statement breaks the script once and must fail the test exactly once, with a text that
// names what went wrong.
TEST(ScriptedDialogs, ReportsEveryDepartureFromTheScript) {
    // With no script at all, a message box fails the test but still returns an answer, here No for
    // a Yes/No box.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            EXPECT_EQ(d.Message("Nobody expects me", MsgButtons::YesNo, MsgIcon::Question),
                      MsgAnswer::No);
        },
        "Unexpected message box \"Nobody expects me\"");

    // A stray box fails but does not use up the expectation, so the next Tell still matches and
    // only one failure is raised.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessage("This is the last fact!");
            d.Tell("This is the first fact!");
            d.Tell("This is the last fact!");  // the script goes on after a stray box
        },
        "expected: message box \"This is the last fact!\"");

    // The failure text escapes the newline, so the expected substring holds a backslash followed
    // by n.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessage("Line one\nline two");
            d.Tell("Line one\nline 2");
            d.Tell("Line one\nline two");
        },
        "\"Line one\\nline 2\"");

    // A wrong icon fails the test and returns No, not the scripted Yes. The entry stays queued for
    // the next call, and the report names the icon that was shown.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessage("Delete?", MsgButtons::YesNo, MsgIcon::Question, MsgAnswer::Yes);
            EXPECT_EQ(d.Message("Delete?", MsgButtons::YesNo, MsgIcon::Exclamation), MsgAnswer::No);
            d.Message("Delete?", MsgButtons::YesNo, MsgIcon::Question);
        },
        "exclamation icon");

    // An entry without an answer answers OK, which cannot answer a Yes/No box, so AskYes fails and
    // returns false.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessage("Save the changes?");  // answered OK, but it is a question
            EXPECT_FALSE(d.AskYes("Save the changes?"));
        },
        "answers OK to the Yes/No");

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessageStartingWith("Unable to open");
            d.Tell("Cannot open");
            d.Tell("Unable to open it");
        },
        "starting with \"Unable to open\"");

    // A dialog of the wrong kind (save instead of open) fails and returns nullopt. The file entry
    // is left for the next request.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectFileDialog(false, "/a.sdz");
            FileDialogRequest save;
            save.save = true;
            EXPECT_EQ(d.ChooseFile(save), std::nullopt);
            EXPECT_EQ(d.ChooseFile(FileDialogRequest{}), "/a.sdz");
        },
        "Unexpected save file dialog");

    // A colour dialog while a message box is expected fails and returns nullopt, and the message
    // entry is still met afterwards.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessage("Hello");
            EXPECT_EQ(d.ChooseColor(0), std::nullopt);
            d.Tell("Hello");
        },
        "Unexpected colour dialog");

    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            EXPECT_EQ(d.ChooseFont(LogFont{}), std::nullopt);
        },
        "Unexpected font dialog");
}

TEST(ScriptedDialogs, ExpectationsLeftOverFailTheTest) {
    // AllUsed returns false, and the report gives the count of unused entries and lists each one
    // with its answer. A message with no scripted answer is listed as answered OK.
    EXPECT_NONFATAL_FAILURE(
        {
            ScriptedDialogs d;
            d.ExpectMessage("Shown").ExpectMessage("Never shown").ExpectFileDialog(true, "/b.sdz");
            d.Tell("Shown");
            EXPECT_FALSE(d.AllUsed());
        },
        "2 expected dialog(s) never came:\n  message box \"Never shown\" answered OK\n"
        "  save file dialog answered \"/b.sdz\"");
}

}  // namespace
}  // namespace ovelle::test
