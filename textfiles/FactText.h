#pragma once
// The fact text file: the chapter description on line 1, then per fact three lines: question,
// answer, example (empty when there is none). No header, count or terminator. The CPL file
// has the same layout, so it can be imported as a chapter.

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/Book.h"
#include "platform/TextFile.h"
#include "textfiles/TextFileResult.h"

namespace ovelle {

// One fact group as it is written: question, answer and example, each followed by "\n".
// Fields are written as stored, line breaks and all.
std::string FormatFactGroup(const std::string& question, const std::string& answer,
                            const std::string& example);
std::string FormatFactGroup(const MPT_Fact& fact);

// The lines of a text file as the program reads them: pieces of at most 1022 bytes (a longer
// line is read as several), the one "\n" at the end removed and nothing else trimmed.
class TextLineReader {
public:
    explicit TextLineReader(TextFileReader& file) : m_file(file) {}
    // The next line; nullopt at the end of the file.
    std::optional<std::string> Next();

private:
    TextFileReader& m_file;
};

// Reads fact groups up to the end of the file and appends them to `chapter`. A last group that
// lacks its answer or its example line is dropped.
void ReadFactGroups(TextLineReader& lines, MPT_Chapter& chapter);

// Reads the fact text file at `path` into `chapter`: line 1 becomes its description, the facts
// are appended. Fails with "Unable to open file:", "Unable to read file:" (a read error, or a
// file that changed while it was read: then the chapter is unchanged) or, for a file without
// even a first line, "There is nothing to import in the file:" (each with the path).
TextFileResult ReadFactTextFile(const std::string& path, MPT_Chapter& chapter);

// The text of a fact text file: the description, then the facts at `indices` of the chapter
// (ascending, each once; indices beyond the chapter are passed over), or all its facts.
std::string FormatFactText(const MPT_Chapter& chapter);
std::string FormatFactText(const MPT_Chapter& chapter, std::span<const std::size_t> indices);

// Writes a fact text file, replacing the file at `path` as a whole. Fails with "Unable to
// open file:" and the path.
TextFileResult WriteFactTextFile(const std::string& path, const std::string& text);

// Chapter import: a new chapter with the file's description and facts, other fields default.
TextFileResult ImportChapterFile(const std::string& path, std::unique_ptr<MPT_Chapter>& chapter);

// Where an imported chapter goes: after the selected chapter, or at the end when none is
// selected (also for a book without chapters). Returns its index.
std::size_t InsertImportedChapter(MPT_Book& book, std::unique_ptr<MPT_Chapter> chapter,
                                  std::optional<std::size_t> selected);

// Fact import and append: the facts of the file (its first line is ignored) go to the end of
// `chapter`, all together once the file is read; on failure the chapter is unchanged.
// `added` is the number of facts appended.
TextFileResult AppendFactTextFile(const std::string& path, MPT_Chapter& chapter,
                                  std::size_t& added);

// Moves all facts of `from` to the end of `to`.
void MoveFacts(MPT_Chapter& from, MPT_Chapter& to);

}  // namespace ovelle
