// One budget for a whole deck import: the probe files of hostile and huge decks, made small
// here, each imported in a child process under a memory limit (the optimised build; the
// sanitizer build measures without one). Each row asserts the refusal and its message, a book
// and a folder left as they were, and the peak memory (VmHWM) the import took.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "decks/DeckImport.h"
#include "decks/DeckMedia.h"
#include "decks/UnsavedImport.h"
#include "model/Book.h"
#include "tests/decks/ProbeDecks.h"
#include "tests/support/core/PeakMemory.h"
#include "tests/support/core/TempDir.h"
#include "tests/support/core/TinyTmpfs.h"

namespace ovelle {
namespace {

using test::TempDir;
using test::ZipEntry;

constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;

[[maybe_unused]] std::uint64_t StatusValue(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) {
            return std::stoull(line.substr(std::string(key).size())) * 1024;
        }
    }
    return 0;
}

struct Outcome {
    bool imported = false;
    std::string message;          // the error, or the summary
    std::size_t chapters = 0;     // the book's, after
    std::uint64_t peak = 0;       // VmHWM above what the process held before
    std::uint64_t highWater = 0;  // VmHWM itself
    bool died = false;
};

// ReadDeckFile and ApplyDeck into a book of one chapter saved as `dir`/book.sdz, in a child
// held to 512 MiB more than it has when it starts.
Outcome ImportInChild(const std::string& deck, const TempDir& dir, const DeckLimits& limits) {
    int pipeFds[2];
    EXPECT_EQ(pipe(pipeFds), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeFds[0]);
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
        const rlim_t room = StatusValue("VmSize:") + 512 * kMiB;
        const rlimit limit{room, room};
        setrlimit(RLIMIT_AS, &limit);
#endif
        test::PeakMemory::Reset();
        const std::uint64_t before = test::PeakMemory::Now();
        MPT_Book book;
        book.m_fileName = dir.File("book.sdz");
        book.m_chapters.push_back(std::make_unique<MPT_Chapter>());
        std::string report;
        DeckRead read = ReadDeckFile(deck, {}, {}, limits, dir.Path());
        if (read.Ok()) {
            const DeckApplied applied = ApplyDeck(book, read.deck, std::nullopt);
            report = applied.Ok() ? "1\n" : "0\n" + applied.error;
            for (const std::string& line : DeckSummary(read.deck, applied)) {
                report += line + " | ";
            }
        } else {
            report = "0\n" + read.error;
        }
        read = DeckRead{};
        const std::uint64_t high = test::PeakMemory::Bytes();
        report = std::to_string(high - std::min(high, before)) + "\n" + std::to_string(high) +
                 "\n" + std::to_string(book.m_chapters.size()) + "\n" + report;
        (void)!write(pipeFds[1], report.data(), report.size());
        _exit(0);
    }
    close(pipeFds[1]);
    std::string got;
    char buffer[4096];
    for (ssize_t n; (n = read(pipeFds[0], buffer, sizeof buffer)) > 0;) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    Outcome o;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || got.empty()) {
        o.died = true;
        return o;
    }
    std::size_t at = 0;
    const auto next = [&] {
        const std::size_t end = got.find('\n', at);
        std::string part = got.substr(at, end - at);
        at = end + 1;
        return part;
    };
    o.peak = std::stoull(next());
    o.highWater = std::stoull(next());
    o.chapters = std::stoul(next());
    o.imported = next() == "1";
    o.message = got.substr(at);
    return o;
}

std::uint64_t FreeBytes(const std::string& dir) {
    struct statvfs fs {};
    EXPECT_EQ(statvfs(dir.c_str(), &fs), 0);
    return static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
}

// An Anki package whose notes each name one media file, entry i of the package being file i.
void AnkiWithMedia(const TempDir& dir, const std::string& path, const std::string& media, int count,
                   const std::string& entry, bool store) {
    std::vector<std::string> notes;
    std::string list = "{";
    std::vector<ZipEntry> entries;
    for (int i = 0; i < count; ++i) {
        const std::string name = "m" + std::to_string(i) + media;
        notes.push_back("note " + std::to_string(i) + "\x1f" +
                        (media == ".png" ? "<img src=\"" + name + "\">" : "[sound:" + name + "]"));
        list += (i > 0 ? ", \"" : "\"") + std::to_string(i) + "\": \"" + name + "\"";
        entries.push_back({std::to_string(i), entry, store});
    }
    entries.push_back({"collection.anki2", test::AnkiCollection(dir, notes)});
    entries.push_back({"media", list + "}"});
    test::WriteZip(path, entries);
}

