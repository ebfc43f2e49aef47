/*
 * FillBenchBook builds the chapters and facts in memory and must run first, because
 * WriteBenchFiles takes the facts' keys, the owner and the book name from that book.
 * WriteBenchFiles empties one fixed directory under the system temp directory and opens the review
 * file in create mode. It builds the schema and inserts chapters, fact states and answers in one
 * transaction, then writes the activity log as text. A fixed seed makes every run write the same
 * data. bench.sdz itself is only named, never written here.
 */
#pragma once
// The large book of the progress benchmarks: 70,000 facts in 100 chapters, a review file
// beside it with a state for 60,000 of them and 1,000,000 answers logged over the 1,000 days
// before `today`, and an activity log of three lines a day over the same days. Written
// straight into the review file's tables (answering a million facts one by one would take an
// hour); the keys are the ones spaced review gives the facts.

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "memory/DayMoment.h"
#include "memory/FactKey.h"
#include "memory/ReviewDb.h"
#include "memory/ReviewFile.h"
#include "memory/SpacedReview.h"
#include "model/Book.h"
#include "model/LogActivity.h"

namespace ovelle::bench {

inline constexpr int kChapters = 100;
inline constexpr int kFactsPerChapter = 700;
inline constexpr int kAnswers = 1'000'000;
inline constexpr int kHistoryDays = 1000;
// The answered facts are the first 60,000 in book order: chapters 1 to 85 in full, plus 500 facts
// of chapter 86 (85 × 700 = 59,500).
inline constexpr int kAnsweredFacts = 60'000;

struct BenchFiles {
    std::string dir;
    std::string bookPath;
    std::string dataDir;  // with the activity log, ending in '/'
};

inline void FillBenchBook(MPT_Book& book, const std::string& bookPath) {
    book.Reset();
    book.m_bookName = "Progress bench";
    book.m_owner = "Bench Owner";
    book.m_logging = 1;
    book.m_learnTime = 3'600'000;
    book.m_editTime = 360'000;
    book.m_fileName = bookPath;
    for (int c = 0; c < kChapters; ++c) {
        auto chapter = std::make_unique<MPT_Chapter>();
        chapter->m_description = "Chapter " + std::to_string(c + 1) + ": words and phrases";
        // Every seventh chapter is marked mastered: c = 0, 7, 14, ... are chapters 1, 8, 15, ...
        chapter->m_mastered = static_cast<std::uint8_t>(c % 7 == 0);
        chapter->m_facts.reserve(kFactsPerChapter);
        for (int f = 0; f < kFactsPerChapter; ++f) {
            MPT_Fact fact;
            const std::string n = std::to_string(c * kFactsPerChapter + f);
            fact.m_question = "la palabra n\xC3\xBAmero " + n;
            fact.m_answer = "the word number " + n;
            // Every fifth fact gets an example; the others get an empty one.
            fact.m_example = f % 5 == 0 ? "una frase con la palabra " + n : "";
            chapter->m_facts.push_back(std::move(fact));
        }
        book.m_chapters.push_back(std::move(chapter));
    }
}

// Writes the review file and the activity log for `book` (filled by FillBenchBook).
inline BenchFiles WriteBenchFiles(const MPT_Book& book, memory::Day today) {
    BenchFiles files;
    files.dir = (std::filesystem::temp_directory_path() / "ovelle_progress_bench").string();
    // The directory is emptied first, so each run creates the review file anew instead of adding
    // to an old one.
    std::filesystem::remove_all(files.dir);
    std::filesystem::create_directories(files.dir + "/data");
    files.bookPath = files.dir + "/bench.sdz";
    files.dataDir = files.dir + "/data/";

    // Fixed seed: every run writes the same states and answers.
    std::mt19937 random(25);
    memory::ReviewDb db(memory::ReviewFileFor(files.bookPath),
                        memory::ReviewDb::Mode::ReadWriteCreate);
    memory::CreateReviewSchema(db);
    // All the inserts share one transaction; otherwise each insert would be its own transaction.
    db.Exec("BEGIN");
    const std::vector<memory::KeyedChapter> keys = memory::KeysOf(book);
    {
        memory::Statement chapter(db.Handle(),
                                  "INSERT INTO chapters (id, description, occurrence, included) "
                                  "VALUES (?, ?, ?, ?)");
        for (int c = 0; c < kChapters; ++c) {
            const auto& keyed = keys[static_cast<std::size_t>(c)];
            chapter.Bind(1, c + 1).BindBlob(2, keyed.key).Bind(3, keyed.occurrence);
            // Chapter ids start at 1. Every tenth chapter (c = 9, 19, ..., which are chapters 10,
            // 20, ...) is stored with included 0.
            chapter.Bind(4, c % 10 != 9 ? 1 : 0).Run();
        }
        memory::Statement fact(db.Handle(),
                               "INSERT INTO facts (id, key, occurrence, chapter_id, stability, "
                               "difficulty, last_day, due_day, last_rating, reviews, lapses) "
                               "VALUES (?, ?, ?, ?, ?, 5.0, ?, ?, 3, 4, 1)");
        std::uniform_real_distribution<double> stability(0.5, 120.0);
        std::uniform_int_distribution<int> dueOffset(-10, 60);
        for (int i = 0; i < kAnsweredFacts; ++i) {
            // Fact i is in chapter index i / 700 at place i % 700. For example, fact 59,999 is at
            // chapter index 85, place 499.
            const int c = i / kFactsPerChapter;
            const auto& keyed = keys[static_cast<std::size_t>(c)]
                                    .facts[static_cast<std::size_t>(i % kFactsPerChapter)];
            fact.Bind(1, i + 1).BindBlob(2, keyed.key).Bind(3, keyed.occurrence).Bind(4, c + 1);
            // Every state was last reviewed three days before today and falls due anywhere from 10
            // days ago to 60 days ahead.
            fact.Bind(5, stability(random)).Bind(6, today - 3).Bind(7, today + dueOffset(random));
            fact.Run();
        }
        memory::Statement log(db.Handle(),
                              "INSERT INTO log (time, day, chapter_id, chapter_number, fact_id, "
                              "fact_number, rating, verdict, elapsed_days, seconds, first, "
                              "stability, difficulty, due_day) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, 0, 3, ?, 0, 4.5, 5.0, ?)");
        std::uniform_int_distribution<int> rating(1, 20);
        std::uniform_int_distribution<int> seconds(2, 25);
        std::uniform_int_distribution<int> factOf(0, kAnsweredFacts - 1);
        for (int i = 0; i < kAnswers; ++i) {
            // The days spread evenly at 1,000 answers a day: answer 0 falls on today - 1000, and
            // answer 999,999 on today - 1000 + 999 = yesterday.
            const memory::Day day =
                today - kHistoryDays +
                static_cast<memory::Day>(static_cast<long long>(i) * kHistoryDays / kAnswers);
            const int f = factOf(random);
            const int r = rating(random);
            // The time is noon of the day plus i % 3600 seconds, so it stays within the hour after
            // noon.
            log.Bind(1, memory::NoonOf(day) + i % 3600).Bind(2, day);
            log.Bind(3, f / kFactsPerChapter + 1).Bind(4, f / kFactsPerChapter + 1);
            log.Bind(5, f + 1).Bind(6, f % kFactsPerChapter + 1);
            // A draw of 1 to 20 gives ratings in set shares: 1–3 give rating 1 (15%), 4–6 give 2
            // (15%), 7–18 give 3 (60%), and 19–20 give 4 (10%).
            log.Bind(7, r <= 3 ? 1 : (r <= 6 ? 2 : (r <= 18 ? 3 : 4)));
            log.Bind(8, seconds(random)).Bind(9, day + 5).Run();
        }
    }
    db.Exec("COMMIT");

    std::FILE* out = std::fopen(ActivityLogName(files.dataDir, book.m_owner).c_str(), "wb");
    static constexpr const char* kActivities[] = {"Learn", "CPLTest", "Edit"};
    // Oldest day first, d from 1,000 down to 1, with one line each for Learn, CPLTest and Edit.
    for (int d = kHistoryDays; d > 0; --d) {
        const std::string date = memory::DayText(today - d);
        for (int a = 0; a < 3; ++a) {
            // The date takes characters 0–3, 5–6 and 8–9 of DayText and puts '/' between the
            // parts. The three activities start at 09:15, 13:15 and 17:15, and each lasts 5 + d %
            // 40 minutes.
            std::fprintf(out,
                         "\"%s\",\"Chapter %d: words and phrases\",%s,YY/MM/DD,%c%c%c%c/%c%c/%c%c,"
                         "HH:MM,%02d:15,%d,minutes,700,facts\r\n",
                         book.m_bookName.c_str(), d % kChapters + 1, kActivities[a], date[0],
                         date[1], date[2], date[3], date[5], date[6], date[8], date[9], 9 + 4 * a,
                         5 + d % 40);
        }
    }
    std::fclose(out);
    return files;
}

}  // namespace ovelle::bench
