#pragma once
// A clock that moves only when told to (or when a wait runs on it).

#include <cstdint>

#include "platform/Clock.h"

namespace ovelle::test {

class VirtualClock : public Clock {
public:
    explicit VirtualClock(std::int64_t startSeconds = 1'700'000'000) : m_ms(startSeconds * 1000) {}
    std::int64_t Now() const override { return m_ms / 1000; }
    std::int64_t TickMs() const override { return m_ms; }
    void AdvanceMs(std::int64_t ms) { m_ms += ms; }
    void AdvanceSeconds(std::int64_t s) { m_ms += s * 1000; }
    void SetSeconds(std::int64_t s) { m_ms = s * 1000; }

private:
    std::int64_t m_ms;
};

}  // namespace ovelle::test