// A PNG of one colour made a row at a time, so a picture of any size costs the test one row
// of memory.
std::string LargeFlatPng(int width, int height) {
    std::string bytes;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &bytes,
        [](png_structp p, png_bytep data, png_size_t size) {
            static_cast<std::string*>(png_get_io_ptr(p))
                ->append(reinterpret_cast<char*>(data), size);
        },
        nullptr);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<std::size_t>(width) * 3, 0x80);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

// The worst of what one import holds at once: an Anki package whose collection (stored,
// `notes` notes of about 1 MiB each, made by SQLite so the test never holds them) sits beside
// its facts when the last note's picture, one at the pixel ceiling, is decoded.
void BigCollectionAndPictureAtTheCeiling(const TempDir& dir, const std::string& path, int notes) {
    std::vector<std::string> fields(static_cast<std::size_t>(notes),
                                    "q\x1f"
                                    "a");
    fields.back() = "the flag\x1f<img src=\"flag.png\">";
    test::AnkiCollection(dir, fields);
    const std::string collection = dir.File("collection.anki2");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(collection.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "UPDATE notes SET flds = 'question ' || id || char(31) || "
                           "replace(hex(zeroblob(524288)), '0', 'x') WHERE flds = 'q' || "
                           "char(31) || 'a'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
    {
        const std::string picture = LargeFlatPng(8192, 8192);  // 2^26 pixels: the ceiling
        test::WriteZip(path, {{"0", picture, true}, {"media", "{\"0\": \"flag.png\"}"}});
    }
    // The collection is added from its file: stored, as a package of text that barely
    // compresses would have it.
    int error = 0;
    zip_t* z = zip_open(path.c_str(), 0, &error);
    ASSERT_NE(z, nullptr);
    zip_source_t* source = zip_source_file(z, collection.c_str(), 0, -1);
    const zip_int64_t at = zip_file_add(z, "collection.anki2", source, ZIP_FL_ENC_UTF_8);
    ASSERT_GE(at, 0);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(at), ZIP_CM_STORE, 0);
    ASSERT_EQ(zip_close(z), 0);
    std::remove(collection.c_str());
}

struct Probe {
    const char* name;
    std::function<void(const TempDir&, const std::string&, DeckLimits&)> make;
    const char* extension;
    bool imported;
    const char* message;  // in the error or the summary
    std::uint64_t maxPeak;
    // A row whose point is its peak, which the sanitizer build does not measure, and which
    // it would make slow.
    bool underSanitizers = true;
};

