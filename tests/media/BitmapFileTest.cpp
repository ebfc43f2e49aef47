// Reading a bitmap file into a packed bitmap, the header rules, and loading by path.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <system_error>

#include "media/core/Bitmap.h"
#include "platform/OutsideFile.h"
#include "platform/Services.h"
#include "tests/support/core/BitmapBytes.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/PeakMemory.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::DibFields;
using test::MakeBitmapFile;
using test::MakeDib;
using test::TempDir;
using test::WriteAllBytes;

// The open is only EXPECTed, not ASSERTed, so a failed open is reported and reading still goes on.
std::optional<PackedBitmap> ReadFromDisk(const std::string& path) {
    OutsideFile file;
    EXPECT_EQ(file.Open(path), 0) << path;
    return ReadBitmapFile(file);
}

TEST(ReadBitmapFile, KeepsEverythingAfterTheFileHeader) {
    TempDir dir;
    const DibFields layout{.bits = 24, .pixels = std::vector<std::uint8_t>(24, 0x5A)};
    WriteAllBytes(dir.File("a.bmp"), MakeBitmapFile(layout));
    // Everything after the 14-byte file header must equal the block MakeDib builds from the same
    // fields.
    EXPECT_EQ(ReadFromDisk(dir.File("a.bmp")), MakeDib(layout));
}

