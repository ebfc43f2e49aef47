#pragma once
// ovelle-tool's deck commands, on the same code as the import screen and the chapter list's
// export for other programs:
//   import-deck BOOK.sdz FILE [--after N] [--columns Q,A[,E]] [--append N] [--delimiter C]
//               [--no-header] [--old-formats]
//   export-csv BOOK.sdz OUT.csv [--chapter N] [--tsv]
//   export-apkg BOOK.sdz OUT.apkg [--chapter N]
// Exit codes: 0 done, 1 a file that cannot be read or written, 2 bad arguments.

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace ovelle {

inline constexpr const char* kDeckCommandsUsage =
    "  import-deck BOOK.sdz FILE [--after N] [--columns Q,A[,E]] [--append N] [--delimiter C]\n"
    "              [--no-header] [--old-formats]\n"
    "                          add the chapters of a deck other programs wrote (CSV, TSV,\n"
    "                          Anki .apkg/.colpkg, Mnemosyne .cards, KDE .kvtml) with its\n"
    "                          pictures and sounds, save the book and print the summary;\n"
    "                          CSV columns counted from 1 (E 0 for none; without E the\n"
    "                          first column naming media files), --append N adds column N\n"
    "                          (or N,M) to the answer on a new line, C tab , or ;\n"
    "                          --old-formats: pictures as 24-bit bitmaps and sounds as WAV\n"
    "                          files, for the old Windows program\n"
    "  export-csv BOOK.sdz OUT.csv [--chapter N] [--tsv]\n"
    "                          question, answer, example and chapter of every fact (or of\n"
    "                          chapter N) as UTF-8 CSV, or TSV, for other programs\n"
    "  export-apkg BOOK.sdz OUT.apkg [--chapter N]\n"
    "                          the book (or chapter N) as an Anki package: chapters as\n"
    "                          subdecks, pictures as PNG, sounds, for Anki and AnkiDroid\n";

// None when `args` (the command first) names no deck command.
std::optional<int> RunDeckCommand(const std::vector<std::string>& args, std::ostream& out,
                                  std::ostream& err);

}  // namespace ovelle
