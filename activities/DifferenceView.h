#pragma once
// A wrong answer's difference as the activity screens show it: the right answer above what was
// typed, in aligned columns, the differing characters in black on a light green (the answer's)
// or light red (the typed ones) background and underlined, so colour is never the only sign and
// no letter is struck through.

#include <QString>

#include "activities/core/AnswerDiff.h"

namespace ovelle {

// Rich text (a two-row table) for a label.
QString DifferenceHtml(const AnswerDifference& diff);

}  // namespace ovelle
