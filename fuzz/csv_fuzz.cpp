// Any bytes as a CSV/TSV deck: nothing crashes, every fact is valid UTF-8 without NUL, and the
// rows it parses come back the same when written as CSV and parsed again.

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/CsvDeck.h"
#include "decks/DeckImport.h"
#include "fuzz/ReadFaults.h"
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

fuzz::ReadFaults& Faults() {
    static fuzz::ReadFaults faults;
    return faults;
}

// The deck file breaks at a place the input picks: the import must be refused, never made of
// what came before the break.
void CheckBrokenDeckFile(const std::string& bytes) {
    const char* tmp = std::getenv("TMPDIR");
    std::string path =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/csv_fuzz_XXXXXX.csv";
    const int fd = mkstemps(path.data(), 4);
    if (fd < 0) {
        return;
    }
    const bool written =
        write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    close(fd);
    if (written) {
        const std::uint64_t at = (static_cast<unsigned char>(bytes.front()) * 257u +
                                  static_cast<unsigned char>(bytes.back())) %
                                 bytes.size();
        Faults().Arm(path, at, (bytes.size() & 1) != 0);
        const ovelle::DeckRead read = ovelle::ReadDeckFile(path);
        Faults().Disarm();
        if (read.Ok()) {
            unlink(path.c_str());
            std::fprintf(stderr, "csv_fuzz: a deck file that broke while it was read was read\n");
            std::abort();
        }
    }
    unlink(path.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (!bytes.empty()) {
        CheckBrokenDeckFile(bytes);
    }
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
