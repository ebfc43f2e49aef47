/*
 * Checks FormatChapterLine, which gives one tab-separated line per chapter: the mastered mark ">",
 * the summary mark ":", the fact count (empty at zero), the status, the indented description and
 * the prompt. The indent is the level times the spaces per level passed in. The description with
 * its indent is cut at 65 characters and the prompt at 18, counted in characters.
 */
#include "textfiles/ChapterLine.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}
// Letters cycle from a to z, so a cut at the wrong place shows up as a changed string.
std::string Letters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char>('a' + i % 26);
    }
    return s;
}

// Facts are default-constructed because only their count reaches the line.
MPT_Chapter MakeChapter(std::string description, std::string prompt, int indent,
                        std::size_t facts = 0) {
    MPT_Chapter c;
    c.m_description = std::move(description);
    c.m_prompt = std::move(prompt);
    c.m_indent = indent;
    for (std::size_t i = 0; i < facts; ++i) {
        c.m_facts.emplace_back();
    }
    return c;
}

// Indent 1 at 4 spaces per level gives 4 blanks before "Verbs". The 24-character prompt is cut to
// its first 18 characters, "What is the word f", followed by "...".
TEST(ChapterLine, WorkedExample) {
    MPT_Chapter c = MakeChapter("Verbs", "What is the word for...?", 1, 12);
    c.m_mastered = 1;
    c.m_uStatus = "ok";
    EXPECT_EQ(FormatChapterLine(c, 4), ">\t\t12\tok\t    Verbs\tWhat is the word f...");
}

TEST(ChapterLine, MarksAndFactCount) {
    struct Case {
        std::uint8_t mastered, summary;
        std::size_t facts;
        const char* expected;
    };
    const Case cases[] = {
        {0, 0, 0, "\t\t\t\tChap\t"},  // no facts: empty, never "0"
        {1, 0, 1, ">\t\t1\t\tChap\t"},
        {0, 1, 7, "\t:\t7\t\tChap\t"},
        {1, 1, 123, ">\t:\t123\t\tChap\t"},
    };
    for (const Case& k : cases) {
        MPT_Chapter c = MakeChapter("Chap", "", 0, k.facts);
        c.m_mastered = k.mastered;
        c.m_summary = k.summary;
        EXPECT_EQ(FormatChapterLine(c, 4), k.expected) << k.facts;
    }
}

// The description limit holds 65 characters whole, and anything longer becomes 62 characters plus
// "...". With indent 2e9 and 2e9 spaces per level, the product overflows an int; the line still
// shows 62 capped blanks and "...", and negative indents give no blanks.
TEST(ChapterLine, DescriptionAndPromptLengths) {
    struct Case {
        std::string description;
        int indent;
        int spaces;
        std::string prompt;
        std::string expectedDescription;
        std::string expectedPrompt;
    };
    const std::string d65 = Letters(65);
    const std::string d66 = Letters(66);
    const Case cases[] = {
        // 65 characters are shown whole, 66 are cut to 62 and "...".
        {d65, 0, 4, "", d65, ""},
        {d66, 0, 4, "", Letters(62) + "...", ""},
        // The indent blanks count toward the limit: 12 blanks + 53 = 65, + 54 = 66.
        {Letters(53), 3, 4, "", Blanks(12) + Letters(53), ""},
        {Letters(54), 3, 4, "", Blanks(12) + Letters(50) + "...", ""},
        // Prompts: 18 whole, 19 cut to 18 and "...".
        {"x", 0, 4, Letters(18), "x", Letters(18)},
        {"x", 0, 4, Letters(19), "x", Letters(18) + "..."},
        // Indent levels follow the book's spaces per level.
        {"x", 2, 0, "", "x", ""},
        {"x", 9, 3, "", Blanks(27) + "x", ""},
        // Values from a file that make no sense: no blanks for negatives, no huge strings.
        {"x", -5, 4, "", "x", ""},
        {"x", 2'000'000'000, 2'000'000'000, "", Blanks(62) + "...", ""},
    };
    for (const Case& k : cases) {
        const MPT_Chapter c = MakeChapter(k.description, k.prompt, k.indent);
        EXPECT_EQ(FormatChapterLine(c, k.spaces),
                  "\t\t\t\t" + k.expectedDescription + "\t" + k.expectedPrompt)
            << k.description.size() << " indent " << k.indent;
    }
}

// 66 é of two bytes each are cut after 62 characters, which is 124 bytes, so no é is split. The
// three-character prompt stays whole.
TEST(ChapterLine, CutsNeverSplitACharacter) {
    // 66 two-byte characters: cut after 62 characters, 124 bytes.
    std::string accented;
    for (int i = 0; i < 66; ++i) {
        accented += "\xC3\xA9";  // é
    }
    const MPT_Chapter c = MakeChapter(accented, "\xC3\xA9t\xC3\xA9", 0);
    EXPECT_EQ(FormatChapterLine(c, 4),
              "\t\t\t\t" + accented.substr(0, 124) + "...\t\xC3\xA9t\xC3\xA9");

    // Windows-1252 bytes count one byte per character.
    const MPT_Chapter old = MakeChapter(std::string(66, '\xE9'), "", 0);
    EXPECT_EQ(FormatChapterLine(old, 4), "\t\t\t\t" + std::string(62, '\xE9') + "...\t");
}

}  // namespace
}  // namespace ovelle
