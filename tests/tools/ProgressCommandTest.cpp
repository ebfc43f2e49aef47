// ovelle-tool progress against the figures' own table of cases: the JSON holds the same days,
// answers, time and streaks, in the shape scripts rely on; the text form prints the same
// tables; wrong options are usage errors.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "model/BookFile.h"
#include "tests/memory/ProgressCases.h"
#include "tests/support/core/ScopedEnv.h"
#include "tests/support/core/TempDir.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle::test {
namespace {

using Json = nlohmann::json;

// The case written where the tool looks: the book saved beside its review file, the logs in
// $XDG_DATA_HOME/ovelle/.
struct CaseFiles {
    // Declared first, so it is built before bookPath and data, which both use it.
    TempDir dir;
    std::string bookPath = dir.File("spanish.sdz");
    // While this object lives, the tool looks for its logs under the temporary folder.
    ScopedEnv data{"XDG_DATA_HOME", dir.Path()};
};

// Saves the case's book, creates the ovelle folder, and writes the case's records into it, with
// the trailing slash included in the folder path.
void Write(const ProgressCase& c, CaseFiles& files) {
    const auto book = CaseBook(files.bookPath, c.logging);
    std::string why;
    ASSERT_TRUE(SaveBookFile(files.bookPath, *book, why)) << why;
    std::filesystem::create_directories(files.dir.File("ovelle"));
    WriteCase(c, *book, files.bookPath, files.dir.File("ovelle") + "/");
}

class ProgressCommandCase : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressCommandCase, JsonHoldsTheCasesFigures) {
    const ProgressCase& c = GetParam();
    // Set before the files are written, so days are counted in the case's own time zone.
    ScopedEnv tz("TZ", std::string(c.tz));
    CaseFiles files;
    Write(c, files);

    const ToolRun run = RunInProcess({"progress", files.bookPath, "--days", std::to_string(c.days),
                                      "--date", c.today, "--json"});
    ASSERT_EQ(run.code, 0) << run.err;
    const Json json = Json::parse(run.out);
    std::vector<std::string> lines;
    // Both arrays hold one entry per requested day, matched by index and by date.
    ASSERT_EQ(json["answers"].size(), static_cast<std::size_t>(c.days));
    ASSERT_EQ(json["time"].size(), static_cast<std::size_t>(c.days));
    for (std::size_t i = 0; i < json["answers"].size(); ++i) {
        const Json& a = json["answers"][i];
        const Json& t = json["time"][i];
        ASSERT_EQ(a["date"], t["date"]);
        ASSERT_TRUE(a["right"].is_number_integer() && t["learn_seconds"].is_number_integer());
        // Each day is rebuilt in the same text form as the case's expected lines, so a mismatch
        // shows the whole day.
        lines.push_back(a["date"].get<std::string>() + " right " +
                        std::to_string(a["right"].get<int>()) + " wrong " +
                        std::to_string(a["wrong"].get<int>()) + " learn " +
                        std::to_string(t["learn_seconds"].get<long long>()) + " edit " +
                        std::to_string(t["edit_seconds"].get<long long>()));
    }
    EXPECT_EQ(lines, c.expected);
    // The last day reported is the --date itself.
    EXPECT_EQ(json["answers"].back()["date"], c.today);
    EXPECT_EQ(json["current_streak"], c.currentStreak);
    EXPECT_EQ(json["longest_streak"], c.longestStreak);
    EXPECT_TRUE(json["due_today"].is_number_integer());
    // The due forecast holds 30 days, starting the day after --date.
    ASSERT_EQ(json["due"].size(), 30u);
    EXPECT_EQ(json["due"][0]["date"],
              memory::DayText(*memory::ParseDay(c.today) + 1));  // the day after --date
    ASSERT_EQ(json["chapters"].size(), 3u);
    EXPECT_EQ(json["chapters"][0]["chapter"], 1);
    EXPECT_EQ(json["chapters"][2]["chapter"], 3);
    EXPECT_EQ(json["chapters"][0]["mastered"], true);
    EXPECT_EQ(json["chapters"][2]["mastered"], false);
    for (const Json& chapter : json["chapters"]) {
        EXPECT_TRUE(chapter["new"].is_number_integer());
        EXPECT_TRUE(chapter["learning"].is_number_integer());
        EXPECT_TRUE(chapter["known"].is_number_integer());
    }
    // Colours never took part and was never answered.
    EXPECT_EQ(json["chapters"][2]["new"], 2);
    // "none" when the case has no answers and so no review file, "read" otherwise.
    EXPECT_EQ(json["review_file"], c.answers.empty() ? "none" : "read");
}

// The empty prefix and each case's own name give every test its name.
INSTANTIATE_TEST_SUITE_P(, ProgressCommandCase, ::testing::ValuesIn(ProgressCases()),
                         [](const auto& entry) { return std::string(entry.param.name); });

TEST(ProgressCommand, TextPrintsTheScreensTables) {
    const ProgressCase& c = ProgressCases().front();
    ScopedEnv tz("TZ", std::string(c.tz));
    CaseFiles files;
    Write(c, files);
    const ToolRun run =
        RunInProcess({"progress", files.bookPath, "--days", "2", "--date", c.today});
    ASSERT_EQ(run.code, 0) << run.err;
    for (const char* line : {
             "Current streak: 2 days, longest streak: 2 days\n",
             "Date\tSpaced Review min\tLearn min\tCPL Test min\tReview min\tLearning min\t"
             "Editing min\n",
             "2026-01-14\t0.3\t20\t0\t0\t20.3\t0\n",
             "2026-01-15\t0\t1\t0%\n",
             "2026-01-15 (today, overdue included)\t",
             "1\t2\t2\t0\tyes\tyes\tAnimals\n",
         }) {
        // Only substrings are checked, so the order of the lines and any other lines printed don't
        // matter.
        EXPECT_NE(run.out.find(line), std::string::npos) << line << "\nin\n" << run.out;
    }
}

TEST(ProgressCommand, WrongOptionsAreUsageErrorsAndAnUnreadableReviewFileFails) {
    CaseFiles files;
    Write(ProgressCases().back(), files);
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"progress", files.bookPath, "--days", "0"},
             {"progress", files.bookPath, "--days", "x"},
             {"progress", files.bookPath, "--days", "3661"},
             {"progress", files.bookPath, "--date", "2026-02-30"},
             {"progress", files.bookPath, "--date", "yesterday"},
         }) {
        // Exit 2 for a zero, non-numeric or too large --days, and for a --date that isn't a real
        // day in YYYY-MM-DD form; args[2] and args[3] name the option when this fails.
        EXPECT_EQ(RunInProcess(args).code, 2) << args[2] << " " << args[3];
    }
    // Bytes that aren't a database replace the review file.
    WriteAllBytes(memory::ReviewFileFor(files.bookPath), BytesOf("not a database at all"));
    const ToolRun run = RunInProcess({"progress", files.bookPath, "--json"});
    // Exit 1 with the review file named on standard error, yet the JSON still comes out and marks
    // the file unreadable.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("spanish.review"), std::string::npos) << run.err;
    EXPECT_EQ(Json::parse(run.out)["review_file"], "unreadable");
}

}  // namespace
}  // namespace ovelle::test
