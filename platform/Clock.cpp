/*
 * Reads the system's clocks and formats a local time with fixed English names. FormatLocalTime and
 * LocalSecond both get the broken-down local time from LocalFields, and a failed conversion makes
 * them return "" or 0. FormatLocalTime walks the format one byte at a time, copying plain bytes
 * and expanding each '%' conversion from the tm fields.
 */
#include "platform/Clock.h"

#include <chrono>
#include <ctime>

namespace ovelle {

namespace {

// The C locale's names: dates look the same whatever language the user's desktop speaks.
constexpr const char* kShortDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kLongDays[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kLongMonths[] = {"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};

// False when `t` does not survive the trip through time_t (a narrower time_t would cut it), so a
// wrong local time is never formatted; otherwise false only when localtime_r fails.
bool LocalFields(std::int64_t t, std::tm& fields) {
    const auto when = static_cast<std::time_t>(t);
    if (static_cast<std::int64_t>(when) != t) {
        return false;
    }
    tzset();  // a changed TZ takes effect; localtime_r alone need not notice it
    return localtime_r(&when, &fields) != nullptr;
}

// The tens digit is taken modulo 10 so that only the last two digits are written: 123 gives "23".
void AppendTwoDigits(std::string& out, int value) {
    out += static_cast<char>('0' + value / 10 % 10);
    out += static_cast<char>('0' + value % 10);
}

// An index outside the table gives "?" instead of reading past its end.
const char* Name(const char* const* table, int count, int index) {
    return index >= 0 && index < count ? table[index] : "?";
}

}  // namespace

std::int64_t SystemClock::Now() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

// Steady time, unmoved when the wall clock is set, so differences between two ticks measure real
// pauses.
std::int64_t SystemClock::TickMs() const {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::string FormatLocalTime(std::int64_t t, const std::string& format) {
    std::tm tm{};
    if (!LocalFields(t, tm)) {
        return "";
    }
    // tm_year counts from 1900; it is widened first so the addition cannot overflow an int.
    const long long year = static_cast<long long>(tm.tm_year) + 1900;
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // A '%' that ends the format has nothing to convert and is copied as it stands.
        if (format[i] != '%' || i + 1 == format.size()) {
            out += format[i];
            continue;
        }
        // Advancing `i` here consumes the conversion byte, so the loop resumes after it.
        const char conversion = format[++i];
        switch (conversion) {
            case 'Y':
                out += std::to_string(year);
                break;
            case 'y':
                // The double modulo keeps a negative year within 0..99: a year of -5 gives -5 %
                // 100 = -5, then (-5 + 100) % 100 = 95.
                AppendTwoDigits(out, static_cast<int>((year % 100 + 100) % 100));
                break;
            case 'm':
                AppendTwoDigits(out, tm.tm_mon + 1);
                break;
            case 'd':
                AppendTwoDigits(out, tm.tm_mday);
                break;
            case 'H':
                AppendTwoDigits(out, tm.tm_hour);
                break;
            case 'M':
                AppendTwoDigits(out, tm.tm_min);
                break;
            case 'S':
                AppendTwoDigits(out, tm.tm_sec);
                break;
            case 'a':
                out += Name(kShortDays, 7, tm.tm_wday);
                break;
            case 'A':
                out += Name(kLongDays, 7, tm.tm_wday);
                break;
            case 'b':
                out += Name(kShortMonths, 12, tm.tm_mon);
                break;
            case 'B':
                out += Name(kLongMonths, 12, tm.tm_mon);
                break;
            case '%':
                out += '%';
                break;
            default:
                // Not one of ours: shown as written rather than guessed at.
                out += '%';
                out += conversion;
                break;
        }
    }
    return out;
}

// A failed conversion gives 0 here, not an error.
int LocalSecond(std::int64_t t) {
    std::tm tm{};
    if (!LocalFields(t, tm)) {
        return 0;
    }
    // A leap second (60) counts as the last ordinary one.
    return tm.tm_sec > 59 ? 59 : tm.tm_sec;
}

}  // namespace ovelle
