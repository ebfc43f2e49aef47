/*
 * Prints the Progress screen's figures for one book from the command line. RunProgress reads the
 * options first, so a bad --days or --date is a usage error before the book is opened. It then
 * loads the book and has memory::ReadProgress gather the figures over the chosen days up to the
 * chosen date. The figures go out either as one JSON object built by ToJson or as the text header
 * and four tables of PrintText. Problems reading the review file or the activity log do not stop
 * the output; they are reported afterwards and make the exit a failure.
 */
#include "tools/ProgressCommand.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "memory/Day.h"
#include "memory/ProgressFigures.h"
#include "memory/ProgressTables.h"
#include "model/Book.h"
#include "platform/Clock.h"
#include "platform/StoredText.h"
#include "platform/UserDirs.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

using Json = nlohmann::ordered_json;
using memory::DayText;

constexpr int kDefaultDays = 30;
constexpr int kMostDays = 3660;

int DaysOption(const ToolArgs& args) {
    const std::optional<std::string> text = args.Value("--days");
    if (!text) {
        return kDefaultDays;
    }
    // The length check runs before std::stoi so that a long run of digits cannot overflow it.
    // '10000' is refused here, while '3661' and '0' are refused by the range check below.
    if (text->empty() || text->size() > 4 ||
        text->find_first_not_of("0123456789") != std::string::npos) {
        throw ToolUsageError("--days needs a whole number from 1 to 3660");
    }
    const int days = std::stoi(*text);
    if (days < 1 || days > kMostDays) {
        throw ToolUsageError("--days needs a whole number from 1 to 3660");
    }
    return days;
}

memory::Day DateOption(const ToolArgs& args) {
    const std::optional<std::string> text = args.Value("--date");
    if (!text) {
        // Without --date the figures end on today's day by the system clock.
        return memory::DayOf(SystemClock().Now());
    }
    const std::optional<memory::Day> day = memory::ParseDay(*text);
    if (!day) {
        throw ToolUsageError("--date needs a date as YYYY-MM-DD");
    }
    return *day;
}

const char* ReviewState(memory::ReviewHistory::State state) {
    switch (state) {
        case memory::ReviewHistory::State::None:
            return "none";
        case memory::ReviewHistory::State::Read:
            return "read";
        case memory::ReviewHistory::State::Unreadable:
            return "unreadable";
    }
    // Reached only by a value outside the three named states.
    return "none";
}

Json ToJson(const memory::ProgressFigures& figures, const MPT_Book& book) {
    Json json;
    json["date"] = DayText(figures.today);
    json["days"] = figures.days;
    json["review_file"] = ReviewState(figures.review);
    json["logging"] = figures.logging;
    json["learn_minutes"] = figures.learnMinutes;
    json["edit_minutes"] = figures.editMinutes;
    json["current_streak"] = figures.currentStreak;
    json["longest_streak"] = figures.longestStreak;
    Json& time = json["time"] = Json::array();
    for (const memory::DayTime& t : figures.time) {
        time.push_back({{"date", DayText(t.day)},
                        {"learn_seconds", t.Learning()},
                        {"edit_seconds", t.edit},
                        {"spaced_review_seconds", t.spacedReview},
                        {"learn_activity_seconds", t.learn},
                        {"cpl_test_seconds", t.cplTest},
                        {"review_seconds", t.review}});
    }
    Json& answers = json["answers"] = Json::array();
    for (const memory::DayAnswers& a : figures.answers) {
        answers.push_back({{"date", DayText(a.day)}, {"right", a.right}, {"wrong", a.wrong}});
    }
    json["due_today"] = figures.dueToday;
    Json& due = json["due"] = Json::array();
    for (const memory::DueCount& d : figures.due) {
        due.push_back({{"date", DayText(d.day)}, {"count", d.count}});
    }
    Json& chapters = json["chapters"] = Json::array();
    // Each entry's description is taken from book.m_chapters at the same position, so the figures
    // must list the book's chapters in that order; the chapter key counts from 1.
    for (std::size_t c = 0; c < figures.chapters.size(); ++c) {
        const memory::ChapterProgress& chapter = figures.chapters[c];
        chapters.push_back({{"chapter", c + 1},
                            {"new", chapter.fresh},
                            {"learning", chapter.learning},
                            {"known", chapter.known},
                            {"mastered", chapter.mastered},
                            {"included", chapter.included},
                            {"description", StoredToUtf8(book.m_chapters[c]->m_description)}});
    }
    return json;
}

