// The table of deck formats: every format's extensions are detected (in any case) as that
// format and no other, the import dialog's filter and the message for an unknown file name
// them all, and what each writer writes its own reader reads back.

#include "decks/DeckFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "decks/DeckImport.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"

namespace ovelle {
namespace {

using test::TempDir;

// Each byte goes through unsigned char before std::toupper, since a byte above 127 held in a
// signed char would reach toupper as a negative value, which it does not accept; the upper-cased
// extensions show that detection ignores case.
std::string Upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// A filter's pairs of what the dialog shows and the patterns it matches.
std::vector<std::pair<std::string, std::string>> FilterPairs(const std::string& filter) {
    // Splits at every '|'. For "A|*.a|B|*.b||" the parts are "A", "*.a", "B", "*.b" and the empty
    // text between the last two bars; the pairing loop below stops at i = 4 because 5 < 5 fails,
    // so that empty part is left unpaired.
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t bar; (bar = filter.find('|', from)) != std::string::npos; from = bar + 1) {
        parts.push_back(filter.substr(from, bar - from));
    }
    // Every filter must end in "||"; without it the text after the last bar would be dropped
    // unseen.
    EXPECT_TRUE(filter.ends_with("||")) << filter;
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        pairs.emplace_back(parts[i], parts[i + 1]);
    }
    return pairs;
}

// "*.a;*.b" as its patterns.
std::set<std::string> Patterns(const std::string& list) {
    // A list is cut at each ';', and the last piece runs to the end because substr clamps the huge
    // length npos - from. So "*.a;*.b" gives {"*.a", "*.b"}, a list with no ';' gives one pattern,
    // and an empty list gives {""}.
    std::set<std::string> patterns;
    std::size_t from = 0;
    for (;;) {
        const std::size_t semi = list.find(';', from);
        patterns.insert(list.substr(from, semi - from));
        if (semi == std::string::npos) {
            return patterns;
        }
        from = semi + 1;
    }
}

TEST(DeckFormats, EveryExtensionIsDetectedAsItsFormatOnly) {
    std::set<std::string> seen;
    for (const DeckFormat& format : DeckFormats()) {
        SCOPED_TRACE(format.name);
        // The address is compared, so DeckFormatFor must return the table's own entry for its
        // kind.
        EXPECT_EQ(&DeckFormatFor(format.kind), &format);
        ASSERT_FALSE(format.extensions.empty());
        EXPECT_NE(format.read, nullptr);
        for (const std::string ext : format.extensions) {
            // insert's second is false when another format has already claimed this extension, so
            // each extension belongs to at most one format.
            EXPECT_TRUE(seen.insert(ext).second) << "." << ext << " is claimed twice";
            // The three names are a plain one, an upper-case one under a folder whose name holds a
            // dot, and one with two dots. Detection must go by the file name's last extension
            // only.
            for (const std::string& path :
                 {"deck." + ext, "/some/folder.d/Deck." + Upper(ext), "a.b." + ext}) {
                EXPECT_EQ(DeckFormatOf(path), &format) << path;
                EXPECT_EQ(DeckKindOf(path), format.kind) << path;
            }
        }
    }
    // None of these may be detected: other extensions, no extension, a bare "csv" with no dot, a
    // known extension followed by another, a known extension on a folder, and an empty path.
    for (const std::string path :
         {"book.sdz", "deck.zip", "deck", "csv", "deck.csv.bak", "folder.apkg/deck", ""}) {
        EXPECT_EQ(DeckFormatOf(path), nullptr) << path;
    }
}

