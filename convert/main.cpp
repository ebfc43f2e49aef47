// ovelle-convert: draws and converts a deck's media for an import, apart from the program that
// imports (decks/DeckConverter.h starts it), so that a decoder's fault on a hostile deck ends
// this process and not the learner's, and its memory is bounded. It is run in the import's
// staging folder with two numbers: the memory it may take and the largest file it may read or
// write, in MiB. Jobs come one a line on its standard input, answers go one a line to its
// standard output (decks/ConvertJob.h); it ends when its input does.

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "convert/ConvertJobs.h"

namespace {

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

bool Number(const char* text, std::uint64_t& value) {
    const std::string_view s(text);
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    return error == std::errc() && end == s.data() + s.size() && value > 0 && value < (1u << 20);
}

bool Limit(int resource, std::uint64_t bytes) {
    const rlimit limit{bytes, bytes};
    return setrlimit(resource, &limit) == 0;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t memoryMiB = 0, fileMiB = 0;
    if (argc != 3 || !Number(argv[1], memoryMiB) || !Number(argv[2], fileMiB)) {
        std::fprintf(stderr,
                     "usage: ovelle-convert MEMORY_MIB LARGEST_FILE_MIB\n"
                     "Run by Ovelle's deck import in its staging folder; reads jobs on its "
                     "standard input.\n");
        return 2;
    }
    // Few malloc arenas: each reserves address space, which the memory limit counts.
    mallopt(M_ARENA_MAX, 2);
    // The address sanitizer reserves far more address space than any limit allows.
    if (!kSanitized && !Limit(RLIMIT_AS, memoryMiB * kMiB)) {
        std::perror("ovelle-convert: the memory limit");
        return 1;
    }
    // A file too large is a failed write (EFBIG), answered, not a signal.
    signal(SIGXFSZ, SIG_IGN);
    if (!Limit(RLIMIT_FSIZE, fileMiB * kMiB) || !Limit(RLIMIT_CORE, 0)) {
        std::perror("ovelle-convert: the file limits");
        return 1;
    }
    // The answers have the standard output to themselves: what a library prints goes to the
    // standard error.
    const int answers = dup(1);
    if (answers < 0 || dup2(2, 1) < 0) {
        std::perror("ovelle-convert");
        return 1;
    }
    std::string line;
    char buffer[4096];
    for (;;) {
        const std::size_t end = line.find('\n');
        if (end != std::string::npos) {
            const std::string answer =
                ovelle::DoConvertJob(std::string_view(line).substr(0, end), fileMiB * kMiB);
            line.erase(0, end + 1);
            if (!WriteAll(answers, answer + "\n")) {
                return 1;
            }
            continue;
        }
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return 0;
        }
        line.append(buffer, static_cast<std::size_t>(n));
        if (line.size() > 65536) {
            return 1;  // no job is this long
        }
    }
}
