#pragma once
// The chapter checklist: every chapter of the book one line each, as the chapter list shows
// it, for a paper checklist. It is named after the learning file.

#include <string>

#include "model/Book.h"
#include "textfiles/TextFileResult.h"

namespace ovelle {

inline constexpr const char* kNoChaptersForChecklist =
    "There are no chapters in this book. I can't create the checklist!";

// The learning file's name without its last 5 characters, followed by "_.txt"
// (".../French.sdz" -> ".../Frenc_.txt"); just "_.txt" for a shorter name.
std::string ChecklistPath(const std::string& bookFileName);

// The question asked before the checklist at `path` is written.
std::string ChecklistQuestion(const std::string& path);

// The checklist's text; `dateText` as the sheets give it (SheetDateText).
std::string FormatChecklist(const MPT_Book& book, const std::string& dateText);

// Replaces the file at `path` as a whole. Fails with "Unable to open file to contain the
// checklist file!".
TextFileResult WriteChecklist(const std::string& path, const std::string& text);

std::string ChecklistFinishedMessage(const std::string& path);

}  // namespace ovelle
