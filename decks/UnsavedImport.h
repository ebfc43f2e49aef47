#pragma once
// The media files an import writes into a book's multimedia folder belong to the book only once
// the book is saved. Until then their names wait in a journal in that folder (kJournalName), so
// that an import that is not kept leaves nothing behind and a later one finds the folder as it
// was:
// - the book is saved: the journal goes, the files stay (KeepImportedMedia);
// - the book is dropped unsaved (the save offered is declined, or a failed save given up): the
//   files listed go, and the folder too when the import made it and it is empty again
//   (DropImportedMedia);
// - the session ended with neither (killed): when the book is next opened, what the saved book
//   names stays and the rest goes (SettleImportedMedia).
// The journal is read as outside input: only bare names in the folder are ever removed.

#include <string>
#include <vector>

namespace ovelle {

class MPT_Book;

inline constexpr const char* kJournalName = ".ovelle-unsaved-import";

// Adds the file names `names` (bare, in `dir`) to the journal in `dir`, flushed to the disk;
// `madeFolder` when the import made `dir`. False with `why` when it cannot be written.
bool JournalImportedMedia(const std::string& dir, const std::vector<std::string>& names,
                          bool madeFolder, std::string& why);

// Takes `names` out of the journal in `dir` (the files themselves were removed by the caller);
// the journal goes when nothing is left in it.
void UnjournalImportedMedia(const std::string& dir, const std::vector<std::string>& names);

// The book was saved under its own name: what its imports wrote is its own now.
void KeepImportedMedia(const MPT_Book& book);

// The book is dropped without being saved: what its imports wrote since its last save goes.
void DropImportedMedia(const MPT_Book& book);

// The book was just read from its file: journaled files it names nowhere go, the rest stay.
void SettleImportedMedia(const MPT_Book& book);

}  // namespace ovelle