TEST(ReadBitmapFile, RefusesWhatIsNoBitmapFile) {
    TempDir dir;
    std::vector<std::uint8_t> notBm =
        MakeBitmapFile(DibFields{.pixels = std::vector<std::uint8_t>(24, 0)});
    // A valid file whose second magic byte is no longer 'M'.
    notBm[1] = 'A';
    // An empty file, one too short for the magic, one a byte short of the 14-byte header, and the
    // wrong magic all give no block at all.
    const std::vector<std::vector<std::uint8_t>> files = {
        {},
        {'B', 'M', 0, 0},
        std::vector<std::uint8_t>{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        notBm};
    for (std::size_t i = 0; i < files.size(); ++i) {
        WriteAllBytes(dir.File("f.bmp"), files[i]);
        EXPECT_FALSE(ReadFromDisk(dir.File("f.bmp"))) << "file " << i;
    }
    // Exactly a file header and nothing else: an empty block, which the check then refuses.
    WriteAllBytes(dir.File("f.bmp"), {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // A present but empty block, unlike the nullopt above, so reading and checking are separate
    // steps.
    const auto empty = ReadFromDisk(dir.File("f.bmp"));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(CheckBitmap(*empty), BitmapCheck::Unreadable);
}

TEST(ReadBitmapFile, AReadErrorOfTheFileItselfIsThrown) {
    TempDir dir;
    WriteAllBytes(dir.File("a.bmp"), MakeBitmapFile(DibFields{
                                         .bits = 24, .pixels = std::vector<std::uint8_t>(24, 0)}));
    test::InjectedFileFaults faults;
    // Only reads of files named a.bmp are failed with EIO; the open itself still succeeds.
    faults.FailReadAt(20, EIO, "a.bmp");
    Services services;
    services.fileFaults = &faults;
    // The services are installed for the whole process so OutsideFile sees the injected faults;
    // the last line puts back the defaults for later tests.
    InstallServices(services);
    OutsideFile file;
    ASSERT_EQ(file.Open(dir.File("a.bmp")), 0);
    // A failing device read is thrown as std::system_error, while bad content gives an empty
    // result.
    EXPECT_THROW(ReadBitmapFile(file), std::system_error);
    InstallServices(Services{});
}

TEST(BitmapHeader, CountsSizesAndPixelStart) {
    struct Case {
        const char* name;
        DibFields layout;
        std::int64_t width, height;
        std::uint64_t colors, tableBytes, pixels;
    };
    // With the default 3 x 2, an 8-bit table holds 256 four-byte entries (1024) and pixels start
    // at 40 + 1024. With a colours-used count of 3 it is 3 x 4 = 12, so 52. Core headers use
    // three-byte entries: 256 x 3 = 768, so 12 + 768. Bit-field masks add 12 after a 40-byte
    // header but are part of a 108-byte one. A height of -9 reads as 9.
    const Case cases[] = {
        {"info 8 bits", {.width = 5, .height = 7, .bits = 8}, 5, 7, 256, 1024, 40 + 1024},
        {"info 4 bits, colours used", {.bits = 4, .colorsUsed = 3}, 3, 2, 3, 12, 52},
        {"info 1 bit", {.bits = 1}, 3, 2, 2, 8, 48},
        {"info 24 bits", {.bits = 24}, 3, 2, 0, 0, 40},
        {"info 32 bits, colours used", {.bits = 32, .colorsUsed = 2}, 3, 2, 2, 8, 48},
        {"bit fields after a 40-byte header", {.bits = 16, .compression = 3}, 3, 2, 0, 0, 52},
        {"bit fields inside a 108-byte header",
         {.headerSize = 108, .bits = 16, .compression = 3},
         3,
         2,
         0,
         0,
         108},
        {"top-down", {.width = 4, .height = -9, .bits = 24}, 4, 9, 0, 0, 40},
        {"core 8 bits",
         {.headerSize = 12, .width = 300, .height = 2, .bits = 8},
         300,
         2,
         256,
         768,
         12 + 768},
        {"core 24 bits", {.headerSize = 12, .bits = 24}, 3, 2, 0, 0, 12},
    };
    for (const Case& c : cases) {
        const PackedBitmap dib = MakeDib(c.layout);
        EXPECT_EQ(BitmapWidth(dib), c.width) << c.name;
        EXPECT_EQ(BitmapHeight(dib), c.height) << c.name;
        EXPECT_EQ(ColorCount(dib), c.colors) << c.name;
        EXPECT_EQ(ColorTableBytes(dib), c.tableBytes) << c.name;
        EXPECT_EQ(BitmapPixels(dib), c.pixels) << c.name;
    }
}

TEST(BuildBitmapPalette, TakesRedGreenBlueFromEitherEntrySize) {
    std::vector<std::uint32_t> palette;
    // Table entries given as 0xRRGGBB come back with opaque alpha 0xFF in the top byte, for both
    // four-byte and three-byte entries.
    EXPECT_TRUE(BuildBitmapPalette(MakeDib({.bits = 1, .palette = {0x102030, 0xA0B0C0}}), palette));
    EXPECT_EQ(palette, (std::vector<std::uint32_t>{0xFF102030, 0xFFA0B0C0}));
    EXPECT_TRUE(BuildBitmapPalette(
        MakeDib({.headerSize = 12, .bits = 1, .palette = {0x102030, 0xA0B0C0}}), palette));
    EXPECT_EQ(palette, (std::vector<std::uint32_t>{0xFF102030, 0xFFA0B0C0}));
    // No colour table, and one that reaches past the block.
    EXPECT_FALSE(BuildBitmapPalette(MakeDib({.bits = 24}), palette));
    EXPECT_TRUE(palette.empty());
    // Without a colours-used count, 8 bits need 256 entries, so a single entry reaches past the
    // block.
    EXPECT_FALSE(BuildBitmapPalette(MakeDib({.bits = 8, .palette = {0x102030}}), palette));
}

TEST(LoadBitmapFile, SaysWhyAFileCannotBeShown) {
    TempDir dir;
    const DibFields good{.bits = 24, .pixels = std::vector<std::uint8_t>(24, 0)};
    WriteAllBytes(dir.File("good.bmp"), MakeBitmapFile(good));
    WriteAllBytes(dir.File("text.bmp"), test::BytesOf("hello, world"));
    WriteAllBytes(dir.File("wide.bmp"), MakeBitmapFile(DibFields{.width = -3, .bits = 24}));
    WriteAllBytes(dir.File("short.bmp"),
                  MakeBitmapFile(DibFields{.bits = 24, .pixels = {1, 2, 3}}));
    // A named pipe, like the folder checked further down, must give CannotOpen rather than being
    // read as a file.
    ASSERT_EQ(mkfifo(dir.File("pipe.bmp").c_str(), 0600), 0);
    struct Case {
        const char* name;
        BitmapLoad result;
    };
    // Text without the magic is CannotRead; a negative width is TooLarge; three pixel bytes where
    // a 3 x 2 picture at 24 bits needs 24 are CannotRead.
    const Case cases[] = {
        {"good.bmp", BitmapLoad::Ok},         {"missing.bmp", BitmapLoad::CannotOpen},
        {"pipe.bmp", BitmapLoad::CannotOpen}, {"text.bmp", BitmapLoad::CannotRead},
        {"wide.bmp", BitmapLoad::TooLarge},   {"short.bmp", BitmapLoad::CannotRead},
    };
    for (const Case& c : cases) {
        const LoadedBitmap loaded = LoadBitmapFile(dir.File(c.name));
        EXPECT_EQ(loaded.result, c.result) << c.name;
        // A loaded block is present only when the result is Ok.
        EXPECT_EQ(loaded.dib.empty(), c.result != BitmapLoad::Ok) << c.name;
    }
    EXPECT_EQ(LoadBitmapFile(dir.Path()).result, BitmapLoad::CannotOpen);
    EXPECT_EQ(LoadBitmapFile(dir.File("good.bmp")).dib, MakeDib(good));
}

// The probe's files: 500 MB long (holes on the disk), claiming 60000 x 60000 pixels, or a small
// picture followed by 500 MB nobody asked for. Only the headers, and then the bytes the header
// asks for, are read: before, the whole file was read first, 561 MB of it.
TEST(LoadBitmapFile, ReadsTheHeadersFirstAndThenOnlyWhatTheyAskFor) {
    TempDir dir;
    // 500 MiB, since 500 << 20 = 524,288,000 bytes.
    const std::uint64_t fileBytes = std::uint64_t{500} << 20;
    struct Case {
        const char* name;
        DibFields layout;
        BitmapLoad result;
        std::size_t dibBytes;  // of a picture that loads
    };
    // 8192 x 8193 x 4 = 268,468,224 bytes, one 32,768-byte row past 8192 x 8192 x 4. The colour
    // table claim is refused as unreadable, not as too large.
    const Case cases[] = {
        {"60000 x 60000", {.width = 60000, .height = 60000, .bits = 24}, BitmapLoad::TooLarge, 0},
        {"8192 x 8193 at 32 bits: one row over the ceiling",
         {.width = 8192, .height = 8193, .bits = 32},
         BitmapLoad::TooLarge,
         0},
        {"a colour table of four billion entries",
         {.bits = 8, .colorsUsed = 0xFFFFFFFF},
         BitmapLoad::CannotRead,
         0},
        {"3 x 2 with 500 MB after it",
         {.bits = 24, .pixels = std::vector<std::uint8_t>(24, 7)},
         BitmapLoad::Ok,
         40 + 24},
        {"run-length 3 x 2 with 500 MB after it",
         {.bits = 8, .compression = 1, .palette = std::vector<std::uint32_t>(256, 0)},
         BitmapLoad::Ok,
         40 + 1024 + 2 * 6 + 2 * 2 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("big.bmp");
        WriteAllBytes(path, MakeBitmapFile(c.layout));
        // Extending with truncate leaves holes, so the 500 MiB costs no disk writes.
        ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(fileBytes)), 0);
        ASSERT_TRUE(test::PeakMemory::Reset());
        const std::uint64_t before = test::PeakMemory::Now();
        const LoadedBitmap loaded = LoadBitmapFile(path);
        const std::uint64_t peak = test::PeakMemory::Bytes();
        EXPECT_EQ(loaded.result, c.result);
        EXPECT_EQ(loaded.dib.size(), c.dibBytes);
        // The peak may rise at most 8 MiB above what was in use before the load, far below both
        // the file size and any claimed pixel array.
        EXPECT_LT(peak, before + (std::uint64_t{8} << 20)) << "peak " << peak;
    }
}

}  // namespace
}  // namespace ovelle
