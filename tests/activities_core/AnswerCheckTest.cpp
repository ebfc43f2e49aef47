#include "activities/core/AnswerCheck.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Profile.h"
#include "platform/StoredText.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

enum : unsigned { kCase = 1, kAccents = 2, kSpaces = 4, kList = 8, kAll = 15 };

AnswerOptions With(unsigned which) {
    AnswerOptions options;
    options.ignoreCase = (which & kCase) != 0;
    options.ignoreAccents = (which & kAccents) != 0;
    options.ignoreSpaces = (which & kSpaces) != 0;
    options.alternatives = (which & kList) != 0;
    return options;
}

struct VerdictCase {
    const char* stored;
    const char* typed;
    unsigned options;
    bool right;
};

// Typed texts are UTF-8 as a box gives them; stored ones are bytes as a book holds them.
const VerdictCase kVerdicts[] = {
    // Off: exactly the stored answer.
    {"Paris", "Paris", 0, true},
    {"Paris", "paris", 0, false},
    {"Paris", "Paris.", 0, false},
    {"Paris", " Paris", 0, false},
    {"car; automobile", "car", 0, false},
    // Case: Unicode folding, not ASCII only.
    {"Paris", "paris", kCase, true},
    {"ÉTÉ", "été", kCase, true},
    {"ÉTÉ", "ete", kCase, false},
    {"Paris", "Paris.", kCase, false},
    // "ß" against "ss": different letters unless case is ignored, where Unicode's folding
    // makes "ß" (and capital "ẞ") "ss", as German capitals write it.
    {"Straße", "Strasse", 0, false},
    {"Straße", "Strasse", kAccents, false},
    {"Straße", "STRASSE", kCase, true},
    {"STRAẞE", "strasse", kCase, true},
    // Accents: canonical decomposition, marks dropped; letters of their own stay.
    {"alemán", "aleman", kAccents, true},
    {"Köln", "Koln", kAccents, true},
    {"Köln", "koln", kAccents, false},
    {"Köln", "koln", kCase | kAccents, true},
    {"smørrebrød", "smorrebrod", kAccents, false},
    {"Łódź", "Lodz", kAccents, false},
    {"Łódź", "Łodz", kAccents, true},
    {"alemán", "aleman", kCase | kSpaces | kList, false},
    // Spaces at the ends, runs of them, punctuation at the end.
    {"Paris", "Paris.", kSpaces, true},
    {"Paris", " Paris ", kSpaces, true},
    {"Paris", "Paris ?!", kSpaces, true},
    {"Paris", "Paris\r\n", kSpaces, true},
    {"New York", "New\t  York", kSpaces, true},
    {"New York", "NewYork", kSpaces, false},
    {"Paris", ".Paris", kSpaces, false},
    {"etc.", "etc", kSpaces, true},
    {"?", "", kSpaces, false},  // a text that is only punctuation keeps it
    {"?", "?", kSpaces, true},
    // Together.
    {"New York", " new  york. ", kCase | kSpaces, true},
    {"Ça va", "ca va?", kAll, true},
    {"Ça va", "ca  va", kCase | kAccents, false},
    // Greek, with the final sigma folding as the other.
    {"Αθήνα", "αθηνα", kCase | kAccents, true},
    {"Αθήνα", "Αθηνα", 0, false},
    {"Αθήνα", "αθήνα", kCase, true},
    {"ΟΔΟΣ", "οδος", kCase, true},
    // Cyrillic: "ё" and "й" are "е" and "и" with a mark.
    {"Москва", "москва", kCase, true},
    {"ёлка", "елка", kAccents, true},
    {"йод", "иод", kAccents, true},
    {"ёлка", "елка", kCase, false},
    // Hebrew with points: the points are marks.
    {"שָׁלוֹם", "שלום", kAccents, true},
    {"שָׁלוֹם", "שלום", kCase | kSpaces, false},
    // Vietnamese, two marks stacked on one letter.
    {"Tiếng Việt", "Tieng Viet", kAccents, true},
    {"Tiếng Việt", "Tiêng Viêt", kAccents, true},
    {"Tiếng Việt", "Tiêng Viêt", kCase, false},
    // CJK: no case, no marks; a kana's voicing mark is a combining mark, so it goes too.
    {"北京", "北京", kAll, true},
    {"北京", "南京", kAll, false},
    {"北京", "北京。", kSpaces, true},
    {"が", "か", kAccents, true},
    {"が", "か", kCase | kSpaces, false},
    {"ABC", "ＡＢＣ", kAll, false},  // full-width letters are other characters
    // A Windows-1252 stored answer: "café", "“Paris”".
    {"caf\xE9", "café", 0, true},
    {"caf\xE9", "cafe", kAccents, true},
    {"CAF\xC9", "café", kCase, true},
    {"\x93Paris\x94", "“Paris”", 0, true},
    {"\x93Paris\x94", "“Paris", kSpaces, true},
    // NFD typed text: "España" with a combining tilde.
    {"España",
     "Espan\xCC\x83"
     "a",
     0, true},
    {"España",
     "espan\xCC\x83"
     "a.",
     kAll, true},
    {"España", "Espana", 0, false},
    // Alternatives, with spaces around the items.
    {"car; automobile", "car", kList, true},
    {"car; automobile", "automobile", kList, true},
    {"car ;  automobile ", "automobile", kList, true},
    {"car; automobile", " automobile", kList, false},
    {"car; automobile", " automobile", kList | kSpaces, true},
    {"car; automobile", "car; automobile", kList, true},
    {"car; automobile", "car;automobile", kList, false},
    {"car; automobile", "auto", kList, false},
    {"Car; Automobile", "automobile", kCase | kList, true},
    {"car; automobile.", "automobile", kList | kSpaces, true},
    // An empty item accepts nothing.
    {"car;;automobile", "", kList, false},
    {"car; ", "", kList, false},
    {"car;", "car", kList, true},
    // A stored answer that is only ";": only ";" itself.
    {";", "", kList, false},
    {";", "", kAll, false},
    {";", ";", kList, true},
    {";", ";", kAll, true},
};

