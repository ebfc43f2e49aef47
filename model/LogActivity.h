#pragma once
// Time tracking: after an editing or learning screen closes, the time spent in it is added to
// the book's totals and, when logging is on, one line is appended to the owner's activity log.

#include <string>

namespace ovelle {

// `activity` is "Edit", "Learn", "Review" or "CPLTest". Reads the time from the clock service
// and the activity's start and chapter from theBook.
void LogActivity(const std::string& activity);

// The name of the log file for `owner` in the per-user data directory `dataDir` (ending in
// '/'): the first 8 characters of the owner (code points when it is UTF-8, else bytes), then
// ".txt".
std::string ActivityLogName(const std::string& dataDir, const std::string& owner);

// False when the owner's part of that name would leave the directory or cannot stand in a
// file name ("/", "\", NUL, "." or "..").
bool OwnerNamesALogFile(const std::string& owner);

}  // namespace ovelle
