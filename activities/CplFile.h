#pragma once
// The CPL file: the wrongly answered facts of CPL Test, appended to the text file beside the
// learning file last saved (or given at start-up), in the fact text layout with an empty
// example, so that it can be printed or imported as a chapter.

#include <string>

namespace ovelle {

class MPT_Fact;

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
