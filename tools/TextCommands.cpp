#include "tools/TextCommands.h"

#include <map>
#include <optional>
#include <set>

#include "platform/Clock.h"
#include "platform/StoredText.h"
#include "textfiles/BookSearch.h"
#include "textfiles/Checklist.h"
#include "textfiles/ExamSheets.h"
#include "textfiles/FactText.h"
#include "textfiles/StudySheet.h"
#include "textfiles/TextFileFormat.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

struct Arguments {
    std::vector<std::string> operands;
    std::set<std::string> flags;
    std::map<std::string, std::string> values;

    std::optional<std::string> Value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
};

struct Syntax {
    std::size_t operands;
    std::set<std::string> flags;
    std::set<std::string> values;  // options followed by a value
    const char* usage;
};

const std::map<std::string, Syntax>& Syntaxes() {
    static const std::map<std::string, Syntax> syntaxes = {
        {"export", {3, {}, {}, "export BOOK.sdz CHAPTER OUT.txt"}},
        {"import", {2, {}, {"--after"}, "import BOOK.sdz IN.txt [--after CHAPTER]"}},
        {"exam",
         {2,
          {"--no-number", "--swap"},
          {"--chapter", "--date"},
          "exam BOOK.sdz DIR/NAME.txt [--no-number] [--swap] [--chapter N] [--date TEXT]"}},
        {"study", {1, {}, {"--book"}, "study DIR/Q_NAME.txt [--book BOOK.sdz]"}},
        {"checklist", {1, {}, {"--date"}, "checklist BOOK.sdz [--date TEXT]"}},
        {"search", {2, {}, {}, "search BOOK.sdz TEXT"}},
    };
    return syntaxes;
}

int Refuse(std::ostream& err, const std::string& what) {
    err << kToolPrefix << what << "\n";
    return kToolFailed;
}

bool Parse(const std::vector<std::string>& args, const Syntax& syntax, Arguments& parsed,
           std::string& error) {
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!word.starts_with("--")) {
            parsed.operands.push_back(word);
        } else if (syntax.flags.contains(word) && !parsed.flags.contains(word)) {
            parsed.flags.insert(word);
        } else if (syntax.values.contains(word) && !parsed.values.contains(word)) {
            if (i + 1 == args.size()) {
                error = word + " needs a value";
                return false;
            }
            parsed.values[word] = args[++i];
        } else {
            error = "unknown or repeated option " + word;
            return false;
        }
    }
    if (parsed.operands.size() != syntax.operands) {
        error = "wrong number of arguments";
        return false;
    }
    return true;
}

// The program's messages are for message boxes; on one line they read as a sentence.
std::string OneLine(const std::string& message) {
    std::string line;
    for (const char c : message) {
        if (c == '\n') {
            if (!line.empty() && line.back() != ' ') {
                line += ' ';
            }
        } else {
            line += c;
        }
    }
    return line;
}

int Report(std::ostream& err, const TextFileResult& result) {
    err << kToolPrefix << OneLine(result.message);
    if (!result.detail.empty()) {
        err << " (" << result.detail << ")";
    }
    err << "\n";
    return kToolFailed;
}

int RefuseName(std::ostream& err, const TextFileFormat& format, const std::string& path) {
    const std::string refusal = RefusalOf(format, path);
    if (refusal.empty()) {
        return kToolOk;
    }
    return Refuse(err, path + ": " + refusal);
}

// A chapter number counted from 1; nullopt after a message when it is not one of the book's.
std::optional<std::size_t> ChapterIndex(const std::string& text, const MPT_Book& book,
                                        std::ostream& err) {
    const std::size_t count = book.m_chapters.size();
    std::size_t number = 0;
    bool digits = !text.empty() && text.size() <= 9;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        number = digits ? number * 10 + static_cast<std::size_t>(c - '0') : 0;
    }
    if (!digits) {
        Refuse(err, "the chapter must be a number counted from 1, not '" + text + "'");
        return std::nullopt;
    }
    if (number < 1 || number > count) {
        Refuse(err, "chapter " + text + " is out of range: the book has " + std::to_string(count) +
                        " chapter" + (count == 1 ? "" : "s"));
        return std::nullopt;
    }
    return number - 1;
}

std::string DateText(const Arguments& args) {
    return args.Value("--date").value_or(SheetDateText(SystemClock().Now()));
}

