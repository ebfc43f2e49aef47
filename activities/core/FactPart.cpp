/*
 * Maps a fact part to its text and decides from the media kind that text names whether showing it
 * plays it.
 */
#include "activities/core/FactPart.h"

#include "media/core/MediaPath.h"
#include "model/Book.h"

namespace ovelle {

const std::string& PartText(const MPT_Fact& fact, FactPart part) {
    return part == FactPart::Question ? fact.m_question : fact.m_answer;
}

// A video answer does not play.
bool PlaysWhenShown(const std::string& text, FactPart part) {
    const MediaKind kind = MediaKindOf(text);
    return kind == MediaKind::Sound || (part == FactPart::Question && kind == MediaKind::Video);
}

}  // namespace ovelle
