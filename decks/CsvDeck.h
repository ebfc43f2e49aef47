#pragma once
// CSV and TSV files as spreadsheets and web sites write them (RFC 4180: quotes around a field
// that holds the delimiter, a quote or a line break; a quote inside doubled), made into one
// chapter of facts. Which column is the question, the answer and the example is the user's
// choice; the delimiter and a header row are detected and may be set.

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decks/Deck.h"
#include "decks/DeckBudget.h"

namespace ovelle {

using CsvRow = std::vector<std::string>;

// Rows one at a time, each dropped by the caller once read, so a file of any size is read in
// the memory of its longest row (of the fields kept). As ParseCsv below.
class CsvRows {
public:
    CsvRows(std::string_view text, char delimiter);
    // The next row; false at the end. Only the first `keep` fields go into `row`, the others
    // are passed over; `fields` is set to how many the row has.
    bool Next(CsvRow& row, std::size_t& fields, std::size_t keep = static_cast<std::size_t>(-1));

private:
    std::string_view m_text;
    char m_delimiter;
    std::size_t m_pos = 0;
};

// Parses UTF-8 text into rows. Line breaks inside quotes are kept as "\n"; a record ends at
// LF, CR LF or CR outside quotes; empty lines give no row. `maxRows` 0 reads all.
std::vector<CsvRow> ParseCsv(std::string_view text, char delimiter, std::size_t maxRows = 0);

// Tab, semicolon or comma: the one that splits the first lines into the same number of
// columns (more than one) most often; tab when none does.
char DetectCsvDelimiter(std::string_view text);

// A first row is a header when one of its cells is a column name other programs write
// ("Front", "Back", "Question", "Answer", ...) and more rows follow.
bool DetectCsvHeader(const std::vector<CsvRow>& rows);

// What a column becomes. A column goes to the example only when its values name media files
// (the example field is a picture, sound or video); any other column is not imported unless it
// is appended to the answer.
enum class CsvUse { Question, Answer, Example, AppendToAnswer, NotImported };

// "Question", "Answer", "Example", "Append to the answer", "Not imported".
const char* CsvUseName(CsvUse use);

inline constexpr int kCsvExampleByMedia = -2;

struct CsvOptions {
    char delimiter = 0;          // 0: detected
    std::optional<bool> header;  // none: detected
    int question = 0;            // columns, from 0
    int answer = 1;
    // -1: none; kCsvExampleByMedia: the first other column whose values name media files.
    int example = kCsvExampleByMedia;
    std::vector<int> append;  // added to the answer in this order, each on a line of its own
};

// The columns' uses as remembered between imports ("Question,Answer,Not imported,...").
std::string CsvUsesText(const std::vector<CsvUse>& uses);
std::vector<CsvUse> ParseCsvUses(const std::string& text);
// The options that give these uses (columns past the list are not imported). False when they
// do not name one question and one answer column.
bool CsvOptionsOfUses(const std::vector<CsvUse>& uses, CsvOptions& options);

struct CsvColumn {
    std::string name;  // the header cell, or ""
    CsvUse use = CsvUse::NotImported;
    bool namesMedia = false;  // every value that is there names a picture, sound or video
    std::string sample;       // the first value that is there
};

struct CsvDeck {
    Deck deck;
    char delimiter = '\t';              // as used
    bool header = false;                // as used
    std::size_t columns = 0;            // the most any row has
    std::vector<CsvColumn> columnUses;  // one per column, of the first 256 at most
};

// One chapter named `chapterName`. Rows whose question and answer are both empty are passed
// over and counted in the summary, and so are the columns not imported. Throws DeckError for a
// file with no row, or a column choice out of range or used twice.
CsvDeck ReadCsvDeck(std::string_view bytes, const CsvOptions& options,
                    const std::string& chapterName, const DeckProgress& progress = {});
// The same for text already made UTF-8 (TextFileToUtf8); facts are counted in `budget` as
// they are made, and a row with a field longer than a book's text may be is left out and
// named in the summary.
CsvDeck ReadCsvText(std::string_view text, const CsvOptions& options,
                    const std::string& chapterName, DeckBudget& budget,
                    const DeckProgress& progress = {});

// Facts for other programs: one row per fact, question, answer, example and the chapter's
// description, UTF-8, with `delimiter` (comma or tab), RFC 4180 quoting, no header row, written
// through the atomic writer as the rows are made. The number of facts written; `why` is
// filled when the file could not be written (it is then as it was).
std::size_t WriteFactsForOtherPrograms(std::span<const ExportPart> parts, const std::string& path,
                                       char delimiter, std::string& why);

// One row as written: a field that holds the delimiter, a quote, a line break or leading or
// trailing spaces goes in quotes; lines end in CR LF as RFC 4180 has them.
void AppendCsvRow(std::string& out, const std::vector<std::string>& fields, char delimiter);

}  // namespace ovelle