TEST(DeckBudget, ProbeFilesAreRefusedOrImportedWithinTheBudget) {
    const Probe probes[] = {
        {"eight zstd media each unpacking to 24 MiB: bombs",
         [](const TempDir& dir, const std::string& path, DeckLimits&) {
             AnkiWithMedia(dir, path, ".wav", 8, test::Zstd(std::string(24 * kMiB, '\0')), true);
         },
         ".apkg", false, "as only a zip bomb does", 48 * kMiB},
        {"zstd media below the bomb ratio, counted in the total",
         [](const TempDir& dir, const std::string& path, DeckLimits& limits) {
             std::string varied(12 * kMiB, '\0');
             for (std::size_t i = 0; i < varied.size(); i += 97) {
                 varied[i] = static_cast<char>(i * 31);
             }
             limits.maxUnpackedBytes = 40 * kMiB;
             limits.bombRatio = 100000;
             AnkiWithMedia(dir, path, ".wav", 8, test::Zstd(varied), true);
         },
         ".apkg", false, "It unpacks to more than 40 MiB", 48 * kMiB},
        {"a deflated entry unpacking to 17 MiB: a bomb",
         [](const TempDir& dir, const std::string& path, DeckLimits&) {
             AnkiWithMedia(dir, path, ".wav", 1, std::string(17 * kMiB, '\0'), false);
         },
         ".apkg", false, "as only a zip bomb does", 48 * kMiB},
        {"sixteen 1024x768 pictures, written as they are made",
         [](const TempDir& dir, const std::string& path, DeckLimits&) {
             AnkiWithMedia(dir, path, ".png", 16, test::FlatPng(1024, 768), false);
         },
         ".apkg", true, "Multimedia files written: 16", 24 * kMiB},
        {"pictures beyond the free space less the reserve",
         [](const TempDir& dir, const std::string& path, DeckLimits& limits) {
             // Kept as they come, sixteen PNG files of some kilobytes each. The reserve passes
             // the free space by far more than other programs on the disk free meanwhile (a
             // reserve of the free space less a few KiB let a test beside it decide).
             AnkiWithMedia(dir, path, ".png", 16, test::FlatPng(1024, 768), false);
             limits.diskReserve = FreeBytes(dir.Path()) + 256 * kMiB;
         },
         ".apkg", false, "need more room than the disk has", 48 * kMiB},
        {"4 MiB of commas: one row of four million columns",
         [](const TempDir&, const std::string& path, DeckLimits&) {
             std::ofstream(path) << std::string(4 * kMiB, ',');
         },
         ".csv", false, "There is nothing to import in it.", 24 * kMiB},
        {"two million lines of \"a,b\", counted as they are read",
         [](const TempDir&, const std::string& path, DeckLimits& limits) {
             std::string text;
             for (int i = 0; i < 2'000'000; ++i) {
                 text += "a,b\n";
             }
             std::ofstream(path) << text;
             limits.maxFacts = 1000;
         },
         ".csv", false, "It holds more than 1000 facts", 24 * kMiB},
        {"a 120 MiB collection of 1 MiB notes, and a picture at the pixel ceiling: the "
         "facts are imported, the picture is left out within the memory one import holds",
         [](const TempDir& dir, const std::string& path, DeckLimits&) {
             BigCollectionAndPictureAtTheCeiling(dir, path, 120);
         },
         ".apkg", true,
         "pictures that could not be read: flag.png (it is too large to decode within the 384 "
         "MiB of memory one import may hold)",
         384 * kMiB, false},
        {"a note too long for the memory left is left out, the rest imported",
         [](const TempDir& dir, const std::string& path, DeckLimits& limits) {
             test::AnkiCollection(dir, {"one\x1f"
                                        "1",
                                        "two\x1f"
                                        "2",
                                        "three\x1f"
                                        "3"});
             const std::string collection = dir.File("collection.anki2");
             sqlite3* db = nullptr;
             ASSERT_EQ(sqlite3_open(collection.c_str(), &db), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(db,
                                    "UPDATE notes SET flds = 'two' || char(31) || "
                                    "replace(hex(zeroblob(5242880)), '0', 'x') WHERE id = 2",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(db);
             test::WriteZip(path,
                            {{"collection.anki2", test::Slurp(collection), true}, {"media", "{}"}});
             limits.maxMemoryBytes = 48 * kMiB;
         },
         ".apkg", true,
         "notes too long to read within the 48 MiB of memory one import may hold: note 2",
         48 * kMiB},
        {"a text deck larger than one import reads whole",
         [](const TempDir&, const std::string& path, DeckLimits& limits) {
             std::ofstream(path) << std::string(5000, 'x');
             limits.maxTextFileBytes = 4096;
         },
         ".csv", false, "more than the 4 KiB one import may take", 24 * kMiB},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.name);
#if defined(__SANITIZE_ADDRESS__)
        if (!p.underSanitizers) {
            continue;
        }
#endif
        TempDir dir;
        const std::string deck = dir.File(std::string("probe") + p.extension);
        DeckLimits limits;
        p.make(dir, deck, limits);
        const std::vector<std::string> before = test::DirectoryEntries(dir.Path());
        const Outcome o = ImportInChild(deck, dir, limits);
        ASSERT_FALSE(o.died) << "the import died";
        // For the record: what each probe took.
        std::cout << "[   peak   ] " << p.name << ": " << o.peak / 1024 << " KiB above the start, "
                  << o.highWater / 1024 << " KiB in all\n";
        EXPECT_EQ(o.imported, p.imported) << o.message;
        EXPECT_NE(o.message.find(p.message), std::string::npos) << o.message;
#if !defined(__SANITIZE_ADDRESS__)
        // The sanitizer keeps freed memory aside for a while: its peaks say nothing here.
        EXPECT_LE(o.peak, p.maxPeak) << "peak " << o.peak;
        EXPECT_LE(o.highWater, 512 * kMiB);
#endif
        if (!p.imported) {
            EXPECT_EQ(o.chapters, 1u);
            // Nothing written: no multimedia folder, no staging folder left.
            EXPECT_EQ(test::DirectoryEntries(dir.Path()), before);
        } else {
            EXPECT_EQ(o.chapters, 2u);
        }
    }
}

// What is held at once (the facts, what is read whole, what is held while worked on) never
// passes the memory budget, and what is let go is there to be held again.
TEST(DeckBudget, MemoryHeldAtOnceNeverPassesTheBudget) {
    DeckLimits limits;
    limits.maxMemoryBytes = 10000;
    limits.maxEntryBytes = 100000;
    DeckBudget budget(limits);
    enum class Op { Hold, TryHold, Whole, Fact, Release };
    struct Step {
        Op op;
        std::uint64_t bytes;
        bool fits;
        std::uint64_t leftAfter;  // what the budget has left afterwards
    };
    const std::uint64_t fact = 3000 + sizeof(DeckFact);  // a fact's text and its record
    const Step steps[] = {
        {Op::Hold, 6000, true, 4000},
        {Op::Whole, 4000, true, 4000},   // read whole, not kept: nothing is drawn
        {Op::Whole, 4001, false, 4000},  // beyond what is left, though within maxEntryBytes
        {Op::TryHold, 4001, false, 4000},
        {Op::Fact, 3000, true, 4000 - fact},
        {Op::Hold, 4000 - fact + 1, false, 4000 - fact},
        {Op::TryHold, 4000 - fact, true, 0},
        {Op::Fact, 0, false, 0},
        {Op::Release, 0, true, 4000 - fact},  // the last held goes
        {Op::Release, 0, true, 10000 - fact},
        {Op::Whole, 10000 - fact, true, 10000 - fact},
        {Op::Hold, 10000 - fact + 1, false, 10000 - fact},
    };
    std::vector<DeckBudget::Holding> held;
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(testing::Message() << "step " << i);
        bool fitted = true;
        try {
            switch (step.op) {
                case Op::Hold:
                    held.push_back(budget.Hold(step.bytes, "The picture p.png"));
                    break;
                case Op::TryHold: {
                    std::optional<DeckBudget::Holding> got = budget.TryHold(step.bytes);
                    fitted = got.has_value();
                    if (got) {
                        held.push_back(std::move(*got));
                    }
                    break;
                }
                case Op::Whole:
                    budget.HoldWhole(step.bytes, "The picture p.png");
                    break;
                case Op::Fact:
                    budget.AddFact(step.bytes);
                    break;
                case Op::Release:
                    held.pop_back();
                    break;
            }
        } catch (const DeckError& e) {
            fitted = false;
            if (step.op != Op::Fact) {
                EXPECT_EQ(std::string(e.what()),
                          "It needs more than the 9.7 KiB of memory one import may hold at once "
                          "(reached at the picture p.png). Split the deck into smaller ones and "
                          "import them one by one.");
            }
        }
        EXPECT_EQ(fitted, step.fits);
        EXPECT_EQ(budget.MemoryLeft(), step.leftAfter);
    }
}

