#pragma once
// Fixture for the activity screens: theBook with one chapter of given facts, current, and a
// multimedia directory in the test's own folder.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/Book.h"
#include "model/LoadStore.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/qt/ScreenTest.h"

namespace ovelle::test {

struct FactTexts {
    std::string question;
    std::string answer;
    std::string example;
};

class ActivityTest : public ScreenTest {
protected:
    ActivityTest() {
        theBook.m_mediaDir = dir.Path() + "/";
        m_start = clock.TickMs();
    }

    // The book's only chapter, current, with these facts.
    static void UseChapter(const std::vector<FactTexts>& facts) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Capitals";
        for (const FactTexts& texts : facts) {
            MPT_Fact& fact = chapter->m_facts.emplace_back();
            fact.m_question = texts.question;
            fact.m_answer = texts.answer;
            fact.m_example = texts.example;
        }
        theBook.m_chapters.push_back(std::move(chapter));
        theBook.m_curChapter = static_cast<int>(theBook.m_chapters.size()) - 1;
    }
    static MPT_Fact& Fact(int index) {
        return theBook.m_chapters.at(static_cast<std::size_t>(theBook.m_curChapter))
            ->m_facts.at(static_cast<std::size_t>(index));
    }
    // A step that sees the screen once every pause it led to has run out.
    void Step(std::function<void(Dialog&)> step) { ThenAfterWaits(std::move(step)); }

    // Virtual milliseconds since the test began (or since the last Restart of the count).
    std::int64_t Elapsed() const { return clock.TickMs() - m_start; }
    void RestartElapsed() { m_start = clock.TickMs(); }

    // A multimedia file in the book's directory.
    void MakeMediaFile(const std::string& name) {
        WriteAllBytes(dir.File(name), {'R', 'I', 'F', 'F'});
    }

    // The remembered learning file `name` in the test folder, with its CPL file as a load
    // leaves it; returns the CPL file's path.
    std::string RememberBookWithCplFile(const std::string& name) {
        const std::string book = dir.File(name);
        profile->Write(kLastFileSection, kLastFileKey, book);
        const std::string cpl = CompanionFileName(book, "txt");
        WriteAllBytes(cpl, BytesOf("CPL Chapter using Fontname: Arial\r\n"));
        return cpl;
    }

private:
    std::int64_t m_start = 0;
};

}  // namespace ovelle::test
