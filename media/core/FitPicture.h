#pragma once
// Where a picture window draws its bitmap: at its own size and centred when it fits inside the
// window less a 3-pixel margin on each side, otherwise scaled down evenly until it does.
// Pictures are never enlarged.

#include <cstdint>

#include "media/core/Picture.h"

namespace ovelle {

struct PictureRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const PictureRect&) const = default;
};

struct PictureFit {
    PictureRect dest;    // in the window
    PictureRect source;  // (0, 0, width, height) of the bitmap
};

// True when a width by height bitmap fits a window of that outer size without scaling.
bool PictureFitsWindow(int width, int height, int windowWidth, int windowHeight);

PictureFit FitPicture(int width, int height, int windowWidth, int windowHeight);

// The window as it is painted: black, with the picture drawn into `fit.dest`, scaled
// nearest-neighbour (rows and columns are dropped or repeated, never blended).
Picture PaintPicture(const Picture& picture, const PictureFit& fit, int windowWidth,
                     int windowHeight);

}  // namespace ovelle
