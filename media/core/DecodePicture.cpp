/*
 * Decodes the bytes of a picture file into a Picture, and shrinks or re-encodes a Picture as a
 * 24-bit bitmap. DecodePicture picks a decoder by the signature at the start of the bytes. Each
 * decoder reads the size first and refuses it through TooLarge before allocating, then lets its
 * library write straight into a white Blank picture, and OverWhite blends any alpha against white.
 * The GIF decoder feeds giflib from memory and sets pixels itself; the BMP one strips the file
 * header and hands the rest to DecodeBitmap. On failure each returns none and puts a reason in the
 * user's words into why.
 */
#include "media/core/DecodePicture.h"

#include <gif_lib.h>
#include <png.h>
#include <turbojpeg.h>
#include <webp/decode.h>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/core/Bitmap.h"
#include "media/core/DecodeBitmap.h"

namespace ovelle {
namespace {

bool TooLarge(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels) {
    // Zero sides are refused; capping each side at 0x7FFF'FFFF keeps it within an int and the
    // product below 2^62, so the multiplication cannot overflow before it is compared with
    // maxPixels.
    return width == 0 || height == 0 || width > 0x7FFF'FFFF || height > 0x7FFF'FFFF ||
           width * height > maxPixels;
}

// 0xAARRGGBB over white, as 0xFFRRGGBB.
std::uint32_t OverWhite(std::uint32_t argb) {
    const std::uint32_t a = argb >> 24;
    // Fully opaque pixels are returned untouched.
    if (a == 0xFF) {
        return argb;
    }
    std::uint32_t out = 0xFF000000u;
    for (int shift : {16, 8, 0}) {
        const std::uint32_t c = (argb >> shift) & 0xFF;
        // Each channel is c times a plus 255 times (255 - a), over 255 and rounded: alpha 0 turns
        // every channel to 255, and alpha 128 turns a black channel into (0 + 32385 + 127) / 255 =
        // 127.
        const std::uint32_t blended = (c * a + 255 * (255 - a) + 127) / 255;
        out |= blended << shift;
    }
    return out;
}

// Opaque white everywhere; the decoders overwrite it, and the GIF pixels they skip keep it.
Picture Blank(int width, int height) {
    Picture p;
    p.width = width;
    p.height = height;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    0xFFFFFFFFu);
    return p;
}

// Pixels decoded straight into the picture as BGRA bytes, which in memory are 0xAARRGGBB
// words on a little-endian machine, then laid over white where they are: a picture is never
// held twice.
void OverWhiteInPlace(Picture& p) {
    for (std::uint32_t& px : p.pixels) {
        px = OverWhite(px);
    }
}

static_assert(std::endian::native == std::endian::little, "BGRA bytes as 0xAARRGGBB words");

std::uint8_t* BgraBytes(Picture& p) {
    // The pixel words seen as bytes, four per pixel, for the libraries to write into.
    return reinterpret_cast<std::uint8_t*>(p.pixels.data());
}

std::optional<Picture> DecodePng(std::string_view bytes, std::string& why,
                                 std::uint64_t maxPixels) {
    // libpng's simplified reading API takes a zeroed struct carrying its version.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        why = "it is not a PNG picture libpng can read";
        return std::nullopt;
    }
    if (TooLarge(image.width, image.height, maxPixels)) {
        // The header read has left libpng state behind, released here because the read is
        // abandoned.
        png_image_free(&image);
        why = kPictureTooLarge;
        return std::nullopt;
    }
    // Asking for BGRA makes libpng convert any colour type to four bytes per pixel; row stride 0
    // below means rows packed at width times four.
    image.format = PNG_FORMAT_BGRA;
    Picture p = Blank(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, BgraBytes(p), 0, nullptr)) {
        png_image_free(&image);
        why = "the PNG picture is damaged";
        return std::nullopt;
    }
    OverWhiteInPlace(p);
    return p;
}

