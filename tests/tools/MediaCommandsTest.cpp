// ovelle-tool picture and media: the PNG as the picture window paints it, and the check of a
// book's multimedia files.

#include <png.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "model/BookFile.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/core/TempDir.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::DibFields;
using test::MakeBitmapFile;
using test::RunInProcess;
using test::TempDir;
using test::WriteAllBytes;

// Colours packed as 0x00RRGGBB, the same packing ReadPng gives each pixel, so expected pixels
// compare directly with Png::rgb.
constexpr std::uint32_t K = 0x000000, R = 0xFF0000, G = 0x00FF00, B = 0x0000FF, W = 0xFFFFFF,
                        Y = 0xFFFF00;

// 3 by 2, 24 bits: red, green, blue over white, black, yellow.
std::vector<std::uint8_t> RgbOverWky() {
    return MakeBitmapFile(DibFields{
        .bits = 24, .pixels = {0xFF, 0xFF, 0xFF, 0, 0,    0, 0,    0xFF, 0xFF, 0, 0, 0,  //
                               0,    0,    0xFF, 0, 0xFF, 0, 0xFF, 0,    0,    0, 0, 0}});
}

// A decoded PNG held as one packed colour per pixel, row-major from the top row.
struct Png {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> rgb;  // 0x00RRGGBB, rows from the top
    // Row-major index y * width + x; x must lie in [0, width) and y in [0, height), since nothing
    // checks them here.
    std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y * width + x)]; }
};

// Decodes the PNG at path through libpng's simplified reading API and asks for 8-bit RGB, so each
// pixel arrives as three bytes in red, green, blue order; each triple is then packed into
// 0x00RRGGBB. A file that isn't a PNG records a non-fatal failure and returns an empty Png with
// width and height 0, so the caller's size assertions then stop the test.
Png ReadPng(const std::string& path) {
    png_image image;
    // The simplified API needs the structure zeroed and its version set before the first call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    Png png;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "not a PNG: " << path << ": " << image.message;
        return png;
    }
    // Set after begin_read and before finish_read, so the stored format is converted as it is
    // read; a 3 by 2 image then needs 18 bytes.
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(image));
    // A row stride of 0 lets libpng use the packed row width, with no padding between rows, which
    // the triple loop below relies on.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) << image.message;
    png.width = static_cast<int>(image.width);
    png.height = static_cast<int>(image.height);
    // i + 2 < size keeps every read inside the buffer; with 18 bytes, i takes 0, 3, ..., 15 and
    // yields six pixels.
    for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
        png.rgb.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                          bytes[i + 2]);
    }
    return png;
}

TEST(ToolPicture, WritesTheBitmapAtItsOwnSize) {
    TempDir dir;
    WriteAllBytes(dir.File("in.bmp"), RgbOverWky());
    // Without --window the PNG has the bitmap's own size and nothing is printed on standard
    // output.
    const auto run = RunInProcess({"picture", dir.File("in.bmp"), dir.File("out.png")});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.out, "");
    const Png png = ReadPng(dir.File("out.png"));
    ASSERT_EQ(png.width, 3);
    ASSERT_EQ(png.height, 2);
    // The PNG comes out top row first, even though the bitmap stores its bottom row first.
    EXPECT_EQ(png.rgb, (std::vector<std::uint32_t>{R, G, B, W, K, Y}));
}

