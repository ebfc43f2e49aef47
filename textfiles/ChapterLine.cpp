#include "textfiles/ChapterLine.h"

#include <algorithm>

#include "platform/StoredText.h"

namespace ovelle {

namespace {

// An indented description this long or longer is shortened to kDescriptionKeep characters.
constexpr std::size_t kDescriptionLimit = 66;
constexpr std::size_t kDescriptionKeep = 62;
// A prompt longer than this is shortened to it.
constexpr std::size_t kPromptKeep = 18;

std::string IndentedDescription(const MPT_Chapter& chapter, std::int32_t indentSpaces) {
    // Indent and spaces come from the learning file: a negative or absurd value must neither
    // wrap around nor make a huge string, and more than the shown width is never needed.
    const std::int64_t wanted =
        std::int64_t{std::max(chapter.m_indent, 0)} * std::int64_t{std::max(indentSpaces, 0)};
    const auto blanks = static_cast<std::size_t>(
        std::min<std::int64_t>(wanted, static_cast<std::int64_t>(kDescriptionLimit)));
    const std::size_t length = blanks + CharCount(chapter.m_description);
    if (length < kDescriptionLimit) {
        return std::string(blanks, ' ') + chapter.m_description;
    }
    const std::size_t keptBlanks = std::min(blanks, kDescriptionKeep);
    return std::string(keptBlanks, ' ') +
           FirstChars(chapter.m_description, kDescriptionKeep - keptBlanks) + "...";
}

std::string ShortPrompt(const std::string& prompt) {
    if (CharCount(prompt) > kPromptKeep) {
        return FirstChars(prompt, kPromptKeep) + "...";
    }
    return prompt;
}

}  // namespace

std::string FormatChapterLine(const MPT_Chapter& chapter, std::int32_t indentSpaces) {
    std::string line;
    line += chapter.m_mastered != 0 ? ">" : "";
    line += '\t';
    line += chapter.m_summary != 0 ? ":" : "";
    line += '\t';
    if (!chapter.m_facts.empty()) {
        line += std::to_string(chapter.m_facts.size());
    }
    line += '\t';
    return JoinInOneForm(
        {{line, StoredForm::Ascii},
         {chapter.m_uStatus, FormOf(chapter.m_uStatus)},
         {"\t", StoredForm::Ascii},
         {IndentedDescription(chapter, indentSpaces), FormOf(chapter.m_description)},
         {"\t", StoredForm::Ascii},
         {ShortPrompt(chapter.m_prompt), FormOf(chapter.m_prompt)}});
}

}  // namespace ovelle
