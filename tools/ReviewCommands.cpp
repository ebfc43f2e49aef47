/*
 * Drives spaced review from the command line. Each command loads the book, and Review and Due then
 * open its review through OpenReview, which passes any opening message on to err as one line.
 * Review checks the chapter and fact numbers against the loaded book, includes the chapter if it
 * is not yet included, records one answer and prints the new due day. ReviewLog prints the answer
 * log as CSV, and Due prints one tab-separated line per chapter for a day. Numbers on the command
 * line count from 1 and become zero-based indices only here.
 */
#include "tools/ReviewCommands.h"

#include <cstdio>
#include <optional>
#include <string>

#include "memory/DayMoment.h"
#include "memory/ReviewLog.h"
#include "memory/SpacedReview.h"
#include "platform/Clock.h"
#include "platform/StoredText.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

using memory::Day;

// The program's messages are for message boxes; on one line they read as a sentence.
std::string OneLine(const std::string& message) {
    std::string line;
    for (const char c : message) {
        // A newline becomes a space unless the line is empty or already ends in one, so 'a\nb'
        // reads 'a b' and 'a \nb' keeps one space.
        if (c != '\n') {
            line += c;
        } else if (!line.empty() && line.back() != ' ') {
            line += ' ';
        }
    }
    return line;
}

// A whole number counted from 1; a word that is not one is a wrong command line.
int Counted(const ToolArgs& args, const char* option) {
    const std::optional<std::string> text = args.Value(option);
    if (!text) {
        throw ToolUsageError(std::string(option) + " is needed");
    }
    // Nine digits at most keep std::stoi inside an int. '-3' fails the digit check and '0' fails
    // the lower bound; the number is parsed again on return.
    if (text->empty() || text->size() > 9 ||
        text->find_first_not_of("0123456789") != std::string::npos || std::stoi(*text) < 1) {
        throw ToolUsageError(std::string(option) + " takes a number counted from 1, not '" + *text +
                             "'");
    }
    return std::stoi(*text);
}

// The moment an answer is given: noon of --date, or now.
std::int64_t When(const ToolArgs& args) {
    if (const std::optional<std::string> text = args.Value("--date")) {
        const std::optional<Day> day = memory::ParseDay(*text);
        if (!day) {
            throw ToolUsageError("--date takes a date as YYYY-MM-DD, not '" + *text + "'");
        }
        // An answer dated by --date is placed at noon of that day rather than at the current time.
        return memory::NoonOf(*day);
    }
    return SystemClock().Now();
}

memory::Rating RatingOf(const ToolArgs& args) {
    const std::optional<std::string> text = args.Value("--rating");
    if (!text) {
        throw ToolUsageError("--rating is needed");
    }
    // The word must equal one of the four ratings' names exactly, as RatingName spells them.
    for (const memory::Rating rating : {memory::Rating::Again, memory::Rating::Hard,
                                        memory::Rating::Good, memory::Rating::Easy}) {
        if (*text == memory::RatingName(rating)) {
            return rating;
        }
    }
    throw ToolUsageError("--rating takes again, hard, good or easy, not '" + *text + "'");
}

// The book's review, with anything said on opening it passed on.
std::unique_ptr<memory::SpacedReview> OpenReview(const std::string& bookPath, const MPT_Book& book,
                                                 std::ostream& err) {
    memory::OpenReport report;
    auto review = memory::SpacedReview::Open(bookPath, book, report);
    if (!report.message.empty()) {
        err << kToolPrefix << OneLine(report.message) << "\n";
    }
    return review;
}

std::string Number(double value) {
    char text[40];
    // Ten significant digits, with exponent notation for very large or small values:
    // 0.1234567891234 prints as 0.1234567891.
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

const char* VerdictName(memory::Verdict verdict) {
    switch (verdict) {
        case memory::Verdict::Right:
            return "right";
        case memory::Verdict::Wrong:
            return "wrong";
        case memory::Verdict::None:
            break;
    }
    // Verdict::None leaves the CSV field empty.
    return "";
}

}  // namespace

int Review(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const int chapterNumber = Counted(args, "--chapter");
    const int factNumber = Counted(args, "--fact");
    const memory::Rating rating = RatingOf(args);
    const std::int64_t when = When(args);
    const std::string& bookPath = args.operands[0];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    const std::size_t chapters = book.m_chapters.size();
    // Counted has already refused numbers below 1, so only the upper bound is checked. The book is
    // loaded before this check, and the review is opened only after it.
    if (static_cast<std::size_t>(chapterNumber) > chapters) {
        err << kToolPrefix << "chapter " << chapterNumber << " is out of range: the book has "
            << chapters << " chapter" << (chapters == 1 ? "" : "s") << "\n";
        return kToolFailed;
    }
    const std::size_t facts =
        book.m_chapters[static_cast<std::size_t>(chapterNumber - 1)]->m_facts.size();
    if (static_cast<std::size_t>(factNumber) > facts) {
        err << kToolPrefix << "fact " << factNumber << " is out of range: chapter " << chapterNumber
            << " has " << facts << " fact" << (facts == 1 ? "" : "s") << "\n";
        return kToolFailed;
    }
    auto review = OpenReview(bookPath, book, err);
    try {
        // The chapter is marked included before the answer, so answering a fact of an excluded
        // chapter adds that chapter to the review.
        if (!review->IsIncluded(chapterNumber - 1)) {
            review->SetIncluded(chapterNumber - 1, true);
        }
        // Indices are zero-based here; the answer carries no verdict and zero seconds.
        const memory::FactMemory after = review->Answer({chapterNumber - 1, factNumber - 1}, rating,
                                                        memory::Verdict::None, 0, when);
        out << "due " << memory::DayText(after.dueDay) << "\n";
    } catch (const memory::ReviewFileError& failure) {
        err << kToolPrefix << OneLine(failure.what()) << "\n";
        return kToolFailed;
    }
    return Finish(out, err);
}

int ReviewLog(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    std::vector<memory::LogEntry> entries;
    std::string error;
    if (!memory::ReadReviewLog(bookPath, entries, error)) {
        err << kToolPrefix << error << "\n";
        return kToolFailed;
    }
    out << "date,chapter,fact,rating,verdict,elapsed_days,seconds,stability,difficulty,due\n";
    for (const memory::LogEntry& entry : entries) {
        out << memory::DayText(entry.day) << ',' << entry.chapter << ',' << entry.fact << ','
            << memory::RatingName(entry.rating) << ',' << VerdictName(entry.verdict) << ','
            << entry.elapsedDays << ',' << entry.seconds << ',' << Number(entry.state.stability)
            << ',' << Number(entry.state.difficulty) << ',' << memory::DayText(entry.dueDay)
            << '\n';
    }
    return Finish(out, err);
}

int Due(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const Day day = memory::DayOf(When(args));
    const std::string& bookPath = args.operands[0];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    auto review = OpenReview(bookPath, book, err);
    // Each line gives the chapter counted from 1, the count due on that day, the fresh count and
    // the decoded description.
    for (const memory::ChapterDue& due : review->DueCounts(day)) {
        const MPT_Chapter& chapter = *book.m_chapters[static_cast<std::size_t>(due.chapter)];
        out << due.chapter + 1 << '\t' << due.due << '\t' << due.fresh << '\t'
            << StoredToUtf8(chapter.m_description) << '\n';
    }
    return Finish(out, err);
}

}  // namespace ovelle
