/*
 * Tests the chapter information screen and its indent parser. ParseIndentLevel is checked on its
 * own: it returns a refusal message, empty when it accepts, and fills in the value only when it
 * accepts. The screen tests go through RunInfo, which builds a fresh dialog with fixed opening
 * values, queues the given steps and runs it, keeping the dialog so its members can be read after
 * it closes. They cover Done handing the typed values back, a bad indent or an empty description
 * keeping the screen open, Cancel and Escape, and a trip to Options keeping what was typed.
 */
#include "screens/ChapterInfoDlg.h"

#include <gtest/gtest.h>

#include <string>

#include "model/Book.h"
#include "screens/OptionsDlg.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle {
namespace {

using D = CChapterInfoDlg;

// The message an empty description brings up on Done. It must match word for word, blank lines
// included.
const char* const kNoDescription =
    "You did not enter a description for the chapter!\n\nThe chapter will not be changed. A "
    "description is required for every chapter.\n\nIf you wish to remove a chapter you can use "
    "the 'Delete' button in the chapter list.\n\nYou can Cancel this screen with the cancel "
    "button.";

// A refused case leaves value at the -1 it started with, since the parser writes value only when
// it accepts.
TEST(ParseIndentLevel, WholeNumbersFromZeroToNine) {
    struct Case {
        const char* text;
        const char* refusal;  // "" when accepted
        std::int32_t value;
    };
    // Blanks around the number, a plus sign and a leading zero are accepted. Numbers outside 0 to
    // 9, even one too large for any integer, get the range message. Anything that is not a single
    // whole number gets the plain one.
    const Case cases[] = {
        {"0", "", 0},
        {"9", "", 9},
        {" 3 ", "", 3},
        {"+4", "", 4},
        {"07", "", 7},
        {"10", "Please enter an integer between 0 and 9.", -1},
        {"-1", "Please enter an integer between 0 and 9.", -1},
        {"99999999999999999999", "Please enter an integer between 0 and 9.", -1},
        {"x", "Please enter an integer.", -1},
        {"", "Please enter an integer.", -1},
        {"-", "Please enter an integer.", -1},
        {"1x", "Please enter an integer.", -1},
        {"1 2", "Please enter an integer.", -1},
    };
    for (const Case& k : cases) {
        std::int32_t value = -1;
        EXPECT_EQ(ParseIndentLevel(k.text, value), k.refusal) << '"' << k.text << '"';
        EXPECT_EQ(value, k.value) << '"' << k.text << '"';
    }
}

class ChapterInfoTest : public test::ScreenTest {
protected:
    // Each call replaces info with a new dialog, so an earlier run's results are gone once the
    // next one starts. The opening values set here are what the tests below compare against.
    int RunInfo(const std::vector<std::function<void(Dialog&)>>& steps) {
        info = std::make_unique<CChapterInfoDlg>(nullptr);
        info->m_description = "Cells";
        info->m_prompt = "Relax";
        info->m_uStatus = "ok";
        info->m_indent = 2;
        info->m_summary = 1;
        info->m_mastered = 0;
        for (const auto& step : steps) {
            Then(step);
        }
        // Run shows the dialog and returns how it ended; the steps queued with Then act on it
        // meanwhile.
        return Run(*info);
    }
    std::unique_ptr<CChapterInfoDlg> info;
};

TEST_F(ChapterInfoTest, ShowsTheValuesAndReturnsThemWithDone) {
    const int result = RunInfo({[](Dialog& d) {
        EXPECT_EQ(Text(d, D::kDescription), "Cells");
        EXPECT_EQ(Text(d, D::kPrompt), "Relax");
        EXPECT_EQ(Text(d, D::kUStatus), "ok");
        EXPECT_EQ(Text(d, D::kIndent), "2");
        EXPECT_TRUE(d.GetCheck(D::kSummary));
        EXPECT_FALSE(d.GetCheck(D::kMastered));
        // Every field changes, including an emptied prompt and both boxes flipped, so each one's
        // way back to its member is checked.
        Type(d, D::kDescription, "x");
        Type(d, D::kPrompt, "");
        Type(d, D::kUStatus, "+");
        Type(d, D::kIndent, "9");
        Press(d, D::kSummary);
        Press(d, D::kMastered);
        Press(d, IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(info->m_description, "x");
    EXPECT_EQ(info->m_prompt, "");
    EXPECT_EQ(info->m_uStatus, "+");
    EXPECT_EQ(info->m_indent, 9);
    EXPECT_EQ(info->m_summary, 0);
    EXPECT_EQ(info->m_mastered, 1);
}

TEST_F(ChapterInfoTest, ABadIndentLevelKeepsTheDialogOpen) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"10", "Please enter an integer between 0 and 9."},
        {"-1", "Please enter an integer between 0 and 9."},
        {"x", "Please enter an integer."},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const int result = RunInfo({
            [&k, this](Dialog& d) {
                Type(d, D::kIndent, k.text);
                // The message is queued before Done so the press finds it; AllUsed then proves it
                // was shown.
                dialogs.ExpectMessage(k.message, MsgButtons::Ok, MsgIcon::Exclamation,
                                      MsgAnswer::Ok);
                Press(d, IDOK);
                EXPECT_TRUE(dialogs.AllUsed());
                EXPECT_TRUE(d.isVisible());
                // After the refusal the dialog stays up, with focus back on the indent box.
                EXPECT_EQ(d.focusWidget(), d.Control(D::kIndent));
                // Mended, Done closes.
                Type(d, D::kIndent, "1");
                Press(d, IDOK);
            },
        });
        EXPECT_EQ(result, IDOK);
        // Only the mended value reaches the member.
        EXPECT_EQ(info->m_indent, 1);
    }
}

TEST_F(ChapterInfoTest, AnEmptyDescriptionRestoresTheOpeningValues) {
    const int result = RunInfo({[this](Dialog& d) {
        Type(d, D::kDescription, "");
        Type(d, D::kPrompt, "Changed");
        Type(d, D::kUStatus, "?");
        Type(d, D::kIndent, "5");
        Press(d, D::kSummary);
        Press(d, D::kMastered);
        // The refusal restores every field to its opening value, not just the description, so the
        // typed prompt, status, indent and ticks are lost.
        dialogs.ExpectMessage(kNoDescription);
        Press(d, IDOK);
        EXPECT_TRUE(dialogs.AllUsed());
        EXPECT_EQ(Text(d, D::kDescription), "Cells");
        EXPECT_EQ(Text(d, D::kPrompt), "Relax");
        EXPECT_EQ(Text(d, D::kUStatus), "ok");
        EXPECT_EQ(Text(d, D::kIndent), "2");
        EXPECT_TRUE(d.GetCheck(D::kSummary));
        EXPECT_FALSE(d.GetCheck(D::kMastered));
        // A description of blanks is a description.
        Type(d, D::kDescription, " ");
        Press(d, IDOK);
    }});
    EXPECT_EQ(result, IDOK);
    // Since the fields were restored, Done returns the opening prompt and ticks alongside the new
    // description.
    EXPECT_EQ(info->m_description, " ");
    EXPECT_EQ(info->m_prompt, "Relax");
    EXPECT_EQ(info->m_summary, 1);
    EXPECT_EQ(info->m_mastered, 0);
}

TEST_F(ChapterInfoTest, CancelAndEscapeEndWithCancel) {
    // Both ways out end with IDCANCEL, even with the description changed.
    for (const bool escape : {false, true}) {
        const int result = RunInfo({[escape](Dialog& d) {
            Type(d, D::kDescription, "Other");
            if (escape) {
                PressKey(d, Qt::Key_Escape);
            } else {
                Press(d, D::kCancel);
            }
        }});
        EXPECT_EQ(result, IDCANCEL) << escape;
    }
}

TEST_F(ChapterInfoTest, OptionsKeepWhatWasTyped) {
    // Options opens over the chapter screen. When it closes, the typed prompt and the ticked
    // Mastered box are still there and Done returns them, while Summary keeps its opening tick.
    const int result = RunInfo({
        [](Dialog& d) {
            Type(d, D::kPrompt, "Typed");
            Press(d, D::kMastered);
            Press(d, D::kOptions);
        },
        [](Dialog& d) {
            ASSERT_NE(dynamic_cast<COptionsDlg*>(&d), nullptr);
            Press(d, IDOK);
        },
        [](Dialog& d) {
            EXPECT_EQ(Text(d, D::kPrompt), "Typed");
            EXPECT_TRUE(d.GetCheck(D::kMastered));
            EXPECT_TRUE(d.GetCheck(D::kSummary));
            Press(d, IDOK);
        },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(info->m_prompt, "Typed");
    EXPECT_EQ(info->m_mastered, 1);
}

}  // namespace
}  // namespace ovelle
