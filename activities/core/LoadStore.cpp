/*
 * Sends the welcome screen's open and save requests to the book's load and save calls.
 */
#include "activities/core/LoadStore.h"

#include "activities/core/CplFile.h"
#include "model/Book.h"
#include "model/LoadStore.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

int LoadStore(const std::string& fileName, const std::string& mode) {
    if (mode == "Load") {
        if (!LoadBookWithBackup(fileName)) {
            return 0;
        }
        std::string why;
        // A CPL file that cannot be started is only reported to the user. The book is already
        // loaded, so Load still returns 1.
        if (!StartCplFile(fileName, theBook.m_fontFace, why)) {
            Svc().dialogs->Tell(std::string(kCplFileFailed) + "\n\n(" + why + ")");
        }
        return 1;
    }
    if (mode == "Store") {
        return SaveBookTo(fileName, true) ? 1 : 0;
    }
    return 0;
}

}  // namespace ovelle
