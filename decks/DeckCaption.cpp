/*
 * Turns a picture and a question's text into one PNG. The picture is decoded, or drawn first when
 * it is a drawing, and shrunk to the deck's largest size. The text's Pango layout is measured on a
 * throwaway one-pixel surface, so the real surface can be made just tall enough. The picture's
 * pixels are copied straight into a white surface, the text is drawn beneath it in black, and the
 * result is encoded to PNG in memory.
 */
#include "decks/DeckCaption.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstring>

#include "decks/DeckPicture.h"
#include "decks/DeckSvg.h"

namespace ovelle {
namespace {

// The space in pixels around the picture and the text: one margin above the picture, one between
// the picture and the text, one below the text, and one on each side of the text.
constexpr int kMargin = 8;
constexpr int kMinTextWidth = 320;

// cairo's PNG stream callback: it appends each encoded piece to the std::string passed as
// `closure`, and it never reports a failure.
cairo_status_t AppendPng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

}  // namespace

std::optional<std::string> CaptionPicture(std::string_view bytes, const std::string& text,
                                          const CaptionFont& font, std::string& why) {
    const std::optional<Picture> decoded = DrawOrDecodePicture(bytes, why);
    if (!decoded) {
        return std::nullopt;
    }
    const Picture picture = ShrinkToFit(*decoded, kDeckPictureMaxWidth, kDeckPictureMaxHeight);
    // The surface is as wide as the picture but never narrower than kMinTextWidth, and the text
    // gets that width less a margin on each side. A 200-pixel picture gives textWidth 304 on a
    // 320-wide surface; a 1000-pixel picture gives 984 on 1000.
    const int textWidth = std::max(picture.width, kMinTextWidth) - 2 * kMargin;

    // The text is laid out first, on a scratch surface, to learn its height.
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    PangoLayout* layout = pango_cairo_create_layout(measure);
    PangoFontDescription* description = pango_font_description_new();
    // An empty face falls back to Arial, and the size is clamped to 6..200 pixels.
    pango_font_description_set_family(description, font.face.empty() ? "Arial" : font.face.c_str());
    pango_font_description_set_absolute_size(description,
                                             std::clamp(font.pixels, 6, 200) * PANGO_SCALE);
    pango_font_description_set_weight(description,
                                      font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(description,
                                     font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    pango_layout_set_font_description(layout, description);
    pango_font_description_free(description);
    // Pango measures in PANGO_SCALE units. Word-char wrapping breaks inside a word only when that
    // word alone is wider than the line.
    pango_layout_set_width(layout, textWidth * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(layout, PANGO_ALIGN_CENTER);
    // The text as plain text: no Pango markup is read from it. Invalid UTF-8 is not drawn.
    const std::string shown =
        g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr) ? text
                                                                                : std::string();
    pango_layout_set_text(layout, shown.data(), static_cast<int>(shown.size()));
    int inkWidth = 0, inkHeight = 0;
    pango_layout_get_pixel_size(layout, &inkWidth, &inkHeight);
    // A caption that would make a picture too tall to hold is cut at that height.
    inkHeight = std::min(inkHeight, 4 * kDeckPictureMaxHeight);

    const int width = textWidth + 2 * kMargin;
    // The picture, the text and three margins are stacked: a 300-pixel picture with 60 pixels of
    // text is 300 + 60 + 24 = 384 high.
    const int height = picture.height + inkHeight + 3 * kMargin;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    // The white paint is flushed before the pixels are written by hand, and the surface is marked
    // dirty afterwards, so cairo's own drawing and the direct writes stay in step.
    cairo_surface_flush(surface);
    // The picture's rows, centred, straight into the surface (0x00RRGGBB words, like ours).
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Never negative, since the width is at least the picture's: the 200-pixel picture above
    // starts 60 pixels in.
    const int left = (width - picture.width) / 2;
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(
            data + static_cast<std::ptrdiff_t>(y + kMargin) * stride + left * 4,
            &picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)],
            static_cast<std::size_t>(picture.width) * 4);
    }
    cairo_surface_mark_dirty(surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_move_to(cr, kMargin, picture.height + 2 * kMargin);
    // The layout was made on the scratch context; it is updated to `cr` so it draws with the real
    // surface's settings.
    pango_cairo_update_layout(cr, layout);
    pango_cairo_show_layout(cr, layout);
    cairo_surface_flush(surface);

    std::string png;
    const bool written =
        cairo_surface_write_to_png_stream(surface, AppendPng, &png) == CAIRO_STATUS_SUCCESS;
    // The layout is released before the scratch context it came from, and every object is freed
    // whether or not the PNG was written.
    g_object_unref(layout);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    if (!written) {
        why = "the picture could not be drawn";
        return std::nullopt;
    }
    return png;
}

}  // namespace ovelle
