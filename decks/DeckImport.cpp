/*
 * Reads a deck file into a Deck and applies it to a book. ReadDeckFile picks the format by
 * extension and opens the file with a size limit. It hands the file to the format's reader either
 * whole or as a descriptor, and turns every refusal, cancel or memory failure into a DeckRead
 * carrying an error or the cancelled flag. ApplyDeck gives the deck's media names that do not
 * clash, journals them as the import's, and moves each staged file into the book's media folder,
 * then syncs it. Only after that does it turn the deck's chapters into the book's, undoing the
 * files on any failure. RemoveDeckMedia takes the files back out, and DeckSummary words the
 * outcome.
 */
#include "decks/DeckImport.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

#include "decks/DeckBudget.h"
#include "decks/DeckStaging.h"
#include "decks/UnsavedImport.h"
#include "media/core/BookMediaDir.h"
#include "platform/AtomicFile.h"
#include "platform/FileFaults.h"
#include "platform/OutsideFile.h"
#include "platform/PathParts.h"

namespace ovelle {
namespace {

// Closes the descriptor when it goes out of scope, so each early return in SyncFolder still closes
// it.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) {
            close(fd);
        }
    }
};

// The deck file, open for reading: an ordinary file (a pipe or device named as a deck cannot
// hang the program) no larger than `limit`, checked at the end for a change while it was read.
struct DeckFile {
    OutsideFile f;

    // Open returns an errno value, or 0 on success. Too large, a directory and a device each get
    // their own message; any other error gets its strerror text.
    DeckFile(const std::string& path, std::uint64_t limit) {
        if (const int err = f.Open(path, limit)) {
            if (err == EFBIG) {
                throw DeckError("It is " + SizeInWords(f.Size()) + ", more than the " +
                                SizeInWords(limit) +
                                " one import may take. Split the deck into smaller ones and "
                                "import them one by one.");
            }
            if (err == EISDIR || err == ENODEV) {
                throw DeckError("It is not an ordinary file.");
            }
            throw DeckError(std::string("I cannot open it: ") + std::strerror(err) + ".");
        }
    }

    // The whole file, read through the file layer (and its faults).
    std::string ReadAll() {
        std::string bytes;
        if (!f.ReadAll(bytes)) {
            // A change seen during the read is reported as a change, not as a plain read error.
            // Changed throws, so the errno below is read only when there was no change.
            if (f.ChangedWhileRead()) {
                Changed();
            }
            throw DeckError(std::string("I cannot read it: ") + std::strerror(errno) + ".");
        }
        return bytes;
    }

    // A file that shrank, grew or was rewritten while it was read is not imported in part.
    void CheckUnchanged(std::uint64_t consumed) const {
        // A size different from what was consumed, or a failed ReadWhole check, counts as a
        // change.
        if (consumed != f.Size() || !ReadWhole(f.Descriptor(), f.Opened(), consumed)) {
            Changed();
        }
    }

    [[noreturn]] static void Changed() {
        throw DeckError(std::string("It changed while it was read (") + kFileChangedWhileRead +
                        "); nothing was imported. Import it again once the program that "
                        "writes it has finished.");
    }
};

std::string TitleOf(const std::string& path) {
    std::string name = FileNamePart(path);
    const std::size_t dot = name.rfind('.');
    // Only the last extension is removed, and a name whose only dot is its first character keeps
    // it: "words.v2.apkg" gives "words.v2", and ".apkg" stays ".apkg".
    if (dot != std::string::npos && dot > 0) {
        name.erase(dot);
    }
    return name;
}

std::set<std::string> LowerNamesIn(const std::string& dir) {
    std::set<std::string> names;
    // An empty folder means the working one. A folder that cannot be opened gives no names, so
    // nothing counts as taken.
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) {
        return names;
    }
    while (const dirent* e = readdir(d)) {
        names.insert(AsciiLower(e->d_name));
    }
    closedir(d);
    return names;
}

