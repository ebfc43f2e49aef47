#pragma once
// A fact's question or answer as the activities show it: its text, and whether showing it
// plays it. A question plays when it names a sound or a video, an answer only when it names a
// sound; a picture question goes to the picture window instead.

#include <string>

namespace ovelle {

class MPT_Fact;

enum class FactPart { Question, Answer };

const std::string& PartText(const MPT_Fact& fact, FactPart part);

// True when `text`, shown as `part`, is a file to play.
bool PlaysWhenShown(const std::string& text, FactPart part);

}  // namespace ovelle