std::optional<Picture> DecodeJpeg(std::string_view bytes, std::string& why,
                                  std::uint64_t maxPixels) {
    // The deleter runs only for a non-null handle, so a failed tjInitDecompress is caught by the
    // check below.
    std::unique_ptr<void, int (*)(tjhandle)> handle(tjInitDecompress(), tjDestroy);
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (!handle || tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling,
                                       &colorspace) != 0) {
        why = "it is not a JPEG picture libjpeg-turbo can read";
        return std::nullopt;
    }
    // Sizes of zero or less are refused before the unsigned casts could turn a negative into a
    // huge value.
    if (width <= 0 || height <= 0 ||
        TooLarge(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                 maxPixels)) {
        why = kPictureTooLarge;
        return std::nullopt;
    }
    Picture p = Blank(width, height);
    // Pitch 0 means width times four. A failure counts only when libjpeg-turbo calls it fatal;
    // after a mere warning the decoded pixels are kept.
    if (tjDecompress2(handle.get(), data, size, BgraBytes(p), width, 0, height, TJPF_BGRA, 0) !=
            0 &&
        tjGetErrorCode(handle.get()) == TJERR_FATAL) {
        why = "the JPEG picture is damaged";
        return std::nullopt;
    }
    OverWhiteInPlace(p);
    return p;
}

struct GifInput {
    std::string_view bytes;
    std::size_t at = 0;
};

// giflib calls this for more bytes: it copies at most what remains after the offset and returns
// the count, so reading stops at the buffer's end; a negative request copies nothing.
int ReadGif(GifFileType* gif, GifByteType* to, int wanted) {
    auto* in = static_cast<GifInput*>(gif->UserData);
    const std::size_t n =
        std::min(static_cast<std::size_t>(std::max(wanted, 0)), in->bytes.size() - in->at);
    std::memcpy(to, in->bytes.data() + in->at, n);
    in->at += n;
    return static_cast<int>(n);
}

// The first frame, read line by line so that a frame claiming a huge size is refused before
// anything is allocated for it.
std::optional<Picture> DecodeGif(std::string_view bytes, std::string& why,
                                 std::uint64_t maxPixels) {
    // input must outlive gif, because giflib keeps its address as user data for every read.
    GifInput input{bytes};
    int error = 0;
    const auto close = [](GifFileType* g) { DGifCloseFile(g, nullptr); };
    std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&input, ReadGif, &error), close);
    // Set before reading so every early return below carries it; only a decoded frame clears it.
    why = "it is not a GIF picture giflib can read";
    if (!gif) {
        return std::nullopt;
    }
    // The transparent index given by the latest graphics control block before the image, or -1
    // when there is none.
    int transparent = -1;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        // A file that ends before any image descriptor gives no picture.
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR || type == TERMINATE_RECORD_TYPE) {
            return std::nullopt;
        }
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* ext = nullptr;
            if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) {
                return std::nullopt;
            }
            // The block's first byte is its length, and the graphics control data needs at least
            // four bytes.
            if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4) {
                GraphicsControlBlock gcb{};
                if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) {
                    transparent = gcb.TransparentColor;
                }
            }
            // The remaining sub-blocks are consumed so that the next record type is read from the
            // right place.
            while (ext != nullptr) {
                if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
                    return std::nullopt;
                }
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE) {
            continue;
        }
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            return std::nullopt;
        }
        const GifImageDesc& d = gif->Image;
        // The canvas covers both the logical screen and the frame's own extent, so a frame
        // reaching past the screen still fits.
        const int width = std::max(gif->SWidth, d.Left + d.Width);
        const int height = std::max(gif->SHeight, d.Top + d.Height);
        if (d.Width <= 0 || d.Height <= 0 ||
            TooLarge(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                     maxPixels)) {
            why = kPictureTooLarge;
            return std::nullopt;
        }
        // The frame's local colour map wins over the global one; with neither, every pixel stays
        // white.
        const ColorMapObject* map = d.ColorMap != nullptr ? d.ColorMap : gif->SColorMap;
        std::vector<GifPixelType> line(static_cast<std::size_t>(d.Width));
        Picture p = Blank(width, height);
        std::vector<int> rows;
        // Interlaced frames arrive in four passes: every eighth row from 0, every eighth from 4,
        // every fourth from 2, every second from 1; for a height of 5 the order is 0, 4, 2, 1, 3.
        if (d.Interlace) {
            for (auto [start, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
                for (int y = start; y < d.Height; y += step) {
                    rows.push_back(y);
                }
            }
        } else {
            for (int y = 0; y < d.Height; ++y) {
                rows.push_back(y);
            }
        }
        for (int y : rows) {
            if (DGifGetLine(gif.get(), line.data(), d.Width) == GIF_ERROR) {
                why = "the GIF picture is damaged";
                return std::nullopt;
            }
            for (int x = 0; x < d.Width; ++x) {
                const int index = line[static_cast<std::size_t>(x)];
                // Transparent pixels and indices beyond the map keep Blank's white.
                if (index == transparent || map == nullptr || index >= map->ColorCount) {
                    continue;
                }
                const GifColorType c = map->Colors[index];
                // Frame rows and columns are offset by the frame's position on the canvas.
                p.pixels[static_cast<std::size_t>(d.Top + y) * static_cast<std::size_t>(width) +
                         static_cast<std::size_t>(d.Left + x)] =
                    0xFF000000u | (std::uint32_t{c.Red} << 16) | (std::uint32_t{c.Green} << 8) |
                    c.Blue;
            }
        }
        why.clear();
        return p;
    }
}

