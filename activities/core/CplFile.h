#pragma once
// The CPL file: the text file beside a learning file (its ".txt" companion) that opening the
// book starts anew with one header line, and to which CPL Test appends every wrongly answered
// fact in the fact text layout with an empty example, so that it can be printed or imported
// as a chapter.

#include <string>

namespace ovelle {

class MPT_Fact;

// What the user is told when the CPL file cannot be started or appended to.
inline constexpr const char* kCplFileFailed = "Unable to open the file for the automatic CPL file!";

// The header line a fresh CPL file holds: the font the book's texts are in.
std::string CplFileHeader(const std::string& fontFace);

// Where the CPL file's previous generation is kept: "NAME (previous CPL).txt" beside
// "NAME.sdz". A fact text file like the CPL file itself, so Import brings it back as a chapter.
std::string PreviousCplFileName(const std::string& bookFile);

// Starts the CPL file of the learning file `bookFile` anew, holding only its header, whole or
// not at all. A CPL file that holds more than its header line is first kept, byte for byte and
// atomically, as the previous generation (replacing the one before); when that cannot be
// written the CPL file is left as it is. False, with the system's reason in `why`, when either
// could not be written.
bool StartCplFile(const std::string& bookFile, const std::string& fontFace, std::string& why);

// The CPL file of the remembered learning file; "" when no learning file is remembered.
std::string RememberedCplFile();

enum class CplAppend {
    Written,
    NoFile,       // no learning file is remembered: nothing to write to
    CannotOpen,   // the file is not there or cannot be opened for writing
    WriteFailed,  // it opened, but the group did not reach it; the file is as it was
};

// Appends the fact's question and answer (question first, always) to the remembered CPL file,
// which must exist already, whole or not at all. Marks nothing: the caller keeps the fact's
// m_cplLogged. `why` gives the system's reason for a failure.
CplAppend AppendToCplFile(const MPT_Fact& fact, std::string& why);

}  // namespace ovelle
