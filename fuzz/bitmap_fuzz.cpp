// Feeds arbitrary bytes to the whole picture path as a bitmap file: reading it, the header
// rules, the check, the colour table, the pixels and the fitting and painting into a window.
// Nothing may read outside the bytes, and what comes out must have the sizes it claims.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz/ReadFaults.h"
#include "media/core/Bitmap.h"
#include "media/core/DecodeBitmap.h"
#include "media/core/FitPicture.h"
#include "platform/OutsideFile.h"

namespace {

[[noreturn]] void Wrong(const char* what) {
    std::fprintf(stderr, "bitmap_fuzz: %s\n", what);
    std::abort();
}

std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

fuzz::ReadFaults& Faults() {
    static fuzz::ReadFaults faults;
    return faults;
}

// The file breaks at a place the input picks: what is read is still a start of the file, or
// nothing, or the read error is thrown.
void CheckBrokenRead(const std::uint8_t* data, std::size_t size) {
    const fuzz::MemoryFile memory(Bytes(data, size));
    ovelle::OutsideFile file;
    if (file.Open(memory.Path()) != 0) {
        return;
    }
    Faults().Arm(memory.Path(), (data[0] * 257u + data[size - 1]) % size, (size & 1) != 0);
    std::optional<ovelle::PackedBitmap> dib;
    try {
        dib = ovelle::ReadBitmapFile(file);
    } catch (const std::system_error&) {
    }
    Faults().Disarm();
    if (dib && (dib->size() > size - 14 || std::memcmp(dib->data(), data + 14, dib->size()) != 0)) {
        Wrong("a broken read gave what is not the start of the file after its header");
    }
}

// Large pictures decode correctly but slowly; the fuzzer's time is better spent elsewhere.
constexpr std::uint64_t kMaxFuzzPixels = std::uint64_t{1} << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ovelle;
    if (size == 0) {
        return 0;
    }
    CheckBrokenRead(data, size);
    const fuzz::MemoryFile memory(Bytes(data, size));
    OutsideFile file;
    if (file.Open(memory.Path()) != 0) {
        return 0;
    }
    std::optional<PackedBitmap> dib;
    try {
        dib = ReadBitmapFile(file);
    } catch (const std::system_error&) {
        Wrong("a read error on a memory file");
    }
    file.Close();
    if (!dib) {
        return 0;
    }
    if (dib->size() > size - 14 || std::memcmp(dib->data(), data + 14, dib->size()) != 0) {
        Wrong("the packed bitmap is not the start of the file after its header");
    }
    // The header rules answer on any block.
    (void)BitmapWidth(*dib);
    (void)BitmapPixels(*dib);
    std::vector<std::uint32_t> palette;
    if (BuildBitmapPalette(*dib, palette) && palette.size() != ColorCount(*dib)) {
        Wrong("palette size differs from the colour count");
    }
    if (CheckBitmap(*dib) != BitmapCheck::Ok) {
        if (DecodeBitmap(*dib)) {
            Wrong("a refused bitmap decoded");
        }
        return 0;
    }
    const std::int64_t width = BitmapWidth(*dib);
    const std::int64_t height = BitmapHeight(*dib);
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxFuzzPixels) {
        return 0;
    }
    const std::optional<Picture> picture = DecodeBitmap(*dib);
    if (!picture || picture->width != width || picture->height != height ||
        picture->pixels.size() != static_cast<std::size_t>(width * height)) {
        Wrong("a checked bitmap did not decode to its size");
    }
    // A window from the bytes themselves, small enough to paint quickly.
    const int windowWidth = static_cast<int>(data[size - 1] % 97);
    const int windowHeight = static_cast<int>(data[size / 2] % 61);
    const PictureFit fit = FitPicture(picture->width, picture->height, windowWidth, windowHeight);
    if (fit.dest.Width() < 0 || fit.dest.Height() < 0 || fit.dest.Width() > picture->width ||
        fit.dest.Height() > picture->height) {
        Wrong("the fitted picture grew or has a negative size");
    }
    if (PictureFitsWindow(picture->width, picture->height, windowWidth, windowHeight) &&
        (fit.dest.Width() != picture->width || fit.dest.Height() != picture->height)) {
        Wrong("a picture that fits was scaled");
    }
    const Picture window = PaintPicture(*picture, fit, windowWidth, windowHeight);
    if (window.pixels.size() !=
        static_cast<std::size_t>(windowWidth) * static_cast<std::size_t>(windowHeight)) {
        Wrong("the painted window has the wrong size");
    }
    return 0;
}