std::optional<Picture> DecodeWebp(std::string_view bytes, std::string& why,
                                  std::uint64_t maxPixels) {
    int width = 0, height = 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // WebPGetInfo reads only the header, so the size is checked before any pixels exist.
    if (!WebPGetInfo(data, bytes.size(), &width, &height)) {
        why = "it is not a WebP picture libwebp can read";
        return std::nullopt;
    }
    if (TooLarge(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height),
                 maxPixels)) {
        why = kPictureTooLarge;
        return std::nullopt;
    }
    Picture p = Blank(width, height);
    // libwebp writes into the white picture directly, given its size in bytes and a stride of
    // width times four.
    if (WebPDecodeBGRAInto(data, bytes.size(), BgraBytes(p), p.pixels.size() * 4, width * 4) ==
        nullptr) {
        why = "the WebP picture is damaged";
        return std::nullopt;
    }
    OverWhiteInPlace(p);
    return p;
}

std::optional<Picture> DecodeBmp(std::string_view bytes, std::string& why,
                                 std::uint64_t maxPixels) {
    // Drops the 14-byte file header so the information header comes first, as in a packed bitmap;
    // DecodePicture has made sure more than 14 bytes exist.
    const PackedBitmap dib(bytes.begin() + 14, bytes.end());
    switch (CheckBitmap(dib)) {
        case BitmapCheck::Ok:
            // A negative height marks top-down rows, so magnitudes are what is checked.
            if (TooLarge(static_cast<std::uint64_t>(std::llabs(BitmapWidth(dib))),
                         static_cast<std::uint64_t>(std::llabs(BitmapHeight(dib))), maxPixels)) {
                why = kPictureTooLarge;
                return std::nullopt;
            }
            break;
        case BitmapCheck::TooLarge:
            why = kPictureTooLarge;
            return std::nullopt;
        case BitmapCheck::Unreadable:
            why = "the bitmap is damaged";
            return std::nullopt;
    }
    // DecodeBitmap checks the bitmap again; a failure there is reported as damage.
    std::optional<Picture> p = DecodeBitmap(dib);
    if (!p) {
        why = "the bitmap is damaged";
    }
    return p;
}

}  // namespace

std::optional<Picture> DecodePicture(std::string_view bytes, std::string& why,
                                     std::uint64_t maxPixels) {
    if (bytes.starts_with("\x89PNG")) {
        return DecodePng(bytes, why, maxPixels);
    }
    if (bytes.starts_with("\xFF\xD8\xFF")) {
        return DecodeJpeg(bytes, why, maxPixels);
    }
    if (bytes.starts_with("GIF8")) {
        return DecodeGif(bytes, why, maxPixels);
    }
    // WebP is a RIFF file whose form type at offset 8 reads WEBP, so twelve bytes are needed
    // before that can be tested.
    if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") {
        return DecodeWebp(bytes, why, maxPixels);
    }
    if (bytes.size() > 14 && bytes.starts_with("BM")) {
        return DecodeBmp(bytes, why, maxPixels);
    }
    why = "it is no PNG, JPEG, GIF, WebP or BMP picture";
    return std::nullopt;
}

