/*
 * Works out where a picture goes in a window and paints it there. FitPicture keeps the picture's
 * size when PictureFitsWindow allows it, otherwise scales by the smaller ratio, then centres it,
 * always taking the whole picture as source. PaintPicture clips that destination to the window and
 * samples the source through SourceIndex.
 */
#include "media/core/FitPicture.h"

#include <algorithm>
#include <cstddef>

namespace ovelle {

namespace {

constexpr int kMargin = 6;  // 3 pixels on each side

// The source column (or row) that destination column `d` of `destSize` shows: the one under
// its centre.
int SourceIndex(int d, int destSize, int sourceSize) {
    // Integer form of (d + 0.5) * sourceSize / destSize: 5 columns into 2 show source columns 1
    // and 3.
    return static_cast<int>((std::int64_t{2} * d + 1) * sourceSize / (std::int64_t{2} * destSize));
}

}  // namespace

bool PictureFitsWindow(int width, int height, int windowWidth, int windowHeight) {
    return width <= windowWidth - kMargin && height <= windowHeight - kMargin;
}

PictureFit FitPicture(int width, int height, int windowWidth, int windowHeight) {
    const int availableWidth = windowWidth - kMargin;
    const int availableHeight = windowHeight - kMargin;
    int drawnWidth = width;
    int drawnHeight = height;
    // A picture with no area draws nothing but still gets a centred spot.
    if (width <= 0 || height <= 0) {
        drawnWidth = 0;
        drawnHeight = 0;
    } else if (!PictureFitsWindow(width, height, windowWidth, windowHeight)) {
        // 200 by 100 in a 100 by 100 window has 94 by 94 to fill, scale 0.47, drawn 94 by 47 after
        // truncation.
        const double scale = std::min(static_cast<double>(availableWidth) / width,
                                      static_cast<double>(availableHeight) / height);
        // A window smaller than its margins has no room at all: nothing is drawn.
        drawnWidth = std::max(0, static_cast<int>(width * scale));
        drawnHeight = std::max(0, static_cast<int>(height * scale));
    }
    PictureFit fit;
    // That 94 by 47 starts at left 50 - 47 = 3 and top (100 - 47 - 1) / 2 = 26.
    fit.dest.left = windowWidth / 2 - drawnWidth / 2;
    fit.dest.right = fit.dest.left + drawnWidth;
    fit.dest.top = (windowHeight - drawnHeight - 1) / 2;
    fit.dest.bottom = fit.dest.top + drawnHeight;
    fit.source = {0, 0, width, height};
    return fit;
}

Picture PaintPicture(const Picture& picture, const PictureFit& fit, int windowWidth,
                     int windowHeight) {
    Picture window;
    window.width = std::max(0, windowWidth);
    window.height = std::max(0, windowHeight);
    window.pixels.assign(
        static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height), kBlack);
    const PictureRect& dest = fit.dest;
    const PictureRect& source = fit.source;
    // An empty destination, or a source rectangle not inside the picture, leaves the window all
    // black.
    if (dest.Width() <= 0 || dest.Height() <= 0 || source.Width() <= 0 || source.Height() <= 0 ||
        source.left < 0 || source.top < 0 || source.right > picture.width ||
        source.bottom > picture.height) {
        return window;
    }
    // The destination is clipped to the window, while source indices still count from dest's own
    // corner.
    const int top = std::max(0, dest.top);
    const int bottom = std::min(window.height, dest.bottom);
    const int left = std::max(0, dest.left);
    const int right = std::min(window.width, dest.right);
    for (int y = top; y < bottom; ++y) {
        const int sy = source.top + SourceIndex(y - dest.top, dest.Height(), source.Height());
        std::uint32_t* out = window.pixels.data() + static_cast<std::size_t>(y) * window.width;
        for (int x = left; x < right; ++x) {
            out[x] = picture.At(
                source.left + SourceIndex(x - dest.left, dest.Width(), source.Width()), sy);
        }
    }
    return window;
}

}  // namespace ovelle
