#pragma once
// The two learning files worked out byte by byte for the format, and books that match them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Book.h"

namespace ovelle::test {

using Bytes = std::vector<std::uint8_t>;

// A new book as Reset leaves it.
inline Bytes NewBookBytes() {
    return {
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // ten empty strings
        0x4b, 0x00, 0x00, 0x00, 0xd0, 0x07, 0x00, 0x00,              // 75, 2000
        0x4b, 0x00, 0x00, 0x00, 0xd0, 0x07, 0x00, 0x00,              // 75, 2000
        0xc0, 0xc0, 0xc0, 0x00,                                      // colour cue
        0xed, 0xff, 0xff, 0xff,                                      // font height -19
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x90, 0x01,              // width .. weight 400
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x20,              // italic .. pitch 0x20
        0x05, 0x41, 0x72, 0x69, 0x61, 0x6c,                          // "Arial"
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,              // editing, learning time
        0x00,                                                        // multimedia directory
        0x00,                                                        // logging off
        0x04, 0x00, 0x00, 0x00,                                      // indent spaces
        0x00, 0x00, 0x00,                                            // reserved strings
        0x00, 0x00, 0x00, 0x00, 0x00,                                // reserved byte, value
        0x00, 0x00,                                                  // no chapters
    };
}

// The new book with one chapter "Ch" holding Q1/A1 (counter 0) and Q2/A2 (counter 1).
inline Bytes OneChapterBytes() {
    Bytes b = NewBookBytes();
    b.resize(78);  // all but the chapter count
    const Bytes rest = {
        0x01, 0x00,                                                      // one chapter
        0xff, 0xff, 0x00, 0x00, 0x0b, 0x00,                              // new class, schema 0
        'M',  'P',  'T',  '_',  'C',  'h',  'a',  'p',  't',  'e', 'r',  //
        0x02, 0x43, 0x68, 0x00, 0x00,                                    // "Ch", "", ""
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                  // indent, flags, ""
        0x02, 0x00,                                                      // two facts
        0xff, 0xff, 0x00, 0x00, 0x08, 0x00,                              // new class, schema 0
        'M',  'P',  'T',  '_',  'F',  'a',  'c',  't',                   //
        0x02, 0x51, 0x31, 0x02, 0x41, 0x31, 0x00,                        // Q1, A1, ""
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,            // 0, logged, time
        0x03, 0x80,                                                      // known class 3
        0x02, 0x51, 0x32, 0x02, 0x41, 0x32, 0x00,                        // Q2, A2, ""
        0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,            // 1, logged, time
    };
    b.insert(b.end(), rest.begin(), rest.end());
    return b;
}

inline MPT_Fact MakeFact(std::string question, std::string answer, std::int32_t cplCount = 0) {
    MPT_Fact fact;
    fact.m_question = std::move(question);
    fact.m_answer = std::move(answer);
    fact.m_cplCount = cplCount;
    return fact;
}

// Fills `book` (reset first) with the contents of OneChapterBytes().
inline void MakeOneChapterBook(MPT_Book& book) {
    book.Reset();
    auto chapter = std::make_unique<MPT_Chapter>();
    chapter->m_description = "Ch";
    chapter->m_facts.push_back(MakeFact("Q1", "A1", 0));
    chapter->m_facts.push_back(MakeFact("Q2", "A2", 1));
    book.m_chapters.push_back(std::move(chapter));
}

inline Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// `bytes` with the `length` bytes at `at` replaced by `with`.
inline Bytes Splice(Bytes bytes, std::size_t at, std::size_t length, const Bytes& with) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), with.begin(), with.end());
    return bytes;
}

}  // namespace ovelle::test
