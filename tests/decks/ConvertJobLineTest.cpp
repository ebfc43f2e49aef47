// The lines between an import and ovelle-convert: jobs written and read back, only digit names
// taken, the caption's file, and answers put on one line.

#include <gtest/gtest.h>

#include "decks/ConvertJob.h"

namespace ovelle {
namespace {

// Each job goes out through ConvertJobLine and back through ParseConvertJobLine and must come back
// equal; each line in the refused list must parse to nothing.
TEST(ConvertJobLine, JobsGoAndComeBackAndNoOtherLineIsAJob) {
    // The twenty-digit out name on the Wav row is accepted, while a twenty-one-digit in name among
    // the refused lines is not.
    const std::vector<ConvertJob> jobs = {
        {ConvertVerb::Png, "1", "2", ""},
        {ConvertVerb::Bmp, "10", "11", ""},
        {ConvertVerb::Wav, "0", "12345678901234567890", ""},
        {ConvertVerb::Caption, "3", "5", "4"},
        {ConvertVerb::Occlusion, "3", "6", "7"},
    };
    for (const ConvertJob& job : jobs) {
        const std::string line = ConvertJobLine(job);
        SCOPED_TRACE(line);
        EXPECT_EQ(ParseConvertJobLine(line), job);
    }
    // Fields are written in order: verb, in, out, then the caption file, so {Caption, "3", "5",
    // "4"} gives "caption 3 5 4".
    EXPECT_EQ(ConvertJobLine(jobs[3]), "caption 3 5 4");
    // Refused: missing or extra fields, non-digit or path names, an out equal to the in, a caption
    // file equal to the out, an uppercase verb, and any leading, trailing, doubled or non-space
    // whitespace.
    for (const char* line :
         {"", "png", "png 1", "png 1 2 3", "caption 1 2", "png a 2", "png 1 -2", "png 1 2 ",
          " png 1 2", "png  1 2", "png ../1 2", "png /tmp/1 2", "png 1 /tmp/2", "png 1 1",
          "caption 1 2 2", "PNG 1 2", "png 123456789012345678901 2", "png 1\t2", "png 1 2\n"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseConvertJobLine(line));
    }
}

TEST(ConvertJobLine, TheCaptionsFileCarriesFontAndText) {
    const std::vector<std::pair<CaptionFont, std::string>> cases = {
        {CaptionFont{}, "sun"},
        {CaptionFont{"DejaVu Serif", 32, true, false}, "two\nlines\n"},
        {CaptionFont{"Liberation Sans", 12, false, true}, ""},
    };
    // Font face, pixel size, bold, italic and text must all survive the round trip, including
    // empty text and text with line breaks.
    for (const auto& [font, text] : cases) {
        const auto back = ParseCaptionFile(CaptionFileText(font, text));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->first.face, font.face);
        EXPECT_EQ(back->first.pixels, font.pixels);
        EXPECT_EQ(back->first.bold, font.bold);
        EXPECT_EQ(back->first.italic, font.italic);
        EXPECT_EQ(back->second, text);
    }
    // A face with a line break cannot spill into the text.
    const auto broken = ParseCaptionFile(CaptionFileText({"Bad\nFace", 10, false, false}, "t"));
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->second, "t");
    // Refused: an empty file, a missing face or text line, a non-numeric size, a second number of
    // 2, and too few or too many numbers on the first line.
    for (const char* file : {"", "19 0 0", "19 0 0\nArial", "x 0 0\nArial\nt", "19 2 0\nA\nt",
                             "19 0\nA\nt", "19 0 0 0\nA\nt"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(ParseCaptionFile(file));
    }
}

TEST(ConvertJobLine, AnswersAreOneLineOfText) {
    EXPECT_EQ(ConvertAnswerLine(true, "ignored"), "ok");
    // Tabs and line breaks in a reason become spaces after the "no " prefix.
    EXPECT_EQ(ConvertAnswerLine(false, "it is\nbroken\t"), "no it is broken ");
    EXPECT_EQ(ConvertAnswerLine(false, ""), "no it could not be converted");
    // A 500-character reason is cut to 300, so the answer is 3 + 300 characters.
    EXPECT_EQ(ConvertAnswerLine(false, std::string(500, 'x')).size(), 3u + 300u);
    const auto ok = ParseConvertAnswerLine("ok");
    ASSERT_TRUE(ok);
    EXPECT_TRUE(ok->ok);
    const auto no = ParseConvertAnswerLine("no it \x01 broke");
    ASSERT_TRUE(no);
    EXPECT_FALSE(no->ok);
    // The control byte reads back as a space, leaving three spaces between "it" and "broke".
    EXPECT_EQ(no->why, "it   broke");
    for (const char* line : {"", "OK", "ok ", "no", "no ", "yes it did"}) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(ParseConvertAnswerLine(line));
    }
}

}  // namespace
}  // namespace ovelle
