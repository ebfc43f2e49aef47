#include "activities/core/CplFile.h"

#include "model/Book.h"
#include "model/LoadStore.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "textfiles/FactText.h"

namespace ovelle {

std::string CplFileHeader(const std::string& fontFace) {
    return "CPL Chapter using Fontname: " + fontFace + "\n";
}

bool StartCplFile(const std::string& bookFile, const std::string& fontFace) {
    TextFileWriter file;
    if (!file.Open(CompanionFileName(bookFile, "txt"), TextFileWriter::Mode::CreateOrTruncate)) {
        return false;
    }
    const bool written = file.Write(CplFileHeader(fontFace));
    return file.Close() && written;
}

std::string RememberedCplFile() {
    const std::string book = Svc().profile->Get(kLastFileSection, kLastFileKey);
    return book.empty() ? std::string() : CompanionFileName(book, "txt");
}

CplAppend AppendToCplFile(const MPT_Fact& fact) {
    // Read again at every append: a save in between may have changed the remembered book.
    const std::string name = RememberedCplFile();
    if (name.empty()) {
        return CplAppend::NoFile;
    }
    TextFileWriter file;
    if (!file.Open(name, TextFileWriter::Mode::AppendExisting)) {
        return CplAppend::CannotOpen;
    }
    // A fact text group with an empty example, so the file imports as a chapter.
    const bool written = file.Write(FormatFactGroup(fact.m_question, fact.m_answer, ""));
    return file.Close() && written ? CplAppend::Written : CplAppend::CannotOpen;
}

}  // namespace ovelle
