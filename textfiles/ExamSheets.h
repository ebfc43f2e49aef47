#pragma once
// The exam: a question sheet with room for the answers and an answer sheet laid out line for
// line like it, so the two can be put side by side and a filled-in question sheet can be
// checked against its answer sheet.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "model/Book.h"
#include "textfiles/TextFileResult.h"

namespace ovelle {

inline constexpr const char* kNoChaptersForExam =
    "There are no chapters in this book. I can't create the exam!";
inline constexpr const char* kNoFactsForTest =
    "There are no facts in this chapter. I can't create the test!";

struct ExamOptions {
    bool number = true;  // items numbered 1, 2, 3 ... through the whole sheet
    bool swap = false;   // the answer is asked and the question is the solution
};

struct ExamSheets {
    std::string questions;  // text in memory ("\n" line ends)
    std::string answers;
};

// The first lines of the question, answer and study sheets: the font the book's texts need.
std::string SheetFontHeader(const std::string& fontFace);

// The date as the sheets give it, e.g. "Saturday, March 04, 2000  - 14:05" (local time).
std::string SheetDateText(std::int64_t time);

// The whole book: every chapter that has facts, in book order.
ExamSheets FormatBookExam(const MPT_Book& book, const ExamOptions& options,
                          const std::string& dateText);
// One chapter of the book: all its facts, or those at `indices` (ascending, each once; indices
// beyond the chapter are passed over).
ExamSheets FormatChapterExam(const MPT_Book& book, const MPT_Chapter& chapter,
                             const ExamOptions& options, const std::string& dateText);
ExamSheets FormatChapterExam(const MPT_Book& book, const MPT_Chapter& chapter,
                             std::span<const std::size_t> indices, const ExamOptions& options,
                             const std::string& dateText);

// The two sheets of a chosen name D/N: D/Q_N and D/A_N.
struct ExamSheetPaths {
    std::string questions;
    std::string answers;
};
ExamSheetPaths ExamSheetPathsFor(const std::string& chosenPath);

// Writes both sheets, each replaced as a whole; when the answer sheet cannot be written the
// question sheet is left as it was too. Fails with "Unable to open file to contain the exam
// questions!" or "... answers!".
TextFileResult WriteExamSheets(const ExamSheetPaths& paths, const ExamSheets& sheets);

// The success messages of the whole-book exam and of the one-chapter test.
std::string BookExamFinishedMessage(const ExamSheetPaths& paths);
std::string ChapterTestFinishedMessage(const ExamSheetPaths& paths);

}  // namespace ovelle
