#include "decks/UnsavedImport.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <set>

#include "decks/DeckImport.h"
#include "model/Book.h"
#include "platform/OutsideFile.h"
#include "platform/PathParts.h"

namespace ovelle {
namespace {

// The line that says the import made the folder: never a file name, which has no '/'.
constexpr const char* kMadeFolder = "/";

std::string JournalPath(const std::string& dir) {
    return (dir.empty() ? std::string("./") : dir) + kJournalName;
}

// A name the journal may make us remove: a plain file of the folder, never a way out of it.
bool BareName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name != "." && name != ".." &&
           name != kJournalName;
}

// Far more than the names of the largest import; a larger journal is no journal of ours.
constexpr std::uint64_t kMaxJournalBytes = std::uint64_t{64} << 20;

std::vector<std::string> JournalLines(const std::string& dir) {
    std::vector<std::string> lines;
    OutsideFile file;
    std::string text;
    if (file.Open(JournalPath(dir), kMaxJournalBytes) != 0 || !file.ReadAll(text)) {
        return lines;
    }
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The folder the book's imports write to, ending in '/', or empty.
std::string ImportDir(const MPT_Book& book) {
    const std::string folder = DeckMediaFolder(book);
    return folder.empty() ? std::string() : DirectoryPart(folder);
}

// Removes the journaled files of `dir` that `keep` does not keep, then the journal.
void Settle(const std::string& dir, const std::function<bool(const std::string&)>& keep) {
    const std::vector<std::string> lines = JournalLines(dir);
    if (lines.empty() && access(JournalPath(dir).c_str(), F_OK) != 0) {
        return;
    }
    bool made = false;
    for (const std::string& line : lines) {
        if (line == kMadeFolder) {
            made = true;
        } else if (BareName(line) && !keep(line)) {
            unlink((dir + line).c_str());
        }
    }
    unlink(JournalPath(dir).c_str());
    if (made && !dir.empty()) {
        rmdir(dir.c_str());  // only when nothing else is in it
    }
}

}  // namespace

bool JournalImportedMedia(const std::string& dir, const std::vector<std::string>& names,
                          bool madeFolder, std::string& why) {
    std::string text;
    if (madeFolder) {
        text += std::string(kMadeFolder) + "\n";
    }
    for (const std::string& name : names) {
        text += name + "\n";
    }
    const int fd = open(JournalPath(dir).c_str(),
                        O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            why = std::strerror(n < 0 ? errno : ENOSPC);
            close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // Listed on the disk before any file is moved in, so that a kill leaves nothing unlisted.
    const bool synced = fsync(fd) == 0;
    const int err = errno;
    if (close(fd) != 0 || !synced) {
        why = std::strerror(synced ? errno : err);
        return false;
    }
    return true;
}

void UnjournalImportedMedia(const std::string& dir, const std::vector<std::string>& names) {
    if (names.empty()) {
        return;
    }
    std::vector<std::string> lines = JournalLines(dir);
    std::erase_if(lines, [&](const std::string& line) {
        return std::find(names.begin(), names.end(), line) != names.end();
    });
    if (std::all_of(lines.begin(), lines.end(),
                    [](const std::string& line) { return line == kMadeFolder; })) {
        unlink(JournalPath(dir).c_str());
        return;
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    std::ofstream(JournalPath(dir), std::ios::binary | std::ios::trunc) << text;
}

void KeepImportedMedia(const MPT_Book& book) {
    const std::string dir = ImportDir(book);
    if (!dir.empty()) {
        unlink(JournalPath(dir).c_str());
    }
}

void DropImportedMedia(const MPT_Book& book) {
    const std::string dir = ImportDir(book);
    if (!dir.empty()) {
        Settle(dir, [](const std::string&) { return false; });
    }
}

void SettleImportedMedia(const MPT_Book& book) {
    const std::string dir = ImportDir(book);
    if (dir.empty()) {
        return;
    }
    // Names are compared as the multimedia lookup finds them: without regard to case.
    std::set<std::string> named;
    const std::string prefix = AsciiLower(FileNamePart(DeckMediaFolder(book)));
    for (const auto& chapter : book.m_chapters) {
        for (const MPT_Fact& fact : chapter->m_facts) {
            for (const std::string* field : {&fact.m_question, &fact.m_answer, &fact.m_example}) {
                if (!field->empty() && field->size() < 4096) {
                    named.insert(prefix + AsciiLower(*field));
                }
            }
        }
    }
    Settle(dir, [&](const std::string& name) { return named.contains(AsciiLower(name)); });
}

}  // namespace ovelle
