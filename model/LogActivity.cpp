#include "model/LogActivity.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/DialogService.h"
#include "platform/Services.h"
#include "platform/StoredText.h"
#include "platform/TextFile.h"

namespace ovelle {

namespace {

// Counted as the list lines count characters: code points of UTF-8, else bytes.
constexpr std::size_t kOwnerCharsInName = 8;

const char* const kNoOwner =
    "You did not enter a name or alias for the Book Owner. I can't create a log file without "
    "this name.\n\nIf you wish to have automatic activity logging for this learning file, "
    "please enter a name.\n\nYou can de-activate auto-logging using the 'Options' button.";

std::string CannotOpenLog(const std::string& name) {
    return "I am unable to open the learning log file:\n\n" + name +
           "\n\nI did not save the logging information.";
}

// A total plus a span, kept inside the stored 32 bits whatever the clock did.
std::int32_t AddSeconds(std::int32_t total, std::int64_t span) {
    const std::int64_t sum = std::int64_t{total} + span;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::string LogLine(const std::string& activity, std::int64_t minutes, std::int64_t now) {
    std::string description;
    std::size_t facts = 0;
    if (theBook.m_curChapter >= 0 &&
        static_cast<std::size_t>(theBook.m_curChapter) < theBook.m_chapters.size()) {
        const MPT_Chapter& chapter = *theBook.m_chapters[theBook.m_curChapter];
        description = chapter.m_description;
        facts = chapter.m_facts.size();
    }
    // Built as a whole, however long the names are: the line is never cut.
    return "\"" + theBook.m_bookName + "\",\"" + description + "\"," + activity + ",YY/MM/DD," +
           FormatLocalTime(now, "%Y/%m/%d") + ",HH:MM," + FormatLocalTime(now, "%H:%M") + "," +
           std::to_string(minutes) + ",minutes," + std::to_string(facts) + ",facts\n";
}

}  // namespace

std::string ActivityLogName(const std::string& dataDir, const std::string& owner) {
    return dataDir + FirstChars(owner, kOwnerCharsInName) + ".txt";
}

bool OwnerNamesALogFile(const std::string& owner) {
    // The owner comes from the learning file: it names a file in the data directory and
    // nothing else.
    const std::string stem = FirstChars(owner, kOwnerCharsInName);
    return !stem.empty() && stem != "." && stem != ".." &&
           stem.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

void LogActivity(const std::string& activity) {
    MPT_Book& book = theBook;
    book.m_activityEnd = Svc().clock->Now();
    const std::int64_t span = book.m_activityEnd - book.m_activityStart;
    book.m_activitySpan = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        span, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    const std::int64_t minutes = span / 60;
    if (minutes <= 0) {
        return;
    }
    if (activity == "Edit") {
        book.m_editTime = AddSeconds(book.m_editTime, span);
    } else {
        book.m_learnTime = AddSeconds(book.m_learnTime, span);
        Svc().dialogs->Tell("Time Invested:\n\n" + std::to_string(minutes) + " minutes.",
                            MsgIcon::Information);
    }
    if (book.m_logging == 0) {
        return;
    }
    if (book.m_owner.empty()) {
        Svc().dialogs->Tell(kNoOwner);
        return;
    }
    const std::string path = ActivityLogName(Svc().dataDir, book.m_owner);
    TextFileWriter log;
    if (!OwnerNamesALogFile(book.m_owner) ||
        !log.Open(path, TextFileWriter::Mode::CreateOrAppend)) {
        Svc().dialogs->Tell(CannotOpenLog(path));
        return;
    }
    const bool written = log.Write(LogLine(activity, minutes, book.m_activityEnd));
    if (!log.Close() || !written) {
        // A line that did not reach the disk is not saved, and the user hears so.
        Svc().dialogs->Tell(CannotOpenLog(path));
    }
}

}  // namespace ovelle
