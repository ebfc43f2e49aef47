/*
 * Builds one fact's list line: question and answer cut by Shorten, the example kept whole,
 * tab-separated, each part passed to JoinInOneForm with the form FormOf gives it.
 */
#include "textfiles/FactLine.h"

#include "platform/StoredText.h"

namespace ovelle {

namespace {

// A part with at least `limit` characters shows its first `limit - 1` and "...".
std::string Shorten(const std::string& text, std::size_t limit) {
    if (CharCount(text) >= limit) {
        return FirstChars(text, limit - 1) + "...";
    }
    return text;
}

// With 51, a 51-character question becomes its first 50 characters plus "..."; one of 50
// characters stays as it is.
constexpr std::size_t kQuestionLimit = 51;
constexpr std::size_t kAnswerLimit = 26;

}  // namespace

std::string FormatFactLine(const MPT_Fact& fact) {
    return JoinInOneForm({{Shorten(fact.m_question, kQuestionLimit), FormOf(fact.m_question)},
                          {"\t", StoredForm::Ascii},
                          {Shorten(fact.m_answer, kAnswerLimit), FormOf(fact.m_answer)},
                          {"\t", StoredForm::Ascii},
                          {fact.m_example, FormOf(fact.m_example)}});
}

}  // namespace ovelle
