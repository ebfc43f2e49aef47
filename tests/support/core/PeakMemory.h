#pragma once
// The most memory the process held (its peak resident set, VmHWM) since Reset, for tests that
// a reader refuses a huge claim before it allocates: the peak is reset through
// /proc/self/clear_refs and read from /proc/self/status.

#include <cstdint>
#include <fstream>
#include <string>

namespace ovelle::test {

class PeakMemory {
public:
    // False when the peak cannot be reset here.
    static bool Reset() {
        std::ofstream clear("/proc/self/clear_refs");
        clear << "5";
        clear.flush();
        return clear.good();
    }
    // Bytes; 0 when unknown.
    static std::uint64_t Bytes() {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmHWM:", 0) == 0) {
                return std::stoull(line.substr(6)) * 1024;
            }
        }
        return 0;
    }
    static std::uint64_t Now() {
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                return std::stoull(line.substr(6)) * 1024;
            }
        }
        return 0;
    }
};

}  // namespace ovelle::test
