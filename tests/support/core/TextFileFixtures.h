#pragma once
// Books and text files shared by the text file tests, the tool tests and the screens' tests,
// so that the three cannot drift apart.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Book.h"
#include "tests/support/core/TempDir.h"

namespace ovelle::test {

struct FactFields {
    std::string question = {};
    std::string answer = {};
    std::string example = {};
};

inline MPT_Chapter& AddChapter(MPT_Book& book, std::string description,
                               const std::vector<FactFields>& facts) {
    book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
    MPT_Chapter& chapter = *book.m_chapters.back();
    chapter.m_description = std::move(description);
    for (const FactFields& f : facts) {
        MPT_Fact& fact = chapter.m_facts.emplace_back();
        fact.m_question = f.question;
        fact.m_answer = f.answer;
        fact.m_example = f.example;
    }
    return chapter;
}

// Three chapters, the second without facts; five facts in all, one with an example file.
inline void FillCapitalsBook(MPT_Book& book) {
    book.m_bookName = "Capitals";
    book.m_owner = "Sam Learner";
    book.m_fontFace = "Tahoma";
    AddChapter(book, "Europe",
               {{"France", "Paris", ""}, {"Spain", "Madrid", "madrid.bmp"}, {"Italy", "Rome", ""}});
    AddChapter(book, "Empty", {});
    AddChapter(book, "Verbs", {{"to go", "aller", ""}, {"to be", "etre", ""}});
}

// The fact text file of the book's first chapter, as text in memory ("\n" line ends).
inline std::string CapitalsEuropeText() {
    return "Europe\nFrance\nParis\n\nSpain\nMadrid\nmadrid.bmp\nItaly\nRome\n\n";
}

// `text` as a text file holds it on the disk: each "\n" as CR LF.
inline std::string OnDisk(std::string_view text) {
    std::string disk;
    for (const char c : text) {
        if (c == '\n') {
            disk += '\r';
        }
        disk += c;
    }
    return disk;
}

inline void WriteText(const std::string& path, std::string_view text) {
    WriteAllBytes(path, BytesOf(OnDisk(text)));
}

inline std::string ReadDiskText(const std::string& path) {
    return TextOf(ReadAllBytes(path));
}

}  // namespace ovelle::test
