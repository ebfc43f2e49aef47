#pragma once
// Where the playback window of a sound or video opens. Its usual place is centred across the
// desktop a caption-bar height below the top; when a window it must leave in view is there
// (the question's picture window, the boxes the learner reads the answer in or types it into),
// it goes to the first of these places that is on the desktop and covers none of them: beside
// the picture window at its top (right, then left), below the picture window, beside the
// screen, then the desktop's corners and the space below each box. When none is clear, the
// place that covers the least of them.

#include <vector>

namespace ovelle {

// Desktop pixels; right and bottom are one past the last pixel.
struct PlaceRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const PlaceRect&) const = default;
};

struct PlaybackPlaceInput {
    PlaceRect area;  // the desktop's usable area
    int width = 0;   // the playback window's frame, title bar included
    int height = 0;
    int usualLeft = 0;  // its usual place; the other centred places share its left edge
    int usualTop = 0;
    PlaceRect screen;                   // the screen that plays it (its frame); may be empty
    PlaceRect picture;                  // the question's picture window; empty when none
    std::vector<PlaceRect> keepInView;  // the answer boxes
};

// The frame's top-left corner and size.
PlaceRect PlacePlaybackWindow(const PlaybackPlaceInput& in);

}  // namespace ovelle
