#include "textfiles/StudySheet.h"

#include <optional>
#include <utility>
#include <vector>

#include "platform/PathParts.h"
#include "platform/StoredText.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/TextFileFormat.h"
#include "textfiles/TextFileOut.h"

namespace ovelle {

namespace {

// Lines as read, each ending in "\n": a last line without one gets it, so an answer typed on
// the last line compares and prints like any other. A longer line comes in 1022-byte pieces.
class SheetLines {
public:
    explicit SheetLines(TextFileReader& file) : m_file(file) {}

    std::optional<std::string> Read() {
        std::optional<std::string> piece =
            m_pending ? std::exchange(m_pending, std::nullopt) : m_file.ReadPiece();
        if (!piece || piece->back() == '\n') {
            return piece;
        }
        // A piece short of the buffer without a line end is the end of the file; a full one
        // is the last only when nothing follows.
        if (piece->size() < TextFileReader::kBufferSize - 1) {
            *piece += '\n';
            return piece;
        }
        m_pending = m_file.ReadPiece();
        if (!m_pending) {
            *piece += '\n';
        }
        return piece;
    }

private:
    TextFileReader& m_file;
    std::optional<std::string> m_pending;
};

std::string WithoutLineEnd(const std::string& line) {
    return line.ends_with('\n') ? line.substr(0, line.size() - 1) : line;
}

// Reads until a line that begins with `start`; nullopt when the file ends first.
std::optional<std::string> ReadUntil(SheetLines& lines, std::string_view start) {
    while (std::optional<std::string> line = lines.Read()) {
        if (line->starts_with(start)) {
            return line;
        }
    }
    return std::nullopt;
}

// The sheet as the pieces it is made of, each in the form of the file line it came from, so
// that the sheet can be written in one encoding however the two sheets were saved.
class SheetText {
public:
    SheetText& operator+=(const std::string& piece) {
        m_pieces.push_back({piece, FormOf(piece)});
        return *this;
    }
    // UTF-8 when any piece is UTF-8 beyond ASCII (Windows-1252 pieces then decoded), else the
    // pieces byte for byte, as an old sheet of an old book has always been written.
    std::string Joined() const { return JoinInOneForm(m_pieces); }

private:
    std::vector<StoredPiece> m_pieces;
};

}  // namespace

StudySheetPaths StudySheetPathsFor(const std::string& questionSheetPath) {
    const std::string directory = DirectoryPart(questionSheetPath);
    std::string name = FileNamePart(questionSheetPath);
    const std::string_view prefix = kQuestionSheetPrefix;
    if (name.starts_with(prefix)) {
        name.erase(0, prefix.size());
    }
    return {questionSheetPath, directory + kAnswerSheetPrefix + name,
            directory + kStudySheetPrefix + name};
}

std::string FormatStudySheet(TextFileReader& questionFile, TextFileReader& answerFile,
                             const std::string& fontFace) {
    SheetText sheet;
    sheet += SheetFontHeader(fontFace);
    sheet +=
        "Tip: Simply write by hand each correct answer 3 times to reinforce your knowledge.\n\n"
        "After you load this file into your word processor, be certain to format the\n"
        "text using the same font you use in your learning file.\n\n"
        "If you did not answer a question at all, only the correct answer will be shown.\n\n"
        "If your answer was incorrect, it will be located in brackets behind the\n"
        "correct answer. To keep your learning accurate, delete the incorrect answers\n"
        "before printing and practicing the correct answers!\n\n";

    SheetLines questions(questionFile);
    SheetLines answers(answerFile);
    // Once the question sheet has ended, the later header lines find nothing either.
    if (const auto book = ReadUntil(questions, "Book Name: ")) {
        sheet += *book;
        sheet += "\n";
        if (const auto date = ReadUntil(questions, "Date: ")) {
            sheet += *date;
            sheet += "\n";
            if (const auto name = ReadUntil(questions, "Name: ")) {
                sheet += *name;
            }
        }
    }
    ReadUntil(answers, "Name: ");

    for (;;) {
        // The empty lines above the item (or chapter) line.
        if (!questions.Read() || !answers.Read()) {
            break;
        }
        const std::optional<std::string> item = questions.Read();
        if (!item || !answers.Read()) {
            break;
        }
        if (item->starts_with("Chapter: ")) {
            sheet += "\n";
            sheet += *item;
            sheet += "\n";
            continue;
        }
        // The empty lines under the item.
        if (!questions.Read() || !answers.Read()) {
            break;
        }
        const std::optional<std::string> typed = questions.Read();
        if (!typed) {
            break;
        }
        const std::optional<std::string> solution = answers.Read();
        if (!solution) {
            break;
        }
        // Each sheet may come from another editor: the lines compare as texts, each decoded
        // by the text rule, so a UTF-8 answer matches a Windows-1252 solution.
        if (SameText(WithoutLineEnd(*typed), WithoutLineEnd(solution->substr(1)))) {
            continue;
        }
        if (*typed == "\n") {
            sheet += *item;
            sheet += "\n";
            sheet += *solution;
            sheet += "\n";
        } else {
            sheet += *item;
            sheet += "\n";
            sheet += WithoutLineEnd(*solution);
            sheet += " (";
            sheet += WithoutLineEnd(*typed);
            sheet += ")\n\n";
        }
    }
    return sheet.Joined();
}

TextFileResult CreateStudySheet(const StudySheetPaths& paths, const std::string& fontFace) {
    TextFileReader questions;
    if (!questions.Open(paths.questions)) {
        return TextFileResult::Failed("Unable to open file to contain the exam questions!",
                                      questions.Error());
    }
    TextFileReader answers;
    if (!answers.Open(paths.answers)) {
        return TextFileResult::Failed("Unable to open file to contain the exam answers!",
                                      answers.Error());
    }
    const std::string sheet = FormatStudySheet(questions, answers, fontFace);
    // A sheet compared against half a file would call right answers wrong: none is written.
    for (const auto& [file, path] :
         {std::pair{&questions, &paths.questions}, std::pair{&answers, &paths.answers}}) {
        if (file->Failed()) {
            return TextFileResult::Failed(
                "Unable to read file:\n\n" + *path + "\n\nNo study sheet was written.",
                file->Error());
        }
    }
    return WriteWholeTextFile(paths.study, sheet,
                              "Unable to open file to contain the study sheet!");
}

std::string StudySheetFinishedMessage(const StudySheetPaths& paths) {
    return "Finished!\n\nThe study sheet file is:\n\n" + paths.study;
}

}  // namespace ovelle
