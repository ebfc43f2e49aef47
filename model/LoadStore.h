#pragma once
// Moving theBook between memory and its learning file, and the automatic backup (".bak") a
// load writes beside it. The whole opening of a book, CPL file included, is LoadStore in
// activities/core.

#include <string>

#include "platform/DialogService.h"

namespace ovelle {

inline constexpr const char* kLastFileSection = "LAST_FILE_USED";
inline constexpr const char* kLastFileKey = "LAST_FILE_NAME";

// The name of a companion file ("bak": the backup, "txt": the CPL file) of the learning file
// `fileName`. A name whose extension is "sdz" (any case) has those three letters replaced by
// `extension`; any other name gets "." + `extension` appended to the whole name, so that a
// companion can never be the learning file itself nor a neighbour that merely shares a stem
// ("notes" gives "notes.bak", not "nobak"). "" for "": no file, no companion.
std::string CompanionFileName(const std::string& fileName, const std::string& extension);

// The open or save dialog for learning files: "Ovelle (*.sdz)|*.sdz||", proposing "*.sdz".
FileDialogRequest LearningFileDialog(bool save);

// Where file dialogs start: the open book's folder, else the last book's, else "" (the
// platform's choice).
std::string BookFolder();

// True when the text after the last dot of the file name in `path` is "sdz" (ignoring case
// when asked; the welcome screen does, the chapter list's Save does not).
bool HasLearningFileExtension(const std::string& path, bool ignoreCase);

// Writes theBook to `fileName` atomically and tells the user what failed: "Unable to open
// the file:" when it cannot be created at all (then forgetting the last file used when asked),
// else which file could not be saved. The previous file stays whole on any failure.
bool SaveBookTo(const std::string& fileName, bool forgetWhenUnopenable);

// Reads `fileName` into theBook and writes its backup. Failures are told to the user; a file
// that cannot be opened is forgotten as the last file used. False when nothing was loaded (a
// backup that cannot be written is told, but the load stands).
bool LoadBookWithBackup(const std::string& fileName);

}  // namespace ovelle
