#pragma once
// How spaced review knows a fact and a chapter without their places: a fact by its decoded,
// normalised question, answer and example, a chapter by its normalised description. Equal keys
// are told apart by their occurrence, counted from 1 in book order, so the first of two equal
// facts keeps the history and a copy made after it starts fresh.

#include <string>
#include <vector>

#include "model/Book.h"

namespace ovelle::memory {

// The three fields in form C, each with its length, so no field's bytes can pass for another's.
std::string FactKeyOf(const MPT_Fact& fact);
std::string ChapterKeyOf(const MPT_Chapter& chapter);

struct KeyedFact {
    std::string key;
    int occurrence = 1;
};

struct KeyedChapter {
    std::string key;
    int occurrence = 1;
    std::vector<KeyedFact> facts;
};

// Every chapter and fact of `book` with its key and occurrence.
std::vector<KeyedChapter> KeysOf(const MPT_Book& book);

}  // namespace ovelle::memory
