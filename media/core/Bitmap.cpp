#include "media/core/Bitmap.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>
#include <new>
#include <system_error>

#include "media/core/LittleEndian.h"
#include "media/core/MediaPath.h"
#include "platform/OutsideFile.h"

namespace ovelle {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::int64_t kMaxDimension = std::numeric_limits<std::int32_t>::max();

bool KnownHeaderSize(std::uint32_t size) {
    switch (size) {
        case kCoreHeaderSize:
        case kInfoHeaderSize:
        case 52:
        case 56:
        case 108:
        case 124:
            return true;
        default:
            return false;
    }
}

std::int32_t StoredHeight(const PackedBitmap& dib) {
    return static_cast<std::int32_t>(Le32At(dib, 8));
}

// The bit counts each form allows: 16 and 32 bits only in the information header, and the
// run-length forms only with their own bit count and bottom-up.
bool FormIsDrawable(const PackedBitmap& dib) {
    const std::uint16_t bits = BitCount(dib);
    if (IsCoreHeader(dib)) {
        return bits == 1 || bits == 4 || bits == 8 || bits == 24;
    }
    switch (Compression(dib)) {
        case kBiRgb:
            return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
        case kBiRle8:
            return bits == 8 && !IsTopDown(dib);
        case kBiRle4:
            return bits == 4 && !IsTopDown(dib);
        case kBiBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
    }
}

}  // namespace

namespace {

// Reads up to `n` bytes at the end of `block`; false when the file ends first.
bool ReadMore(OutsideFile& file, PackedBitmap& block, std::size_t n) {
    const std::size_t at = block.size();
    block.resize(at + n);
    const long got = n == 0 ? 0 : file.ReadFull(block.data() + at, n);
    if (got < 0) {
        throw std::system_error(errno ? errno : EIO, std::generic_category(), "read");
    }
    block.resize(at + static_cast<std::size_t>(got));
    return static_cast<std::size_t>(got) == n;
}

// The bytes of pixel data a checked header asks for: whole rows, or for run-length data the
// most that runs of a picture this size can take (two bytes a pixel, an end of line a row
// and the end of the picture); what lies beyond is never looked at.
std::uint64_t PixelBytesWanted(const PackedBitmap& dib) {
    const auto width = static_cast<std::uint64_t>(BitmapWidth(dib));
    const auto height = static_cast<std::uint64_t>(BitmapHeight(dib));
    const std::uint32_t compression = Compression(dib);
    if (compression == kBiRle8 || compression == kBiRle4) {
        return 2 * width * height + 2 * height + 2;
    }
    return (width * BitCount(dib) + 31) / 32 * 4 * height;
}

}  // namespace

std::optional<PackedBitmap> ReadBitmapFile(OutsideFile& file) {
    const std::uint64_t length = file.Size();
    PackedBitmap fileHeader;
    if (!ReadMore(file, fileHeader, kFileHeaderSize) || fileHeader[0] != 'B' ||
        fileHeader[1] != 'M' || length < kFileHeaderSize) {
        return std::nullopt;
    }
    const std::uint64_t rest = length - kFileHeaderSize;
    // The headers first, and nothing more until they have been checked: the sizes they claim
    // decide how much is read, never the size of the file.
    PackedBitmap dib;
    if (!ReadMore(file, dib, static_cast<std::size_t>(std::min<std::uint64_t>(rest, 4)))) {
        return std::nullopt;
    }
    if (dib.size() < 4 || !KnownHeaderSize(HeaderSize(dib))) {
        return dib;  // refused by CheckBitmap as it is
    }
    const std::uint64_t head = HeaderSize(dib);
    if (!ReadMore(file, dib, static_cast<std::size_t>(std::min(rest, head) - dib.size()))) {
        return std::nullopt;
    }
    if (CheckBitmapHeader(dib) != BitmapCheck::Ok) {
        return dib;
    }
    const std::uint64_t wanted = std::min(rest, BitmapPixels(dib) + PixelBytesWanted(dib));
    // Memory running out here throws on: LoadBitmapFile says so.
    dib.reserve(static_cast<std::size_t>(wanted));
    if (!ReadMore(file, dib, static_cast<std::size_t>(wanted - dib.size()))) {
        return std::nullopt;
    }
    return dib;
}

std::uint32_t HeaderSize(const PackedBitmap& dib) {
    return Le32At(dib, 0);
}

bool IsCoreHeader(const PackedBitmap& dib) {
    return HeaderSize(dib) == kCoreHeaderSize;
}

std::int64_t BitmapWidth(const PackedBitmap& dib) {
    if (IsCoreHeader(dib)) {
        return Le16At(dib, 4);
    }
    return static_cast<std::int32_t>(Le32At(dib, 4));
}

std::int64_t BitmapHeight(const PackedBitmap& dib) {
    if (IsCoreHeader(dib)) {
        return Le16At(dib, 6);
    }
    const std::int64_t stored = StoredHeight(dib);
    return stored < 0 ? -stored : stored;
}

bool IsTopDown(const PackedBitmap& dib) {
    return !IsCoreHeader(dib) && StoredHeight(dib) < 0;
}

