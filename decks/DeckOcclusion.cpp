/*
 * Draws the picture of one image-occlusion card: it decodes the picture, or draws it when it is an
 * SVG, shrinks it to the deck's largest size, paints the shapes over it with cairo and encodes the
 * result as PNG. Shape positions are fractions of the picture's width and height. Shapes numbered
 * `asked` are painted in the asked colour; the others are painted in the mask colour only when an
 * asked shape has hideAll. Text shapes are never drawn.
 */
#include "decks/DeckOcclusion.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "decks/DeckPicture.h"
#include "decks/DeckSvg.h"
#include "decks/PngBytes.h"

namespace ovelle {
namespace {

// Unpacks 0xRRGGBB into cairo's 0 to 1 components; 0x212121 gives 33/255, about 0.13, for each.
void SetColour(cairo_t* cr, unsigned rgb) {
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                         (rgb & 0xFF) / 255.0);
}

void Path(cairo_t* cr, const OcclusionShape& s, int width, int height) {
    const double w = width, h = height;
    switch (s.kind) {
        case OcclusionShape::Kind::Rect:
            cairo_rectangle(cr, s.left * w, s.top * h, s.width * w, s.height * h);
            break;
        case OcclusionShape::Kind::Ellipse:
            // A zero width or height would give cairo a scale matrix with no inverse, so such an
            // ellipse adds no path.
            if (s.width > 0 && s.height > 0) {
                // The arc is a unit circle under a scaled matrix; restoring the matrix keeps the
                // path but lets the stroke use the unscaled line width.
                cairo_save(cr);
                cairo_translate(cr, (s.left + s.width / 2) * w, (s.top + s.height / 2) * h);
                cairo_scale(cr, s.width * w / 2, s.height * h / 2);
                cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
                cairo_restore(cr);
            }
            break;
        case OcclusionShape::Kind::Polygon:
            for (std::size_t i = 0; i < s.points.size(); ++i) {
                (i == 0 ? cairo_move_to : cairo_line_to)(cr, s.points[i].first * w,
                                                         s.points[i].second * h);
            }
            cairo_close_path(cr);
            break;
        case OcclusionShape::Kind::Text:
            break;
    }
}

}  // namespace

std::optional<std::string> DrawOcclusion(std::string_view bytes, int asked,
                                         const std::vector<OcclusionShape>& shapes,
                                         std::string& why) {
    // Any asked shape with hideAll masks every numbered shape; without a drawable asked shape
    // nothing would be hidden, so the card fails.
    bool hideAll = false;
    bool any = false;
    for (const OcclusionShape& s : shapes) {
        if (s.number == asked && s.kind != OcclusionShape::Kind::Text) {
            any = true;
            hideAll = hideAll || s.hideAll;
        }
    }
    if (!any) {
        why = "the card has no shape to hide";
        return std::nullopt;
    }
    const std::optional<Picture> decoded = DrawOrDecodePicture(bytes, why);
    if (!decoded) {
        return std::nullopt;
    }
    Picture picture = ShrinkToFit(*decoded, kDeckPictureMaxWidth, kDeckPictureMaxHeight);
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Flushed before its pixels are written directly and marked dirty after; rows are copied one
    // at a time because the stride may exceed four bytes a pixel.
    cairo_surface_flush(surface);
    for (int y = 0; y < picture.height; ++y) {
        std::memcpy(
            data + static_cast<std::ptrdiff_t>(y) * stride,
            &picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width)],
            static_cast<std::size_t>(picture.width) * 4);
    }
    cairo_surface_mark_dirty(surface);
    cairo_t* cr = cairo_create(surface);
    // One three-hundredth of the shorter side, at least 1: a 900 by 600 picture gets 2-pixel
    // outlines.
    cairo_set_line_width(cr, std::max(1.0, std::min(picture.width, picture.height) / 300.0));
    for (const OcclusionShape& s : shapes) {
        if (s.kind == OcclusionShape::Kind::Text || (s.number != asked && !hideAll)) {
            continue;
        }
        cairo_new_path(cr);
        Path(cr, s, picture.width, picture.height);
        SetColour(cr, s.number == asked ? kOcclusionAsked : kOcclusionMask);
        // fill_preserve keeps the path so the same shape is then outlined.
        cairo_fill_preserve(cr);
        SetColour(cr, 0x212121);
        cairo_stroke(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row =
            reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            // RGB24 leaves the top byte of each pixel unused, so it is set to make every pixel
            // opaque.
            picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.width) +
                           static_cast<std::size_t>(x)] = row[x] | 0xFF000000u;
        }
    }
    cairo_surface_destroy(surface);
    return EncodePng(picture, why);
}

}  // namespace ovelle
