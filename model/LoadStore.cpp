#include "model/LoadStore.h"

#include <filesystem>
#include <system_error>

#include "model/Archive.h"
#include "model/Book.h"
#include "model/BookFile.h"
#include "platform/AtomicFile.h"
#include "platform/DialogService.h"
#include "platform/PathParts.h"
#include "platform/Profile.h"
#include "platform/Services.h"

namespace ovelle {

namespace {

std::string UnableToOpenText(const std::string& fileName) {
    return "Unable to open the file:\n\n" + fileName +
           "\n\nPerhaps you moved it to a different directory or renamed it?";
}

std::string CouldNotSaveText(const std::string& fileName, const std::string& why) {
    return "I could not save the file:\n\n" + fileName + "\n\n(" + why + ")";
}

// A file that cannot be opened is forgotten, so the next start does not try it again.
void CannotOpen(const std::string& fileName) {
    Svc().profile->Delete(kLastFileSection, kLastFileKey);
    Svc().dialogs->Tell(UnableToOpenText(fileName));
}

// True when `fileName` cannot be created or replaced at all: no name, no such directory, or a
// directory of that name. A read-only file or folder is told as such (WhyReadOnly).
bool CannotCreate(const std::string& fileName) {
    namespace fs = std::filesystem;
    if (fileName.empty()) {
        return true;
    }
    std::error_code ec;
    const fs::path path(fileName);
    if (fs::is_directory(path, ec)) {
        return true;
    }
    fs::path dir = path.parent_path();
    if (dir.empty()) {
        dir = ".";
    }
    return !fs::is_directory(dir, ec);
}

// Offers the automatic backup of a learning file that cannot be read, when the backup itself
// can be: it holds the book as it was when it was last opened. With Taken, the backup is in
// theBook; otherwise theBook is reset.
enum class BackupOffer { NoBackup, Declined, Taken };
BackupOffer OpenBackupInstead(const std::string& fileName, const std::string& what) {
    const std::string backup = CompanionFileName(fileName, "bak");
    ReadError backupError;
    if (LoadBookFile(backup, theBook, backupError) != LoadResult::Ok) {
        theBook.Reset();
        return BackupOffer::NoBackup;
    }
    const bool cutOff = what == kSaveCutOff;
    const std::string question =
        "I cannot read the file:\n\n" + fileName + "\n\n" +
        (cutOff ? std::string("A save of it was cut off before it ended.")
                : "It is not a readable Ovelle learning file (" + what + ").") +
        "\n\nIts automatic backup holds the book as it was when you last opened it:\n\n" + backup +
        "\n\nWould you like to open the backup? The next save writes it to the file above.";
    if (!Svc().dialogs->AskYes(question, MsgIcon::Exclamation)) {
        theBook.Reset();
        return BackupOffer::Declined;
    }
    return BackupOffer::Taken;
}

}  // namespace

bool LoadBookWithBackup(const std::string& fileName) {
    ReadError error;
    bool fromBackup = false;
    switch (LoadBookFile(fileName, theBook, error)) {
        case LoadResult::CannotOpen:
            CannotOpen(fileName);
            return false;
        case LoadResult::BadFile:
            switch (OpenBackupInstead(fileName, error.what)) {
                case BackupOffer::Taken:
                    fromBackup = true;
                    break;
                case BackupOffer::Declined:
                    return false;
                case BackupOffer::NoBackup:
                    break;
            }
            if (fromBackup) {
                break;
            }
            // The name stays remembered: the file is there, it is only not one of ours.
            Svc().dialogs->Tell("I cannot read the file:\n\n" + fileName +
                                "\n\nIt is not a readable Ovelle learning file (" + error.what +
                                ").");
            return false;
        case LoadResult::Ok:
            break;
    }

    // In a folder that refuses new files the backup is rewritten in place too, so that it
    // holds what a later in-place save of the learning file replaces.
    // A book taken from the backup is already there as it is.
    std::string why;
    const SaveOutcome backup =
        fromBackup ? SaveOutcome::Replaced
                   : SaveBookFileOrInPlace(CompanionFileName(fileName, "bak"), theBook, why);
    if (backup != SaveOutcome::Replaced && backup != SaveOutcome::WrittenInPlace) {
        Svc().dialogs->Tell("Unable to open the file for the automatic backup!\n\n(" + why + ")");
    }
    return true;
}

bool SaveBookTo(const std::string& fileName, bool forgetWhenUnopenable) {
    if (CannotCreate(fileName)) {
        if (forgetWhenUnopenable) {
            Svc().profile->Delete(kLastFileSection, kLastFileKey);
        }
        Svc().dialogs->Tell(UnableToOpenText(fileName));
        return false;
    }
    // The save replaces the file by renaming, which a read-only file would not stop, so such a
    // file is refused here. It is still where it was: it stays the last file used.
    if (const std::string readOnly = WhyReadOnly(fileName); !readOnly.empty()) {
        Svc().dialogs->Tell(CouldNotSaveText(fileName, readOnly) +
                            "\n\nThe previous version of the file is unchanged.");
        return false;
    }
    std::string why;
    switch (SaveBookFileOrInPlace(fileName, theBook, why)) {
        case SaveOutcome::Replaced:
        case SaveOutcome::WrittenInPlace:
            return true;
        case SaveOutcome::FailedUnchanged:
            Svc().dialogs->Tell(CouldNotSaveText(fileName, why) +
                                "\n\nThe previous version of the file is unchanged.");
            return false;
        case SaveOutcome::FailedPartWritten:
            Svc().dialogs->Tell(CouldNotSaveText(fileName, why) +
                                "\n\nThe file may be damaged. Its previous version is in the "
                                "automatic backup:\n\n" +
                                CompanionFileName(fileName, "bak"));
            return false;
    }
    return false;
}

std::string CompanionFileName(const std::string& fileName, const std::string& extension) {
    if (fileName.empty()) {
        return "";
    }
    if (AsciiLower(FileExtension(fileName)) == "sdz") {
        std::string companion = fileName.substr(0, fileName.size() - 3) + extension;
        if (companion != fileName) {
            return companion;
        }
    }
    return fileName + "." + extension;
}

std::string BookFolder() {
    std::string file = theBook.m_fileName;
    if (file.empty() && Svc().profile) {
        file = Svc().profile->Get(kLastFileSection, kLastFileKey);
    }
    return DirectoryPart(file);
}

FileDialogRequest LearningFileDialog(bool save) {
    FileDialogRequest request;
    request.initialDir = BookFolder();
    request.save = save;
    request.filter = "Ovelle (*.sdz)|*.sdz||";
    request.defaultExt = "sdz";
    request.initialName = "*.sdz";
    request.askBeforeReplace = save;
    return request;
}

bool HasLearningFileExtension(const std::string& path, bool ignoreCase) {
    const std::string extension = FileExtension(path);
    return (ignoreCase ? AsciiLower(extension) : extension) == "sdz";
}

}  // namespace ovelle
