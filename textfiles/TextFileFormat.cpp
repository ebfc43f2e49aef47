/*
 * Defines the file-name rules of the import, fact list, exam name and question sheet dialogs and
 * applies them. RefusalOf checks a chosen path and returns the first message that applies.
 * DialogStartOf reads the directory and name last stored in the format's profile section.
 * RememberChoice writes them back without the required prefix, so the two must agree on it.
 */
#include "textfiles/TextFileFormat.h"

#include "platform/PathParts.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

constexpr std::string_view kImportExportSection = "LAST_FILE_IMPORT_EXPORT";
constexpr std::string_view kTestSection = "LAST_FILE_TEST";
constexpr std::string_view kTestExtensionMessage =
    "The test file must have the '.txt' file extention!";

// Copies a view into a string for concatenation and the profile calls.
std::string Key(std::string_view text) {
    return std::string(text);
}

}  // namespace

const TextFileFormat kChapterFactTextFormat = {
    .extensionMessage = "The file to import must have the '.txt' file extention!",
    .profileSection = kImportExportSection,
};

const TextFileFormat kFactListFactTextFormat = {
    .extensionMessage = "The file must have the '.txt' file extention!",
    .profileSection = kImportExportSection,
};

const TextFileFormat kExamNameFormat = {
    .extensionMessage = kTestExtensionMessage,
    .profileSection = kTestSection,
    .maxNameChars = 10,
    .nameLengthMessage = "The test file name can only be 6 characters (not 8!)",
};

const TextFileFormat kQuestionSheetFormat = {
    .extensionMessage = kTestExtensionMessage,
    .profileSection = kTestSection,
    .requiredPrefix = "Q_",
    .prefixMessage = "The test file must have the prefix 'Q_'!",
};

// An empty result means the path passes; the extension is compared lowercased.
std::string RefusalOf(const TextFileFormat& format, const std::string& path) {
    if (AsciiLower(FileExtension(path)) != format.defaultExtension) {
        return Key(format.extensionMessage);
    }
    const std::string name = FileNamePart(path);
    // A limit of 0 turns the length check off.
    if (format.maxNameChars != 0 && CharCount(name) > format.maxNameChars) {
        return Key(format.nameLengthMessage);
    }
    // With an empty prefix every name passes.
    if (!name.starts_with(format.requiredPrefix)) {
        return Key(format.prefixMessage);
    }
    return {};
}

DialogStart DialogStartOf(const TextFileFormat& format, const Profile& profile) {
    const std::string section = Key(format.profileSection);
    const std::string directory = profile.Get(section, "PATH");
    const std::string name = profile.Get(section, "FILE_NAME");
    // The stored name lacks the prefix, so it is put back: N is offered as Q_N.
    if (!format.requiredPrefix.empty()) {
        return {directory, Key(format.requiredPrefix) + name};
    }
    // With nothing stored, the dialog starts with a wildcard of the default extension.
    if ((directory + name).empty()) {
        return {"", "*." + Key(format.defaultExtension)};
    }
    return {directory, name};
}

void RememberChoice(const TextFileFormat& format, const std::string& path, Profile& profile) {
    const std::string section = Key(format.profileSection);
    std::string name = FileNamePart(path);
    if (name.starts_with(format.requiredPrefix)) {
        name.erase(0, format.requiredPrefix.size());
    }
    profile.Write(section, "PATH", DirectoryPart(path));
    profile.Write(section, "FILE_NAME", name);
}

}  // namespace ovelle
