#pragma once
// Failures the file layer reports on request (platform/FileFaults.h): a test says which step
// fails, on which files, with which errno. Running as root, a folder without write rights or
// a read-only file would not stop a save, so this is how those cases are made.

#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileFaults.h"

namespace ovelle::test {

class InjectedFileFaults final : public FileFaults {
public:
    // `step` fails with `err` on every path that ends in `pathEnd` ("" for all paths).
    void Add(FileStep step, int err, std::string pathEnd = "") {
        m_rules.push_back({step, err, std::move(pathEnd)});
    }
    // Reads of every file whose path ends in `pathEnd` stop at byte `at`, as on a disk with a
    // bad sector there: the read that would pass it is cut short at it, the next one fails
    // with `err` (every later one too).
    void FailReadAt(std::uint64_t at, int err, std::string pathEnd = "") {
        m_reads.push_back({at, err, std::move(pathEnd)});
    }
    // The file is cut to `at` bytes once reading reaches that point, as another program
    // rewriting it would; reading goes on and meets the new end.
    void ShrinkAt(std::uint64_t at, std::string pathEnd = "") {
        m_reads.push_back({at, 0, std::move(pathEnd)});
    }
    // The process is killed (SIGKILL) when `step` is asked about for the `nth` time (from 1)
    // on a path ending in `pathEnd`: a save cut off at that point, for a child process.
    void KillAt(FileStep step, int nth, std::string pathEnd = "") {
        m_kill = {step, nth, std::move(pathEnd)};
        m_killArmed = true;
    }
    // Every step asked about so far, in order: a save's steps come in the order it takes them.
    const std::vector<FileStep>& Asked() const { return m_asked; }
    void Clear() {
        m_asked.clear();
        m_rules.clear();
        m_reads.clear();
        m_killArmed = false;
    }

    int FailRead(const std::string& path, std::uint64_t offset, std::size_t& size) override {
        for (ReadRule& rule : m_reads) {
            if (!EndsWith(path, rule.pathEnd) || offset + size <= rule.at) {
                continue;
            }
            if (rule.err == 0) {
                if (!rule.done) {
                    rule.done = true;
                    truncate(path.c_str(), static_cast<off_t>(rule.at));
                }
                continue;
            }
            if (offset < rule.at) {
                size = static_cast<std::size_t>(rule.at - offset);
                continue;
            }
            return rule.err;
        }
        return 0;
    }

    int Fail(FileStep step, const std::string& path) override {
        m_asked.push_back(step);
        if (m_killArmed && step == m_kill.step && EndsWith(path, m_kill.pathEnd) &&
            --m_kill.nth == 0) {
            std::raise(SIGKILL);
        }
        for (const Rule& rule : m_rules) {
            if (rule.step == step && path.size() >= rule.pathEnd.size() &&
                path.compare(path.size() - rule.pathEnd.size(), rule.pathEnd.size(),
                             rule.pathEnd) == 0) {
                return rule.err;
            }
        }
        return 0;
    }

private:
    static bool EndsWith(const std::string& path, const std::string& end) {
        return path.size() >= end.size() &&
               path.compare(path.size() - end.size(), end.size(), end) == 0;
    }
    struct ReadRule {
        std::uint64_t at;
        int err;  // 0: shrink there
        std::string pathEnd;
        bool done = false;
    };
    struct Kill {
        FileStep step = FileStep::Write;
        int nth = 0;
        std::string pathEnd;
    };
    std::vector<FileStep> m_asked;
    std::vector<ReadRule> m_reads;
    Kill m_kill;
    bool m_killArmed = false;
    struct Rule {
        FileStep step;
        int err;
        std::string pathEnd;
    };
    std::vector<Rule> m_rules;
};

}  // namespace ovelle::test
