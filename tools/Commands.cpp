/*
 * Gathers ovelle-tool's handlers into one table and runs a command line against it. RunTool passes
 * the words to RunCommandTable together with the table, which picks the entry and calls its
 * handler with the parsed ToolArgs. Results go to `out` and messages to `err`, and the handler's
 * return value becomes the exit code. The handlers defined here load or save a whole book through
 * Load and Save and return kToolFailed after a message; the other entries point at handlers from
 * the included command files. The table is built on the first call of Table, and ToolCommands
 * exposes the same entries.
 */
#include "tools/Commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <exception>
#include <new>
#include <sstream>
#include <utility>

#include "model/BookFile.h"
#include "model/BookStats.h"
#include "platform/OutsideFile.h"
#include "tools/AnswerCommand.h"
#include "tools/BookJsonReader.h"
#include "tools/BookJsonWriter.h"
#include "tools/CommandTable.h"
#include "tools/DeckCommands.h"
#include "tools/MediaCommands.h"
#include "tools/ProgressCommand.h"
#include "tools/ReviewCommands.h"
#include "tools/TextCommands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

// Every error line begins with this prefix, so messages from all commands start the same way.
constexpr const char* kPrefix = kToolPrefix;

// Saves a default-constructed book to the one operand. Nothing is printed on success, and Save is
// handed `err` for its message when it fails.
int New(const ToolArgs& args, std::ostream&, std::ostream& err) {
    const MPT_Book book;
    return Save(args.operands[0], book, err) ? kToolOk : kToolFailed;
}

// Loads the book and counts its facts across all chapters: for two chapters of 3 and 4 facts it
// prints "FILE: readable, chapters: 2, facts: 7". A book that does not load gives kToolFailed and
// no line on `out`, which is how the exit code tells readable from unreadable.
int Check(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& path = args.operands[0];
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    std::size_t facts = 0;
    for (const auto& chapter : book.m_chapters) {
        facts += chapter->m_facts.size();
    }
    out << path << ": readable, chapters: " << book.m_chapters.size() << ", facts: " << facts
        << "\n";
    // Finish decides the exit code once the report is written, and its code is returned unchanged.
    return Finish(out, err);
}

// Prints the loaded book on `out` in the JSON form that build reads back.
int Dump(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& path = args.operands[0];
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    WriteBookJson(book, out);
    return Finish(out, err);
}

// Reads the whole JSON file into memory, parses it into a book and saves that book to the second
// operand. Save is called only after the JSON parsed, so bad input leaves OUT.sdz as it was.
int Build(const ToolArgs& args, std::ostream&, std::ostream& err) {
    const std::string& jsonPath = args.operands[0];
    const std::string& bookPath = args.operands[1];
    // Only an ordinary file: a named pipe would block the command until someone wrote to it.
    OutsideFile file;
    // Open returns 0 on success and an error number otherwise. EISDIR and ENODEV get the "not a
    // regular file" message, and every other number gets the generic one.
    if (const int why = file.Open(jsonPath)) {
        if (why == EISDIR || why == ENODEV) {
            err << kPrefix << "cannot read " << jsonPath << ": it is not a regular file\n";
        } else {
            err << kPrefix << "cannot open " << jsonPath << "\n";
        }
        return kToolFailed;
    }
    std::string text;
    if (!file.ReadAll(text)) {
        err << kPrefix << "cannot read " << jsonPath << "\n";
        return kToolFailed;
    }
    std::istringstream in(std::move(text));
    MPT_Book book;
    std::string error;
    // ReadBookJson fills `error` on failure, and it is printed after the path, as "IN.json:
    // <error>".
    if (!ReadBookJson(in, book, error)) {
        err << kPrefix << jsonPath << ": " << error << "\n";
        return kToolFailed;
    }
    return Save(bookPath, book, err) ? kToolOk : kToolFailed;
}

