/*
 * Lists candidate rectangles of the playback window's size in order of preference. It returns the
 * first that lies on the desktop and overlaps neither the picture window nor any answer box.
 * Failing that, it returns the place on the desktop with the least total overlap, or the usual
 * place when no candidate fits on the desktop.
 */
#include "media/core/PlaybackPlace.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ovelle {

namespace {

// The area two rectangles share, in 64 bits so large sizes cannot overflow the product;
// {0,0,100,100} and {50,80,200,300} share 50 by 20, giving 1000, and rectangles that only touch
// give 0.
std::int64_t Overlap(const PlaceRect& a, const PlaceRect& b) {
    const std::int64_t w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const std::int64_t h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

bool Inside(const PlaceRect& r, const PlaceRect& area) {
    return r.left >= area.left && r.top >= area.top && r.right <= area.right &&
           r.bottom <= area.bottom;
}

}  // namespace

PlaceRect PlacePlaybackWindow(const PlaybackPlaceInput& in) {
    const int w = in.width;
    const int h = in.height;
    const auto at = [w, h](int left, int top) { return PlaceRect{left, top, left + w, top + h}; };
    const int centred = in.usualLeft;

    std::vector<PlaceRect> candidates{at(centred, in.usualTop)};
    const PlaceRect& p = in.picture;
    if (!p.Empty()) {
        candidates.push_back(at(p.right, p.top));
        candidates.push_back(at(p.left - w, p.top));
        candidates.push_back(at(centred, p.bottom));
        candidates.push_back(at(p.right, p.bottom));
        candidates.push_back(at(p.left - w, p.bottom));
    }
    const PlaceRect& s = in.screen;
    if (!s.Empty()) {
        candidates.push_back(at(s.right, in.usualTop));
        candidates.push_back(at(s.left - w, in.usualTop));
        candidates.push_back(at(centred, s.bottom));
    }
    candidates.push_back(at(in.area.right - w, in.area.top));
    candidates.push_back(at(in.area.left, in.area.top));
    candidates.push_back(at(in.area.right - w, in.area.bottom - h));
    candidates.push_back(at(in.area.left, in.area.bottom - h));
    for (const PlaceRect& box : in.keepInView) {
        candidates.push_back(at(centred, box.bottom));
    }

    std::vector<PlaceRect> clear = in.keepInView;
    if (!p.Empty()) {
        clear.push_back(p);
    }
    // Sums the overlap with each window to keep clear, so a place over two of them counts both.
    const auto covered = [&clear](const PlaceRect& r) {
        std::int64_t sum = 0;
        for (const PlaceRect& c : clear) {
            sum += Overlap(r, c);
        }
        return sum;
    };
    PlaceRect best = candidates.front();
    // Starts above any real sum, so the first place on the desktop is kept even when it covers
    // something; the strict comparison below keeps the earlier of two equal places.
    std::int64_t bestCovered = std::numeric_limits<std::int64_t>::max();
    for (const PlaceRect& c : candidates) {
        if (!Inside(c, in.area)) {
            continue;
        }
        const std::int64_t n = covered(c);
        if (n == 0) {
            return c;
        }
        if (n < bestCovered) {
            best = c;
            bestCovered = n;
        }
    }
    return best;
}

}  // namespace ovelle
