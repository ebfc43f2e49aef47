/*
 * Tests LogActivity. It adds the time since theBook.m_activityStart to the book's editing or
 * learning total and records the activity's end and span. For Learn, Review and CPLTest, but not
 * Edit, it shows the minutes spent. When m_logging is set, it also appends one CRLF-ended line to
 * a text file in the data directory, named after the first eight characters of the owner. The
 * fixture fixes the clock, sets TZ to UTC, and gives the book one current chapter of 25 facts for
 * the line to report. The dialogs object expects each message in order.
 */
#include "model/LogActivity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "model/Book.h"
#include "platform/Services.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/ServicesFixture.h"

namespace ovelle {
namespace {

using test::ReadAllBytes;
using test::TextOf;

// These are whole seconds since the epoch. The line's date and time fields are formatted from this
// value.
constexpr std::int64_t kMarch15At1405 = 953'129'100;  // 2000-03-15 14:05:00 UTC

// This message is expected when logging is on but m_owner is empty.
const char* const kNoOwner =
    "You did not enter a name or alias for the Book Owner. I can't create a log file without "
    "this name.\n\nIf you wish to have automatic activity logging for this learning file, "
    "please enter a name.\n\nYou can de-activate auto-logging using the 'Options' button.";

// Open failures with a system cause append it in parentheses, such as "(No such file or
// directory)". Refused owner names get this message bare.
std::string CannotOpen(const std::string& name) {
    return "I am unable to open the learning log file:\n\n" + name +
           "\n\nI did not save the logging information.";
}

class LogActivityTest : public test::ServicesFixture {
protected:
    // The 25 facts are left empty; only their count reaches the log line, as "25,facts".
    LogActivityTest() {
        clock.SetSeconds(kMarch15At1405);
        theBook.m_bookName = "Biology 1";
        auto cells = std::make_unique<MPT_Chapter>();
        cells->m_description = "Cells";
        for (int i = 0; i < 25; ++i) {
            cells->m_facts.emplace_back();
        }
        theBook.m_chapters.push_back(std::move(cells));
        theBook.m_curChapter = 0;
    }

    // An activity that began `seconds` before the clock's present time.
    void Spent(std::int64_t seconds) { theBook.m_activityStart = clock.Now() - seconds; }

    // TZ stays UTC while the fixture lives, so the time written is 14:05 on any machine.
    test::ScopedEnv tz{"TZ", "UTC"};
};

TEST_F(LogActivityTest, TimeIsAddedByWholeSpansAndReportedInMinutes) {
    struct Case {
        const char* activity;
        std::int64_t seconds;
        std::int32_t addedToEdit;
        std::int32_t addedToLearn;
        const char* message;  // nullptr: none
    };
    // Spans under 60 seconds add nothing, and neither does the negative span (the clock went
    // back). From 60 seconds up, the whole span is added. The minutes shown round down, so 779
    // seconds (12*60+59) reports 12. Learn, Review and CPLTest add to learning time, and Edit adds
    // to editing time.
    const Case cases[] = {
        {"Learn", 59, 0, 0, nullptr},
        {"Learn", 61, 0, 61, "Time Invested:\n\n1 minutes."},
        {"Review", 12 * 60 + 59, 0, 779, "Time Invested:\n\n12 minutes."},
        {"CPLTest", 60, 0, 60, "Time Invested:\n\n1 minutes."},
        {"Edit", 600, 600, 0, nullptr},
        {"Edit", 59, 0, 0, nullptr},
        {"Learn", -3600, 0, 0, nullptr},  // the clock went back
    };
    for (const Case& k : cases) {
        // The totals are reset for each case, so every addition is checked against the same base.
        theBook.m_editTime = 100;
        theBook.m_learnTime = 200;
        Spent(k.seconds);
        if (k.message != nullptr) {
            dialogs.ExpectMessage(k.message, MsgButtons::Ok, MsgIcon::Information, MsgAnswer::Ok);
        }
        LogActivity(k.activity);
        EXPECT_TRUE(dialogs.AllUsed()) << k.activity << " " << k.seconds;
        EXPECT_EQ(theBook.m_editTime, 100 + k.addedToEdit) << k.activity << " " << k.seconds;
        EXPECT_EQ(theBook.m_learnTime, 200 + k.addedToLearn) << k.activity << " " << k.seconds;
        EXPECT_EQ(theBook.m_activityEnd, clock.Now());
        // The span stored is the raw difference, even when nothing was added; for the clock going
        // back it is -3600.
        EXPECT_EQ(theBook.m_activitySpan, k.seconds);
    }
    // Logging was off: no log file anywhere.
    EXPECT_TRUE(std::filesystem::is_empty(dataDir));
}

TEST_F(LogActivityTest, WritesTheLineOfElevenFieldsWithCrLf) {
    theBook.m_logging = 1;
    theBook.m_owner = "Maria Gonzales";
    Spent(12 * 60 + 5);
    dialogs.ExpectMessage("Time Invested:\n\n12 minutes.");
    LogActivity("Learn");

    const std::string line =
        "\"Biology 1\",\"Cells\",Learn,YY/MM/DD,2000/03/15,HH:MM,14:05,12,minutes,25,facts\r\n";
    EXPECT_EQ(TextOf(ReadAllBytes(dataDir + "Maria Go.txt")), line);

    // The next activity goes after it; editing is logged too, without a message.
    clock.AdvanceSeconds(3600);
    Spent(10 * 60);
    LogActivity("Edit");
    EXPECT_EQ(TextOf(ReadAllBytes(dataDir + "Maria Go.txt")),
              line +
                  "\"Biology 1\",\"Cells\",Edit,YY/MM/DD,2000/03/15,HH:MM,15:05,10,minutes,25,"
                  "facts\r\n");
}

// All three Marias cut to "Maria Go", so their file must end up holding three lines.
TEST_F(LogActivityTest, OwnersWithTheSameFirstEightCharactersShareALog) {
    struct Case {
        const char* owner;
        const char* file;
    };
    const Case cases[] = {
        {"Maria Gonzales", "Maria Go.txt"},
        {"Maria Goodwin", "Maria Go.txt"},
        {"Maria Go", "Maria Go.txt"},
        {"Ann", "Ann.txt"},
        // Characters, as the lists count them: code points of UTF-8 ...
        {"Andr\xC3\xA9s \xC3\x89mile", "Andr\xC3\xA9s \xC3\x89.txt"},
        {"\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99 and more",
         "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99 and .txt"},
        // ... and bytes of anything else (Windows-1252 from older files).
        {"Andr\xE9s \xC9mile", "Andr\xE9s \xC9.txt"},
    };
    // expectedLines counts how many activities each file received, and newlines are counted
    // against it.
    std::map<std::string, int> expectedLines;
    for (const Case& k : cases) {
        theBook.m_logging = 1;
        theBook.m_owner = k.owner;
        Spent(120);
        LogActivity("Edit");
        ++expectedLines[k.file];
    }
    for (const auto& [file, lines] : expectedLines) {
        const std::string text = TextOf(ReadAllBytes(dataDir + file));
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), lines) << file;
    }
    EXPECT_EQ(test::DirectoryEntries(dataDir),
              (std::vector<std::string>{"Andr\xC3\xA9s \xC3\x89.txt", "Andr\xE9s \xC9.txt",
                                        "Ann.txt", "Maria Go.txt",
                                        "\xE6\x9D\x8E\xE5\xB0\x8F\xE9\xBE\x99 and .txt"}));
}

