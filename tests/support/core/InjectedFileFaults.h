#pragma once
// Failures the file layer reports on request (platform/FileFaults.h): a test says which step
// fails, on which files, with which errno. Running as root, a folder without write rights or
// a read-only file would not stop a save, so this is how those cases are made.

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
    void Clear() { m_rules.clear(); }

    int Fail(FileStep step, const std::string& path) override {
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
    struct Rule {
        FileStep step;
        int err;
        std::string pathEnd;
    };
    std::vector<Rule> m_rules;
};

}  // namespace ovelle::test
