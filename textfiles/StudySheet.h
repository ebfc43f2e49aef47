#pragma once
// The study sheet: a filled-in question sheet checked against its answer sheet, line for line;
// only the items answered wrongly or not at all are written, each with its solution.

#include <string>

#include "platform/TextFile.h"
#include "textfiles/TextFileResult.h"

namespace ovelle {

inline constexpr const char* kStudySheetIntro =
    "I will create (or overwrite, if it exists) your new study sheet.\n\nIn your answer file, "
    "there must be exactly one blank line between the question and your answer, and exactly one "
    "blank line between your answer and the next question.\n\nPlease choose an existing test "
    "file.";

// The three files of a chosen question sheet D/Q_N: D/Q_N, D/A_N and the study sheet D/S_N.
struct StudySheetPaths {
    std::string questions;
    std::string answers;
    std::string study;
};
StudySheetPaths StudySheetPathsFor(const std::string& questionSheetPath);

// The study sheet's text from the two open sheets. `fontFace` names the learning file's font.
// A last line without a line end is taken as if it had one.
std::string FormatStudySheet(TextFileReader& questions, TextFileReader& answers,
                             const std::string& fontFace);

// Reads both sheets and replaces the study sheet as a whole. Fails with "Unable to open file to
// contain the exam questions!", "... exam answers!" or "... study sheet!", or, when a sheet
// cannot be read to its end, "Unable to read file:" with its path (nothing is written then).
TextFileResult CreateStudySheet(const StudySheetPaths& paths, const std::string& fontFace);

std::string StudySheetFinishedMessage(const StudySheetPaths& paths);

}  // namespace ovelle