// In an 11 by 9 window (5 by 3 of room) the 3 by 2 picture sits unscaled at (4, 3); a 4 by 2
// picture in an 8 by 7 window (2 by 1 of room) is halved to 2 by 1 at (3, 2) and shows the
// columns 1 and 3 of its bottom row.
TEST(ToolPicture, WindowIsBlackAroundThePlacedPicture) {
    TempDir dir;
    WriteAllBytes(dir.File("in.bmp"), RgbOverWky());
    auto run =
        RunInProcess({"picture", dir.File("in.bmp"), dir.File("out.png"), "--window", "11", "9"});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    Png png = ReadPng(dir.File("out.png"));
    ASSERT_EQ(png.width, 11);
    ASSERT_EQ(png.height, 9);
    const std::uint32_t picture[2][3] = {{R, G, B}, {W, K, Y}};
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 11; ++x) {
            // The picture covers columns 4 to 6 and rows 3 to 4; every other pixel must be black.
            const bool inside = x >= 4 && x < 7 && y >= 3 && y < 5;
            // picture[y - 3][x - 4] maps window coordinates back to the picture's own row and
            // column.
            EXPECT_EQ(png.At(x, y), inside ? picture[y - 3][x - 4] : K) << x << "," << y;
        }
    }

    // Bottom row stored first: 4 columns of black, red, green, blue; top row all white.
    WriteAllBytes(
        dir.File("wide.bmp"),
        MakeBitmapFile(DibFields{
            .width = 4, .bits = 24, .pixels = {0,    0,    0,    0,    0,    0xFF, 0,    0xFF,
                                               0,    0xFF, 0,    0,    0xFF, 0xFF, 0xFF, 0xFF,
                                               0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}));
    // In the 8 by 7 window the 4 by 2 picture doesn't fit its room and is halved.
    run =
        RunInProcess({"picture", dir.File("wide.bmp"), dir.File("wide.png"), "--window", "8", "7"});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    png = ReadPng(dir.File("wide.png"));
    ASSERT_EQ(png.width, 8);
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 8; ++x) {
            std::uint32_t expected = K;
            // Only two pixels show, red at (3, 2) and blue at (4, 2); the white top row and the
            // black and green columns do not survive the halving.
            if (y == 2 && x == 3) {
                expected = R;
            } else if (y == 2 && x == 4) {
                expected = B;
            }
            EXPECT_EQ(png.At(x, y), expected) << x << "," << y;
        }
    }
}

TEST(ToolPicture, UnreadableFilesGetTheProgramsMessage) {
    TempDir dir;
    WriteAllBytes(dir.File("text.bmp"), test::BytesOf("no picture here"));
    // A width of -1 in the header makes the tool report the DIB as too large before its usual read
    // message.
    WriteAllBytes(dir.File("wide.bmp"), MakeBitmapFile(DibFields{.width = -1, .bits = 24}));
    // Every failure message ends with the path followed by this fixed reason text.
    const std::string reason = "\n\nI cannot determine the reason for this.\n";
    struct Case {
        std::string file;
        std::string err;
    };
    // A missing file and a directory both fail when opened; a text file opens but can't be read as
    // a bitmap.
    const Case cases[] = {
        {dir.File("missing.bmp"),
         "ovelle-tool: I cannot open:\n\n" + dir.File("missing.bmp") + reason},
        {dir.Path(), "ovelle-tool: I cannot open:\n\n" + dir.Path() + reason},
        {dir.File("text.bmp"),
         "ovelle-tool: I cannot read the following file into the computer:\n\n" +
             dir.File("text.bmp") + reason},
        {dir.File("wide.bmp"),
         "ovelle-tool: DIB is too large\novelle-tool: I cannot read the following file "
         "into the computer:\n\n" +
             dir.File("wide.bmp") + reason},
    };
    for (const Case& c : cases) {
        const auto run = RunInProcess({"picture", c.file, dir.File("out.png")});
        EXPECT_EQ(run.code, kToolFailed) << c.file;
        EXPECT_EQ(run.err, c.err);
        // A failed read must leave no output file behind, and no case may find one left by an
        // earlier case.
        EXPECT_FALSE(test::FileExists(dir.File("out.png")));
    }
    WriteAllBytes(dir.File("in.bmp"), RgbOverWky());
    // The output's folder "no" doesn't exist, so writing fails after the read succeeds.
    const auto unwritable = RunInProcess({"picture", dir.File("in.bmp"), dir.File("no/out.png")});
    EXPECT_EQ(unwritable.code, kToolFailed);
    // Only the prefix is compared, because the system's reason after ": " isn't fixed;
    // rfind(prefix, 0) == 0 is a starts-with test.
    EXPECT_EQ(unwritable.err.rfind("ovelle-tool: cannot write " + dir.File("no/out.png") + ": ", 0),
              0u)
        << unwritable.err;
}

