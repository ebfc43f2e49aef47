#include "activities/core/CplFile.h"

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

bool StartCplFile(const std::string& bookFile, const std::string& fontFace, std::string& why) {
    // Started anew whole or not at all: on a full disk the CPL file keeps what it held rather
    // than being left empty without its header line.
    std::string header;
    AppendDiskText(header, CplFileHeader(fontFace));
    const SaveOutcome cpl = WriteFileAtomicallyOrInPlaceWith(
        CompanionFileName(bookFile, "txt"),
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
