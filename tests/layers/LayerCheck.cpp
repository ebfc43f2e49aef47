/*
 * Turns the markdown layer table into rules and checks a source tree's includes against them.
 * ReadLayerTable builds one LayerRule per row: a single backticked folder, a yes/no Qt flag and
 * the folders it may use. RuleFor maps any repository-relative path to the rule whose folder
 * matches the longest part of it. CheckIncludes uses RuleFor twice: once for the file doing the
 * including and once for each quoted header it names. Files and violations come out in sorted path
 * order, then line order.
 */
#include "tests/layers/LayerCheck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace ovelle::test {

namespace {

namespace fs = std::filesystem;

// Splits a row on '|' and trims spaces, not tabs, from each cell; "| `platform/` | no | |" gives
// {"`platform/`", "no"}, because the empty last cell is dropped like text after the last bar.
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::stringstream in(row);
    std::string cell;
    std::getline(in, cell, '|');  // before the first bar
    while (std::getline(in, cell, '|')) {
        const auto first = cell.find_first_not_of(' ');
        const auto last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
    }
    if (!cells.empty() && cells.back().empty()) {
        cells.pop_back();  // after the last bar
    }
    return cells;
}

// Returns the text inside each pair of backticks in order, so "`a/` `b/`" gives {"a/", "b/"} and a
// cell without backticks gives nothing.
std::vector<std::string> Folders(const std::string& cell) {
    std::vector<std::string> folders;
    static const std::regex kFolder("`([^`]+)`");
    for (auto it = std::sregex_iterator(cell.begin(), cell.end(), kFolder);
         it != std::sregex_iterator(); ++it) {
        folders.push_back((*it)[1]);
    }
    return folders;
}

// How far `path` matches `folder`: the folder's length, or 0 when it does not match.
std::size_t Match(const std::string& path, const std::string& folder) {
    const auto star = folder.find("*/");
    if (star == std::string::npos) {
        return path.rfind(folder, 0) == 0 ? folder.size() : 0;
    }
    const std::string parent = folder.substr(0, star);
    if (path.rfind(parent, 0) != 0) {
        return 0;
    }
    const auto slash = path.find('/', parent.size());
    // One whole folder below the parent, and the path goes on below it.
    return slash != std::string::npos && slash > parent.size() ? slash + 1 : 0;
}

// Only called for angle-bracket includes: QWidget and QString count, as does anything starting
// "Qt", but a lone "Q" does not.
bool IsQtHeader(const std::string& name) {
    return name.size() > 1 && name[0] == 'Q' &&
           (std::isupper(static_cast<unsigned char>(name[1])) || name.rfind("Qt", 0) == 0);
}

}  // namespace

// Only lines starting exactly "| `" are rows, so the table's heading and separator lines are
// skipped without error.
std::vector<LayerRule> ReadLayerTable(const std::string& markdown) {
    std::vector<LayerRule> rules;
    std::stringstream in(markdown);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("| `", 0) != 0) {
            continue;
        }
        const std::vector<std::string> cells = Cells(line);
        const std::vector<std::string> folder =
            cells.empty() ? std::vector<std::string>{} : Folders(cells[0]);
        // Two or three cells, exactly one folder in the first, and "yes" or "no" in the second;
        // anything else throws with the whole line, so a mistyped row cannot silently drop a rule.
        if (cells.size() < 2 || cells.size() > 3 || folder.size() != 1 ||
            (cells[1] != "yes" && cells[1] != "no")) {
            throw std::runtime_error("cannot read the layer row: " + line);
        }
        LayerRule rule;
        rule.folder = folder[0];
        rule.qt = cells[1] == "yes";
        if (cells.size() == 3) {
            rule.mayUse = Folders(cells[2]);
        }
        rules.push_back(std::move(rule));
    }
    return rules;
}

// The comparison is strict, so on equal lengths the earlier row keeps the win. A path no row
// matches scores 0 everywhere and gives nullptr. The pointer refers into `rules` and lives as long
// as that vector is unchanged.
const LayerRule* RuleFor(const std::string& path, const std::vector<LayerRule>& rules) {
    const LayerRule* best = nullptr;
    std::size_t bestLength = 0;
    for (const LayerRule& rule : rules) {
        const std::size_t length = Match(path, rule.folder);
        if (length > bestLength) {
            best = &rule;
            bestLength = length;
        }
    }
    return best;
}

std::vector<IncludeViolation> CheckIncludes(const std::string& root,
                                            const std::vector<LayerRule>& rules) {
    // Captures the opening delimiter and the name; spaces before and after '#' are allowed, but a
    // commented-out "// #include" does not match because of the '^'.
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
            continue;
        }
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        // Files that no row covers, such as tests/ in the repository, are never read.
        if (RuleFor(relative, rules) != nullptr) {
            files.push_back(relative);
        }
    }
    std::sort(files.begin(), files.end());

    std::vector<IncludeViolation> violations;
    for (const std::string& file : files) {
        // Never null here, since only files with a rule were kept above.
        const LayerRule& own = *RuleFor(file, rules);
        std::ifstream in(fs::path(root) / file);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            std::smatch m;
            if (!std::regex_search(line, m, kInclude)) {
                continue;
            }
            const std::string name = m[2];
            // Angle-bracket includes are checked for Qt only; standard and other system headers
            // always pass.
            if (m[1] == "<") {
                if (!own.qt && IsQtHeader(name)) {
                    violations.push_back({file, number, name, own.folder + " has no Qt"});
                }
                continue;
            }
            const LayerRule* target = RuleFor(name, rules);
            if (target == nullptr) {
                // A path into the repository outside the layers (tests/, bench/, ...).
                const auto slash = name.find('/');
                // A quoted name is flagged only when its first segment is a real folder under
                // root, e.g. "tests/support/core/TempDir.h". A bare "Foo.h" or an unknown first
                // segment passes.
                if (slash != std::string::npos &&
                    fs::is_directory(fs::path(root) / name.substr(0, slash))) {
                    violations.push_back({file, number, name, "outside the layers"});
                }
                continue;
            }
            if (target == &own || std::find(own.mayUse.begin(), own.mayUse.end(), target->folder) !=
                                      own.mayUse.end()) {
                continue;
            }
            violations.push_back(
                {file, number, name, own.folder + " may not use " + target->folder});
        }
    }
    return violations;
}

}  // namespace ovelle::test