TEST(ToolPicture, BadOperandsShowTheUsage) {
    // Each call is wrong in one way: a missing output; a zero, non-numeric, negative or too large
    // window side; a window whose area is too large; an unknown option; a window with one number;
    // or media without a book.
    const std::vector<std::vector<std::string>> calls = {
        {"picture", "in.bmp"},
        {"picture", "in.bmp", "out.png", "--window", "0", "5"},
        {"picture", "in.bmp", "out.png", "--window", "5", "x"},
        {"picture", "in.bmp", "out.png", "--window", "-5", "5"},
        {"picture", "in.bmp", "out.png", "--window", "65536", "5"},
        {"picture", "in.bmp", "out.png", "--window", "60000", "60000"},  // too many pixels
        {"picture", "in.bmp", "out.png", "--size", "5", "5"},
        {"picture", "in.bmp", "out.png", "--window", "5"},
        {"media"},
    };
    for (const auto& call : calls) {
        const auto run = RunInProcess(call);
        EXPECT_EQ(run.code, kToolUsage) << call.size();
        // The message starts with the command's name, and the usage line for that same command
        // follows on a later line.
        EXPECT_EQ(run.err.rfind("ovelle-tool: " + call[0] + ": ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find("\nusage: ovelle-tool " + call[0] + " "), std::string::npos)
            << run.err;
    }
}

// Appends one fact to chapter; the example stays empty unless one is given.
void AddFact(MPT_Chapter& chapter, std::string question, std::string answer,
             std::string example = "") {
    MPT_Fact& fact = chapter.m_facts.emplace_back();
    fact.m_question = std::move(question);
    fact.m_answer = std::move(answer);
    fact.m_example = std::move(example);
}

TEST(ToolMedia, OneLinePerMultimediaName) {
    TempDir dir;
    // m_mediaDir keeps the trailing slash, and the names below are joined onto it.
    const std::string media = dir.File("Media") + "/";
    std::filesystem::create_directory(media);
    WriteAllBytes(media + "Dog.BMP", RgbOverWky());
    // Four bytes only, because sounds are judged by being present, not by decoding.
    WriteAllBytes(media + "bark.wav", test::BytesOf("RIFF"));
    // Starts like a bitmap but is cut short, so the picture can't be decoded.
    WriteAllBytes(media + "broken.bmp", test::BytesOf("BMxx"));
    WriteAllBytes(dir.File("outside.wav"), test::BytesOf("RIFF"));
    // A directory and a named pipe carry media names but aren't regular files; both are reported
    // unreadable, not missing.
    std::filesystem::create_directory(media + "folder.avi");
    ASSERT_EQ(mkfifo((media + "pipe.wav").c_str(), 0600), 0);

    MPT_Book book;
    book.m_mediaDir = media;
    for (int i = 0; i < 2; ++i) {
        book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    }
    // A fact whose three fields are plain text gives no line at all; this is fact 1, and it prints
    // nothing.
    AddFact(*book.m_chapters[0], "What is this?", "A dog");
    AddFact(*book.m_chapters[0], "Dog.BMP", "bark.wav", "walk.avi");
    AddFact(*book.m_chapters[1], "broken.bmp", "pipe.wav", "folder.avi");
    // A backslash separates folders in a name, so the leading ".." leaves the media folder and is
    // refused even though outside.wav exists; the newline is printed as '?' so each name stays on
    // one line.
    AddFact(*book.m_chapters[1], "..\\outside.wav", "new\nline.wav");
    std::string why;
    ASSERT_TRUE(SaveBookFile(dir.File("book.sdz"), book, why)) << why;

    // Columns are the chapter and fact counted from 1, the field, the name, its kind by extension,
    // and the verdict.
    const auto run = RunInProcess({"media", dir.File("book.sdz")});
    // Any name that isn't ok makes the exit code kToolFailed, while standard error stays empty.
    EXPECT_EQ(run.code, kToolFailed) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out,
              "1\t2\tquestion\tDog.BMP\tpicture\tok\n"
              "1\t2\tanswer\tbark.wav\tsound\tok\n"
              "1\t2\texample\twalk.avi\tvideo\tmissing\n"
              "2\t1\tquestion\tbroken.bmp\tpicture\tunreadable\n"
              "2\t1\tanswer\tpipe.wav\tsound\tunreadable\n"
              "2\t1\texample\tfolder.avi\tvideo\tunreadable\n"
              "2\t2\tquestion\t..\\outside.wav\tsound\trefused\n"
              "2\t2\tanswer\tnew?line.wav\tsound\tmissing\n");

    // Every file there: exit 0.
    book.m_chapters.pop_back();
    // With the second chapter gone and walk.avi written, every name is ok; a file holding only
    // "RIFF" is enough for a video.
    WriteAllBytes(media + "walk.avi", test::BytesOf("RIFF"));
    ASSERT_TRUE(SaveBookFile(dir.File("good.sdz"), book, why)) << why;
    const auto good = RunInProcess({"media", dir.File("good.sdz")});
    EXPECT_EQ(good.code, kToolOk) << good.err;
    EXPECT_EQ(good.out,
              "1\t2\tquestion\tDog.BMP\tpicture\tok\n"
              "1\t2\tanswer\tbark.wav\tsound\tok\n"
              "1\t2\texample\twalk.avi\tvideo\tok\n");
    // A book that doesn't exist also fails.
    EXPECT_EQ(RunInProcess({"media", dir.File("none.sdz")}).code, kToolFailed);
}

// The formats of learners' decks by their extension: a picture is ok only when it decodes,
// sounds and videos when they are there.
TEST(ToolMedia, TheDecksFormatsByExtension) {
    TempDir dir;
    const std::string media = dir.File("Media") + "/";
    std::filesystem::create_directory(media);
    // Sample media files come from the source tree; only their names inside the media folder
    // matter to the book.
    const std::string data = std::string(OVELLE_SOURCE_DIR) + "/tests/";
    std::filesystem::copy_file(data + "media/data/blue.png", media + "sun.png");
    // The upper-case extension is still taken as a picture.
    std::filesystem::copy_file(data + "media/data/blue.webp", media + "sun.WEBP");
    std::filesystem::copy_file(data + "media_sound/data/tone.mp3", media + "uno.mp3");
    // The .jpg extension makes this a picture, and because it doesn't decode it is unreadable.
    WriteAllBytes(media + "fake.jpg", test::BytesOf("not a picture"));

    MPT_Book book;
    book.m_mediaDir = media;
    book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    AddFact(*book.m_chapters[0], "sun.png", "uno.mp3", "clip.webm");
    AddFact(*book.m_chapters[0], "sun.WEBP", "dos.ogg", "fake.jpg");
    // None of these three names gives a line, so the fact counts as plain text; "version 1.0",
    // with its dot, is still not media.
    AddFact(*book.m_chapters[0], "star.svg", "version 1.0", "notes.txt");
    std::string why;
    ASSERT_TRUE(SaveBookFile(dir.File("book.sdz"), book, why)) << why;
    const auto run = RunInProcess({"media", dir.File("book.sdz")});
    // The missing sound, the missing video and the unreadable picture make the run fail.
    EXPECT_EQ(run.code, kToolFailed) << run.err;
    EXPECT_EQ(run.out,
              "1\t1\tquestion\tsun.png\tpicture\tok\n"
              "1\t1\tanswer\tuno.mp3\tsound\tok\n"
              "1\t1\texample\tclip.webm\tvideo\tmissing\n"
              "1\t2\tquestion\tsun.WEBP\tpicture\tok\n"
              "1\t2\tanswer\tdos.ogg\tsound\tmissing\n"
              "1\t2\texample\tfake.jpg\tpicture\tunreadable\n");
}

TEST(ToolMedia, LinksOutOfTheFolderAreRefused) {
    TempDir dir;
    const std::string media = dir.File("Media") + "/";
    std::filesystem::create_directory(media);
    std::filesystem::create_directory(dir.File("outside"));
    WriteAllBytes(media + "Dog.bmp", RgbOverWky());
    WriteAllBytes(dir.File("outside/secret.bmp"), RgbOverWky());
    // A link inside the folder to a file inside it is followed and counts as ok.
    std::filesystem::create_symlink("Dog.bmp", media + "same.bmp");
    // Links that resolve outside the media folder, whether to a file or to a directory on the way,
    // are refused even though their targets are readable bitmaps.
    std::filesystem::create_symlink("../outside/secret.bmp", media + "leave.bmp");
    std::filesystem::create_symlink("../outside", media + "away");
    // A link to itself can't be resolved; it is reported refused, not missing.
    std::filesystem::create_symlink("loop.wav", media + "loop.wav");

    MPT_Book book;
    book.m_mediaDir = media;
    book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    AddFact(*book.m_chapters[0], "same.bmp", "loop.wav", "leave.bmp");
    // The path passes through the linked directory "away", which points out of the folder.
    AddFact(*book.m_chapters[0], "away\\secret.bmp", "A secret");
    std::string why;
    ASSERT_TRUE(SaveBookFile(dir.File("book.sdz"), book, why)) << why;

    const auto run = RunInProcess({"media", dir.File("book.sdz")});
    EXPECT_EQ(run.code, kToolFailed) << run.err;
    EXPECT_EQ(run.out,
              "1\t1\tquestion\tsame.bmp\tpicture\tok\n"
              "1\t1\tanswer\tloop.wav\tsound\trefused\n"
              "1\t1\texample\tleave.bmp\tpicture\trefused\n"
              "1\t2\tquestion\taway\\secret.bmp\tpicture\trefused\n");
}

}  // namespace
}  // namespace ovelle
