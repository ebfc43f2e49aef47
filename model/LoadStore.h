#pragma once
// Moving theBook between memory and its learning file. A load also rewrites the two companion
// files beside the learning file: the automatic backup (".bak") and a fresh CPL file (".txt").

#include <string>

#include "platform/DialogService.h"

namespace ovelle {

inline constexpr const char* kLastFileSection = "LAST_FILE_USED";
inline constexpr const char* kLastFileKey = "LAST_FILE_NAME";

// `fileName` with its last three characters replaced by `extension` ("bak", "txt"); a name
// shorter than three characters leaves only the extension.
std::string CompanionFileName(const std::string& fileName, const std::string& extension);

// The open or save dialog for learning files: "Ovelle (*.sdz)|*.sdz||", proposing "*.sdz".
FileDialogRequest LearningFileDialog(bool save);

// True when the text after the last dot of the file name in `path` is "sdz" (ignoring case
// when asked; the welcome screen does, the chapter list's Save does not).
bool HasLearningFileExtension(const std::string& path, bool ignoreCase);

// Writes theBook to `fileName` atomically and tells the user what failed: "Unable to open
// the file:" when it cannot be created at all (then forgetting the last file used when asked),
// else which file could not be saved. The previous file stays whole on any failure.
bool SaveBookTo(const std::string& fileName, bool forgetWhenUnopenable);

// "Load" reads `fileName` into theBook and writes its backup and CPL file; "Store" writes
// theBook to `fileName`. Failures are told to the user. 1 on success, 0 otherwise (and for
// any other mode).
int LoadStore(const std::string& fileName, const std::string& mode);

}  // namespace ovelle