// A staged media file moved to `path`, never over a file nor through a link someone left
// there: renamed when both are on one disk, else copied piece by piece (never held whole)
// through the atomic writer, so a failed copy leaves nothing under the name.
bool MoveNewFile(const std::string& staged, const std::string& path, std::string& why) {
    // RENAME_NOREPLACE makes the rename fail, instead of replacing anything already at `path`, a
    // link included.
    if (renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // Only a move across disks (EXDEV) or a system without RENAME_NOREPLACE (EINVAL, ENOSYS) falls
    // back to copying. Any other failure, such as EEXIST for a taken name, is final.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS) {
        why = std::strerror(errno);
        return false;
    }
    OutsideFile in;
    if (const int err = in.Open(staged)) {
        why = std::strerror(err);
        return false;
    }
    const auto copy = [&in](ByteSink& sink, std::string& cannot) {
        // One 1 MiB buffer is reused, so memory stays the same whatever the file's size. A write
        // the sink refuses ends the copy.
        std::vector<std::uint8_t> chunk(std::size_t{1} << 20);
        for (;;) {
            const long n = in.Read(chunk.data(), chunk.size());
            if (n < 0) {
                cannot = std::strerror(errno);
                return false;
            }
            if (n == 0) {
                return true;
            }
            if (!sink.Write(std::span(chunk.data(), static_cast<std::size_t>(n)))) {
                return false;
            }
        }
    };
    if (!WriteNewFileAtomicallyWith(path, copy, why)) {
        return false;
    }
    // The staged file is removed only once the copy is in place, so a failed copy leaves it where
    // it was.
    unlink(staged.c_str());
    return true;
}

