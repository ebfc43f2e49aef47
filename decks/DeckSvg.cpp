/*
 * Draws SVG bytes with librsvg onto a white cairo surface that fits within 1024 by 768, then
 * copies the result into an opaque Picture. DrawOrDecodePicture sends the bytes either here or to
 * DecodePicture, depending on LooksLikeSvg. RenderSvgToPng encodes the drawing as a PNG file.
 */
#include "decks/DeckSvg.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <memory>

#include "decks/DeckPicture.h"
#include "decks/PngBytes.h"

namespace ovelle {

std::optional<Picture> DrawSvg(std::string_view bytes, std::string& why) {
    // Set first, so every early return carries it; it is cleared only once the picture is made.
    why = "it is not an SVG picture librsvg can read";
    GError* error = nullptr;
    GInputStream* stream = g_memory_input_stream_new_from_data(
        bytes.data(), static_cast<gssize>(bytes.size()), nullptr);
    // No base file: an image or style the SVG names by a path or address is not loaded.
    RsvgHandle* raw =
        rsvg_handle_new_from_stream_sync(stream, nullptr, RSVG_HANDLE_FLAGS_NONE, nullptr, &error);
    // The synchronous call has already read the stream, so it is released here; librsvg's own
    // message is dropped in favour of `why`.
    g_object_unref(stream);
    g_clear_error(&error);
    if (raw == nullptr) {
        return std::nullopt;
    }
    const std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(raw, g_object_unref);
    double width = 0, height = 0;
    // A missing, zero, NaN or huge size falls back to 256 by 256; the negated test also catches
    // NaN.
    if (!rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &width, &height) ||
        !(width >= 1 && height >= 1 && width < 1e6 && height < 1e6)) {
        width = height = 256;
    }
    // The drawing is never enlarged: 2048 by 1024 gives min(1, 0.5, 0.75) = 0.5, so 1024 by 512.
    const double scale =
        std::min({1.0, kDeckPictureMaxWidth / width, kDeckPictureMaxHeight / height});
    // Rounded to the nearest pixel and at least 1, so a thin drawing never asks for an empty
    // surface.
    const int w = std::max(1, static_cast<int>(width * scale + 0.5));
    const int h = std::max(1, static_cast<int>(height * scale + 0.5));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(surface);
    // White first, because RGB24 keeps no alpha and transparent parts would otherwise come out
    // black.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    const RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    const bool drawn = rsvg_handle_render_document(handle.get(), cr, &viewport, &error) != 0;
    g_clear_error(&error);
    cairo_destroy(cr);
    // Any pending drawing must reach memory before the pixels are read directly.
    cairo_surface_flush(surface);
    std::optional<Picture> picture;
    if (drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
        // Cairo's rows are 0x00RRGGBB words, as ours are but for the alpha byte.
        Picture p;
        p.width = w;
        p.height = h;
        p.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y) {
            // Rows lie stride bytes apart, which may be more than 4*w.
            const auto* row = reinterpret_cast<const std::uint32_t*>(
                data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = 0; x < w; ++x) {
                p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                         static_cast<std::size_t>(x)] = row[x] | 0xFF000000u;
            }
        }
        picture = std::move(p);
        why.clear();
    }
    cairo_surface_destroy(surface);
    return picture;
}

std::optional<Picture> DrawOrDecodePicture(std::string_view bytes, std::string& why) {
    // A file that only mentions "<svg" near its start still goes to librsvg and fails there.
    return LooksLikeSvg(bytes) ? DrawSvg(bytes, why) : DecodePicture(bytes, why);
}

std::optional<std::string> RenderSvgToPng(std::string_view bytes, std::string& why) {
    const std::optional<Picture> picture = DrawSvg(bytes, why);
    if (!picture) {
        return std::nullopt;
    }
    // EncodePng may fail as well, and its `why` then replaces the cleared one.
    return EncodePng(*picture, why);
}

}  // namespace ovelle
