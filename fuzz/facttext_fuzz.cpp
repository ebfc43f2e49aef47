// Feeds arbitrary bytes to the fact text reader and to the study-sheet comparison, as the text
// files they read. Whatever the bytes, nothing crashes, facts already in a chapter stay, and a
// file whose fields all fit in a line reads back the same after being written.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz/ReadFaults.h"
#include "platform/TextFile.h"
#include "textfiles/FactText.h"
#include "textfiles/StudySheet.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "facttext_fuzz: %s\n", what);
    std::abort();
}

// A file in memory with a path the text file layer can open.
bool FitsOneLine(const std::string& field) {
    return field.size() < ovelle::TextFileReader::kBufferSize - 1 &&
           field.find('\n') == std::string::npos;
}

void CheckFactText(std::string_view bytes) {
    const fuzz::MemoryFile file(bytes);
    ovelle::MPT_Chapter chapter;
    chapter.m_facts.emplace_back().m_question = "kept";
    std::size_t added = 0;
    const ovelle::TextFileResult result = ovelle::AppendFactTextFile(file.Path(), chapter, added);
    if (result.Ok() != !bytes.empty()) {
        Fail("only an empty file has nothing to import");
    }
    if (chapter.m_facts.size() != added + 1 || chapter.m_facts[0].m_question != "kept") {
        Fail("the fact already in the chapter was not kept");
    }
    if (added * 3 > bytes.size()) {
        Fail("more facts than lines");
    }

    ovelle::MPT_Chapter read;
    if (!ovelle::ReadFactTextFile(file.Path(), read).Ok()) {
        return;
    }
    bool fits = FitsOneLine(read.m_description);
    for (const ovelle::MPT_Fact& fact : read.m_facts) {
        fits = fits && FitsOneLine(fact.m_question) && FitsOneLine(fact.m_answer) &&
               FitsOneLine(fact.m_example);
    }
    if (!fits) {
        return;
    }
    std::string disk;
    ovelle::AppendDiskText(disk, ovelle::FormatFactText(read));
    const fuzz::MemoryFile again(disk);
    ovelle::MPT_Chapter back;
    if (!ovelle::ReadFactTextFile(again.Path(), back).Ok() ||
        back.m_description != read.m_description || back.m_facts.size() != read.m_facts.size()) {
        Fail("written facts do not read back");
    }
    for (std::size_t i = 0; i < back.m_facts.size(); ++i) {
        const ovelle::MPT_Fact& a = back.m_facts[i];
        const ovelle::MPT_Fact& b = read.m_facts[i];
        if (a.m_question != b.m_question || a.m_answer != b.m_answer ||
            a.m_example != b.m_example) {
            Fail("a written fact reads back changed");
        }
    }
}

void CheckStudySheet(std::string_view bytes) {
    // The first byte says where the question sheet ends and the answer sheet begins.
    const std::size_t split = (bytes.size() - 1) * static_cast<unsigned char>(bytes[0]) / 255;
    const fuzz::MemoryFile questions(bytes.substr(1, split));
    const fuzz::MemoryFile answers(bytes.substr(1 + split));
    ovelle::TextFileReader q;
    ovelle::TextFileReader a;
    if (!q.Open(questions.Path()) || !a.Open(answers.Path())) {
        Fail("cannot open a file in memory");
    }
    const std::string sheet = ovelle::FormatStudySheet(q, a, "Arial");
    if (!sheet.starts_with("Font Used in this Learning File: Arial\n\n")) {
        Fail("the study sheet lost its header");
    }
    // Every item written is made of lines read, plus a bounded amount of its own text.
    if (sheet.size() > 1000 + 4 * bytes.size()) {
        Fail("the study sheet grew beyond its input");
    }
}

fuzz::ReadFaults& Faults() {
    static fuzz::ReadFaults faults;
    return faults;
}

// The file breaks at a place the input picks: the import must fail and leave the chapter as it
// was, however far it had got.
void CheckBrokenImport(std::string_view bytes) {
    const fuzz::MemoryFile file(bytes);
    const std::uint64_t at = (static_cast<unsigned char>(bytes.front()) * 257u +
                              static_cast<unsigned char>(bytes.back())) %
                             bytes.size();
    const bool shrink = (bytes.size() & 1) != 0;
    Faults().Arm(file.Path(), at, shrink);
    ovelle::MPT_Chapter chapter;
    chapter.m_facts.emplace_back().m_question = "kept";
    std::size_t added = 0;
    const ovelle::TextFileResult result = ovelle::AppendFactTextFile(file.Path(), chapter, added);
    Faults().Disarm();
    if (result.Ok() || !result.message.starts_with("Unable to read file:")) {
        Fail("a file that broke while it was read was imported");
    }
    if (added != 0 || chapter.m_facts.size() != 1 || chapter.m_facts[0].m_question != "kept") {
        Fail("a failed import changed the chapter");
    }
}

// The study sheet from sheets one of which breaks: either reading says so, or it never got
// there and the sheet is the one the whole files give.
void CheckBrokenStudySheet(std::string_view bytes) {
    const std::size_t split = (bytes.size() - 1) * static_cast<unsigned char>(bytes[0]) / 255;
    const std::string_view qBytes = bytes.substr(1, split);
    const std::string_view aBytes = bytes.substr(1 + split);
    std::string whole;
    {
        const fuzz::MemoryFile questions(qBytes);
        const fuzz::MemoryFile answers(aBytes);
        ovelle::TextFileReader q;
        ovelle::TextFileReader a;
        if (!q.Open(questions.Path()) || !a.Open(answers.Path())) {
            Fail("cannot open a file in memory");
        }
        whole = ovelle::FormatStudySheet(q, a, "Arial");
    }
    const bool inAnswers = (bytes.size() & 2) != 0;
    const std::string_view broken = inAnswers ? aBytes : qBytes;
    if (broken.empty()) {
        return;
    }
    const fuzz::MemoryFile questions(qBytes);
    const fuzz::MemoryFile answers(aBytes);
    Faults().Arm(inAnswers ? answers.Path() : questions.Path(),
                 static_cast<unsigned char>(bytes.back()) % broken.size(), false);
    ovelle::TextFileReader q;
    ovelle::TextFileReader a;
    if (!q.Open(questions.Path()) || !a.Open(answers.Path())) {
        Fail("cannot open a file in memory");
    }
    const std::string sheet = ovelle::FormatStudySheet(q, a, "Arial");
    Faults().Disarm();
    if (!q.Failed() && !a.Failed() && sheet != whole) {
        Fail("a read error changed the study sheet without being told");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    Faults();
    CheckFactText(bytes);
    if (!bytes.empty()) {
        CheckStudySheet(bytes);
        CheckBrokenImport(bytes);
        CheckBrokenStudySheet(bytes);
    }
    return 0;
}