// Prints the six figures of the information screen, one "Label: value" line each, as
// ComputeBookStats works them out.
int Stats(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& path = args.operands[0];
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    const BookStats stats = ComputeBookStats(book);
    out << "Time Editing: " << stats.editMinutes << "\n"
        << "Time Learning: " << stats.learnMinutes << "\n"
        << "Total NS Facts: " << stats.totalNs << "\n"
        << "NS Facts Mastered: " << stats.masteredNs << "\n"
        << "NS Facts to Master: " << stats.toMasterNs << "\n"
        << "ETA Hours: " << stats.eta << "\n";
    return Finish(out, err);
}

int Media(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    const std::string& path = args.operands[0];
    MPT_Book book;
    if (!Load(path, book, err)) {
        return kToolFailed;
    }
    const bool allOk = ReportMedia(book, path, out);
    const int written = Finish(out, err);
    // A failure from Finish takes precedence over the media verdict. Otherwise any name that is
    // not ok makes the exit code kToolFailed, even though the whole list was printed.
    return written != kToolOk ? written : (allOk ? kToolOk : kToolFailed);
}

int Answer(const ToolArgs& args, std::ostream& out, std::ostream& err) {
    // The flags are held in a std::set, so the vector passed on lists them sorted by name, not in
    // the order they were typed.
    const std::vector<std::string> flags(args.flags.begin(), args.flags.end());
    const std::optional<AnswerOptions> options = AnswerOptionsFromFlags(flags);
    // When AnswerOptionsFromFlags returns none, that is a usage error, which leads to the usage
    // text and kToolUsage rather than kToolFailed.
    if (!options) {
        throw ToolUsageError("unknown option");
    }
    return RunAnswer(args.operands[0], args.operands[1], *options, out, err);
}

