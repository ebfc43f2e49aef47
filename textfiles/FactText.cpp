#include "textfiles/FactText.h"

#include <algorithm>

#include "textfiles/TextFileOut.h"

namespace ovelle {

namespace {

std::string UnableToOpen(const std::string& path) {
    return "Unable to open file:\n\n" + path;
}

}  // namespace

std::string FormatFactGroup(const std::string& question, const std::string& answer,
                            const std::string& example) {
    std::string group;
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
    if (line && !line->empty() && line->back() == '\n') {
        line->pop_back();
    }
    return line;
}

std::vector<MPT_Fact> ReadFactGroups(TextLineReader& lines) {
    std::vector<MPT_Fact> facts;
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
        MPT_Fact& fact = facts.emplace_back();
        fact.m_question = std::move(*question);
        fact.m_answer = std::move(*answer);
        fact.m_example = std::move(*example);
    }
    return facts;
}

TextFileResult ReadFactTextFile(const std::string& path, FactText& text) {
    TextFileReader file;
    if (!file.Open(path)) {
        return TextFileResult::Failed(UnableToOpen(path));
    }
    TextLineReader lines(file);
    std::optional<std::string> description = lines.Next();
    if (!description) {
        return TextFileResult::Failed("There is nothing to import in the file:\n\n" + path);
    }
    text.description = std::move(*description);
    text.facts = ReadFactGroups(lines);
    return {};
}

std::string FormatFactText(const MPT_Chapter& chapter) {
    std::string text = chapter.m_description + '\n';
    for (const auto& entry : chapter.m_facts) {
        text += FormatFactGroup(entry);
    }
    return text;
}

std::string FormatFactText(const MPT_Chapter& chapter, std::span<const std::size_t> indices) {
    std::vector<std::size_t> sorted(indices.begin(), indices.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    std::string text = chapter.m_description + '\n';
    for (const std::size_t index : sorted) {
        if (index < chapter.m_facts.size()) {
            text += FormatFactGroup(chapter.m_facts[index]);
        }
    }
    return text;
}

TextFileResult WriteFactTextFile(const std::string& path, const std::string& text) {
    TextFileOut out;
    out.Write(text);
    std::string why;
    if (!out.Commit(path, why)) {
        return TextFileResult::Failed(UnableToOpen(path), why);
    }
    return {};
}

TextFileResult ImportChapterFile(const std::string& path, std::unique_ptr<MPT_Chapter>& chapter) {
    FactText text;
    TextFileResult result = ReadFactTextFile(path, text);
    if (!result.Ok()) {
        return result;
    }
    chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = std::move(text.description);
    AppendFacts(*chapter, std::move(text.facts));
    return {};
}

std::size_t InsertImportedChapter(MPT_Book& book, std::unique_ptr<MPT_Chapter> chapter,
                                  std::optional<std::size_t> selected) {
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
    added = 0;
    FactText text;
    TextFileResult result = ReadFactTextFile(path, text);
    if (!result.Ok()) {
        return result;
    }
    added = text.facts.size();
    AppendFacts(chapter, std::move(text.facts));
    return {};
}

void AppendFacts(MPT_Chapter& chapter, std::vector<MPT_Fact>&& facts) {
    chapter.m_facts.reserve(chapter.m_facts.size() + facts.size());
    for (MPT_Fact& fact : facts) {
        chapter.m_facts.push_back(std::move(fact));
    }
    facts.clear();
}

}  // namespace ovelle