// A field longer than a book's text may be would make the book unsaveable: its note is left
// out, named in the summary, and the rest is imported.
TEST(DeckBudget, FieldBeyondTheTextCeilingLeavesItsNoteOut) {
    // The ceiling is a book's; the cases below lower it to stay small.
    EXPECT_EQ(DeckLimits{}.maxFieldBytes, kMaxStoredTextBytes);
    DeckLimits limits;
    limits.maxFieldBytes = 2048;
    TempDir dir;
    const std::string path = dir.File("long.csv");
    std::ofstream(path) << "short,fine\n" << std::string(2049, 'x') << ",long\nb,c\n";
    const DeckRead read = ReadDeckFile(path, {}, {}, limits, dir.Path());
    ASSERT_TRUE(read.Ok()) << read.error;
    ASSERT_EQ(read.deck.FactCount(), 2u);
    ASSERT_EQ(read.deck.leftOut.size(), 1u);
    EXPECT_EQ(read.deck.leftOut[0],
              "1 line has a field longer than the 2 KiB a text of a book may hold and was left "
              "out (the first: line 2).");

    // Anki and Mnemosyne notes go through the fact maker.
    struct NoMedia : DeckMediaSource {
        bool Stream(const std::string&, const std::function<void(std::string_view)>&) override {
            return false;
        }
    } none;
    Deck deck;
    DeckBudget budget(limits, dir.Path());
    DeckStaging staging(dir.Path());
    DeckFactMaker maker(deck, none, budget, staging);
    ReducedHtml question, answer, huge;
    question.text = "Which is long?";
    answer.text = "This";
    huge.text.assign(2049, 'y');
    EXPECT_TRUE(maker.Make(question, answer, ReducedHtml{}));
    EXPECT_TRUE(maker.Make(question, answer, ReducedHtml{"x" + std::string(2047, 'z'), {}, {}}));
    EXPECT_FALSE(maker.Make(question, huge, ReducedHtml{}));
    EXPECT_FALSE(maker.Make(huge, answer, ReducedHtml{}));
    maker.Finish();
    ASSERT_EQ(deck.leftOut.size(), 1u);
    EXPECT_EQ(deck.leftOut[0].substr(0, 71),
              "2 notes with a field longer than the 2 KiB a text of a book may hold: \"");
}

}  // namespace
}  // namespace ovelle