// Built on the first call and kept for the rest of the run; the entries appear in the order the
// usage lists them. ImportDeckSummary is called while the table is built, and its pointer stays
// valid because it points into a static string. Options whose third field is true, as review's
// --chapter, --fact and --rating, are shown as required.
const std::vector<ToolCommand>& Table() {
    static const std::vector<ToolCommand> table = {
        {"new", {"FILE.sdz"}, {}, "write an empty book", New},
        {"check", {"FILE.sdz"}, {}, "exit 0 when FILE is a readable learning file", Check},
        {"dump", {"FILE.sdz"}, {}, "print the book as JSON", Dump},
        {"build",
         {"IN.json", "OUT.sdz"},
         {},
         "write the learning file that the JSON describes (the form dump prints)",
         Build},
        {"stats", {"FILE.sdz"}, {}, "the figures of the learning file information screen", Stats},
        {"export",
         {"BOOK.sdz", "CHAPTER", "OUT.txt"},
         {},
         "write a chapter (counted from 1) as a fact text file",
         Export},
        {"import",
         {"BOOK.sdz", "IN.txt"},
         {{"--after", {"CHAPTER"}}},
         "add a chapter from a fact text file (at the end, or after CHAPTER) and save the book",
         Import},
        {"exam",
         {"BOOK.sdz", "DIR/NAME.txt"},
         {{"--no-number", {}}, {"--swap", {}}, {"--chapter", {"N"}}, {"--date", {"TEXT"}}},
         "write the question sheet DIR/Q_NAME.txt and the answer sheet DIR/A_NAME.txt, of the "
         "whole book or of chapter N",
         Exam},
        {"study",
         {"DIR/Q_NAME.txt"},
         {{"--book", {"BOOK.sdz"}}},
         "check a filled-in question sheet against DIR/A_NAME.txt and write the study sheet "
         "DIR/S_NAME.txt",
         Study},
        {"checklist",
         {"BOOK.sdz"},
         {{"--date", {"TEXT"}}},
         "write the chapter checklist beside the book",
         Checklist},
        {"search",
         {"BOOK.sdz", "TEXT"},
         {},
         "the chapters whose questions or answers hold TEXT",
         Search},
        {"picture",
         {"IN.bmp", "OUT.png"},
         {{"--window", {"W", "H"}}},
         "the bitmap as a PNG, at its own size or as a W by H picture window shows it",
         PictureToPng},
        {"media",
         {"FILE.sdz"},
         {},
         "every multimedia file the book names: chapter, fact, field, name, kind and ok, "
         "missing, unreadable or refused",
         Media},
        {"answer",
         {"EXPECTED", "TYPED"},
         {{"--ignore-case", {}},
          {"--ignore-accents", {}},
          {"--ignore-spaces", {}},
          {"--alternatives", {}}},
         "\"right\" (exit 0), or \"wrong\" (exit 1) and the difference, as Learn and CPL Test "
         "decide; both texts in UTF-8",
         Answer},
        {"import-deck",
         {"BOOK.sdz", "FILE"},
         {{"--after", {"N"}},
          {"--columns", {"Q,A[,E]"}},
          {"--append", {"N"}},
          {"--delimiter", {"C"}},
          {"--no-header", {}},
          {"--old-formats", {}}},
         ImportDeckSummary(),
         ImportDeck},
        {"export-csv",
         {"BOOK.sdz", "OUT.csv"},
         {{"--chapter", {"N"}}, {"--tsv", {}}},
         "question, answer, example and chapter of every fact (or of chapter N) as UTF-8 CSV, "
         "or TSV, for other programs",
         ExportCsv},
        {"review",
         {"BOOK.sdz"},
         {{"--chapter", {"N"}, true},
          {"--fact", {"M"}, true},
          {"--rating", {"again|hard|good|easy"}, true},
          {"--date", {"YYYY-MM-DD"}}},
         "answer fact M of chapter N (both counted from 1) in spaced review with the rating, "
         "today or on the date, including the chapter in spaced review when it is not yet, and "
         "print the day it is due next; writes the review file beside the book only, never the "
         "book",
         Review},
        {"review-log",
         {"BOOK.sdz"},
         {},
         "every spaced review answer as CSV, in the order given: date, chapter, fact, rating, "
         "verdict, days elapsed, seconds, and the stability, difficulty and due date after it",
         ReviewLog},
        {"due",
         {"BOOK.sdz"},
         {{"--date", {"YYYY-MM-DD"}}},
         "for each chapter in spaced review, tab-separated: its number, the facts due today "
         "or on the date (overdue ones included), the new facts and its description",
         Due},
        {"export-apkg",
         {"BOOK.sdz", "OUT.apkg"},
         {{"--chapter", {"N"}}},
         "the book (or chapter N) as an Anki package for Anki, AnkiDroid and Mnemosyne: the "
         "book a deck, its chapters subdecks, one note (Question, Answer, Example) a fact, "
         "bitmaps as PNG, sounds as they are; print the summary",
         ExportApkg},
        {"progress",
         {"BOOK.sdz"},
         {{"--days", {"N"}}, {"--date", {"YYYY-MM-DD"}}, {"--json", {}}},
         "the Progress screen's figures for the N days (30 unless given) ending on the date "
         "(today unless given): time learning and editing, spaced review's answers, the "
         "streaks, what is due on that day and the 30 after it, and each chapter's facts as "
         "new, learning and known; as tables, or as one JSON object",
         RunProgress},
    };
    return table;
}

}  // namespace

// Returns the same vector RunTool uses, so tests see exactly the table the program runs.
std::span<const ToolCommand> ToolCommands() {
    return Table();
}

// Any exception that escapes the table run becomes kToolFailed with one line on `err`. The line
// names the command (the first word), or no command when there were no words.
int RunTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    try {
        return RunCommandTable(Table(), args, out, err);
    } catch (const std::bad_alloc&) {
        err << kPrefix << (args.empty() ? std::string() : args[0] + ": ")
            << "the program ran out of memory\n";
        return kToolFailed;
    } catch (const std::exception& problem) {
        // Out of memory on a huge book, mostly; say so rather than abort.
        err << kPrefix << (args.empty() ? std::string() : args[0]) << " failed: " << problem.what()
            << "\n";
        return kToolFailed;
    }
}

}  // namespace ovelle
