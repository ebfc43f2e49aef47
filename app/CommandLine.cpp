/*
 * Turns the program's arguments into the learning file named on the command line and remembers it
 * in the profile. ArgumentBytes copies the raw argv entries, LastFileFromCommandLine joins them
 * and makes the result absolute, and RememberCommandLineFile writes it under the last-file key.
 */
#include "app/CommandLine.h"

#include <filesystem>

#include "model/LoadStore.h"
#include "platform/DialogService.h"
#include "platform/Profile.h"
#include "platform/Services.h"

namespace ovelle {

std::string LastFileFromCommandLine(const std::vector<std::string>& args,
                                    const std::string& currentDir) {
    std::string text;
    for (const std::string& arg : args) {
        // The arguments are joined with single spaces, so "my" and "book.sdz" give "my book.sdz";
        // a run of several blanks inside a name comes back as one.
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
    // A relative "b.sdz" with currentDir "/home/u" becomes "/home/u/b.sdz"; an empty currentDir
    // leaves it relative.
    return (std::filesystem::path(currentDir) / path).string();
}

std::vector<std::string> ArgumentBytes(int argc, const char* const* argv) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        args.emplace_back(argv[i]);
    }
    return args;
}

bool RememberCommandLineFile(const std::string& file) {
    Profile& profile = *Svc().profile;
    if (profile.Write(kLastFileSection, kLastFileKey, file)) {
        return true;
    }
    Svc().dialogs->Tell("I could not save my settings in the file:\n\n" + profile.Path() + "\n\n(" +
                        profile.LastError() +
                        ")\n\nThe learning file named on the command line is opened all the "
                        "same, but I cannot remember it as the last file used.");
    return false;
}

}  // namespace ovelle
