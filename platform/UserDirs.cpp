/*
 * Finds per-user directories and creates them. HomeDirectory prefers $HOME and falls back to the
 * password database, XdgBaseDirectory takes an absolute XDG variable or a path under home, and
 * MakeDirectories creates each missing component of a path with mode 0700.
 */
#include "platform/UserDirs.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace ovelle {

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return home;
    }
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    return "";
}

std::string XdgBaseDirectory(const char* variable, const char* fallbackUnderHome) {
    std::string dir;
    // Relative values are invalid by the XDG rules and must be ignored.
    const char* value = std::getenv(variable);
    if (value != nullptr && value[0] == '/') {
        dir = value;
    } else {
        // With no home directory known this gives "/" plus the fallback, such as "/.local/share".
        dir = HomeDirectory() + "/" + fallbackUnderHome;
    }
    // Trailing slashes are removed, but a lone "/" stays: "/data//" becomes "/data".
    while (dir.size() > 1 && dir.back() == '/') {
        dir.pop_back();
    }
    return dir;
}

bool MakeDirectories(const std::string& path, std::string& why) {
    if (path.empty()) {
        why = std::strerror(ENOENT);
        return false;
    }
    // Walk the path from its root, creating each missing component in turn.
    std::size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 skips a leading '/'. For "/a/b" the parts are "/a" and then
        // "/a/b", the last taken when find returns npos, which also ends the loop.
        pos = path.find('/', pos + 1);
        const std::string part = path.substr(0, pos);
        // A doubled slash right after the root gives the part "/", which is skipped.
        if (part.empty() || part == "/") {
            continue;
        }
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            // Some systems refuse mkdir in a read-only parent even when the directory exists.
            const int err = errno;
            struct stat existing {};
            if (stat(part.c_str(), &existing) != 0 || !S_ISDIR(existing.st_mode)) {
                why = std::strerror(err);
                return false;
            }
        }
    }
    // The final stat reports a path that exists but is not a directory, which the loop lets
    // through when mkdir gives EEXIST.
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
        why = std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        why = std::strerror(ENOTDIR);
        return false;
    }
    return true;
}

}  // namespace ovelle
