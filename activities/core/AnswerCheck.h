#pragma once
// Whether a typed answer is right. With every option off (the default) the typed text must be
// the stored answer itself, compared as decoded, normalised text (SameText). The learner may
// choose to be forgiven the case, the accents and other marks, stray spaces and a final
// punctuation mark, and to have any one of several answers listed with ";" accepted. The
// options are the program's, not a book's: they live in Ovelle.ini.

#include <string>
#include <string_view>
#include <vector>

namespace ovelle {

class Profile;

struct AnswerOptions {
    // Unicode case folding: "ÉTÉ" is "été", "Straße" is "STRASSE" (folding makes "ß" "ss").
    bool ignoreCase = false;
    // Canonical decomposition with every mark dropped: "Köln" is "Koln", Hebrew points and
    // Vietnamese tone marks go; letters of their own such as "ß", "ø" and "ł" stay.
    bool ignoreAccents = false;
    // White space at either end and runs of it count as nothing and one space; punctuation at
    // the end counts as nothing, unless the text is nothing else ("?" stays "?").
    bool ignoreSpaces = false;
    // A stored answer "car; automobile" also accepts "car" and "automobile": the items between
    // ";", without the white space around them. Empty items accept nothing; the whole stored
    // answer is always accepted, so an answer that is only ";" accepts ";" alone.
    bool alternatives = false;

    bool Any() const { return ignoreCase || ignoreAccents || ignoreSpaces || alternatives; }
    bool operator==(const AnswerOptions&) const = default;
};

// The typed text is right for the stored answer. Both are decoded by the stored-text rule
// (typed text from a box is UTF-8).
bool AnswerIsRight(std::string_view stored, std::string_view typed, const AnswerOptions& options);

// The text as the options compare it: decoded, in normalisation form C, then folded, stripped
// and tidied as the options say. Two texts are equal under the options when their keys are.
std::string AnswerKey(std::string_view text, const AnswerOptions& options);

// Text (UTF-8) in form C, folded and without marks as the options' case and accent rules say:
// what AnswerKey and the difference of a wrong answer compare.
std::string CaseAndMarksKey(const std::string& utf8, const AnswerOptions& options);

// The answers the stored one accepts, decoded to UTF-8: the whole answer first, then (with
// alternatives) each item that is not empty.
std::vector<std::string> AcceptedAnswers(std::string_view stored, const AnswerOptions& options);

// "Ignoring case, accents" and the like, for the activity screens; "" when every option is off.
std::string OptionsSummary(const AnswerOptions& options);

// Ovelle.ini, section ANSWER_CHECKING: one key per option, "1" for on. Any other value, a
// damaged one included, reads as off.
inline constexpr const char* kAnswerSection = "ANSWER_CHECKING";
AnswerOptions LoadAnswerOptions(const Profile& profile);
// False when a value could not be written; Profile::LastError says why.
bool SaveAnswerOptions(Profile& profile, const AnswerOptions& options);

}  // namespace ovelle