// Writes a blank line and the title, then the header and each row, with cells separated by tabs.
void PrintTable(const char* title, const memory::ProgressTable& table, std::ostream& out) {
    out << "\n" << title << "\n";
    for (std::size_t i = 0; i < table.header.size(); ++i) {
        out << (i ? "\t" : "") << table.header[i];
    }
    out << "\n";
    for (const auto& row : table.rows) {
        for (std::size_t i = 0; i < row.size(); ++i) {
            out << (i ? "\t" : "") << row[i];
        }
        out << "\n";
    }
}

void PrintText(const memory::ProgressFigures& figures, const MPT_Book& book, std::ostream& out) {
    out << "Progress of \"" << StoredToUtf8(book.m_bookName) << "\" on " << DayText(figures.today)
        << "\n"
        << "Time learning: " << figures.learnMinutes << " minutes, editing: " << figures.editMinutes
        << " minutes (the book's totals)\n"
        << "Current streak: " << figures.currentStreak
        << " days, longest streak: " << figures.longestStreak << " days\n"
        << "Spaced review file: " << ReviewState(figures.review) << "\n"
        << "Activity logging: " << (figures.logging ? "on" : "off") << "\n";
    // The time and answer tables cover figures.days days; the due and chapter tables are built
    // without a day count.
    PrintTable("Time in minutes", memory::TimeTable(figures, figures.days), out);
    PrintTable("Spaced review answers", memory::AnswersTable(figures, figures.days), out);
    PrintTable("Due in spaced review", memory::DueTable(figures), out);
    PrintTable("Chapters", memory::ChaptersTable(figures, book), out);
}

}  // namespace

int RunProgress(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const int days = DaysOption(args);
    const memory::Day date = DateOption(args);
    const std::string& path = args.operands[0];
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    // Where the program logs activities; nothing is made there.
    const std::string dataDir = XdgBaseDirectory("XDG_DATA_HOME", ".local/share") + "/ovelle/";
    const memory::ProgressFigures figures = memory::ReadProgress(path, book, dataDir, date, days);
    if (args.flags.contains("--json")) {
        out << ToJson(figures, book).dump(2) << "\n";
    } else {
        PrintText(figures, book, out);
    }
    // Output is flushed and checked before any problem is reported: when writing failed, that
    // failure's code is returned and the problems are not printed.
    const int written = Finish(out, err);
    if (written != kToolOk) {
        return written;
    }
    // The figures without what could not be read are printed, and the exit says they are partial.
    bool partial = false;
    // Review problems come before log problems; an empty text means that source was read.
    for (const std::string* problem : {&figures.reviewProblem, &figures.logProblem}) {
        if (!problem->empty()) {
            // One line: the screen's sentence has its file name on a line of its own.
            std::string line;
            // Each newline becomes one space unless the line so far is empty or already ends in
            // one. 'cannot read\nfile' gives 'cannot read file', and 'cannot read \nfile' keeps
            // its single space.
            for (const char c : *problem) {
                if (c != '\n') {
                    line += c;
                } else if (!line.empty() && line.back() != ' ') {
                    line += ' ';
                }
            }
            err << kToolPrefix << "progress: " << line << "\n";
            partial = true;
        }
    }
    // Failed when either problem was printed, even though the rest of the figures went out.
    return partial ? kToolFailed : kToolOk;
}

}  // namespace ovelle
