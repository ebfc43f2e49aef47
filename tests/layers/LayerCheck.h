#pragma once
// Reads the layer table (docs/layers.md) and checks every source file's includes against it:
// a file may include its own folder's headers and those of the folders its row names, and a
// Qt header only where its row says Qt.

#include <string>
#include <vector>

namespace ovelle::test {

struct LayerRule {
    std::string folder;  // "model/", "platform/qt/", "media/*/" (any one folder under media/)
    bool qt = false;
    std::vector<std::string> mayUse;
};

struct IncludeViolation {
    std::string file;  // relative to the checked root
    int line = 0;
    std::string include;
    std::string why;
};

// The rows of the markdown table whose first cell is a folder in backticks. Throws
// std::runtime_error on a row it cannot read.
std::vector<LayerRule> ReadLayerTable(const std::string& markdown);

// The rule for a path relative to the root ("model/Book.h"), or nullptr when no row names
// its folder. The most specific row wins: "platform/qt/" before "platform/".
const LayerRule* RuleFor(const std::string& path, const std::vector<LayerRule>& rules);

// Every include in the .h and .cpp files under the folders of `rules` below `root` that the
// table does not allow.
std::vector<IncludeViolation> CheckIncludes(const std::string& root,
                                            const std::vector<LayerRule>& rules);

}  // namespace ovelle::test
