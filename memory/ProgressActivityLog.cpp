#include "memory/ProgressActivityLog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <optional>

#include "memory/PathExists.h"
#include "platform/TextFile.h"

namespace ovelle::memory {

namespace {

// A line longer than this is no line LogActivity wrote for a book anyone could name.
constexpr std::size_t kLongestLine = 1 << 16;
// Fields after the chapter's description: activity, "YY/MM/DD", date, "HH:MM", time,
// minutes, "minutes", facts, "facts".
constexpr std::size_t kTailFields = 9;

std::optional<int> Number(std::string_view text, std::size_t most) {
    if (text.empty() || text.size() > most) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<LoggedKind> KindOf(std::string_view name) {
    if (name == "Learn") {
        return LoggedKind::Learn;
    }
    if (name == "CPLTest") {
        return LoggedKind::CplTest;
    }
    if (name == "Review") {
        return LoggedKind::Review;
    }
    if (name == "Edit") {
        return LoggedKind::Edit;
    }
    return std::nullopt;
}

// The local date and time of `moment` as the zone's rules give it.
bool LocalTimeOf(std::int64_t moment, std::tm& local) {
    const auto seconds = static_cast<std::time_t>(moment);
    return seconds == moment && localtime_r(&seconds, &local) != nullptr;
}

// Seconds since 1970 of a local date and time; none when there is no such date.
std::optional<std::int64_t> LocalMoment(int year, int month, int day, int hour, int minute) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    const std::optional<Day> date = ParseDay(text);
    if (!date || hour > 23 || minute > 59) {
        return std::nullopt;
    }
    // mktime reads the zone's file again on every call, which for a log of thousands of
    // lines costs more than all the rest of reading it. Where the offset from UTC is the same
    // a day before and a day after, the time is neither skipped nor repeated, and the offset
    // gives the moment; mktime settles the days the clocks change.
    const std::int64_t asUtc = std::int64_t{*date} * 86400 + hour * 3600 + minute * 60;
    std::tm before{};
    std::tm after{};
    std::tm at{};
    if (LocalTimeOf(asUtc - 86400, before) && LocalTimeOf(asUtc + 86400, after) &&
        before.tm_gmtoff == after.tm_gmtoff && LocalTimeOf(asUtc - before.tm_gmtoff, at) &&
        at.tm_gmtoff == before.tm_gmtoff && at.tm_year == year - 1900 && at.tm_mon == month - 1 &&
        at.tm_mday == day && at.tm_hour == hour && at.tm_min == minute && at.tm_sec == 0) {
        return asUtc - before.tm_gmtoff;
    }
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_isdst = -1;  // whatever daylight saving time says on that day
    const std::time_t moment = std::mktime(&local);
    if (moment == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(moment);
}

// The first second of a local day (its midnight, or the hour after when the clocks skip it).
std::int64_t StartOfLocalDay(Day day) {
    const std::string text = DayText(day);
    const auto part = [&](std::size_t from, std::size_t count) {
        return Number(std::string_view(text).substr(from, count), count).value_or(0);
    };
    if (const std::optional<std::int64_t> moment =
            LocalMoment(part(0, 4), part(5, 2), part(8, 2), 0, 0)) {
        return *moment;
    }
    return std::int64_t{day} * 86400;
}

}  // namespace

bool ParseActivityLine(std::string_view line, std::string_view bookName, LoggedActivity& out) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.remove_suffix(1);
    }
    std::array<std::string_view, kTailFields> tail;
    for (std::size_t i = kTailFields; i-- > 0;) {
        const std::size_t comma = line.rfind(',');
        if (comma == std::string_view::npos) {
            return false;
        }
        tail[i] = line.substr(comma + 1);
        line = line.substr(0, comma);
    }
    // What is left is "BOOK","CHAPTER".
    if (line.size() < bookName.size() + 4 || line.front() != '"' || line.back() != '"' ||
        line.substr(1, bookName.size()) != bookName ||
        line.substr(1 + bookName.size(), 3) != "\",\"") {
        return false;
    }
    const std::optional<LoggedKind> kind = KindOf(tail[0]);
    if (!kind || tail[1] != "YY/MM/DD" || tail[3] != "HH:MM" || tail[6] != "minutes" ||
        tail[8] != "facts" || !Number(tail[7], 9)) {
        return false;
    }
    const std::string_view date = tail[2];
    const std::string_view time = tail[4];
    if (date.size() != 10 || date[4] != '/' || date[7] != '/' || time.size() != 5 ||
        time[2] != ':') {
        return false;
    }
    const auto year = Number(date.substr(0, 4), 4);
    const auto month = Number(date.substr(5, 2), 2);
    const auto day = Number(date.substr(8, 2), 2);
    const auto hour = Number(time.substr(0, 2), 2);
    const auto minute = Number(time.substr(3, 2), 2);
    const auto minutes = Number(tail[5], 6);
    if (!year || !month || !day || !hour || !minute || !minutes || *minutes <= 0) {
        return false;
    }
    const std::optional<std::int64_t> end = LocalMoment(*year, *month, *day, *hour, *minute);
    if (!end) {
        return false;
    }
    out = {*kind, *end, *minutes};
    return true;
}

ActivityLogRead ReadActivityLog(const std::string& path, std::string_view bookName) {
    ActivityLogRead result;
    if (!PathExists(path)) {
        return result;  // nothing logged yet
    }
    TextFileReader reader;
    if (!reader.Open(path)) {
        result.problem = reader.Error();
        return result;
    }
    std::string line;
    bool tooLong = false;
    while (const std::optional<std::string> piece = reader.ReadPiece()) {
        if (!tooLong) {
            line += *piece;
            tooLong = line.size() > kLongestLine;
        }
        if (piece->empty() || piece->back() != '\n') {
            continue;
        }
        LoggedActivity activity;
        if (!tooLong && ParseActivityLine(line, bookName, activity)) {
            result.activities.push_back(activity);
        }
        line.clear();
        tooLong = false;
    }
    // The last line may end without a line break.
    LoggedActivity activity;
    if (!tooLong && !line.empty() && ParseActivityLine(line, bookName, activity)) {
        result.activities.push_back(activity);
    }
    if (reader.Failed()) {
        result.problem = reader.Error();
        result.activities.clear();
        return result;
    }
    result.read = true;
    return result;
}

std::vector<DaySeconds> SplitByLocalDay(std::int64_t start, std::int64_t end) {
    std::vector<DaySeconds> days;
    std::int64_t at = start;
    while (at < end) {
        const Day day = DayOf(at);
        std::int64_t next = StartOfLocalDay(day + 1);
        if (next <= at) {
            // Never stuck, whatever the time zone's rules say.
            next = at + 86400;
        }
        const std::int64_t until = std::min(end, next);
        days.push_back({day, until - at});
        at = until;
    }
    return days;
}

}  // namespace ovelle::memory
