#pragma once
// Anki packages for the import benchmarks, in the older layout most shared decks still are
// (collection.anki2): the deck named beside Anki's empty "Default", one basic note type, and a
// note with one new card in that deck for each note asked for. Failures throw
// std::runtime_error: a benchmark without its deck has nothing to measure.

#include <functional>
#include <string>
#include <vector>

namespace ovelle::bench {

// The collection's database (SQLite) bytes: notes 1 to `notes`, the fields of note i
// `fieldsOf(i)` (joined by Anki's 0x1F). `deckName` is plain text, written as JSON.
std::string AnkiCollection(const std::string& deckName, int notes,
                           const std::function<std::string(int)>& fieldsOf);

// The package written to `path`: the collection, the media list naming `mediaNames` in order
// (file i of the package is the i-th name), and each of those files holding `mediaBytes`.
void WriteAnkiPackage(const std::string& path, const std::string& collection,
                      const std::vector<std::string>& mediaNames, const std::string& mediaBytes);

// The whole of a file.
std::string ReadBytes(const std::string& path);

}  // namespace ovelle::bench
