#include "model/InstalledBooks.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/AtomicFile.h"
#include "platform/DialogService.h"
#include "platform/Services.h"

namespace ovelle {

namespace fs = std::filesystem;

namespace {

// Copies one file whole or not at all (atomically), so that a copy cut off by a full disk is
// never taken for the learner's own copy later.
bool CopyWhole(const fs::path& from, const fs::path& to, std::string& why) {
    std::ifstream in(from, std::ios::binary);
    if (!in) {
        why = "cannot read " + from.string();
        return false;
    }
    return WriteFileAtomicallyWith(
        to.string(),
        [&in, &from](ByteSink& sink, std::string& readWhy) {
            std::vector<std::uint8_t> piece(std::size_t{1} << 16);
            while (in) {
                in.read(reinterpret_cast<char*>(piece.data()),
                        static_cast<std::streamsize>(piece.size()));
                const auto got = static_cast<std::size_t>(in.gcount());
                if (got > 0 && !sink.Write(std::span(piece.data(), got))) {
                    return false;
                }
            }
            if (in.bad()) {
                readWhy = "cannot read " + from.string();
                return false;
            }
            return true;
        },
        why);
}

// Copies what `from` holds that `to` does not, files before the book so that the book only
// appears once its multimedia is there.
bool CopyMissing(const fs::path& from, const fs::path& to, const fs::path& book, std::string& why) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec) {
        why = ec.message();
        return false;
    }
    fs::recursive_directory_iterator it(from, fs::directory_options::none, ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path target = to / fs::relative(it->path(), from, ec);
        if (ec) {
            break;
        }
        if (it->is_directory(ec)) {
            fs::create_directories(target, ec);
        } else if (it->is_regular_file(ec) && it->path() != book && !fs::exists(target, ec) &&
                   !CopyWhole(it->path(), target, why)) {
            return false;
        }
        if (ec) {
            break;
        }
    }
    if (ec) {
        why = ec.message();
        return false;
    }
    const fs::path ownBook = to / book.filename();
    return fs::exists(ownBook, ec) || CopyWhole(book, ownBook, why);
}

}  // namespace

std::string InstalledBooksDir(const std::string& programPath) {
    std::error_code ec;
    const fs::path dir =
        fs::canonical(fs::path(programPath).parent_path() / ".." / "share" / "ovelle", ec);
    if (ec || !fs::is_directory(dir, ec)) {
        return "";
    }
    return dir.string() + "/";
}

std::string OwnCopyOfInstalledBook(const std::string& fileName, const std::string& installedDir,
                                   const std::string& userDir, std::string& why) {
    if (fileName.empty() || installedDir.empty() || userDir.empty()) {
        return fileName;
    }
    std::error_code ec;
    const fs::path book = fs::canonical(fileName, ec);
    if (ec) {
        return fileName;
    }
    const fs::path installed = fs::canonical(installedDir, ec);
    if (ec || book.parent_path() != installed || !fs::is_regular_file(book, ec)) {
        return fileName;
    }
    // A program installed under the user's own data folder (a prefix of ~/.local) has its
    // books in a folder the user may write: they need no copy, and one would nest in it.
    const fs::path own = fs::weakly_canonical(userDir, ec);
    const auto [end, rest] =
        std::mismatch(installed.begin(), installed.end(), own.begin(), own.end());
    if (ec || end == installed.end()) {
        return fileName;
    }
    if (!CopyMissing(installed, fs::path(userDir), book, why)) {
        return fileName;
    }
    return (fs::path(userDir) / book.filename()).string();
}

std::string BookToOpen(const std::string& fileName) {
    const Services& services = Svc();
    if (services.installedBooksDir.empty() || services.dataDir.empty()) {
        return fileName;
    }
    const std::string userDir = services.dataDir + "sample/";
    std::string why;
    std::string file = OwnCopyOfInstalledBook(fileName, services.installedBooksDir, userDir, why);
    if (!why.empty()) {
        services.dialogs->Tell("I could not copy the sample book to your own folder:\n\n" +
                               userDir + "\n\n(" + why + ")");
    }
    return file;
}

}  // namespace ovelle