TEST(DeckFormats, TheImportFilterAndTheMessagesNameEveryFormat) {
    const auto pairs = FilterPairs(DeckImportFilter());
    // The filter lists the all-decks entry, then one entry per format in table order, then All
    // Files, so three formats give five pairs.
    ASSERT_EQ(pairs.size(), DeckFormats().size() + 2);  // all decks, each format, all files
    EXPECT_TRUE(pairs.front().first.starts_with("Decks ("));
    EXPECT_EQ(pairs.back(), (std::pair<std::string, std::string>{"All Files (*.*)", "*.*"}));
    const std::set<std::string> all = Patterns(pairs.front().second);
    std::size_t extensions = 0;
    const std::string words = DeckFormatsInWords();
    for (std::size_t i = 0; i < DeckFormats().size(); ++i) {
        const DeckFormat& format = DeckFormats()[i];
        SCOPED_TRACE(format.name);
        // The index is i + 1 because pair 0 is the all-decks entry.
        const auto& [shown, patterns] = pairs[i + 1];
        EXPECT_TRUE(shown.starts_with(format.name)) << shown;
        for (const std::string ext : format.extensions) {
            ++extensions;
            EXPECT_TRUE(all.contains("*." + ext)) << ext;
            EXPECT_TRUE(Patterns(patterns).contains("*." + ext)) << ext;
            EXPECT_NE(pairs.front().first.find("*." + ext), std::string::npos) << ext;
            EXPECT_NE(shown.find("*." + ext), std::string::npos) << ext;
            EXPECT_NE(words.find("." + ext), std::string::npos) << ext;
        }
        // With the checks above, a format's own entry holds exactly its extensions and nothing
        // more.
        EXPECT_EQ(Patterns(patterns).size(), format.extensions.size());
        EXPECT_NE(words.find(DeckFormatInWords(format)), std::string::npos);
    }
    // Together with the uniqueness check in the first test, this size check means the all-decks
    // entry holds each extension once and no extra pattern.
    EXPECT_EQ(all.size(), extensions);

    // A file of no known kind is told the formats there are.
    TempDir dir;
    // The ".doc" extension is expected to be claimed by no format, and the error must quote
    // DeckFormatsInWords word for word.
    const std::string path = dir.File("deck.doc");
    test::WriteAllBytes(path, test::BytesOf("a,b\n"));
    const DeckRead read = ReadDeckFile(path);
    EXPECT_NE(read.error.find("Its kind is not known by its name: " + words + " can be imported."),
              std::string::npos)
        << read.error;
}

TEST(DeckFormats, TheExportFilterOffersEachWritersFirstExtension) {
    for (const DeckFormat& format : DeckFormats()) {
        // Formats without a writer can only be imported and are skipped here.
        if (format.write == nullptr) {
            continue;
        }
        SCOPED_TRACE(format.name);
        const DeckKind kinds[] = {format.kind};
        // With one kind, the filter has exactly one pair and no All Files entry.
        const auto pairs = FilterPairs(DeckExportFilter(kinds));
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].second, std::string("*.") + format.extensions.front());
        EXPECT_TRUE(pairs[0].first.starts_with(format.name));
    }
}

// Each writer's file, named by the format's first extension, reads back as the facts written.
TEST(DeckFormats, WhatEachWriterWritesItsReaderReadsBack) {
    MPT_Book book;
    test::FillCapitalsBook(book);
    // A comma, quotes and a line break in one question make each writer's quoting or escaping
    // round-trip.
    book.m_chapters[0]->m_facts[0].m_question = "France, \"the hexagon\"\nin Europe";
    std::size_t writers = 0;
    for (const DeckFormat& format : DeckFormats()) {
        if (format.write == nullptr) {
            continue;
        }
        ++writers;
        SCOPED_TRACE(format.name);
        TempDir dir;
        book.m_fileName = dir.File("Capitals.sdz");
        const std::string path = dir.File(std::string("out.") + format.extensions.front());
        const std::vector<ExportPart> parts = {{book.m_chapters[0].get(), {0, 2}},
                                               {book.m_chapters[2].get(), {}}};
        const DeckWritten written = format.write(book, parts, path, 1'700'000'000'000);
        ASSERT_TRUE(written.Ok()) << written.error;
        EXPECT_EQ(written.facts, 4u);
        // The file is read back through ReadDeckFile, so the first extension must lead detection
        // to this format's reader.
        DeckRead read = ReadDeckFile(path, {}, {}, {}, dir.Path());
        ASSERT_TRUE(read.Ok()) << read.error;
        // Chapters are flattened, so only the order and text of the facts are compared, not how a
        // reader groups them into chapters.
        std::vector<std::pair<std::string, std::string>> facts;
        for (const DeckChapter& chapter : read.deck.chapters) {
            for (const DeckFact& fact : chapter.facts) {
                facts.emplace_back(fact.question, fact.answer);
            }
        }
        EXPECT_EQ(facts, (std::vector<std::pair<std::string, std::string>>{
                             {"France, \"the hexagon\"\nin Europe", "Paris"},
                             {"Italy", "Rome"},
                             {"to go", "aller"},
                             {"to be", "etre"}}));

        // An unwritable place says why, and writes nothing.
        const DeckWritten refused = format.write(book, parts, dir.File("none/out"), 0);
        // The folder "none" does not exist, so writing fails with ENOENT. `why` holds that system
        // text, and `error` must name the path.
        EXPECT_FALSE(refused.Ok());
        EXPECT_EQ(refused.why, std::strerror(ENOENT));
        EXPECT_NE(refused.error.find(dir.File("none/out")), std::string::npos) << refused.error;
    }
    // Requiring at least two writers makes sure the round trip above actually ran.
    EXPECT_GE(writers, 2u);
}

}  // namespace
}  // namespace ovelle
