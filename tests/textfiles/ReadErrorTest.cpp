// A read error or a file that shrinks in the middle of an import or a study sheet: nothing is
// imported and no sheet is written, and the message names the file and the reason. Before,
// the error ended one line and reading went on, so every later fact shifted by one field.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "platform/FileFaults.h"
#include "platform/Services.h"
#include "tests/support/core/InjectedFileFaults.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/FactText.h"
#include "textfiles/StudySheet.h"

namespace ovelle {
namespace {

using test::TempDir;
using test::WriteText;

class TextFileReadErrors : public testing::Test {
protected:
    TextFileReadErrors() {
        Services services;
        services.fileFaults = &faults;
        InstallServices(services);
    }
    ~TextFileReadErrors() override { InstallServices(Services{}); }

    test::InjectedFileFaults faults;
    TempDir dir;
};

// 20,000 facts "question N / answer N / example N", as the probe imported them: the file is
// read in many pieces, so an error can fall after many whole reads.
std::string ManyFacts() {
    std::string text = "Many\n";
    for (int i = 1; i <= 20000; ++i) {
        const std::string n = std::to_string(i);
        text += "question " + n + "\nanswer " + n + "\nexample " + n + "\n";
    }
    return text;
}

struct Place {
    const char* name;
    std::uint64_t at;  // in the file on disk (CR LF line ends)
};

std::vector<Place> PlacesIn(const std::string& disk) {
    const std::uint64_t factStart = disk.find("question 1933\r\n");
    return {{"first byte", 0},
            {"a line end", disk.find("\r\n", factStart)},
            {"inside a fact, many reads in", factStart + 3},
            {"the last byte", disk.size() - 1}};
}

std::string OnDisk(const std::string& text) {
    std::string disk;
    AppendDiskText(disk, text);
    return disk;
}

TEST_F(TextFileReadErrors, AnImportThatMeetsOneImportsNothingAndSaysWhy) {
    const std::string path = dir.File("many.txt");
    const std::string text = ManyFacts();
    WriteText(path, text);
    for (const bool shrink : {false, true}) {
        for (const Place& p : PlacesIn(OnDisk(text))) {
            SCOPED_TRACE(testing::Message() << p.name << (shrink ? ", shrinking" : ", EIO"));
            WriteText(path, text);
            faults.Clear();
            if (shrink) {
                faults.ShrinkAt(p.at);
            } else {
                faults.FailReadAt(p.at, EIO);
            }
            MPT_Book book;
            test::FillCapitalsBook(book);
            MPT_Chapter& verbs = *book.m_chapters[2];
            std::size_t added = 99;
            const TextFileResult appended = AppendFactTextFile(path, verbs, added);
            EXPECT_EQ(appended.message,
                      "Unable to read file:\n\n" + path + "\n\nNothing was imported.");
            EXPECT_EQ(appended.detail, shrink ? std::string(kFileChangedWhileRead)
                                              : std::string(std::strerror(EIO)));
            EXPECT_EQ(appended.Shown(), appended.message + "\n\n(" + appended.detail + ")");
            EXPECT_EQ(added, 0u);
            EXPECT_EQ(verbs.m_facts.size(), 2u);
            EXPECT_EQ(verbs.m_description, "Verbs");

            if (!shrink) {
                std::unique_ptr<MPT_Chapter> chapter;
                EXPECT_FALSE(ImportChapterFile(path, chapter).Ok());
                EXPECT_EQ(chapter, nullptr);
            }
        }
    }
    // The same file without a fault: every fact in its place.
    faults.Clear();
    WriteText(path, text);
    std::unique_ptr<MPT_Chapter> chapter;
    ASSERT_TRUE(ImportChapterFile(path, chapter).Ok());
    ASSERT_EQ(chapter->m_facts.size(), 20000u);
    EXPECT_EQ(chapter->m_facts[1932].m_question, "question 1933");
    EXPECT_EQ(chapter->m_facts[19999].m_example, "example 20000");
}

TEST_F(TextFileReadErrors, AStudySheetIsNotWrittenFromHalfASheet) {
    MPT_Book book;
    test::FillCapitalsBook(book);
    const ExamSheets exam = FormatBookExam(book, {}, "Saturday, March 04, 2000  - 14:05");
    const StudySheetPaths paths = StudySheetPathsFor(dir.File("Q_1.txt"));
    const std::string questions = exam.questions;
    const std::string answers = exam.answers;
    for (const bool inAnswers : {false, true}) {
        const std::string disk = OnDisk(inAnswers ? answers : questions);
        const std::uint64_t item = disk.find("3. Italy");
        const Place places[] = {{"first byte", 0},
                                {"a line end", disk.find("\r\n", item)},
                                {"inside an item", item + 2},
                                {"the last byte", disk.size() - 1}};
        for (const Place& p : places) {
            SCOPED_TRACE(testing::Message() << p.name << (inAnswers ? " of A_" : " of Q_"));
            WriteText(paths.questions, questions);
            WriteText(paths.answers, answers);
            faults.Clear();
            faults.FailReadAt(p.at, EIO, inAnswers ? "A_1.txt" : "Q_1.txt");
            const TextFileResult result = CreateStudySheet(paths, "Arial");
            EXPECT_EQ(result.message, "Unable to read file:\n\n" +
                                          (inAnswers ? paths.answers : paths.questions) +
                                          "\n\nNo study sheet was written.");
            EXPECT_EQ(result.detail, std::strerror(EIO));
            EXPECT_FALSE(test::FileExists(paths.study));
        }
    }
    faults.Clear();
    EXPECT_TRUE(CreateStudySheet(paths, "Arial").Ok());
    EXPECT_TRUE(test::FileExists(paths.study));
}

}  // namespace
}  // namespace ovelle
