#pragma once
// The review file's layout and its handling as a file: the schema and the check that a file
// is one of ours, putting a file aside, and copying one for Save As.
//
//   chapters(id, description, occurrence, included)  a chapter by its normalised description
//   facts(id, key, occurrence, chapter_id, carried_from, stability, difficulty, last_day,
//         due_day, last_rating, reviews, lapses)     a fact's memory, kept after the fact is
//                                                     deleted so a re-import picks it up
//   settings(name, value)                             desired_retention, new_per_day
//   log(id, time, day, chapter_id, chapter_number, fact_id, fact_number, rating, verdict,
//       elapsed_days, seconds, first, stability, difficulty, due_day)
//                                                     every answer with the state after it
// PRAGMA application_id names the program, user_version the layout. Indexes: facts by key and
// occurrence, the log by day, and the log by (day, rating, seconds) so that a day's answers
// and seconds are summed from the index alone; files written before that last one keep the
// same layout version and gain it when opened for writing.

#include <cstdint>
#include <string>

#include "memory/ReviewDb.h"

namespace ovelle::memory {

inline constexpr std::int64_t kReviewApplicationId = 0x4F565256;  // "OVRV"
inline constexpr std::int64_t kReviewSchemaVersion = 1;

enum class FileKind { Ours, Empty, Foreign, OtherVersion };

// What the open file is; throws DbError when it cannot be read (damaged, not a database).
FileKind InspectReviewFile(ReviewDb& db);
// Makes the tables of an empty file, in one transaction.
void CreateReviewSchema(ReviewDb& db);
// Whether the file has the index the day sums are read from, and adding it to one made before
// it (throws DbError when it cannot be written; the file reads as before, only slower).
bool HasDaySumsIndex(ReviewDb& db);
void AddDaySumsIndex(ReviewDb& db);
// WAL, synchronous NORMAL: each answer is committed without waiting for the disk, and a killed
// program loses at most the answer being written.
void UseWriteAheadLog(ReviewDb& db);

// Renames `path` (and its -wal and -shm) to the first free PATH.aside-N; the new name, or ""
// with `error` filled when it could not be renamed.
std::string SetAside(const std::string& path, std::string& error);

}  // namespace ovelle::memory
