/*
 * Turns a bitmap load result into the messages the user sees, each naming the path as shown: the
 * reason when one is known, otherwise a note that none can be given.
 */
#include "media/core/PictureMessages.h"

namespace ovelle {

namespace {

constexpr const char* kNoReason = "\n\nI cannot determine the reason for this.";

}  // namespace

std::vector<PictureMessage> PictureLoadMessages(BitmapLoad result, const std::string& shown) {
    const PictureMessage cannotRead{"I cannot read the following file into the computer:\n\n" +
                                    shown + kNoReason};
    switch (result) {
        case BitmapLoad::Ok:
            return {};
        case BitmapLoad::CannotOpen:
            return {{"I cannot open:\n\n" + shown + kNoReason}};
        case BitmapLoad::TooLarge:
            // Two boxes: the information note first, then the general read failure.
            return {{"DIB is too large", true}, cannotRead};
        case BitmapLoad::CannotRead:
            return {cannotRead};
        case BitmapLoad::OutOfMemory:
            return {{"I cannot read the following file into the computer:\n\n" + shown +
                     "\n\nThere is not enough memory for it: the program ran out of memory."}};
    }
    // Reached only by a value outside the named results.
    return {cannotRead};
}

}  // namespace ovelle