TEST(AnswerCheck, VerdictTable) {
    for (const VerdictCase& c : kVerdicts) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed + " / " + std::to_string(c.options));
        EXPECT_EQ(AnswerIsRight(c.stored, c.typed, With(c.options)), c.right);
    }
}

TEST(AnswerCheck, EveryOptionOffIsExactlySameText) {
    for (const VerdictCase& c : kVerdicts) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.typed);
        EXPECT_EQ(AnswerIsRight(c.stored, c.typed, AnswerOptions{}), SameText(c.stored, c.typed));
        EXPECT_EQ(AnswerIsRight(c.typed, c.stored, AnswerOptions{}), SameText(c.typed, c.stored));
    }
}

// What the screen shows after a wrong answer, the stored answer itself, is always right, so
// Enter on it goes on whatever the options.
TEST(AnswerCheck, TheStoredAnswerItselfIsAlwaysRight) {
    for (const VerdictCase& c : kVerdicts) {
        for (unsigned options = 0; options <= kAll; ++options) {
            SCOPED_TRACE(std::string(c.stored) + " / " + std::to_string(options));
            EXPECT_TRUE(AnswerIsRight(c.stored, StoredToUtf8(c.stored), With(options)));
        }
    }
}

TEST(AnswerCheck, AcceptedAnswersAreTheWholeThenEachItem) {
    using List = std::vector<std::string>;
    EXPECT_EQ(AcceptedAnswers("car; automobile", With(0)), List{"car; automobile"});
    EXPECT_EQ(AcceptedAnswers(" car ;; auto ", With(kList)),
              (List{" car ;; auto ", "car", "auto"}));
    EXPECT_EQ(AcceptedAnswers(";", With(kList)), List{";"});
    EXPECT_EQ(AcceptedAnswers("caf\xE9;the", With(kList)), (List{"café;the", "café", "the"}));
}

TEST(AnswerCheck, SummaryNamesWhatIsOn) {
    EXPECT_EQ(OptionsSummary(With(0)), "");
    EXPECT_EQ(OptionsSummary(With(kCase)), "Ignoring case");
    EXPECT_EQ(OptionsSummary(With(kCase | kAccents | kSpaces)), "Ignoring case, accents, spaces");
    EXPECT_EQ(OptionsSummary(With(kList)), "Any answer of a ; list");
    EXPECT_EQ(OptionsSummary(With(kAll)), "Ignoring case, accents, spaces; any of a ; list");
}

TEST(AnswerOptionsFile, RemembersEachOptionAcrossRestarts) {
    for (unsigned which = 0; which <= kAll; ++which) {
        test::TempDir dir;
        {
            Profile profile(dir.File("Ovelle.ini"));
            ASSERT_TRUE(SaveAnswerOptions(profile, With(which)));
        }
        const Profile again(dir.File("Ovelle.ini"));
        EXPECT_EQ(LoadAnswerOptions(again), With(which)) << which;
    }
}

TEST(AnswerOptionsFile, MissingOrDamagedValuesReadAsOff) {
    const char* const damaged[] = {"",   "0",  "yes", "on",   "true",     "2",
                                   " 1", "1 ", "01",  "\x01", "\xFF\xFE", "1;1"};
    for (const char* value : damaged) {
        SCOPED_TRACE(value);
        test::TempDir dir;
        Profile profile(dir.File("Ovelle.ini"));
        for (const char* key : {"IGNORE_CASE", "IGNORE_ACCENTS", "IGNORE_SPACES", "ALTERNATIVES"}) {
            ASSERT_TRUE(profile.Write(kAnswerSection, key, value));
        }
        EXPECT_EQ(LoadAnswerOptions(profile), AnswerOptions{});
    }
    test::TempDir empty;
    EXPECT_EQ(LoadAnswerOptions(Profile(empty.File("none.ini"))), AnswerOptions{});
}

}  // namespace
}  // namespace ovelle
