// Deck media drawn and converted by helper programs: ovelle-convert itself, under its memory
// limit, and a stand-in helper (a shell script answering as ovelle-convert does) that crashes,
// hangs or refuses on the files that say so. Each fault fails its own file with a reason, the
// other files are done, and PrepareDeckMedia names each in the summary's lines.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "decks/DeckBudget.h"
#include "decks/DeckConverter.h"
#include "decks/DeckPrepare.h"
#include "decks/DeckStaging.h"
#include "tests/decks/DeckFacts.h"
#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

using test::FileExists;
using test::Slurp;
using test::TempDir;

void Put(const std::string& path, const std::string& bytes) {
    test::WriteAllBytes(path, test::BytesOf(bytes));
}

// Answers as ovelle-convert does, by the first four bytes of the file it reads; notes its
// arguments and folder.
std::string StandIn(const TempDir& dir) {
    const std::string path = dir.File("stand-in");
    Put(path,
        "#!/bin/sh\n"
        "echo \"$# $1 $2 $(pwd -P)\" >> args\n"
        "while read verb in out extra; do\n"
        "  case $(head -c 4 \"$in\") in\n"
        "    CRSH) kill -SEGV $$ ;;\n"
        "    HANG) sleep 600 ;;\n"
        "    OOPS) echo 'no it is broken' ;;\n"
        "    JUNK) echo 'perhaps' ;;\n"
        "    QUIT) exit 7 ;;\n"
        "    *) cp \"$in\" \"$out\" && echo ok ;;\n"
        "  esac\n"
        "done\n");
    chmod(path.c_str(), 0755);
    return path;
}

std::string Real(const std::string& path) {
    char real[4096];
    return realpath(path.c_str(), real) != nullptr ? real : path;
}

TEST(DeckConverter, EachFaultFailsItsOwnFileAndTheRestAreDone) {
    TempDir dir;
    TempDir folder;
    const std::vector<std::string> contents = {"good one", "CRSH", "good two", "HANG",
                                               "OOPS",     "JUNK", "QUIT",     "good three"};
    std::vector<ConvertJob> jobs;
    for (std::size_t i = 0; i < contents.size(); ++i) {
        Put(folder.File(std::to_string(i)), contents[i]);
        jobs.push_back({ConvertVerb::Wav, std::to_string(i), std::to_string(100 + i), {}});
    }
    DeckConverterLimits limits;
    limits.program = StandIn(dir);
    limits.secondsPerFile = 1;
    std::vector<std::size_t> told;
    const std::vector<ConvertOutcome> outcomes =
        RunConvertJobs(jobs, folder.Path(), limits, [&](std::size_t done) {
            told.push_back(done);
            return true;
        });
    const std::vector<std::pair<bool, std::string>> expected = {
        {true, ""},
        {false, "the converter stopped on it (signal 11 (Segmentation fault))"},
        {true, ""},
        {false, "it took longer than 1 second to convert"},
        {false, "it is broken"},
        {false, "the converter gave an answer it should not"},
        {false, "the converter stopped on it (exit status 7)"},
        {true, ""},
    };
    ASSERT_EQ(outcomes.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(contents[i]);
        EXPECT_EQ(outcomes[i].ok, expected[i].first);
        EXPECT_EQ(outcomes[i].why, expected[i].second);
        EXPECT_EQ(FileExists(folder.File(std::to_string(100 + i))), expected[i].first);
    }
    // Progress only goes forward, to the end.
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(told.back(), jobs.size());
    // Every helper had numbers only for arguments, and the folder for its own.
    const std::string args = Slurp(folder.File("args"));
    const std::string line = "2 384 128 " + Real(folder.Path()) + "\n";
    EXPECT_FALSE(args.empty());
    for (std::size_t at = 0; at < args.size(); at += line.size()) {
        EXPECT_EQ(args.substr(at, line.size()), line);
    }
}

TEST(DeckConverter, AHelperThatCannotStartFailsEveryFileWithTheReason) {
    TempDir dir;
    TempDir folder;
    Put(folder.File("1"), "x");
    DeckConverterLimits limits;
    limits.program = dir.File("not-installed");
    const std::vector<ConvertOutcome> outcomes =
        RunConvertJobs({{ConvertVerb::Png, "1", "2", {}}, {ConvertVerb::Wav, "1", "3", {}}},
                       folder.Path(), limits);
    ASSERT_EQ(outcomes.size(), 2u);
    for (const ConvertOutcome& o : outcomes) {
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.why, "the converter " + limits.program +
                             " cannot be started (No such file or directory)");
    }
}

TEST(DeckConverter, StoppingEndsTheHelpersAndThrows) {
    TempDir dir;
    TempDir folder;
    Put(folder.File("1"), "HANG");
    Put(folder.File("2"), "HANG");
    DeckConverterLimits limits;
    limits.program = StandIn(dir);
    int asked = 0;
    EXPECT_THROW(
        RunConvertJobs({{ConvertVerb::Wav, "1", "11", {}}, {ConvertVerb::Wav, "2", "12", {}}},
                       folder.Path(), limits, [&](std::size_t) { return ++asked < 3; }),
        DeckCancelled);
    EXPECT_EQ(asked, 3);
}

