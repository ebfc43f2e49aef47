// Any bytes as a CSV/TSV deck: nothing crashes, every fact is valid UTF-8 without NUL, and the
// rows it parses come back the same when written as CSV and parsed again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/CsvDeck.h"
#include "platform/StoredText.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "csv_fuzz: %s\n", what);
    std::abort();
}

void CheckField(const std::string& s) {
    if (!ovelle::IsValidUtf8(s) || s.find('\0') != std::string::npos) {
        Fail("a fact field is not clean UTF-8");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        ovelle::CsvOptions appended;
        appended.append = {2};
        for (const ovelle::CsvOptions& options : {ovelle::CsvOptions{}, appended}) {
            try {
                const ovelle::CsvDeck read = ovelle::ReadCsvDeck(bytes, options, "fuzz");
                for (const auto& chapter : read.deck.chapters) {
                    for (const auto& fact : chapter.facts) {
                        if (fact.question.empty()) {
                            Fail("a fact has an empty question");
                        }
                        CheckField(fact.question);
                        CheckField(fact.answer);
                        CheckField(fact.example);
                    }
                }
            } catch (const ovelle::DeckError&) {
            }
        }
    }
    for (const char delimiter : {',', '\t', ';'}) {
        const std::vector<ovelle::CsvRow> rows = ovelle::ParseCsv(bytes, delimiter);
        std::string written;
        for (const auto& row : rows) {
            ovelle::AppendCsvRow(written, row, delimiter);
        }
        // A row of one empty field is written as an empty line, which reads as no row.
        std::vector<ovelle::CsvRow> expected;
        for (const auto& row : rows) {
            if (!(row.size() == 1 && row[0].empty())) {
                expected.push_back(row);
            }
        }
        // Quoted line breaks are read as "\n" already, so fields hold no CR to change.
        const std::vector<ovelle::CsvRow> again = ovelle::ParseCsv(written, delimiter);
        if (again != expected) {
            Fail("rows written as CSV read back differently");
        }
    }
    return 0;
}
