// Our scheduler against ts-fsrs: the committed table holds 1,000 random review histories as
// ts-fsrs (fuzz and same-day steps off) scheduled them; each history is replayed here from a
// new fact on, carrying our own state from answer to answer.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "memory/Fsrs.h"

namespace ovelle::memory {
namespace {

// One answer of one history, with its fields in the order of the table's columns; intervals holds
// the Again, Hard, Good and Easy intervals in that order.
struct Row {
    int history = 0;
    int answer = 0;
    double retention = 0;
    int elapsed = 0;
    int rating = 0;
    double stability = 0;
    double difficulty = 0;
    int interval = 0;
    std::array<int, 4> intervals{};
};

// The path is joined to OVELLE_SOURCE_DIR at compile time, so the table is read from the source
// tree wherever the test runs.
const char* const kTable = OVELLE_SOURCE_DIR "/tests/memory/fsrs-reference/fsrs-table.csv";

// Blank lines and lines starting with '#' are skipped, and the first other line must be the
// header. A row without exactly 12 cells is reported and dropped. A file that cannot be opened
// gives no rows, and the size check in the test turns that into a failure.
std::vector<Row> ReadTable() {
    std::ifstream in(kTable);
    std::vector<Row> rows;
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            EXPECT_EQ(line,
                      "history,answer,retention,elapsed,rating,stability,difficulty,interval,"
                      "again,hard,good,easy");
            header = false;
            continue;
        }
        std::istringstream fields(line);
        std::vector<std::string> cells;
        for (std::string cell; std::getline(fields, cell, ',');) {
            cells.push_back(cell);
        }
        if (cells.size() != 12) {
            ADD_FAILURE() << "a row of " << cells.size() << " cells: " << line;
            continue;
        }
        Row row;
        row.history = std::stoi(cells[0]);
        row.answer = std::stoi(cells[1]);
        row.retention = std::stod(cells[2]);
        row.elapsed = std::stoi(cells[3]);
        row.rating = std::stoi(cells[4]);
        row.stability = std::stod(cells[5]);
        row.difficulty = std::stod(cells[6]);
        row.interval = std::stoi(cells[7]);
        for (int i = 0; i < 4; ++i) {
            row.intervals[i] = std::stoi(cells[8 + i]);
        }
        rows.push_back(row);
    }
    return rows;
}

// The tolerance is relative: an expected stability of 10 allows a difference of 0.001, and an
// expected 0 must match exactly.
bool Near(double actual, double expected) {
    return std::abs(actual - expected) <= 1e-4 * std::abs(expected);
}

TEST(FsrsReference, EveryAnswerOfEveryHistoryAsTsFsrsSchedulesIt) {
    const std::vector<Row> rows = ReadTable();
    // The table must be there and whole: a missing file is a failure, not a pass.
    ASSERT_GT(rows.size(), 10000u) << kTable;
    std::set<int> histories;
    int sameDay = 0;
    int longGaps = 0;
    int failures = 0;

    // An empty state means a new fact. The table must list each history's answers in order,
    // starting at answer 0, which clears the state carried from the previous history.
    std::optional<MemoryState> state;
    for (const Row& row : rows) {
        histories.insert(row.history);
        if (row.answer == 0) {
            state.reset();
        } else if (row.elapsed == 0) {
            ++sameDay;
        } else if (row.elapsed > 10000) {
            ++longGaps;
        }
        FsrsSettings settings;
        settings.desiredRetention = row.retention;
        ASSERT_GE(row.rating, 1);
        ASSERT_LE(row.rating, 4);
        // Schedule gives one outcome per rating, so the table's rating, from 1 to 4, picks index
        // rating - 1. All four intervals are still compared.
        const std::array<Outcome, 4> outcomes = Schedule(state, row.elapsed, settings);
        const Outcome& chosen = outcomes[row.rating - 1];
        std::array<int, 4> intervals{};
        for (int i = 0; i < 4; ++i) {
            intervals[i] = outcomes[i].intervalDays;
        }
        const bool same = Near(chosen.state.stability, row.stability) &&
                          Near(chosen.state.difficulty, row.difficulty) &&
                          chosen.intervalDays == row.interval && intervals == row.intervals;
        // Only the first ten mismatches are printed, but every one is counted for the check after
        // the loop.
        if (!same && ++failures <= 10) {
            ADD_FAILURE() << "history " << row.history << ", answer " << row.answer << " (rating "
                          << row.rating << " after " << row.elapsed << " days, retention "
                          << row.retention << "): stability " << chosen.state.stability << " vs "
                          << row.stability << ", difficulty " << chosen.state.difficulty << " vs "
                          << row.difficulty << ", intervals " << intervals[0] << "/" << intervals[1]
                          << "/" << intervals[2] << "/" << intervals[3] << " vs "
                          << row.intervals[0] << "/" << row.intervals[1] << "/" << row.intervals[2]
                          << "/" << row.intervals[3];
        }
        // The next answer starts from our own computed state, not the table's, so a small
        // difference carries forward and grows along the history instead of being reset each row.
        state = chosen.state;
    }
    EXPECT_EQ(failures, 0) << "answers scheduled otherwise than ts-fsrs did";
    EXPECT_EQ(histories.size(), 1000u);
    // The histories reach the cases the differences from a plain reading live in.
    EXPECT_GT(sameDay, 100);
    EXPECT_GT(longGaps, 100);
}

}  // namespace
}  // namespace ovelle::memory
