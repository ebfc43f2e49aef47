#pragma once
// What a text file operation reports back: nothing on success, else the message the user is
// shown and, when the system gave one, the reason behind it.

#include <string>

namespace ovelle {

struct TextFileResult {
    std::string message;  // the program's own message; empty on success
    std::string detail;   // the system's reason, for a command line; may be empty

    bool Ok() const { return message.empty(); }
    // The message as the screens show it: the reason, when there is one, after the program's
    // own words, in brackets as ovelle-tool prints it.
    std::string Shown() const {
        return detail.empty() ? message : message + "\n\n(" + detail + ")";
    }
    static TextFileResult Failed(std::string message, std::string detail = {}) {
        return TextFileResult{std::move(message), std::move(detail)};
    }
};

}  // namespace ovelle
