#include "textfiles/FactLine.h"

#include <gtest/gtest.h>

#include <string>

namespace ovelle {
namespace {

std::string CapitalLetters(std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += static_cast<char>('A' + i % 26);
    }
    return s;
}

TEST(FactLine, QuestionAndAnswerLimits) {
    struct Case {
        std::string question, answer, example;
        std::string expected;
    };
    const std::string ex(80, 'e');  // the example is never shortened
    const Case cases[] = {
        {CapitalLetters(50), CapitalLetters(25), ex,
         CapitalLetters(50) + "\t" + CapitalLetters(25) + "\t" + ex},
        {CapitalLetters(51), CapitalLetters(25), "",
         CapitalLetters(50) + "...\t" + CapitalLetters(25) + "\t"},
        {CapitalLetters(50), CapitalLetters(26), "",
         CapitalLetters(50) + "\t" + CapitalLetters(25) + "...\t"},
        {CapitalLetters(200), CapitalLetters(200), "d.wav",
         CapitalLetters(50) + "...\t" + CapitalLetters(25) + "...\td.wav"},
        {"", "", "", "\t\t"},
        {"Dog.bmp", "bark.wav", "x.avi", "Dog.bmp\tbark.wav\tx.avi"},
    };
    for (const Case& k : cases) {
        MPT_Fact f;
        f.m_question = k.question;
        f.m_answer = k.answer;
        f.m_example = k.example;
        EXPECT_EQ(FormatFactLine(f), k.expected) << k.question.size() << "/" << k.answer.size();
    }
}

TEST(FactLine, CountsCharactersOfUtf8) {
    std::string q;  // 51 three-byte characters
    for (int i = 0; i < 51; ++i) {
        q += "\xE2\x82\xAC";  // €
    }
    MPT_Fact f;
    f.m_question = q;
    f.m_answer = "\xC3\xBC";  // one character, two bytes
    EXPECT_EQ(FormatFactLine(f), q.substr(0, 150) + "...\t\xC3\xBC\t");
}

// A question stored as Windows-1252 beside an answer stored as UTF-8 (a book made on Windows,
// edited with a character Windows-1252 has no byte for) shows both right: the line becomes
// UTF-8. A line of one form keeps its bytes.
TEST(FactLine, MixedFormsBecomeOneLine) {
    MPT_Fact f;
    f.m_question =
        "Espa\xF1"
        "a";
    f.m_answer = "\xE4\xB8\xAD";
    EXPECT_EQ(FormatFactLine(f),
              "Espa\xC3\xB1"
              "a\t\xE4\xB8\xAD\t");
    f.m_answer = "s\xED";
    EXPECT_EQ(FormatFactLine(f),
              "Espa\xF1"
              "a\ts\xED\t");
}

}  // namespace
}  // namespace ovelle