// Owner names with a slash or backslash, or made only of dots, are refused before any file is
// opened. The message still names the path they would have given.
TEST_F(LogActivityTest, RefusesOwnersThatWouldLeaveTheDirectory) {
    struct Case {
        const char* owner;
        const char* shownName;  // after the data directory
    };
    const Case cases[] = {
        {"../evil", "../evil.txt"},   {"..", "...txt"}, {".", "..txt"}, {"a/b", "a/b.txt"},
        {"..\\evil", "..\\evil.txt"},
    };
    for (const Case& k : cases) {
        theBook.m_logging = 1;
        theBook.m_owner = k.owner;
        theBook.m_editTime = 0;
        Spent(61);
        dialogs.ExpectMessage(CannotOpen(dataDir + k.shownName));
        LogActivity("Edit");
        EXPECT_TRUE(dialogs.AllUsed()) << k.owner;
        EXPECT_EQ(theBook.m_editTime, 61) << "the time counts even when the log fails";
    }
    // Nothing is created, either in the data directory or outside it.
    EXPECT_TRUE(std::filesystem::is_empty(dataDir));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/evil.txt"));
    EXPECT_FALSE(std::filesystem::exists(dir.Path() + "/data/a"));
}

TEST_F(LogActivityTest, OtherFailuresAreReportedAndTheTimeStays) {
    theBook.m_logging = 1;

    // No owner.
    Spent(120);
    dialogs.ExpectMessage(kNoOwner);
    LogActivity("Edit");
    EXPECT_EQ(theBook.m_editTime, 120);

    // A data directory that cannot hold the file.
    theBook.m_owner = "Maria";
    const std::string missing = dir.Path() + "/missing/";
    // A copy of the services with a data directory that does not exist is installed, so
    // LogActivity cannot open its file there.
    Services services = Svc();
    services.dataDir = missing;
    InstallServices(services);
    Spent(120);
    // The minutes message comes first, then the open failure with the system's reason.
    dialogs.ExpectMessage("Time Invested:\n\n2 minutes.");
    dialogs.ExpectMessage(CannotOpen(missing + "Maria.txt") + "\n\n(No such file or directory)");
    LogActivity("Review");
    EXPECT_EQ(theBook.m_learnTime, 120);
    // The missing directory is not created for the log.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_TRUE(dialogs.AllUsed());
}

TEST_F(LogActivityTest, AWriteThatFailsIsReported) {
    theBook.m_logging = 1;
    theBook.m_owner = "Maria";
    Spent(120);
    dialogs.ExpectMessage(CannotOpen(dataDir + "Maria.txt") + "\n\n(File too large)");
    {
        // While this object lives, files are limited to 10 bytes, so writing the full line fails
        // with "File too large".
        test::FileSizeLimit limit(10);
        ASSERT_TRUE(limit.Active());
        LogActivity("Edit");
    }
    EXPECT_TRUE(dialogs.AllUsed());
    // No half line is left for the next one to follow.
    EXPECT_EQ(ReadAllBytes(dataDir + "Maria.txt").size(), 0u);
}

TEST_F(LogActivityTest, ALongLineIsWrittenWhole) {
    theBook.m_logging = 1;
    theBook.m_owner = "Maria";
    std::string name;
    while (name.size() < 3000) {
        name += "Zoologie \xC3\xA9l\xC3\xA9mentaire ";
    }
    theBook.m_bookName = name;
    Spent(61);
    // 61 seconds logs as 1 minute. The line is over 3000 bytes, with two-byte UTF-8 characters,
    // and must still arrive whole.
    LogActivity("Edit");
    const std::string expected = "\"" + name +
                                 "\",\"Cells\",Edit,YY/MM/DD,2000/03/15,HH:MM,14:05,1,minutes,25,"
                                 "facts\r\n";
    ASSERT_GT(expected.size(), 3000u);
    EXPECT_EQ(TextOf(ReadAllBytes(dataDir + "Maria.txt")), expected);
}

}  // namespace
}  // namespace ovelle
