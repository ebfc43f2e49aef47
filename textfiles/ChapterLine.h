#pragma once
// The line that stands for one chapter in the chapter list and in the chapter checklist file:
// six fields separated by tabs (mastered mark, summary mark, facts, U-status, indented
// description, prompt).

#include <cstdint>
#include <string>

#include "model/Book.h"

namespace ovelle {

// `indentSpaces` is the book's blanks per indent level.
std::string FormatChapterLine(const MPT_Chapter& chapter, std::int32_t indentSpaces);

}  // namespace ovelle