int Export(const Arguments& args, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    const std::string& outPath = args.operands[2];
    if (RefuseName(err, kChapterFactTextFormat, outPath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    const auto index = ChapterIndex(args.operands[1], book, err);
    if (!index) {
        return kToolFailed;
    }
    const MPT_Chapter& chapter = *book.m_chapters[*index];
    if (chapter.m_facts.empty()) {
        return Refuse(err, "There are no facts in this chapter to work with!");
    }
    const TextFileResult result = WriteFactTextFile(outPath, FormatFactText(chapter));
    return result.Ok() ? kToolOk : Report(err, result);
}

int Import(const Arguments& args, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    const std::string& inPath = args.operands[1];
    if (RefuseName(err, kChapterFactTextFormat, inPath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    std::optional<std::size_t> after;
    if (const auto text = args.Value("--after")) {
        after = ChapterIndex(*text, book, err);
        if (!after) {
            return kToolFailed;
        }
    }
    std::unique_ptr<MPT_Chapter> chapter;
    const TextFileResult result = ImportChapterFile(inPath, chapter);
    if (!result.Ok()) {
        return Report(err, result);
    }
    InsertImportedChapter(book, std::move(chapter), after);
    return Save(bookPath, book, err) ? kToolOk : kToolFailed;
}

int Exam(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& namePath = args.operands[1];
    if (RefuseName(err, kExamNameFormat, namePath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (!Load(args.operands[0], book, err)) {
        return kToolFailed;
    }
    const ExamOptions options{.number = !args.flags.contains("--no-number"),
                              .swap = args.flags.contains("--swap")};
    ExamSheets sheets;
    if (const auto text = args.Value("--chapter")) {
        const auto index = ChapterIndex(*text, book, err);
        if (!index) {
            return kToolFailed;
        }
        const MPT_Chapter& chapter = *book.m_chapters[*index];
        if (chapter.m_facts.empty()) {
            return Refuse(err, kNoFactsForTest);
        }
        sheets = FormatChapterExam(book, chapter, options, DateText(args));
    } else {
        if (book.m_chapters.empty()) {
            return Refuse(err, kNoChaptersForExam);
        }
        sheets = FormatBookExam(book, options, DateText(args));
    }
    const ExamSheetPaths paths = ExamSheetPathsFor(namePath);
    const TextFileResult result = WriteExamSheets(paths, sheets);
    if (!result.Ok()) {
        return Report(err, result);
    }
    out << paths.questions << "\n" << paths.answers << "\n";
    return Finish(out, err);
}

int Study(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& questionPath = args.operands[0];
    if (RefuseName(err, kQuestionSheetFormat, questionPath) != kToolOk) {
        return kToolFailed;
    }
    MPT_Book book;
    if (const auto bookPath = args.Value("--book")) {
        if (!Load(*bookPath, book, err)) {
            return kToolFailed;
        }
    }
    const StudySheetPaths paths = StudySheetPathsFor(questionPath);
    const TextFileResult result = CreateStudySheet(paths, book.m_fontFace);
    if (!result.Ok()) {
        return Report(err, result);
    }
    out << paths.study << "\n";
    return Finish(out, err);
}

int Checklist(const Arguments& args, std::ostream& out, std::ostream& err) {
    const std::string& bookPath = args.operands[0];
    MPT_Book book;
    if (!Load(bookPath, book, err)) {
        return kToolFailed;
    }
    if (book.m_chapters.empty()) {
        return Refuse(err, kNoChaptersForChecklist);
    }
    const std::string path = ChecklistPath(bookPath);
    const TextFileResult result = WriteChecklist(path, FormatChecklist(book, DateText(args)));
    if (!result.Ok()) {
        return Report(err, result);
    }
    out << path << "\n";
    return Finish(out, err);
}

// Like grep: 0 when a chapter holds the text, 1 when none does, 2 when the search could not
// be made. Descriptions print decoded, as the screen shows them.
int Search(const Arguments& args, std::ostream& out, std::ostream& err) {
    MPT_Book book;
    if (!Load(args.operands[0], book, err)) {
        return kToolUsage;
    }
    const std::string& text = args.operands[1];
    if (text.empty()) {
        Refuse(err, kNothingToSearchFor);
        return kToolUsage;
    }
    const std::vector<std::size_t> found = SearchBook(book, text);
    for (const std::size_t index : found) {
        out << index + 1 << "\t" << StoredToUtf8(book.m_chapters[index]->m_description) << "\n";
    }
    if (Finish(out, err) != kToolOk) {
        return kToolUsage;
    }
    return found.empty() ? kToolFailed : kToolOk;
}

}  // namespace

bool IsTextCommand(const std::string& command) {
    return Syntaxes().contains(command);
}

int RunTextCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    const std::string& command = args.at(0);
    const Syntax& syntax = Syntaxes().at(command);
    Arguments parsed;
    std::string error;
    if (!Parse(args, syntax, parsed, error)) {
        return Refuse(err, command + ": " + error + "\nusage: ovelle-tool " + syntax.usage);
    }
    if (command == "export") {
        return Export(parsed, err);
    }
    if (command == "import") {
        return Import(parsed, err);
    }
    if (command == "exam") {
        return Exam(parsed, out, err);
    }
    if (command == "study") {
        return Study(parsed, out, err);
    }
    if (command == "checklist") {
        return Checklist(parsed, out, err);
    }
    return Search(parsed, out, err);
}

}  // namespace ovelle