TEST(DeckConverter, TheRealHelperIsFoundBesideTheProgramAndHeldToItsMemory) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's reservations leave no room for a memory limit";
#endif
    TempDir folder;
    Put(folder.File("1"),
        Slurp(std::string(OVELLE_SOURCE_DIR) + "/tests/media_sound/data/tone.mp3"));
    EXPECT_EQ(ConverterBesideThisProgram(),
              std::string(OVELLE_BINARY_DIR) + "/tests/ovelle-convert");
    DeckConverterLimits limits;
    std::vector<ConvertOutcome> outcomes =
        RunConvertJobs({{ConvertVerb::Wav, "1", "2", {}}}, folder.Path(), limits);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].ok) << outcomes[0].why;
    EXPECT_TRUE(Slurp(folder.File("2")).starts_with("RIFF"));
    // Too little memory for GStreamer to decode: the file fails, the import goes on.
    limits.memoryBytes = std::uint64_t{24} << 20;
    outcomes = RunConvertJobs({{ConvertVerb::Wav, "1", "3", {}}}, folder.Path(), limits);
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].ok);
    EXPECT_FALSE(outcomes[0].why.empty());
    EXPECT_FALSE(FileExists(folder.File("3")));
}

// A deck of three facts: a drawing as a question, a sound as an answer, and a picture with
// text as a question, staged as an import stages them.
Deck StagedDeck(const TempDir& dir, const std::string& drawing, const std::string& sound) {
    Deck deck;
    deck.staging = std::make_shared<DeckStaging>(dir.Path());
    DeckBudget budget(DeckLimits{}, dir.Path());
    const auto stage = [&](const std::string& name, const std::string& bytes,
                           const std::string& drawnFrom = {}) {
        DeckStaging::File file(*deck.staging, budget, name);
        file.Append(bytes);
        DeckMedia media;
        media.name = name;
        media.size = file.Size();
        media.path = file.Done();
        media.drawnFrom = drawnFrom;
        deck.media.push_back(media);
    };
    stage("star.png", drawing, "star.svg");
    stage("uno.mp3", sound);
    stage("sun.png", "GOOD picture");
    DeckChapter chapter;
    chapter.name = "Words";
    DeckFact star{"star.png", "a star", "", {0, DeckFact::kNoMedia, DeckFact::kNoMedia}, "", ""};
    DeckFact uno{"uno", "uno.mp3", "", {DeckFact::kNoMedia, 1, DeckFact::kNoMedia}, "", ""};
    DeckFact sun{"sun.png", "the sun", "", {2, DeckFact::kNoMedia, DeckFact::kNoMedia}, "sun", ""};
    chapter.facts = {star, uno, sun};
    deck.chapters.push_back(chapter);
    return deck;
}

TEST(DeckConverter, WhatTheHelperCouldNotDoIsNamedInTheSummary) {
    TempDir dir;
    TempDir book;
    DeckMediaOptions options;
    options.converter.program = StandIn(dir);
    options.converter.secondsPerFile = 1;

    // Everything done: the drawing drawn, the question picture made, the sound as it came.
    Deck done = StagedDeck(book, "GOOD drawing", "GOOD sound");
    PrepareDeckMedia(done, options);
    test::ExpectFacts(
        done.chapters[0],
        {{"star.png", "a star", ""}, {"uno", "uno.mp3", ""}, {"sun-question.png", "the sun", ""}});
    EXPECT_EQ(done.leftOut, std::vector<std::string>{});
    EXPECT_EQ(done.converted, std::vector<std::string>{"star.svg to star.png"});

    // The drawing crashes the helper: its note goes, named; the caption refused: the text is
    // the question and the picture, which cannot be made a bitmap either, the example.
    Deck crashed = StagedDeck(book, "CRSH", "HANG");
    Put(crashed.media[2].path, "OOPS");
    options.oldFormats = true;
    PrepareDeckMedia(crashed, options);
    test::ExpectFacts(crashed.chapters[0], {{"uno", "uno.mp3", ""}, {"sun", "the sun", "sun.png"}});
    EXPECT_EQ(crashed.leftOut,
              (std::vector<std::string>{
                  "1 question pictures their text could not be set beneath: sun.png (it is broken)",
                  "1 pictures that could not be read: star.svg (the converter stopped on it "
                  "(signal 11 (Segmentation fault)))",
                  "2 files kept as they came, which the old Windows program cannot show or play: "
                  "uno.mp3 (it took longer than 1 second to convert), sun.png (it is broken)",
                  "1 notes left out because their question could not be carried over: star.svg"}));
}

}  // namespace
}  // namespace ovelle
