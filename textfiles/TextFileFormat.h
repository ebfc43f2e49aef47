#pragma once
// How each kind of text file is chosen: its dialog filter and default extension, the checks on
// the chosen name with their messages, and what "Ovelle.ini" remembers of the choice. Every
// button that chooses a text file goes through one of these, so none grows its own checks.

#include <string>
#include <string_view>

#include "platform/Profile.h"

namespace ovelle {

struct TextFileFormat {
    std::string_view filter = "Text Files (*.txt)|*.txt||";
    std::string_view defaultExtension = "txt";
    // Shown when the chosen name does not end in ".txt" (any letter case).
    std::string_view extensionMessage = {};
    // The "Ovelle.ini" section that remembers the last choice (keys "PATH" and "FILE_NAME").
    std::string_view profileSection = {};
    // A prefix the chosen name must begin with, exactly; it is not part of what is remembered.
    std::string_view requiredPrefix = {};
    std::string_view prefixMessage = {};
    // The longest chosen name (extension included) in characters; 0 for no limit.
    std::size_t maxNameChars = 0;
    std::string_view nameLengthMessage = {};
};

// Fact text files chosen from the chapter list (import and export).
extern const TextFileFormat kChapterFactTextFormat;
// Fact text files chosen from the fact list.
extern const TextFileFormat kFactListFactTextFormat;
// The exam sheets are named by these prefixes followed by the name the exam is made under.
inline constexpr const char* kQuestionSheetPrefix = "Q_";
inline constexpr const char* kAnswerSheetPrefix = "A_";
inline constexpr const char* kStudySheetPrefix = "S_";

// The name an exam is made under; the sheets are "Q_" and "A_" followed by it.
extern const TextFileFormat kExamNameFormat;
// The filled-in question sheet a study sheet is made from.
extern const TextFileFormat kQuestionSheetFormat;

// The message that refuses `path` for `format`, or "" when it is accepted.
std::string RefusalOf(const TextFileFormat& format, const std::string& path);

// Where the file dialog starts and the name it proposes.
struct DialogStart {
    std::string directory;  // "" for the dialog's own choice
    std::string fileName;
};
DialogStart DialogStartOf(const TextFileFormat& format, const Profile& profile);

// Remembers an accepted choice: its directory with the trailing separator, and its name
// without the required prefix.
void RememberChoice(const TextFileFormat& format, const std::string& path, Profile& profile);

}  // namespace ovelle
