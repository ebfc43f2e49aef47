#pragma once
// The line that stands for one fact in the fact list: the question and the answer, shortened,
// and the whole example, separated by tabs.

#include <string>

#include "model/Book.h"

namespace ovelle {

std::string FormatFactLine(const MPT_Fact& fact);

}  // namespace ovelle
