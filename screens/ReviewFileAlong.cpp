/*
 * Copies a book's spaced review file to the book's new name and tells the learner, with the
 * reason, when that copy fails.
 */
#include "screens/ReviewFileAlong.h"

#include "memory/SpacedReview.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

void TakeReviewFileAlong(const std::string& from, const std::string& to) {
    std::string error;
    // The error text is filled by CopyReviewFile only on failure and is appended to the message.
    if (!memory::CopyReviewFile(from, to, error)) {
        Svc().dialogs->Tell(
            "Your book was saved, but its spaced review could not be saved "
            "beside it:\n\n" +
            error);
    }
}

}  // namespace ovelle
