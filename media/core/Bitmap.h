#pragma once
// Windows bitmap files (.bmp) as the picture windows read them. A "packed bitmap" is the file
// after its 14-byte file header, exactly as in the file: the information (or core) header, the
// colour table and the pixel array. A bitmap file may come from anyone, so every size it holds
// is checked against the bytes actually read before anything is taken from them, and every
// accessor below is safe on any block (what lies outside it reads as zero).

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace ovelle {

class OutsideFile;

using PackedBitmap = std::vector<std::uint8_t>;

// Header sizes that are read: the 12-byte core header, and the 40-byte information header with
// its longer forms, which begin with the same 40 bytes (52, 56, 108, 124).
inline constexpr std::uint32_t kCoreHeaderSize = 12;
inline constexpr std::uint32_t kInfoHeaderSize = 40;

// Compression values of the information header that the program draws.
enum : std::uint32_t { kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3 };

// More pixels than this are refused as too large: 256 MiB once decoded, while a compressed
// file of a few bytes may claim any size.
inline constexpr std::uint64_t kMaxBitmapPixels = std::uint64_t{1} << 26;
// The most a packed bitmap may take: the largest pixel array (that many pixels of 32 bits),
// with room for its headers and a colour table. Checked before anything is allocated.
inline constexpr std::uint64_t kMaxBitmapBytes =
    (std::uint64_t{1} << 28) + (std::uint64_t{1} << 20);

// Reads an open file from its current position (its start): none unless it begins with a
// 14-byte file header starting with "BM" and all the rest that is wanted arrives, or when
// there is no memory for it. The headers are read and checked first; a bitmap they refuse is
// returned as its headers alone (CheckBitmap refuses it again), and one they accept gets only
// the colour table and the pixel bytes its header asks for, however long the file is. A read
// error of the file itself throws std::system_error.
std::optional<PackedBitmap> ReadBitmapFile(OutsideFile& file);

std::uint32_t HeaderSize(const PackedBitmap& dib);
bool IsCoreHeader(const PackedBitmap& dib);
// Width as stored (the information header's is signed: negative is refused by CheckBitmap).
std::int64_t BitmapWidth(const PackedBitmap& dib);
// The number of pixel rows; a negative stored height marks a top-down bitmap.
std::int64_t BitmapHeight(const PackedBitmap& dib);
bool IsTopDown(const PackedBitmap& dib);
std::uint16_t BitCount(const PackedBitmap& dib);
std::uint32_t Compression(const PackedBitmap& dib);  // always kBiRgb for the core header
// The information header's colours-used word when non-zero, else 2, 16 or 256 for 1, 4 or 8
// bits, else 0 (no colour table).
std::uint64_t ColorCount(const PackedBitmap& dib);
// 4 bytes an entry (blue, green, red, reserved), 3 for the core header.
std::uint64_t ColorTableBytes(const PackedBitmap& dib);
// Where the pixels start in the block: after the header, the three colour masks of a bit-field
// bitmap with a 40-byte header, and the colour table. The file header's own pixel offset is
// not used.
std::uint64_t BitmapPixels(const PackedBitmap& dib);

enum class BitmapCheck {
    Ok,
    TooLarge,    // "DIB is too large": a width or height out of range, or too many pixels
    Unreadable,  // a header size, form or size the block cannot hold
};

// The checks that need only the headers: a known header size, a width and height in range, a
// bit count and compression that belong together, and a size within kMaxBitmapBytes (a colour
// table that would pass it makes the bitmap unreadable, a pixel count too large).
BitmapCheck CheckBitmapHeader(const PackedBitmap& dib);

// Whether the block is a bitmap that can be drawn: a known header size, a width and height
// in range, a bit count and compression that belong together, and a colour table and pixel
// array that lie inside the block.
BitmapCheck CheckBitmap(const PackedBitmap& dib);

// The colour table as 0xFFRRGGBB values; false when there is none (ColorCount 0) or it does
// not lie inside the block.
bool BuildBitmapPalette(const PackedBitmap& dib, std::vector<std::uint32_t>& palette);

enum class BitmapLoad { Ok, CannotOpen, CannotRead, TooLarge, OutOfMemory };

struct LoadedBitmap {
    BitmapLoad result = BitmapLoad::CannotOpen;
    PackedBitmap dib;  // set when result is Ok
};

// Opens, reads and checks a bitmap file. Only an ordinary file is opened, without blocking,
// so a named pipe or a device named as a picture cannot hang the program.
LoadedBitmap LoadBitmapFile(const std::string& path);

}  // namespace ovelle
