// Where the playback window opens beside the question's picture window and the answer boxes.

#include "media/core/PlaybackPlace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ovelle {
namespace {

struct PlaceCase {
    std::string name;
    PlaceRect picture;
    std::vector<PlaceRect> boxes;
    PlaceRect expected;
};

// A 1280 x 1024 desktop, a 706 x 456 screen centred 34 below its top, a 320 x 60 playback
// window whose usual place is centred 30 below the top.
PlaybackPlaceInput Desktop(const PlaceCase& c) {
    PlaybackPlaceInput in;
    in.area = {0, 0, 1280, 1024};
    in.width = 320;
    in.height = 60;
    in.usualLeft = 480;
    in.usualTop = 30;
    in.screen = {287, 34, 993, 490};
    in.picture = c.picture;
    in.keepInView = c.boxes;
    return in;
}

const PlaceRect kAnswer{295, 300, 985, 360};
const PlaceRect kTyped{295, 390, 985, 430};

TEST(PlaybackPlace, BesideThePictureAndOffTheAnswerBoxes) {
    const PlaceCase cases[] = {
        {"no picture: the usual place", {}, {kAnswer, kTyped}, {480, 30, 800, 90}},
        {"a picture: to its right, at its top",
         {440, 0, 840, 220},
         {kAnswer, kTyped},
         {840, 0, 1160, 60}},
        {"no room to the right: to its left",
         {700, 0, 1260, 220},
         {kAnswer, kTyped},
         {380, 0, 700, 60}},
        {"no room beside it: below it", {0, 0, 1280, 220}, {kAnswer, kTyped}, {480, 220, 800, 280}},
        {"a box right below it: below the screen",
         {0, 0, 1280, 250},
         {kAnswer, kTyped},
         {480, 490, 800, 550}},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PlaceRect placed = PlacePlaybackWindow(Desktop(c));
        EXPECT_EQ(placed, c.expected) << placed.left << "," << placed.top;
    }
}

// With no clear place on the desktop, the place that covers the least of what must stay in
// view; never off the desktop.
TEST(PlaybackPlace, NoClearPlaceCoversTheLeast) {
    PlaybackPlaceInput in;
    in.area = {0, 0, 400, 300};
    in.width = 320;
    in.height = 60;
    in.usualLeft = 40;
    in.usualTop = 30;
    in.screen = {0, 0, 400, 300};
    in.picture = {0, 0, 400, 200};
    in.keepInView = {{0, 220, 400, 300}};
    const PlaceRect placed = PlacePlaybackWindow(in);
    EXPECT_EQ(placed, (PlaceRect{40, 200, 360, 260})) << placed.left << "," << placed.top;
}

}  // namespace
}  // namespace ovelle
