/*
 * Holds the helpers the command handlers share: reading and writing a book, turning a chapter word
 * into an index, and checking the output stream at the end. Each problem becomes one line on err,
 * prefixed with kToolPrefix.
 */
#include "tools/ToolIo.h"

#include "model/BookFile.h"
#include "platform/AtomicFile.h"
#include "tools/CommandTable.h"
#include "tools/Commands.h"

namespace ovelle {

bool Load(const std::string& path, MPT_Book& book, std::ostream& err) {
    ReadError error;
    switch (LoadBookFile(path, book, error)) {
        case LoadResult::Ok:
            return true;
        case LoadResult::CannotOpen:
            err << kToolPrefix << "cannot open " << path << "\n";
            return false;
        case LoadResult::BadFile:
            // The reader's reason and the byte offset where it stopped are both shown.
            err << kToolPrefix << path << " is not a readable learning file: " << error.what
                << " (at byte offset " << error.offset << ")\n";
            return false;
    }
    return false;
}

bool MayReplace(const std::string& path, std::ostream& err) {
    if (const std::string readOnly = WhyReadOnly(path); !readOnly.empty()) {
        err << kToolPrefix << "cannot write " << path << ": " << readOnly << "\n";
        return false;
    }
    return true;
}

bool Save(const std::string& path, const MPT_Book& book, std::ostream& err) {
    if (!MayReplace(path, err)) {
        return false;
    }
    std::string why;
    if (!SaveBookFile(path, book, why)) {
        err << kToolPrefix << "cannot write " << path << ": " << why << "\n";
        return false;
    }
    return true;
}

std::optional<std::size_t> ChapterIndex(const std::string& text, const MPT_Book& book,
                                        std::ostream& err) {
    const std::size_t count = book.m_chapters.size();
    std::size_t number = 0;
    // Digits are checked and accumulated in one pass, and nine digits at most keep the number
    // small. '12' gives 12, while '1a' or '' is a usage error; '0' passes here but is then out of
    // range.
    bool digits = !text.empty() && text.size() <= 9;
    for (const char c : text) {
        digits = digits && c >= '0' && c <= '9';
        number = digits ? number * 10 + static_cast<std::size_t>(c - '0') : 0;
    }
    if (!digits) {
        // Wrong in itself, whatever the book: the command line's fault.
        throw ToolUsageError("the chapter must be a number counted from 1, not '" + text + "'");
    }
    if (number < 1 || number > count) {
        err << kToolPrefix << "chapter " << text << " is out of range: the book has " << count
            << " chapter" << (count == 1 ? "" : "s") << "\n";
        return std::nullopt;
    }
    // The number counts from 1, so chapter 1 becomes index 0.
    return number - 1;
}

int Finish(std::ostream& out, std::ostream& err) {
    out.flush();
    if (!out) {
        err << kToolPrefix << "cannot write the output\n";
        return kToolFailed;
    }
    return kToolOk;
}

int FinishReport(std::ostream& out, std::ostream& err) {
    if (Finish(out, err) != kToolOk) {
        err << kToolPrefix << "the files are written; only the report above is incomplete\n";
    }
    // Always success, since the files were written before the report; a failed report only adds a
    // note on err.
    return kToolOk;
}

}  // namespace ovelle
