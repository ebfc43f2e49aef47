#include "activities/core/CplFile.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "model/Book.h"
#include "model/LoadStore.h"
#include "platform/AtomicFile.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "textfiles/FactText.h"

namespace ovelle {

std::string CplFileHeader(const std::string& fontFace) {
    return "CPL Chapter using Fontname: " + fontFace + "\n";
}

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

enum class Kept { Nothing, Kept, Failed };

// Copies the CPL file `cpl` to `previous` when something other than blanks follows its first
// line. The copy is made while it is read, so a file of any size is never in memory whole.
Kept KeepPreviousGeneration(const std::string& cpl, const std::string& previous, std::string& why) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(cpl, error)) {
        return Kept::Nothing;  // no CPL file yet: nothing to lose
    }
    std::FILE* in = std::fopen(cpl.c_str(), "rb");
    if (!in) {
        why = "the CPL file could not be read";
        return Kept::Failed;
    }
    bool pastHeader = false;
    bool holdsFacts = false;
    bool readFailed = false;
    const bool written = WriteFileAtomicallyWith(
        previous,
        [&](ByteSink& sink, std::string& reason) {
            std::uint8_t buffer[65536];
            std::size_t got = 0;
            while ((got = std::fread(buffer, 1, sizeof buffer, in)) > 0) {
                for (std::size_t i = 0; i < got && !holdsFacts; ++i) {
                    const char c = static_cast<char>(buffer[i]);
                    if (pastHeader && !IsBlank(c)) {
                        holdsFacts = true;
                    }
                    pastHeader = pastHeader || c == '\n';
                }
                if (!sink.Write({buffer, got})) {
                    return false;
                }
            }
            if (std::ferror(in)) {
                readFailed = true;
                reason = "the CPL file could not be read";
                return false;
            }
            // A file with only its header line replaces no earlier generation.
            return holdsFacts;
        },
        why);
    std::fclose(in);
    if (written) {
        return Kept::Kept;
    }
    return holdsFacts || readFailed ? Kept::Failed : Kept::Nothing;
}

}  // namespace

std::string PreviousCplFileName(const std::string& bookFile) {
    std::string name = CompanionFileName(bookFile, "txt");
    if (name.empty()) {
        return name;
    }
    name.resize(name.size() - 4);  // ".txt"
    return name + " (previous CPL).txt";
}

bool StartCplFile(const std::string& bookFile, const std::string& fontFace, std::string& why) {
    const std::string cplName = CompanionFileName(bookFile, "txt");
    if (KeepPreviousGeneration(cplName, PreviousCplFileName(bookFile), why) == Kept::Failed) {
        return false;  // the wrong answers stay where they are rather than being lost
    }
    why.clear();
    // Started anew whole or not at all: on a full disk the CPL file keeps what it held rather
    // than being left empty without its header line.
    std::string header;
    AppendDiskText(header, CplFileHeader(fontFace));
    const SaveOutcome cpl = WriteFileAtomicallyOrInPlaceWith(
        cplName,
        [&header](ByteSink& sink, std::string&) {
            return sink.Write(
                {reinterpret_cast<const std::uint8_t*>(header.data()), header.size()});
        },
        why);
    return cpl == SaveOutcome::Replaced || cpl == SaveOutcome::WrittenInPlace;
}

std::string RememberedCplFile() {
    const std::string book = Svc().profile->Get(kLastFileSection, kLastFileKey);
    return book.empty() ? std::string() : CompanionFileName(book, "txt");
}

CplAppend AppendToCplFile(const MPT_Fact& fact, std::string& why) {
    // Read again at every append: a save in between may have changed the remembered book.
    const std::string name = RememberedCplFile();
    if (name.empty()) {
        return CplAppend::NoFile;
    }
    bool opened = false;
    // A fact text group with an empty example, so the file imports as a chapter.
    if (AppendWholeText(name, FormatFactGroup(fact.m_question, fact.m_answer, ""), false, why,
                        opened)) {
        return CplAppend::Written;
    }
    return opened ? CplAppend::WriteFailed : CplAppend::CannotOpen;
}

}  // namespace ovelle