// The files written and the folder's entries on the disk, with one call for the whole file
// system: a deck's thousands of sounds, each synced by itself, took seconds a file on a busy
// disk.
bool SyncFolder(const std::string& dir, std::string& why) {
    Fd f{open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    // syncfs writes out the whole file system the folder is on, and fsync writes out the folder's
    // entries. errno names whichever step failed, the open included.
    if (f.fd < 0 || syncfs(f.fd) != 0 || fsync(f.fd) != 0) {
        why = std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

DeckRead ReadDeckFile(const std::string& path, const CsvOptions& csv, const DeckProgress& progress,
                      const DeckLimits& limits, const std::string& stagingParent) {
    DeckRead read;
    try {
        const DeckFormat* format = DeckFormatOf(path);
        if (format == nullptr) {
            throw DeckError("Its kind is not known by its name: " + DeckFormatsInWords() +
                            " can be imported.");
        }
        // A package is never held whole, so it is limited by maxFileBytes; a held format is
        // limited by maxTextFileBytes instead.
        DeckFile file(path, format->package ? limits.maxFileBytes : limits.maxTextFileBytes);
        DeckInput input{TitleOf(path), csv, progress, limits, stagingParent, {}, -1, {}};
        if (format->package) {
            // A package is read from the disk entry by entry, never held whole.
            input.fd = file.f.Descriptor();
            read.deck = format->read(input);
            // A package's reader reads through the descriptor as it goes, so the check for a
            // change comes after the reader is done.
            file.CheckUnchanged(file.f.Size());
        } else {
            input.bytes = file.ReadAll();
            read.deck = format->read(input);
        }
        read.csv = std::move(input.csvUsed);
        // These checks run after any reader, so an empty deck, or one over maxFacts, is refused
        // whatever the format's reader allowed.
        if (read.deck.FactCount() == 0) {
            throw DeckError("There is nothing to import in it.");
        }
        if (read.deck.FactCount() > limits.maxFacts) {
            throw DeckError("It holds more than " + std::to_string(limits.maxFacts) +
                            " facts, more than one import may take. Split the deck into smaller "
                            "ones and import them one by one.");
        }
    } catch (const DeckCancelled&) {
        // Every failure clears the deck, so the caller gets a whole deck, an error or a cancel,
        // never part of a deck.
        read.deck = Deck{};
        read.cancelled = true;
    } catch (const DeckError& e) {
        read.deck = Deck{};
        read.error = "I cannot import the file:\n\n" + path + "\n\n" + e.what();
    } catch (const std::bad_alloc&) {
        read.deck = Deck{};
        read.error = "I cannot import the file:\n\n" + path +
                     "\n\nThere is not enough memory: the program ran out of memory reading "
                     "it. Close other programs, or split the deck into smaller ones.";
    }
    return read;
}

std::string DeckMediaFolder(const MPT_Book& book) {
    if (!book.m_mediaDir.empty()) {
        // A book with a named media folder uses it, and a book never saved has no place for one.
        // Otherwise the folder is "<title> media/" beside the book: "notes/words.mpt" gives
        // "notes/words media/".
        return BookMediaDir(book.m_mediaDir, book.m_fileName);
    }
    if (book.m_fileName.empty()) {
        return {};
    }
    return DirectoryPart(book.m_fileName) + TitleOf(book.m_fileName) + " media/";
}

void PlaceDeckMedia(Deck& deck, const std::string& folder) {
    const std::string dir = DirectoryPart(folder);
    const std::string prefix = FileNamePart(folder);  // a folder named without its last '/'
    std::set<std::string> taken = LowerNamesIn(dir);
    for (DeckMedia& media : deck.media) {
        const std::size_t dot = media.name.rfind('.');
        const std::string stem = media.name.substr(0, dot);
        const std::string ext = dot == std::string::npos ? "" : media.name.substr(dot);
        std::string name = media.name;
        // Names are compared in lower case, against the folder's entries and the names this deck
        // already chose, and the counter goes before the extension. With "a.mp3" already taken,
        // two deck files named "a.mp3" become "a-2.mp3" and "a-3.mp3".
        for (int n = 2; taken.contains(AsciiLower(prefix + name)); ++n) {
            name = stem + "-" + std::to_string(n) + ext;
        }
        taken.insert(AsciiLower(prefix + name));
        media.name = name;
    }
    for (DeckChapter& chapter : deck.chapters) {
        for (DeckFact& fact : chapter.facts) {
            std::string* fields[3] = {&fact.question, &fact.answer, &fact.example};
            for (std::size_t i = 0; i < 3; ++i) {
                // A field tied to a media file takes that file's final name, so the renames above
                // reach the facts.
                if (fact.media[i] != DeckFact::kNoMedia) {
                    *fields[i] = deck.media[fact.media[i]].name;
                }
            }
        }
    }
}

DeckApplied ApplyDeck(MPT_Book& book, Deck& deck, std::optional<std::size_t> selected) {
    DeckApplied applied;
    const bool namesFolder = !book.m_mediaDir.empty();
    std::string folder;
    std::vector<std::string> written;
    std::vector<std::string> journaled;
    bool madeFolder = false;
    // Takes back whatever the steps below have done so far: it removes the files moved in,
    // unjournals the names, and removes the folder if this call made it.
    const auto undo = [&] {
        for (const std::string& file : written) {
            unlink(file.c_str());
        }
        UnjournalImportedMedia(DirectoryPart(folder), journaled);
        if (madeFolder) {
            rmdir(DirectoryPart(folder).c_str());
        }
    };
    if (!deck.media.empty()) {
        folder = DeckMediaFolder(book);
        if (folder.empty()) {
            applied.error =
                "The book has no multimedia folder yet, and no file beside which to make one. "
                "Save the book first, then import again.";
            return applied;
        }
        const std::string dir = DirectoryPart(folder);
        struct stat st {};
        // A folder that cannot be looked up is made, one level only, with mode 0755. If that
        // fails, nothing has been done yet.
        if (stat(dir.c_str(), &st) != 0) {
            if (mkdir(dir.c_str(), 0755) != 0) {
                applied.error = "I cannot make the multimedia folder:\n\n" + dir + "\n\n" +
                                std::strerror(errno);
                return applied;
            }
            madeFolder = true;
        }
        PlaceDeckMedia(deck, folder);
        // Until the book is saved, what goes into its folder is the import's (UnsavedImport.h).
        std::vector<std::string> names;
        for (const DeckMedia& media : deck.media) {
            names.push_back(FileNamePart(folder + media.name));
        }
        std::string cannot;
        // The names are journaled before any file is moved, so every file that reaches the folder
        // is already recorded as the import's.
        if (!JournalImportedMedia(dir, names, madeFolder, cannot)) {
            undo();
            applied.error = "I cannot write in the multimedia folder:\n\n" + dir + "\n\n" + cannot;
            return applied;
        }
        journaled = std::move(names);
        for (const DeckMedia& media : deck.media) {
            const std::string path = folder + media.name;
            std::string why;
            // On the first failure, the files already moved are removed again, and the rest stay
            // in staging.
            if (!MoveNewFile(media.path, path, why)) {
                undo();
                applied.error = "I cannot write the multimedia file:\n\n" + path + "\n\n" + why;
                return applied;
            }
            written.push_back(path);
        }
        std::string why;
        // The book gains no facts until the media are synced, so a failed sync leaves the book
        // unchanged.
        if (!deck.media.empty() && !SyncFolder(dir, why)) {
            undo();
            applied.error = "I cannot write the multimedia files to:\n\n" + dir + "\n\n" + why;
            return applied;
        }
    }
    std::vector<std::unique_ptr<MPT_Chapter>> made;
    try {
        for (DeckChapter& chapter : deck.chapters) {
            if (chapter.facts.empty()) {
                continue;
            }
            auto c = std::make_unique<MPT_Chapter>();
            c->m_description = chapter.name;
            c->m_facts.reserve(chapter.facts.size());
            for (DeckFact& f : chapter.facts) {
                MPT_Fact fact;
                fact.m_question = std::move(f.question);
                fact.m_answer = std::move(f.answer);
                fact.m_example = std::move(f.example);
                c->m_facts.push_back(std::move(fact));
            }
            // The deck's records go as the book's come, so the two are never both held whole.
            std::vector<DeckFact>().swap(chapter.facts);
            applied.facts += c->m_facts.size();
            made.push_back(std::move(c));
        }
        std::size_t at = book.m_chapters.size();
        // The chapters go after the selected one, or at the end when none is selected or the
        // selection is out of range: selecting 2 in a five-chapter book inserts at 3.
        if (selected && *selected < book.m_chapters.size()) {
            at = *selected + 1;
        }
        book.m_chapters.insert(book.m_chapters.begin() + static_cast<std::ptrdiff_t>(at),
                               std::make_move_iterator(made.begin()),
                               std::make_move_iterator(made.end()));
        applied.firstChapter = at;
        applied.chapters = made.size();
    } catch (const std::bad_alloc&) {
        undo();
        // Its facts went part-way into chapters that are dropped: the deck cannot be applied
        // again.
        deck.chapters.clear();
        // The book is unchanged, and the result is reset so it carries only the error.
        applied = DeckApplied{};
        applied.error =
            "There is not enough memory to import the deck: the program ran out of memory. "
            "Close other programs, or split the deck into smaller ones.";
        return applied;
    }
    if (!deck.media.empty() && !namesFolder) {
        // A book that had no named folder is given one, named from its title.
        book.m_mediaDir = TitleOf(book.m_fileName) + " media/";
    }
    applied.mediaFiles = written.size();
    applied.mediaPaths = std::move(written);
    if (madeFolder) {
        applied.madeFolder = DirectoryPart(folder);
    }
    return applied;
}

std::string DeckStagingParent(const MPT_Book& book) {
    if (book.m_fileName.empty()) {
        return {};
    }
    // A book named without a folder is in the working one: its disk all the same.
    const std::string folder = DirectoryPart(book.m_fileName);
    return folder.empty() ? "./" : folder;
}

void RemoveDeckMedia(const DeckApplied& applied) {
    std::vector<std::string> names;
    for (const std::string& path : applied.mediaPaths) {
        unlink(path.c_str());
        names.push_back(FileNamePart(path));
    }
    // All the files went into one folder, so the first path's folder is the one whose journal is
    // updated.
    if (!applied.mediaPaths.empty()) {
        UnjournalImportedMedia(DirectoryPart(applied.mediaPaths.front()), names);
    }
    if (!applied.madeFolder.empty()) {
        rmdir(applied.madeFolder.c_str());  // only when nothing else went into it since
    }
}

std::vector<std::string> DeckSummary(const Deck& deck, const DeckApplied& applied) {
    std::vector<std::string> lines;
    lines.push_back("Facts made: " + std::to_string(applied.facts));
    lines.push_back("Chapters made: " + std::to_string(applied.chapters));
    lines.push_back("Pictures converted to bitmaps: " + std::to_string(deck.picturesConverted));
    lines.push_back("Multimedia files written: " + std::to_string(applied.mediaFiles));
    if (!deck.converted.empty()) {
        // A long list is cut short: the message box and the tool's output stay readable.
        constexpr std::size_t kShown = 20;
        lines.push_back("Converted:");
        // Four counts always come first, then at most kShown conversions: 23 conversions give 20
        // lines and "- and 3 more".
        for (std::size_t i = 0; i < deck.converted.size() && i < kShown; ++i) {
            lines.push_back("- " + deck.converted[i]);
        }
        if (deck.converted.size() > kShown) {
            lines.push_back("- and " + std::to_string(deck.converted.size() - kShown) + " more");
        }
    }
    if (deck.hadScheduling) {
        lines.push_back("Review history (due dates, intervals, ease) is not carried over.");
    }
    if (!deck.leftOut.empty()) {
        lines.push_back("Not carried over:");
        for (const std::string& left : deck.leftOut) {
            lines.push_back("- " + left);
        }
    }
    return lines;
}

}  // namespace ovelle