std::uint16_t BitCount(const PackedBitmap& dib) {
    return Le16At(dib, IsCoreHeader(dib) ? 10 : 14);
}

std::uint32_t Compression(const PackedBitmap& dib) {
    return IsCoreHeader(dib) ? kBiRgb : Le32At(dib, 16);
}

std::uint64_t ColorCount(const PackedBitmap& dib) {
    if (!IsCoreHeader(dib)) {
        if (const std::uint32_t used = Le32At(dib, 32); used != 0) {
            return used;
        }
    }
    switch (BitCount(dib)) {
        case 1:
            return 2;
        case 4:
            return 16;
        case 8:
            return 256;
        default:
            return 0;
    }
}

std::uint64_t ColorTableBytes(const PackedBitmap& dib) {
    return ColorCount(dib) * (IsCoreHeader(dib) ? 3 : 4);
}

std::uint64_t BitmapPixels(const PackedBitmap& dib) {
    std::uint64_t start = HeaderSize(dib);
    if (start == kInfoHeaderSize && Compression(dib) == kBiBitFields) {
        start += 12;
    }
    return start + ColorTableBytes(dib);
}

BitmapCheck CheckBitmapHeader(const PackedBitmap& dib) {
    const std::uint32_t headerSize = HeaderSize(dib);
    if (dib.size() < 4 || !KnownHeaderSize(headerSize) || dib.size() < headerSize) {
        return BitmapCheck::Unreadable;
    }
    const std::int64_t width = BitmapWidth(dib);
    const std::int64_t height = BitmapHeight(dib);
    if (width < 0 || width > kMaxDimension || height > kMaxDimension) {
        return BitmapCheck::TooLarge;
    }
    if (width == 0 || height == 0) {
        return BitmapCheck::Unreadable;
    }
    // Both below 2^31, so the product cannot overflow.
    const auto pixels = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    if (pixels > kMaxBitmapPixels) {
        return BitmapCheck::TooLarge;
    }
    if (!FormIsDrawable(dib)) {
        return BitmapCheck::Unreadable;
    }
    // A colour table may claim four billion entries: no file that holds them is a picture.
    if (BitmapPixels(dib) > kMaxBitmapBytes - PixelBytesWanted(dib)) {
        return BitmapCheck::Unreadable;
    }
    return BitmapCheck::Ok;
}

BitmapCheck CheckBitmap(const PackedBitmap& dib) {
    if (const BitmapCheck header = CheckBitmapHeader(dib); header != BitmapCheck::Ok) {
        return header;
    }
    const std::uint64_t start = BitmapPixels(dib);
    if (start > dib.size()) {
        return BitmapCheck::Unreadable;
    }
    const std::uint32_t compression = Compression(dib);
    if (compression == kBiRle8 || compression == kBiRle4) {
        // Runs are decoded against the end of the block; a short one leaves pixels black.
        return BitmapCheck::Ok;
    }
    if (PixelBytesWanted(dib) > dib.size() - start) {
        return BitmapCheck::Unreadable;
    }
    return BitmapCheck::Ok;
}

bool BuildBitmapPalette(const PackedBitmap& dib, std::vector<std::uint32_t>& palette) {
    palette.clear();
    const std::uint64_t count = ColorCount(dib);
    const std::uint64_t entryBytes = IsCoreHeader(dib) ? 3 : 4;
    std::uint64_t at = HeaderSize(dib);
    if (at == kInfoHeaderSize && Compression(dib) == kBiBitFields) {
        at += 12;
    }
    if (count == 0 || at + count * entryBytes > dib.size()) {
        return false;
    }
    palette.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i, at += entryBytes) {
        const std::uint32_t blue = dib[at];
        const std::uint32_t green = dib[at + 1];
        const std::uint32_t red = dib[at + 2];
        palette.push_back(0xFF000000u | red << 16 | green << 8 | blue);
    }
    return true;
}

LoadedBitmap LoadBitmapFile(const std::string& path) {
    LoadedBitmap loaded;
    OutsideFile file;
    if (file.Open(path) != 0) {
        loaded.result = BitmapLoad::CannotOpen;
        return loaded;
    }
    std::optional<PackedBitmap> dib;
    bool outOfMemory = false;
    try {
        dib = ReadBitmapFile(file);
    } catch (const std::system_error&) {
        dib.reset();
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    }
    file.Close();
    if (outOfMemory) {
        loaded.result = BitmapLoad::OutOfMemory;
        return loaded;
    }
    if (!dib) {
        loaded.result = BitmapLoad::CannotRead;
        return loaded;
    }
    switch (CheckBitmap(*dib)) {
        case BitmapCheck::Ok:
            loaded.result = BitmapLoad::Ok;
            loaded.dib = std::move(*dib);
            break;
        case BitmapCheck::TooLarge:
            loaded.result = BitmapLoad::TooLarge;
            break;
        case BitmapCheck::Unreadable:
            loaded.result = BitmapLoad::CannotRead;
            break;
    }
    return loaded;
}

}  // namespace ovelle
