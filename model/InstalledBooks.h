#pragma once
// The sample book installed with the program sits in a folder every user shares and no user
// may write (and that goes with the package): it is learned from a copy of the user's own,
// made the first time it is opened, so that its backup, CPL file and the learner's progress
// have somewhere to go.

#include <string>

namespace ovelle {

// The folder of books installed with the program at `programPath` ("PREFIX/bin/ovelle" gives
// "PREFIX/share/ovelle/"), ending in '/'; "" when there is none (a program run where it was
// built).
std::string InstalledBooksDir(const std::string& programPath);

// The file to open when the user asks for `fileName`. A book in `installedDir` is opened from
// `userDir` (the same name there): the first time, everything in `installedDir` (the book's
// multimedia folder with it) is copied there, each file whole or not at all; a file already
// there is never replaced, so the learner's copy keeps its progress. Any other book is
// `fileName` itself. When the copy cannot be made, `why` says why and `fileName` is returned.
std::string OwnCopyOfInstalledBook(const std::string& fileName, const std::string& installedDir,
                                   const std::string& userDir, std::string& why);

// OwnCopyOfInstalledBook between the installed services' folders (the copy goes to the data
// folder's "sample/"), telling the user when the copy cannot be made.
std::string BookToOpen(const std::string& fileName);

}  // namespace ovelle
