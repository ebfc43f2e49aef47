#pragma once
// Time as the program reads it: wall-clock seconds for totals and stamps, a millisecond tick
// for pauses. Tests install a virtual clock.

#include <cstdint>
#include <string>

namespace ovelle {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t Now() const = 0;     // seconds since 1 January 1970 UTC
    virtual std::int64_t TickMs() const = 0;  // milliseconds from any fixed start
};

class SystemClock final : public Clock {
public:
    std::int64_t Now() const override;
    std::int64_t TickMs() const override;
};

// Formats `t` in the local time zone like strftime in the C locale (English day and month
// names whatever the user's locale): %Y %m %d %H %M %S %a %b %A %B %y %% are understood.
std::string FormatLocalTime(std::int64_t t, const std::string& format);

// The seconds field (0..59) of `t` in local time.
int LocalSecond(std::int64_t t);

}  // namespace ovelle
