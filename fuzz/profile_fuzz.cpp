// Ovelle.ini is outside input: any bytes may be in it. Whatever it holds, reading never fails,
// and writing or deleting one key reads back exactly what was written while every other key
// keeps the value it had. A value with a line break is refused and leaves the file as it was.
//
// Input: one byte picks the key to change; the next byte says how long the value is, taken
// from the end of the input; everything else is the file.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/ReadFaults.h"
#include "platform/Profile.h"

namespace {

const std::pair<const char*, const char*> kKeys[] = {
    {"LAST_FILE_USED", "LAST_FILE_NAME"},     {"LAST_FILE_IMPORT_EXPORT", "PATH"},
    {"LAST_FILE_IMPORT_EXPORT", "FILE_NAME"}, {"LAST_FILE_TEST", "PATH"},
    {"LAST_FILE_TEST", "FILE_NAME"},          {"s", "k"},
};
constexpr std::size_t kKeyCount = std::size(kKeys);

[[noreturn]] void Fail(const char* what, std::size_t key) {
    std::fprintf(stderr, "profile_fuzz: %s (key %zu)\n", what, key);
    std::abort();
}

// A private directory for the file, removed when the fuzzer ends.
class IniDir {
public:
    IniDir() {
        // Shared memory when there is some: each write is flushed to the disk.
        m_dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        m_dir += "/profile_fuzz.XXXXXX";
        if (mkdtemp(m_dir.data()) == nullptr) {
            std::abort();
        }
        m_path = m_dir + "/Ovelle.ini";
    }
    ~IniDir() {
        unlink(m_path.c_str());
        rmdir(m_dir.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_dir;
    std::string m_path;
};

const std::string& IniPath() {
    static const IniDir dir;
    return dir.Path();
}

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> ReadAll(const ovelle::Profile& profile) {
    std::vector<std::string> values;
    for (const auto& [section, key] : kKeys) {
        values.push_back(profile.Get(section, key));
    }
    return values;
}

void ExpectOthersKept(const std::vector<std::string>& before, const std::vector<std::string>& after,
                      std::size_t changed) {
    for (std::size_t i = 0; i < kKeyCount; ++i) {
        if (i != changed && before[i] != after[i]) {
            Fail("another key changed", i);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) {
        return 0;
    }
    const std::size_t target = data[0] % kKeyCount;
    const std::size_t valueSize = std::min<std::size_t>(data[1], size - 2);
    const std::string file(reinterpret_cast<const char*>(data) + 2, size - 2 - valueSize);
    const std::string value(reinterpret_cast<const char*>(data) + size - valueSize, valueSize);

    const std::string& path = IniPath();
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    ovelle::Profile profile(path);
    const auto& [section, key] = kKeys[target];

    // A read error anywhere in the file: nothing of it is read, and it is not written over
    // with what came before the error.
    static fuzz::ReadFaults faults;
    if (!file.empty()) {
        faults.Arm(path, value.size() % file.size(), false);
        const std::vector<std::string> none = ReadAll(profile);
        for (std::size_t i = 0; i < kKeyCount; ++i) {
            if (!none[i].empty()) {
                Fail("a key was read from a file with a read error", i);
            }
        }
        if (profile.Write(section, key, "v")) {
            Fail("a key was written into a file with a read error", target);
        }
        profile.Delete(section, key);
        faults.Disarm();
        if (FileBytes(path) != file) {
            Fail("a file with a read error was written over", target);
        }
    }

    const std::vector<std::string> before = ReadAll(profile);

    if (value.find_first_of("\r\n") != std::string::npos) {
        if (profile.Write(section, key, value)) {
            Fail("a value with a line break was written", target);
        }
        if (FileBytes(path) != file) {
            Fail("a refused write changed the file", target);
        }
        return 0;
    }
    if (!profile.Write(section, key, value)) {
        Fail("a write failed", target);
    }
    std::vector<std::string> after = ReadAll(profile);
    if (after[target] != value) {
        Fail("the value did not read back byte for byte", target);
    }
    ExpectOthersKept(before, after, target);

    // Writing another key keeps this one, whatever line ends the file had.
    const std::size_t other = (target + 1) % kKeyCount;
    if (!profile.Write(kKeys[other].first, kKeys[other].second, "x")) {
        Fail("a second write failed", other);
    }
    const std::vector<std::string> afterOther = ReadAll(profile);
    if (afterOther[target] != value || afterOther[other] != "x") {
        Fail("a value changed when another key was written", target);
    }
    ExpectOthersKept(after, afterOther, other);

    if (!profile.Delete(section, key) || !profile.Get(section, key).empty()) {
        Fail("a deleted key is still there", target);
    }
    ExpectOthersKept(afterOther, ReadAll(profile), target);
    return 0;
}
