// What ovelle-convert does with each job line, in its working folder (the import's staging
// folder): the files it makes, the reasons it gives, and the lines it refuses because they
// would reach a file outside that folder, write over one, or are no job at all.

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "convert/ConvertJobs.h"
#include "decks/ConvertJob.h"
#include "media/core/DecodePicture.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::FileExists;
using test::TempDir;

std::string Slurp(const std::string& path) {
    return test::TextOf(test::ReadAllBytes(path));
}

void Put(const std::string& path, const std::string& bytes) {
    test::WriteAllBytes(path, test::BytesOf(bytes));
}

// The test runs in the folder, as the helper does.
class InFolder {
public:
    explicit InFolder(const std::string& folder) {
        EXPECT_NE(getcwd(m_before, sizeof m_before), nullptr);
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~InFolder() { EXPECT_EQ(chdir(m_before), 0); }

private:
    char m_before[4096];
};

constexpr std::uint64_t kLargest = std::uint64_t{16} << 20;
const std::string kSvg =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"30\"><rect width=\"20\" "
    "height=\"30\" fill=\"#00ff00\"/></svg>";

TEST(ConvertJobs, EachJobMakesItsFileOrSaysWhyNot) {
    TempDir dir;
    const std::string source = std::string(OVELLE_SOURCE_DIR) + "/tests/";
    Put(dir.File("1"), kSvg);
    Put(dir.File("2"), Slurp(source + "media/data/blue.png"));
    Put(dir.File("3"), Slurp(source + "media_sound/data/tone.mp3"));
    Put(dir.File("4"), CaptionFileText(CaptionFont{}, "the sky"));
    Put(dir.File("5"), "neither a picture nor a sound");
    Put(dir.File("6"), "20 x 0\nArial\ntext");
    Put(dir.File("7"), "1\n{{c1::image-occlusion:rect:left=0:top=0:width=.5:height=1:oi=1}}");
    Put(dir.File("8"), "3\n{{c1::image-occlusion:rect:left=0:top=0:width=.5:height=1}}");
    InFolder in(dir.Path());

    struct Case {
        std::string line;
        std::string answer;     // the whole answer, or its start for a reason
        std::string madeMagic;  // the start of the file made; empty: none made
        int width = 0;          // of the picture made
    };
    const std::vector<Case> cases = {
        {"png 1 10", "ok", "\x89PNG", 40},
        {"bmp 1 11", "ok", "BM", 40},
        {"bmp 2 12", "ok", "BM", 0},
        {"wav 3 13", "ok", "RIFF", 0},
        {"caption 2 14 4", "ok", "\x89PNG", 320},
        {"caption 1 15 4", "ok", "\x89PNG", 320},
        {"occlusion 1 27 7", "ok", "\x89PNG", 40},
        {"occlusion 1 28 8", "no the card has no shape to hide", "", 0},
        {"occlusion 1 29 5", "no its masks could not be read", "", 0},
        {"png 5 16", "no it is not an SVG picture librsvg can read", "", 0},
        {"bmp 5 17", "no it is no PNG", "", 0},
        {"wav 5 18", "no GStreamer cannot decode it", "", 0},
        {"caption 2 19 6", "no its text could not be read", "", 0},
        {"caption 2 20 5", "no its text could not be read", "", 0},
        {"png 99 21", "no the file cannot be read (No such file or directory)", "", 0},
        // Never over a file that is there.
        {"png 1 2", "no the converted file cannot be made (File exists)", "", 0},
        // Outside the folder, over what it reads, or no job.
        {"png ../1 22", "no the converter was asked for a job it does not know", "", 0},
        {"png /etc/passwd 23", "no the converter was asked for a job it does not know", "", 0},
        {"png 1 ../24", "no the converter was asked for a job it does not know", "", 0},
        {"png 1 1", "no the converter was asked for a job it does not know", "", 0},
        {"caption 2 4 4", "no the converter was asked for a job it does not know", "", 0},
        {"rm 1 25", "no the converter was asked for a job it does not know", "", 0},
        {"png 1", "no the converter was asked for a job it does not know", "", 0},
        {"png 1 26 4", "no the converter was asked for a job it does not know", "", 0},
        {"", "no the converter was asked for a job it does not know", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string answer = DoConvertJob(c.line, kLargest);
        EXPECT_TRUE(answer.starts_with(c.answer)) << answer;
        const std::optional<ConvertJob> job = ParseConvertJobLine(c.line);
        if (c.madeMagic.empty()) {
            if (job && c.line != "png 1 2") {
                EXPECT_FALSE(FileExists(dir.File(job->out)));
            }
            continue;
        }
        ASSERT_TRUE(job);
        const std::string made = Slurp(dir.File(job->out));
        EXPECT_TRUE(made.starts_with(c.madeMagic));
        if (c.madeMagic != "RIFF") {
            std::string why;
            const std::optional<Picture> p = DecodePicture(made, why);
            ASSERT_TRUE(p) << why;
            if (c.width > 0) {
                EXPECT_GE(p->width, c.width);
            }
        }
    }
    // What was there is as it was.
    EXPECT_EQ(Slurp(dir.File("2")), Slurp(source + "media/data/blue.png"));
    // The drawing's green, drawn.
    std::string why;
    EXPECT_EQ(DecodePicture(Slurp(dir.File("10")), why)->At(5, 5), 0xFF00FF00u);
    EXPECT_EQ(DecodePicture(Slurp(dir.File("11")), why)->At(35, 5), 0xFFFFFFFFu);
    // The drawing's left half masked as the asked card, its right half as it was.
    const std::optional<Picture> card = DecodePicture(Slurp(dir.File("27")), why);
    ASSERT_TRUE(card) << why;
    EXPECT_EQ(card->At(10, 15), 0xFFFF8E8Eu);
    EXPECT_EQ(card->At(35, 5), 0xFFFFFFFFu);
}

TEST(ConvertJobs, AFileLargerThanTheCeilingIsNotRead) {
    TempDir dir;
    Put(dir.File("1"), kSvg);
    InFolder in(dir.Path());
    EXPECT_EQ(DoConvertJob("png 1 2", kSvg.size() - 1), "no the file is too large to convert");
    EXPECT_FALSE(FileExists(dir.File("2")));
    EXPECT_EQ(DoConvertJob("png 1 2", kSvg.size()), "ok");
}

}  // namespace
}  // namespace ovelle
