/*
 * Decides whether a typed answer matches a fact's stored answer under the learner's answer
 * options, and keeps those options in the profile. With no option on, the two texts are compared
 * as stored. Otherwise both are converted to UTF-8 and turned into keys: case folding and mark
 * stripping by utf8proc, then space tidying. The typed key must equal the key of the whole stored
 * answer or, with alternatives, of one of its ;-separated pieces.
 */
#include "activities/core/AnswerCheck.h"

#include <utf8proc.h>

#include "activities/core/UnicodeChars.h"
#include "platform/Profile.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

// Profile keys in kAnswerSection; each holds "1" or "0".
constexpr const char* kIgnoreCaseKey = "IGNORE_CASE";
constexpr const char* kIgnoreAccentsKey = "IGNORE_ACCENTS";
constexpr const char* kIgnoreSpacesKey = "IGNORE_SPACES";
constexpr const char* kAlternativesKey = "ALTERNATIVES";

// White space at both ends and runs of it as one space; then punctuation and spaces at the end
// go while something else stays.
std::string TidySpaces(std::string_view utf8) {
    const std::u32string chars = CodePointsOf(utf8);
    std::u32string out;
    out.reserve(chars.size());
    bool pendingSpace = false;
    for (const char32_t c : chars) {
        if (IsWhiteSpace(c)) {
            // White space before the first other character is dropped, and a run becomes one space
            // only when something follows it, so trailing white space never reaches out.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) {
            out += U' ';
            pendingSpace = false;
        }
        out += c;
    }
    std::size_t end = out.size();
    // Example: "  Paris ,  France . " becomes "Paris , France ." and then "Paris , France"; a text
    // of only punctuation, such as "?!", is left whole.
    while (end > 0 && (IsPunctuation(out[end - 1]) || out[end - 1] == U' ')) {
        --end;
    }
    if (end > 0) {
        out.resize(end);
    }
    return Utf8Of(out);
}

// The decoded text cut at ";", each piece without the white space around it.
std::vector<std::string> Items(const std::string& decoded) {
    std::vector<std::string> items;
    std::size_t start = 0;
    // The <= lets a trailing ; give a last, empty piece: "a; b ;" gives "a", "b" and "".
    while (start <= decoded.size()) {
        std::size_t end = decoded.find(';', start);
        if (end == std::string::npos) {
            end = decoded.size();
        }
        items.push_back(TrimWhiteSpace(std::string_view(decoded).substr(start, end - start)));
        start = end + 1;
    }
    return items;
}

}  // namespace

std::string CaseAndMarksKey(const std::string& utf8, const AnswerOptions& options) {
    int flags = 0;
    if (options.ignoreCase) {
        flags |= UTF8PROC_CASEFOLD;
    }
    if (options.ignoreAccents) {
        flags |= UTF8PROC_STRIPMARK;
    }
    return MapUtf8(utf8, flags);
}

std::string AnswerKey(std::string_view text, const AnswerOptions& options) {
    std::string key = CaseAndMarksKey(StoredToUtf8(text), options);
    if (options.ignoreSpaces) {
        key = TidySpaces(key);
    }
    return key;
}

std::vector<std::string> AcceptedAnswers(std::string_view stored, const AnswerOptions& options) {
    std::vector<std::string> accepted{StoredToUtf8(stored)};
    // The whole stored answer always stays first, so "color; colour" accepts "color; colour",
    // "color" and "colour"; empty pieces are skipped.
    if (options.alternatives && accepted.front().find(';') != std::string::npos) {
        for (std::string& item : Items(accepted.front())) {
            if (!item.empty()) {
                accepted.push_back(std::move(item));
            }
        }
    }
    return accepted;
}

bool AnswerIsRight(std::string_view stored, std::string_view typed, const AnswerOptions& options) {
    // With no option on, the stored text is compared without conversion to UTF-8.
    if (!options.Any()) {
        return SameText(stored, typed);
    }
    const std::string typedKey = AnswerKey(typed, options);
    for (const std::string& answer : AcceptedAnswers(stored, options)) {
        if (AnswerKey(answer, options) == typedKey) {
            return true;
        }
    }
    return false;
}

std::string OptionsSummary(const AnswerOptions& options) {
    std::string ignored;
    const auto add = [&ignored](bool on, const char* what) {
        if (on) {
            // All four on gives "Ignoring case, accents, spaces; any of a ; list"; none on gives
            // an empty string.
            ignored += ignored.empty() ? "Ignoring " : ", ";
            ignored += what;
        }
    };
    add(options.ignoreCase, "case");
    add(options.ignoreAccents, "accents");
    add(options.ignoreSpaces, "spaces");
    if (options.alternatives) {
        ignored += ignored.empty() ? "Any answer of a ; list" : "; any of a ; list";
    }
    return ignored;
}

AnswerOptions LoadAnswerOptions(const Profile& profile) {
    // Only the exact text "1" turns an option on; a missing or any other value leaves it off.
    const auto on = [&profile](const char* key) { return profile.Get(kAnswerSection, key) == "1"; };
    AnswerOptions options;
    options.ignoreCase = on(kIgnoreCaseKey);
    options.ignoreAccents = on(kIgnoreAccentsKey);
    options.ignoreSpaces = on(kIgnoreSpacesKey);
    options.alternatives = on(kAlternativesKey);
    return options;
}

bool SaveAnswerOptions(Profile& profile, const AnswerOptions& options) {
    const auto write = [&profile](const char* key, bool on) {
        return profile.Write(kAnswerSection, key, on ? "1" : "0");
    };
    // The && chain stops at the first failed write, leaving the later keys unwritten.
    return write(kIgnoreCaseKey, options.ignoreCase) &&
           write(kIgnoreAccentsKey, options.ignoreAccents) &&
           write(kIgnoreSpacesKey, options.ignoreSpaces) &&
           write(kAlternativesKey, options.alternatives);
}

}  // namespace ovelle
