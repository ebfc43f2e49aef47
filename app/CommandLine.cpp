#include "app/CommandLine.h"

#include <filesystem>

namespace ovelle {

std::string LastFileFromCommandLine(const std::vector<std::string>& args,
                                    const std::string& currentDir) {
    std::string text;
    for (const std::string& arg : args) {
        if (!text.empty()) {
            text += ' ';
        }
        text += arg;
    }
    if (text.empty()) {
        return text;
    }
    const std::filesystem::path path(text);
    if (path.is_absolute()) {
        return text;
    }
    return (std::filesystem::path(currentDir) / path).string();
}

}  // namespace ovelle