namespace ovelle {
namespace {

// Media wait on the book's own disk: beside the book, in the working folder for a book named
// without one, in the system's temporary folder for a book never saved.
TEST(DeckBudget, MediaAreStagedOnTheBooksDisk) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/ann/books/Capitals.sdz", "/home/ann/books/"},
        {"Capitals.sdz", "./"},
        {"", ""},
    };
    for (const auto& [file, parent] : cases) {
        MPT_Book book;
        book.m_fileName = file;
        EXPECT_EQ(DeckStagingParent(book), parent) << file;
    }

    // A book's folder that takes no new file (a read-only disk; root is refused there too):
    // the media wait in the temporary folder instead, and the deck is still read.
    test::TinyTmpfs disk;
    if (!disk.Active()) {
        GTEST_SKIP() << "no right to mount a small file system here";
    }
    ASSERT_TRUE(disk.MakeReadOnly());
    const DeckStaging staging(disk.File(""));
    EXPECT_NE(staging.Folder().rfind(disk.File(""), 0), 0u) << staging.Folder();
    EXPECT_TRUE(test::FileExists(staging.Folder()));
}

// Media staged on another disk than the book's (a book never saved stages in the temporary
// folder) are copied into the multimedia folder through the atomic writer: whole, or, on a
// disk without room, not at all, with nothing left under the name.
TEST(DeckBudget, MediaFromAnotherDiskAreCopiedWholeOrNotAtAll) {
    struct Case {
        const char* name;
        const char* diskSize;
        bool applied;
    };
    const Case cases[] = {
        {"room enough", "16m", true},
        {"a disk too small for the media", "16k", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TinyTmpfs disk(c.diskSize);
        if (!disk.Active()) {
            GTEST_SKIP() << "no right to mount a small file system here";
        }
        DeckRead read = ReadDeckFile(test::DataPath("npm-basic.apkg"));  // staged in /tmp
        ASSERT_TRUE(read.Ok()) << read.error;
        ASSERT_FALSE(read.deck.media.empty());
        std::vector<std::pair<std::string, std::string>> staged;  // name, bytes
        for (const DeckMedia& media : read.deck.media) {
            staged.emplace_back(media.name, test::Slurp(media.path));
        }
        MPT_Book book;
        book.m_fileName = disk.File("book.sdz");
        const DeckApplied applied = ApplyDeck(book, read.deck, std::nullopt);
        EXPECT_EQ(applied.Ok(), c.applied) << applied.error;
        const std::string folder = disk.File("book media");
        if (!c.applied) {
            EXPECT_NE(applied.error.find("I cannot write the multimedia file"), std::string::npos)
                << applied.error;
            EXPECT_TRUE(book.m_chapters.empty());
            // Nothing under any name, no temporary file, no folder made for it.
            EXPECT_FALSE(test::FileExists(folder));
            continue;
        }
        EXPECT_EQ(applied.mediaFiles, staged.size());
        for (const auto& [name, bytes] : staged) {
            EXPECT_EQ(test::Slurp(folder + "/" + name), bytes) << name;
        }
        for (const std::string& entry : test::DirectoryEntries(folder)) {
            EXPECT_TRUE(entry[0] != '.' || entry == kJournalName)
                << "a temporary file was left: " << entry;
        }
    }
}

}  // namespace
}  // namespace ovelle
