#include "decks/DeckStaging.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ovelle {
namespace {

constexpr const char* kPrefix = ".ovelle-import-";

void RemoveFolder(const std::string& folder) {
    if (DIR* d = opendir(folder.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..") {
                unlink((folder + name).c_str());
            }
        }
        closedir(d);
    }
    rmdir(folder.c_str());
}

// Folders of imports that a kill or a crash stopped: those nobody holds locked.
void RemoveAbandoned(const std::string& parent) {
    DIR* d = opendir(parent.c_str());
    if (d == nullptr) {
        return;
    }
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (!name.starts_with(kPrefix)) {
            continue;
        }
        const std::string folder = parent + name + "/";
        const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            RemoveFolder(folder);
        }
        close(fd);
    }
    closedir(d);
}

}  // namespace

DeckStaging::DeckStaging(const std::string& parent) {
    const char* tmp = std::getenv("TMPDIR");
    const std::string temporary = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    // A book in a folder that may not be written (a CD, a share) still reads decks; its media
    // then wait in the temporary folder, and ApplyDeck says whether they can go beside it.
    std::vector<std::string> places{parent.empty() ? temporary : parent};
    if (!parent.empty()) {
        places.push_back(temporary);
    }
    int err = 0;
    std::string where;
    for (std::string place : places) {
        if (place.back() != '/') {
            place += '/';
        }
        where = place;
        RemoveAbandoned(place);
        std::string name = place + kPrefix + "XXXXXX";
        if (mkdtemp(name.data()) != nullptr) {
            m_folder = name + "/";
            break;
        }
        err = errno;
    }
    if (m_folder.empty()) {
        throw DeckError("I cannot make a folder for its multimedia files in " + where + " (" +
                        std::strerror(err) + ").");
    }
    m_lock = open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_lock >= 0) {
        flock(m_lock, LOCK_EX | LOCK_NB);
    }
}

DeckStaging::~DeckStaging() {
    RemoveFolder(m_folder);
    if (m_lock >= 0) {
        close(m_lock);
    }
}

DeckStaging::File::File(DeckStaging& staging, DeckBudget& budget, const std::string& what)
    : m_budget(budget), m_what(what), m_path(staging.m_folder + std::to_string(staging.m_next++)) {
    m_fd = open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (m_fd < 0) {
        throw DeckError("I cannot write the multimedia file for " + what + " in " +
                        staging.m_folder + " (" + std::strerror(errno) + ").");
    }
}

DeckStaging::File::~File() {
    if (m_fd >= 0) {
        close(m_fd);
        unlink(m_path.c_str());
    }
}

void DeckStaging::File::Append(std::string_view bytes) {
    m_budget.Write(bytes.size(), m_what);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(m_fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            throw DeckError("I cannot write the multimedia file for " + m_what + " (" +
                            std::strerror(n < 0 ? errno : ENOSPC) + ").");
        }
        done += static_cast<std::size_t>(n);
    }
    m_size += bytes.size();
}

std::string DeckStaging::File::Done() {
    const int fd = m_fd;
    m_fd = -1;
    // Synced once it is in the multimedia folder, with the whole folder (a file at a time
    // took seconds each on a busy disk); a staged file is never kept.
    if (close(fd) != 0) {
        const int err = errno;
        unlink(m_path.c_str());
        throw DeckError("I cannot write the multimedia file for " + m_what + " (" +
                        std::strerror(err) + ").");
    }
    return m_path;
}

}  // namespace ovelle
