/*
 * Reads and writes the fact text file made of three-line groups. TextLineReader turns the file's
 * pieces into lines, and ReadFactGroups builds facts from them. ReadFactTextFile underlies both
 * ImportChapterFile and AppendFactTextFile: it reads into a chapter of its own and moves the
 * result to the caller only after the whole file was read without error. The writers build the
 * whole text with FormatFactGroup first and pass it to WriteWholeTextFile in one call.
 */
#include "textfiles/FactText.h"

#include <algorithm>
#include <iterator>

#include "textfiles/SelectedFacts.h"
#include "textfiles/TextFileOut.h"

namespace ovelle {

namespace {

std::string UnableToOpen(const std::string& path) {
    return "Unable to open file:\n\n" + path;
}

std::string UnableToRead(const std::string& path) {
    return "Unable to read file:\n\n" + path + "\n\nNothing was imported.";
}

}  // namespace

std::string FormatFactGroup(const std::string& question, const std::string& answer,
                            const std::string& example) {
    std::string group;
    // Three bytes for the three line ends, so the appends do not reallocate.
    group.reserve(question.size() + answer.size() + example.size() + 3);
    group += question;
    group += '\n';
    group += answer;
    group += '\n';
    group += example;
    group += '\n';
    return group;
}

std::string FormatFactGroup(const MPT_Fact& fact) {
    return FormatFactGroup(fact.m_question, fact.m_answer, fact.m_example);
}

std::optional<std::string> TextLineReader::Next() {
    std::optional<std::string> line = m_file.ReadPiece();
    // Only one trailing "\n" goes: a "\r" before it stays, and a piece without a line end is
    // returned unchanged.
    if (line && !line->empty() && line->back() == '\n') {
        line->pop_back();
    }
    return line;
}

void ReadFactGroups(TextLineReader& lines, MPT_Chapter& chapter) {
    // Example: a description and seven more lines give two facts; the seventh line, a question
    // without its answer, is dropped.
    for (;;) {
        std::optional<std::string> question = lines.Next();
        if (!question) {
            break;
        }
        std::optional<std::string> answer = lines.Next();
        if (!answer) {
            break;
        }
        std::optional<std::string> example = lines.Next();
        if (!example) {
            break;
        }
        MPT_Fact& fact = chapter.m_facts.emplace_back();
        fact.m_question = std::move(*question);
        fact.m_answer = std::move(*answer);
        fact.m_example = std::move(*example);
    }
}

TextFileResult ReadFactTextFile(const std::string& path, MPT_Chapter& chapter) {
    TextFileReader file;
    if (!file.Open(path)) {
        return TextFileResult::Failed(UnableToOpen(path), file.Error());
    }
    TextLineReader lines(file);
    std::optional<std::string> description = lines.Next();
    if (!description) {
        // With no first line, a read error is reported as such, and a readable empty file as
        // nothing to import.
        if (file.Failed()) {
            return TextFileResult::Failed(UnableToRead(path), file.Error());
        }
        return TextFileResult::Failed("There is nothing to import in the file:\n\n" + path);
    }
    // Read into a chapter of its own: after a read error nothing may reach the caller's.
    MPT_Chapter read;
    read.m_description = std::move(*description);
    ReadFactGroups(lines, read);
    // A failure after some groups were read still discards them all.
    if (file.Failed()) {
        return TextFileResult::Failed(UnableToRead(path), file.Error());
    }
    chapter.m_description = std::move(read.m_description);
    MoveFacts(read, chapter);
    return {};
}

std::string FormatFactText(const MPT_Chapter& chapter) {
    std::string text = chapter.m_description + '\n';
    for (const MPT_Fact& fact : chapter.m_facts) {
        text += FormatFactGroup(fact);
    }
    return text;
}

std::string FormatFactText(const MPT_Chapter& chapter, std::span<const std::size_t> indices) {
    std::string text = chapter.m_description + '\n';
    for (const MPT_Fact* fact : SelectedFacts(chapter, indices)) {
        text += FormatFactGroup(*fact);
    }
    return text;
}

TextFileResult WriteFactTextFile(const std::string& path, const std::string& text) {
    return WriteWholeTextFile(path, text, UnableToOpen(path));
}

// `chapter` is replaced only on success; on failure it keeps what it held.
TextFileResult ImportChapterFile(const std::string& path, std::unique_ptr<MPT_Chapter>& chapter) {
    auto imported = std::make_unique<MPT_Chapter>();
    TextFileResult result = ReadFactTextFile(path, *imported);
    if (result.Ok()) {
        chapter = std::move(imported);
    }
    return result;
}

std::size_t InsertImportedChapter(MPT_Book& book, std::unique_ptr<MPT_Chapter> chapter,
                                  std::optional<std::size_t> selected) {
    // Example: with three chapters, selected 1 gives 2 and selected 2 gives 3 (the end); selected
    // 5 or none also gives 3.
    std::size_t at = book.m_chapters.size();
    if (selected && *selected < book.m_chapters.size()) {
        at = *selected + 1;
    }
    book.m_chapters.insert(book.m_chapters.begin() + static_cast<std::ptrdiff_t>(at),
                           std::move(chapter));
    return at;
}

TextFileResult AppendFactTextFile(const std::string& path, MPT_Chapter& chapter,
                                  std::size_t& added) {
    // Set first so that every failure reports zero facts added.
    added = 0;
    MPT_Chapter read;
    // The file's first line lands in `read` and is dropped with it.
    TextFileResult result = ReadFactTextFile(path, read);
    if (!result.Ok()) {
        return result;
    }
    added = read.m_facts.size();
    MoveFacts(read, chapter);
    return {};
}

void MoveFacts(MPT_Chapter& from, MPT_Chapter& to) {
    to.m_facts.insert(to.m_facts.end(), std::make_move_iterator(from.m_facts.begin()),
                      std::make_move_iterator(from.m_facts.end()));
    // Moved-from facts are still elements, so they are removed to leave `from` empty.
    from.m_facts.clear();
}

}  // namespace ovelle
