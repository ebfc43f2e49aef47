#pragma once
// What the user is told when a picture cannot be shown: the picture windows show these in
// message boxes, ovelle-tool writes them to its error stream.

#include <string>
#include <vector>

#include "media/core/Bitmap.h"

namespace ovelle {

struct PictureMessage {
    std::string text;
    bool information = false;  // shown with the information icon
};

// In the order shown; none for BitmapLoad::Ok. `shown` is the path as the user knows it.
std::vector<PictureMessage> PictureLoadMessages(BitmapLoad result, const std::string& shown);

}  // namespace ovelle
