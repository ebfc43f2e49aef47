#include "textfiles/TextFileFormat.h"

#include "platform/PathParts.h"
#include "platform/StoredText.h"

namespace ovelle {

namespace {

constexpr std::string_view kImportExportSection = "LAST_FILE_IMPORT_EXPORT";
constexpr std::string_view kTestSection = "LAST_FILE_TEST";
constexpr std::string_view kTestExtensionMessage =
    "The test file must have the '.txt' file extention!";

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
    .requiredPrefix = kQuestionSheetPrefix,
    .prefixMessage = "The test file must have the prefix 'Q_'!",
};

std::string RefusalOf(const TextFileFormat& format, const std::string& path) {
    if (AsciiLower(FileExtension(path)) != format.defaultExtension) {
        return std::string(format.extensionMessage);
    }
    const std::string name = FileNamePart(path);
    if (format.maxNameChars != 0 && CharCount(name) > format.maxNameChars) {
        return std::string(format.nameLengthMessage);
    }
    if (!name.starts_with(format.requiredPrefix)) {
        return std::string(format.prefixMessage);
    }
    return {};
}

DialogStart DialogStartOf(const TextFileFormat& format, const Profile& profile) {
    const std::string section = std::string(format.profileSection);
    const std::string directory = profile.Get(section, "PATH");
    const std::string name = profile.Get(section, "FILE_NAME");
    if (!format.requiredPrefix.empty()) {
        return {directory, std::string(format.requiredPrefix) + name};
    }
    if ((directory + name).empty()) {
        return {"", "*." + std::string(format.defaultExtension)};
    }
    return {directory, name};
}

void RememberChoice(const TextFileFormat& format, const std::string& path, Profile& profile) {
    const std::string section = std::string(format.profileSection);
    std::string name = FileNamePart(path);
    if (name.starts_with(format.requiredPrefix)) {
        name.erase(0, format.requiredPrefix.size());
    }
    profile.Write(section, "PATH", DirectoryPart(path));
    profile.Write(section, "FILE_NAME", name);
}

}  // namespace ovelle
