#pragma once
// Shared pieces of the ovelle-tool tests: running a command in-process, and the learning file
// bytes of the two worked examples written out by hand.

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Commands.h"

namespace ovelle::test {

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline ToolRun RunInProcess(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    ToolRun run;
    run.code = RunTool(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// A new book as Reset leaves it: 80 bytes.
inline std::vector<std::uint8_t> NewBookBytes() {
    std::vector<std::uint8_t> bytes(10, 0x00);  // ten empty strings
    const std::vector<std::uint8_t> rest = {
        0x4b, 0x00, 0x00, 0x00, 0xd0, 0x07, 0x00, 0x00,  // 75, 2000
        0x4b, 0x00, 0x00, 0x00, 0xd0, 0x07, 0x00, 0x00,  // 75, 2000
        0xc0, 0xc0, 0xc0, 0x00,                          // colour cue
        0xed, 0xff, 0xff, 0xff,                          // font height -19
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x01,  // width, esc., orient., weight 400
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20,  // font bytes
        0x05, 'A',  'r',  'i',  'a',  'l',               // face
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // editing and learning time
        0x00,                                            // multimedia directory
        0x00,                                            // logging
        0x04, 0x00, 0x00, 0x00,                          // indent spaces
        0x00, 0x00, 0x00,                                // reserved strings
        0x00, 0x00, 0x00, 0x00, 0x00,                    // reserved byte and value
        0x00, 0x00,                                      // no chapters
    };
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

// The new book with chapter "Ch" holding Q1/A1 (counter 0) and Q2/A2 (counter 1): 160 bytes.
inline std::vector<std::uint8_t> WorkedExampleBytes() {
    std::vector<std::uint8_t> bytes = NewBookBytes();
    bytes.resize(78);
    const std::vector<std::uint8_t> rest = {
        0x01, 0x00,                          // one chapter
        0xff, 0xff, 0x00, 0x00, 0x0b, 0x00,  // new class
        'M',  'P',  'T',  '_',  'C',  'h',  'a',  'p',  't',  'e',  'r',
        0x02, 'C',  'h',  0x00, 0x00,                    // Ch, prompt, U-status
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // indent, flags, text
        0x02, 0x00,                                      // two facts
        0xff, 0xff, 0x00, 0x00, 0x08, 0x00,              // new class
        'M',  'P',  'T',  '_',  'F',  'a',  'c',  't',  0x02, 'Q',  '1',
        0x02, 'A',  '1',  0x00,                                            // first fact
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x80,  // known class 3
        0x02, 'Q',  '2',  0x02, 'A',  '2',  0x00,                          // second fact
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    };
    bytes.insert(bytes.end(), rest.begin(), rest.end());
    return bytes;
}

}  // namespace ovelle::test
