#pragma once
// A wrong answer's difference as the activity screens show it: the right answer above what was
// typed, in aligned columns, the differing characters in colour and underlined (the answer's)
// or struck through (the typed ones), so colour is never the only sign.

#include <QString>

#include "activities/core/AnswerDiff.h"

namespace ovelle {

// Rich text (a two-row table) for a label.
QString DifferenceHtml(const AnswerDifference& diff);

}  // namespace ovelle
