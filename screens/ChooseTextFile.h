#pragma once
// The one "choose a text file" dialog. Each kind of text file remembers the directory and name
// of its last choice in Ovelle.ini, so the next dialog of that kind starts where the last ended.

#include <optional>
#include <string>

namespace ovelle {

struct TextFileFormat;

enum class FileDialogKind { Open, SaveAs };

// Runs the dialog for a file of `format` and checks the choice; the full path, or nullopt
// when the user cancelled or the choice was refused (the refusal's message already shown).
// An accepted choice is remembered before it is returned. `askBeforeReplace` makes a Save As
// dialog confirm replacing an existing file.
std::optional<std::string> ChooseTextFile(const TextFileFormat& format, FileDialogKind kind,
                                          bool askBeforeReplace = false);

}  // namespace ovelle