Picture ShrinkToFit(const Picture& picture, int maxWidth, int maxHeight) {
    const int sw = picture.width, sh = picture.height;
    if (sw <= maxWidth && sh <= maxHeight) {
        return picture;
    }
    // The larger of the two reductions, so both sides fit.
    int tw = maxWidth;
    // Fits the width first: 400 by 300 into 200 by 200 gives 200 by 150, while 300 by 400 would
    // need a height of 266, too tall, so the height is fitted instead, giving 150 by 200.
    int th = static_cast<int>(static_cast<std::int64_t>(sh) * maxWidth / sw);
    if (th > maxHeight) {
        th = maxHeight;
        tw = static_cast<int>(static_cast<std::int64_t>(sw) * maxHeight / sh);
    }
    // A very thin picture could round a side down to zero; each side keeps at least one pixel.
    tw = std::max(tw, 1);
    th = std::max(th, 1);
    Picture out = Blank(tw, th);
    // Four running sums per target column: red, green and blue totals and the number of source
    // pixels added.
    std::vector<std::uint64_t> sums(static_cast<std::size_t>(tw) * 4);
    for (int ty = 0; ty < th; ++ty) {
        // Target row ty averages source rows from ty * sh / th up to (ty + 1) * sh / th, at least
        // one: halving 300 rows to 150, row 10 covers rows 20 and 21.
        const int y0 = static_cast<int>(static_cast<std::int64_t>(ty) * sh / th);
        const int y1 =
            std::max(y0 + 1, static_cast<int>(static_cast<std::int64_t>(ty + 1) * sh / th));
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = y0; y < y1; ++y) {
            for (int tx = 0; tx < tw; ++tx) {
                const int x0 = static_cast<int>(static_cast<std::int64_t>(tx) * sw / tw);
                const int x1 =
                    std::max(x0 + 1, static_cast<int>(static_cast<std::int64_t>(tx + 1) * sw / tw));
                std::uint64_t* s = &sums[static_cast<std::size_t>(tx) * 4];
                for (int x = x0; x < x1; ++x) {
                    const std::uint32_t px = picture.At(x, y);
                    s[0] += (px >> 16) & 0xFF;
                    s[1] += (px >> 8) & 0xFF;
                    s[2] += px & 0xFF;
                    ++s[3];
                }
            }
        }
        for (int tx = 0; tx < tw; ++tx) {
            const std::uint64_t* s = &sums[static_cast<std::size_t>(tx) * 4];
            const auto avg = [&](int i) {
                // Rounded average; alpha is not carried over, so the result is opaque.
                return static_cast<std::uint32_t>((s[i] + s[3] / 2) / s[3]);
            };
            out.pixels[static_cast<std::size_t>(ty) * static_cast<std::size_t>(tw) +
                       static_cast<std::size_t>(tx)] =
                0xFF000000u | (avg(0) << 16) | (avg(1) << 8) | avg(2);
        }
    }
    return out;
}

std::string EncodeBmp24(const Picture& picture) {
    // Rows are padded to a multiple of four bytes: width 5 takes 15 bytes, padded to 16.
    const std::uint32_t rowBytes = (static_cast<std::uint32_t>(picture.width) * 3 + 3) & ~3u;
    const std::uint32_t pixelBytes = rowBytes * static_cast<std::uint32_t>(picture.height);
    std::string out;
    out.reserve(54 + pixelBytes);
    const auto put = [&](std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) {
            out += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    };
    // The 14-byte file header: signature, file size, a reserved word and offset 54, where the
    // pixels begin after it and the 40-byte information header.
    out += "BM";
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(picture.width), 4);
    // A positive height means rows stored bottom-up, which is why the loop below starts at the
    // last row.
    put(static_cast<std::uint32_t>(picture.height), 4);
    put(1, 2);
    put(24, 2);
    put(kBiRgb, 4);
    put(pixelBytes, 4);
    put(2835, 4);  // 72 dots an inch
    put(2835, 4);
    // Colours used and colours important are both 0, and no colour table is written.
    put(0, 4);
    put(0, 4);
    for (int y = picture.height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < picture.width; ++x) {
            const std::uint32_t px = picture.At(x, y);
            // Each pixel is written blue, green, red; alpha is dropped.
            out += static_cast<char>(px & 0xFF);
            out += static_cast<char>((px >> 8) & 0xFF);
            out += static_cast<char>((px >> 16) & 0xFF);
        }
        // Zero bytes pad the row out to rowBytes.
        out.append(rowBytes - (out.size() - start), '\0');
    }
    return out;
}

}  // namespace ovelle
