// ovelle-tool import-deck and export-csv: what lands in the book and its multimedia folder, the
// summary, the exit codes, an import that fails half way leaving everything as it was, and the
// export read back by Python's csv module.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "decks/DeckFormats.h"
#include "model/BookFile.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/FileSizeLimit.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TextFileFixtures.h"
#include "tests/tools/ToolTestSupport.h"

namespace ovelle {
namespace {

using test::DirectoryEntries;
using test::RunInProcess;
using test::TempDir;

// Path of the Anki package these tests import; the first test shows it yields seven facts in one
// chapter, two multimedia files written and two media names it lacks.
const std::string kNpmPackage = test::DataPath("npm-basic.apkg");

// Gives each test a fresh temporary directory holding a saved copy of the capitals book, so a
// command's writes never reach another test. book is built from dir, so dir must stay declared
// before it.
struct Shelf {
    TempDir dir;
    std::string book = dir.File("Capitals.sdz");

    Shelf() {
        MPT_Book capitals;
        test::FillCapitalsBook(capitals);
        std::string why;
        EXPECT_TRUE(SaveBookFile(book, capitals, why)) << why;
    }
    // The fatal assertion returns only from Load and marks the test failed; the caller then
    // carries on with whatever into already held.
    void Load(MPT_Book& into) const {
        ReadError error;
        ASSERT_EQ(LoadBookFile(book, into, error), LoadResult::Ok);
    }
    // Gives one "description/count" string per chapter, in book order, such as "Languages -
    // Spanish/7". Comparing two of these lists shows whether a command changed the book's chapters
    // or their number of facts.
    std::vector<std::string> Chapters() const {
        MPT_Book b;
        Load(b);
        std::vector<std::string> out;
        for (const auto& c : b.m_chapters) {
            out.push_back(c->m_description + "/" + std::to_string(c->m_facts.size()));
        }
        return out;
    }
};

TEST(ToolImportDeck, AnkiPackageWithMediaLandsInTheBooksFolder) {
    Shelf s;
    // Taken before the import so the expected list can be built from it by inserting just the new
    // chapter.
    const std::vector<std::string> before = s.Chapters();
    // --after 1 puts the new chapter right after chapter 1, counted from 1, so it lands at index 1
    // of the zero-based list.
    const auto run = RunInProcess({"import-deck", s.book, kNpmPackage, "--after", "1"});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    EXPECT_EQ(run.out,
              "Facts made: 7\n"
              "Chapters made: 1\n"
              "Pictures converted to bitmaps: 0\n"
              "Multimedia files written: 2\n"
              "Not carried over:\n"
              "- 2 media files the deck names but does not hold: missing.wav, gato.mp3\n");
    std::vector<std::string> expected = before;
    expected.insert(expected.begin() + 1, "Languages - Spanish/7");
    EXPECT_EQ(s.Chapters(), expected);
    MPT_Book book;
    s.Load(book);
    // The folder is named from the book file, "Capitals.sdz" giving "Capitals media/", and the
    // book stores it relative to its own directory.
    EXPECT_EQ(book.m_mediaDir, "Capitals media/");
    EXPECT_EQ(DirectoryEntries(s.dir.File("Capitals media")),
              (std::vector<std::string>{"flag.png", "hola.wav"}));
    // A fact refers to media by the bare file name in its text: fact 2 holds the picture as its
    // question, fact 3 the sound as its answer.
    EXPECT_EQ(book.m_chapters[1]->m_facts[2].m_question, "flag.png");
    EXPECT_EQ(book.m_chapters[1]->m_facts[3].m_answer, "hola.wav");

    // Again, for the old Windows program: the picture as a bitmap, the sound's name taken now,
    // so it gets a new one and nothing is overwritten.
    const auto again = RunInProcess({"import-deck", s.book, kNpmPackage, "--old-formats"});
    ASSERT_EQ(again.code, kToolOk) << again.err;
    // Searched for rather than compared whole, because the "Not carried over" list that follows is
    // already checked above.
    EXPECT_NE(again.out.find("Pictures converted to bitmaps: 1\nMultimedia files written: 2\n"
                             "Converted:\n- flag.png to flag.bmp\nNot carried over:\n"),
              std::string::npos)
        << again.out;
    // flag.bmp is new because the extension differs, and flag.png stays from the first run.
    // hola.wav was already taken, so the second copy gets the "-2" suffix.
    EXPECT_EQ(DirectoryEntries(s.dir.File("Capitals media")),
              (std::vector<std::string>{"flag.bmp", "flag.png", "hola-2.wav", "hola.wav"}));
    MPT_Book after;
    s.Load(after);
    // The facts of the second import name the new files, not the ones written the first time.
    EXPECT_EQ(after.m_chapters.back()->m_facts[2].m_question, "flag.bmp");
    EXPECT_EQ(after.m_chapters.back()->m_facts[3].m_answer, "hola-2.wav");
}

TEST(ToolImportDeck, CsvOptionsAndExitCodes) {
    Shelf s;
    const std::string csv = s.dir.File("words.csv");
    // The file is split by ';' without any --delimiter option, as the check on row 2 below shows.
    std::ofstream(csv) << "a;b;c\nd;e;f\n";
    // --columns Q,A,E counts from 1, and 0 means no example. For row "d;e;f" this gives question
    // "f" (column 3), answer "d" (column 1) and an empty example.
    const auto run = RunInProcess({"import-deck", s.book, csv, "--columns", "3,1,0"});
    ASSERT_EQ(run.code, kToolOk) << run.err;
    MPT_Book book;
    s.Load(book);
    // The chapter takes its name from the file name without its extension.
    ASSERT_EQ(book.m_chapters.back()->m_description, "words");
    EXPECT_EQ(book.m_chapters.back()->m_facts[1].m_question, "f");
    EXPECT_EQ(book.m_chapters.back()->m_facts[1].m_answer, "d");
    EXPECT_EQ(book.m_chapters.back()->m_facts[1].m_example, "");
    // Nothing in the CSV names a media file, so no multimedia folder is set in the book.
    EXPECT_EQ(book.m_mediaDir, "");  // no media, no folder

    struct Case {
        std::vector<std::string> args;
        int code;
        // Only a prefix is compared, so a trailing usage text or an error's details may follow.
        std::string err;  // the start of the message
    };
    // Usage faults (kToolUsage) are bad command lines. Failures (kToolFailed) are valid command
    // lines that the book or the file cannot satisfy. Importing the .sdz book itself as a deck
    // fails as an unreadable file.
    const std::vector<Case> cases = {
        {{"import-deck", s.book},
         kToolUsage,
         "ovelle-tool: import-deck: wrong number of arguments"},
        // The book lacks chapter 99: 1, as for every command; "x" is no chapter at all: 2,
        // with the same words as every other command's chapter.
        {{"import-deck", s.book, csv, "--after", "99"},
         kToolFailed,
         "ovelle-tool: chapter 99 is out of range: the book has 4 chapters\n"},
        {{"import-deck", s.book, csv, "--after", "x"},
         kToolUsage,
         "ovelle-tool: import-deck: the chapter must be a number counted from 1, not 'x'\n"
         "usage: ovelle-tool import-deck BOOK.sdz FILE [--after N]"},
        {{"import-deck", s.book, csv, "--columns", "1"},
         kToolUsage,
         "ovelle-tool: import-deck: --columns takes Q,A or Q,A,E"},
        {{"import-deck", s.book, csv, "--delimiter", "x"},
         kToolUsage,
         "ovelle-tool: import-deck: the delimiter must be tab, ',' or ';', not 'x'\nusage:"},
        {{"import-deck", s.book, csv, "--bogus"},
         kToolUsage,
         "ovelle-tool: import-deck: unknown or repeated option --bogus"},
        {{"import-deck", s.book, csv, "--columns", "1,5"},
         kToolFailed,
         "ovelle-tool: I cannot import the file: " + csv + " It has 3 columns"},
        {{"import-deck", s.book, s.dir.File("none.apkg")},
         kToolFailed,
         "ovelle-tool: I cannot import the file: " + s.dir.File("none.apkg") + " I cannot open it"},
        {{"import-deck", s.book, s.book}, kToolFailed, "ovelle-tool: I cannot import the file"},
        {{"export-csv", s.book, s.dir.File("x.csv"), "--chapter", "0"},
         kToolFailed,
         "ovelle-tool: chapter 0 is out of range: the book has 4 chapters\n"},
        {{"export-csv", s.book, s.dir.File("x.csv"), "--chapter", "9"},
         kToolFailed,
         "ovelle-tool: chapter 9 is out of range: the book has 4 chapters\n"},
        {{"export-csv", s.book, s.dir.File("x.csv"), "--chapter", "one"},
         kToolUsage,
         "ovelle-tool: export-csv: the chapter must be a number counted from 1, not 'one'\n"
         "usage: ovelle-tool export-csv "},
    };
    // Taken after the successful import above, so the book has its 3 capitals chapters plus
    // "words": the 4 chapters the range messages mention.
    const std::vector<std::string> chapters = s.Chapters();
    for (const Case& c : cases) {
        const auto r = RunInProcess(c.args);
        EXPECT_EQ(r.code, c.code) << r.err;
        // Cuts stderr to the expected prefix's length; a shorter stderr stays whole and then fails
        // the comparison.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
    // None of the failing runs touched the book, including the one whose only fault is a chapter
    // number.
    EXPECT_EQ(s.Chapters(), chapters);
}

// Without options the screen's defaults (the example only from a column naming media files),
// not what the screen remembers; --columns keeps its meaning; --append adds to the answer.
TEST(ToolImportDeck, CsvColumnsDefaultsColumnsAndAppend) {
    // options are appended to "import-deck BOOK FILE"; the rest is what the first fact and the
    // summary's last line must be.
    struct Case {
        std::vector<std::string> options;
        std::string answer, example, lastSummaryLine;
    };
    // With no options, column 3 is not imported, because it names no media files, and the summary
    // ends by listing it. --append 3 joins column 3 to the answer after a newline, with or without
    // --columns.
    const std::vector<Case> cases = {
        {{}, "one", "", "- 1 column not imported, as chosen: 3"},
        {{"--columns", "1,2,3"}, "one", "Voy a la biblioteca.", "Multimedia files written: 0"},
        {{"--append", "3"}, "one\nVoy a la biblioteca.", "", "Multimedia files written: 0"},
        {{"--columns", "1,2,0", "--append", "3"},
         "one\nVoy a la biblioteca.",
         "",
         "Multimedia files written: 0"},
    };
    for (const Case& c : cases) {
        Shelf s;
        const std::string csv = s.dir.File("words.csv");
        // Comma-separated this time, and the second row's third column is empty.
        std::ofstream(csv) << "uno,one,Voy a la biblioteca.\ndos,two,\n";
        std::vector<std::string> args = {"import-deck", s.book, csv};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const auto run = RunInProcess(args);
        ASSERT_EQ(run.code, kToolOk) << run.err;
        // Searching for '\n' from size()-2 skips the output's own final newline, so the match is
        // the break before the last line. For "...\nMultimedia files written: 0\n" this leaves
        // "Multimedia files written: 0\n". If there is only one line, npos+1 wraps to 0 and the
        // whole output is kept.
        const std::string last = run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1);
        EXPECT_EQ(last, c.lastSummaryLine + "\n") << run.out;
        MPT_Book book;
        s.Load(book);
        // The imported chapter is the last one, since no --after was given.
        const MPT_Fact& f = book.m_chapters.back()->m_facts[0];
        EXPECT_EQ(f.m_question, "uno");
        EXPECT_EQ(f.m_answer, c.answer);
        EXPECT_EQ(f.m_example, c.example);
    }
    Shelf s;
    // The book itself as the import file would fail as unreadable, but the bad --append value is
    // reported first as a usage fault.
    EXPECT_EQ(RunInProcess({"import-deck", s.book, s.book, "--append", "x"}).code, kToolUsage);
}

TEST(ToolImportDeck, AFailedMediaWriteLeavesBookAndFolderAsTheyWere) {
    Shelf s;
    const std::vector<std::string> before = s.Chapters();
    // Stays in force for this scope. Active() is asserted so the test cannot pass just because no
    // limit was applied.
    test::FileSizeLimit limit(4000);  // the picture (1.5 MB) cannot be written
    ASSERT_TRUE(limit.Active());
    const auto run = RunInProcess({"import-deck", s.book, kNpmPackage});
    EXPECT_EQ(run.code, kToolFailed);
    EXPECT_NE(run.err.find("I cannot write the multimedia file"), std::string::npos) << run.err;
    // The failed media write leaves the book's chapters unchanged.
    EXPECT_EQ(s.Chapters(), before);
    // The failed media write also leaves no multimedia folder behind, not even an empty one.
    EXPECT_FALSE(test::FileExists(s.dir.File("Capitals media")));
}

TEST(ToolExportCsv, PythonsCsvModuleReadsItBack) {
    Shelf s;
    MPT_Book book;
    s.Load(book);
    // A comma, double quotes and a newline in one field force CSV quoting and quote doubling.
    // Python reads the field back whole only if these are done right.
    book.m_chapters[0]->m_facts[0].m_question = "comma, \"quote\"\nand line";
    // The byte E9 is read back below as U+00E9, so the export writes UTF-8.
    book.m_chapters[0]->m_facts[0].m_example = "caf\xE9";  // Windows-1252
    std::string why;
    ASSERT_TRUE(SaveBookFile(s.book, book, why)) << why;
    // The same book is exported as CSV, then as TSV with --tsv, and both exports are read back.
    for (const bool tsv : {false, true}) {
        const std::string out = s.dir.File(tsv ? "all.tsv" : "all.csv");
        std::vector<std::string> args = {"export-csv", s.book, out, "--chapter", "1"};
        if (tsv) {
            args.push_back("--tsv");
        }
        const auto run = RunInProcess(args);
        ASSERT_EQ(run.code, kToolOk) << run.err;
        const std::string read = s.dir.File("read.txt");
        const std::string command =
            std::string(
                "python3 -c \"import csv,sys,json; f=open(sys.argv[1], newline='', "
                "encoding='utf-8'); print(json.dumps(list(csv.reader(f") +
            (tsv ? ", delimiter='\\t'" : "") + ")), ensure_ascii=True))\" '" + out + "' > '" +
            read + "'";
        // A nonzero status covers a missing python3 as well as a file the csv module rejects.
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(read);
        std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const MPT_Chapter& c = *book.m_chapters[0];
        ASSERT_GE(c.m_facts.size(), 2u);
        // Each row has four fields: question, answer, example and the chapter's description. The
        // expected JSON escapes the quotes and the newline the way json.dumps does.
        const std::string firstRow = "[\"comma, \\\"quote\\\"\\nand line\", \"" +
                                     c.m_facts[0].m_answer + "\", \"caf\\u00e9\", \"" +
                                     c.m_description + "\"]";
        // The first character is the outer list's '[', so the first row must come right after it,
        // with no header row before it.
        EXPECT_EQ(json.substr(0, firstRow.size() + 1), "[" + firstRow) << json;
        // One '[' for the outer list plus one per row means exactly one row per fact. This holds
        // only while no field text contains '['.
        EXPECT_EQ(std::count(json.begin(), json.end(), '['),
                  static_cast<std::ptrdiff_t>(c.m_facts.size()) + 1);
    }
}

// The deck commands are rows of the tool's one table: the usage lists each once, with
// import-deck naming every format of the deck format table; a wrong command line gets that
// one usage line; every format Ovelle writes has its export command.
TEST(ToolDeckCommands, TheUsageListsEachOnceWithEveryFormat) {
    const auto help = RunInProcess({"help"});
    ASSERT_EQ(help.code, kToolOk);
    const std::vector<std::string> deckCommands = {"import-deck", "export-csv", "export-apkg"};
    for (const std::string& name : deckCommands) {
        std::size_t lines = 0;
        // Each usage line starts on a new line indented by two spaces. Advancing at past each
        // match counts every line that starts with the command's name followed by a space.
        for (std::size_t at = 0; (at = help.out.find("\n  " + name + " ", at)) != std::string::npos;
             ++at) {
            ++lines;
        }
        EXPECT_EQ(lines, 1u) << name << " in\n" << help.out;
    }
    const auto importHelp = RunInProcess({"import-deck", "--help"});
    // Newlines become spaces and runs of spaces shrink to one, so a format's words split over
    // wrapped, indented lines still match. For example, "Anki\n    package" becomes "Anki
    // package".
    std::string oneLine;  // the summary is wrapped and indented
    for (const char c : importHelp.out) {
        const char put = c == '\n' ? ' ' : c;
        // A space is dropped only when the text so far already ends in one. A space at the very
        // start is still kept.
        if (put != ' ' || oneLine.empty() || oneLine.back() != ' ') {
            oneLine += put;
        }
    }
    // Every entry of the deck format table must show up in the import-deck help, in the words
    // DeckFormatInWords gives it.
    for (const DeckFormat& format : DeckFormats()) {
        EXPECT_NE(oneLine.find(DeckFormatInWords(format)), std::string::npos)
            << format.name << " in\n"
            << importHelp.out;
    }
    for (const std::string& name : deckCommands) {
        const auto wrong = RunInProcess({name, "--bogus"});
        EXPECT_EQ(wrong.code, kToolUsage);
        // find equals rfind only when "usage:" appears once. If it is missing, both are npos, and
        // the next check catches that.
        EXPECT_EQ(wrong.err.find("usage:"), wrong.err.rfind("usage:")) << wrong.err;
        // The single usage line must be this command's own, not the whole tool's list.
        EXPECT_NE(wrong.err.find("\nusage: ovelle-tool " + name + " BOOK.sdz "), std::string::npos)
            << wrong.err;
    }
    // Formats without a writer are import-only. Each writable format needs an export command whose
    // usage names its extension, either as a ".ext " file or as a "[--ext]" flag like the --tsv
    // passed to export-csv above.
    for (const DeckFormat& format : DeckFormats()) {
        if (format.write == nullptr) {
            continue;
        }
        // Only a format's first extension is looked for.
        const std::string ext = format.extensions.front();
        const bool exported = std::any_of(
            ToolCommands().begin(), ToolCommands().end(), [&](const ToolCommand& command) {
                const std::string usage = UsageLine(command);
                return std::string(command.name).starts_with("export-") &&
                       (usage.find("." + ext + " ") != std::string::npos ||
                        usage.find("[--" + ext + "]") != std::string::npos);
            });
        EXPECT_TRUE(exported) << format.name;
    }
}

}  // namespace
}  // namespace ovelle
