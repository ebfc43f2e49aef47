/*
 * Enforces the limits of DeckLimits while a deck is imported, throwing DeckError with a sentence
 * the user can read when a limit would be passed. It tracks bytes unpacked in all, bytes written
 * to disk against the free space left, facts and their held text, and memory held at once. Memory
 * is counted twice over: `m_held` for facts, which stays, and `m_holding` for items in hand, which
 * a Holding token from Hold or TryHold adds to and gives back when it is destroyed or assigned
 * over. SizeInWords turns byte counts into the sizes these messages show.
 */
#include "decks/DeckBudget.h"

#include <sys/statvfs.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace ovelle {
namespace {

// Added to the messages of limits that a smaller deck would stay within.
constexpr const char* kSplit = " Split the deck into smaller ones and import them one by one.";

// "The picture x" as the middle of a sentence: "the picture x".
std::string AsciiLowerFirst(std::string text) {
    // Only an ASCII capital is lowered; a first character outside ASCII is left as it is.
    if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z') {
        text[0] = static_cast<char>(text[0] - 'A' + 'a');
    }
    return text;
}

}  // namespace

std::string SizeInWords(std::uint64_t bytes) {
    const auto in = [&](int shift, const char* unit) {
        const std::uint64_t whole = bytes >> shift;
        // The tenth is cut off, not rounded. For 1572864 bytes at shift 20, whole is 1 and the
        // remainder 524288 times 10, shifted, gives 5, so "1.5 MiB". A tenth of 0 is left out, as
        // in "2 MiB". The remainder is below 2^30, so times 10 cannot overflow.
        const std::uint64_t tenth = ((bytes - (whole << shift)) * 10) >> shift;
        return std::to_string(whole) + (tenth != 0 ? "." + std::to_string(tenth) : "") + " " + unit;
    };
    if (bytes >= (std::uint64_t{1} << 30)) {
        return in(30, "GiB");
    }
    if (bytes >= (std::uint64_t{1} << 20)) {
        return in(20, "MiB");
    }
    if (bytes >= (std::uint64_t{1} << 10)) {
        return in(10, "KiB");
    }
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

DeckBudget::DeckBudget(const DeckLimits& limits, std::string diskFolder)
    : m_limits(limits), m_diskFolder(std::move(diskFolder)) {}

void DeckBudget::Unpack(std::uint64_t bytes, const std::string& what) {
    // `m_unpacked` grows only after this check passes, so it never exceeds the limit, and the
    // subtraction cannot wrap where an addition could overflow.
    if (bytes > m_limits.maxUnpackedBytes - m_unpacked) {
        throw DeckError("It unpacks to more than " + SizeInWords(m_limits.maxUnpackedBytes) +
                        ", the most one import may unpack (reached at " + what + ")." + kSplit);
    }
    m_unpacked += bytes;
}

void DeckBudget::CheckBomb(std::uint64_t unpacked, std::uint64_t stored,
                           const std::string& what) const {
    // The first test keeps the product from overflowing; a `stored` above it cannot be beaten by
    // any 64-bit `unpacked`. With ratio 100 and floor 16 MiB, 1 MiB stored growing to 200 MiB
    // throws, while 100 KiB growing to 15 MiB passes.
    const bool grows =
        stored <= UINT64_MAX / m_limits.bombRatio && unpacked > stored * m_limits.bombRatio;
    if (unpacked > m_limits.bombFloor && grows) {
        throw DeckError(what + " grows from " + SizeInWords(stored) + " to more than " +
                        SizeInWords(unpacked) + " when unpacked, more than " +
                        std::to_string(m_limits.bombRatio) +
                        " times its size, as only a zip bomb does; I refuse to unpack it. If the "
                        "deck came from someone you trust, export it from their program again.");
    }
}

void DeckBudget::Write(std::uint64_t bytes, const std::string& what) {
    struct statvfs fs {};
    // Free space is asked for again on every write, so earlier writes already show in it;
    // `m_written` only keeps the total.
    if (m_diskFolder.empty() || statvfs(m_diskFolder.c_str(), &fs) != 0) {
        throw DeckError("I cannot learn the free space of the disk for " + what + " (" +
                        std::strerror(errno) + ").");
    }
    const std::uint64_t free = static_cast<std::uint64_t>(fs.f_bavail) * fs.f_frsize;
    // The room that leaves `diskReserve` free, or 0 when the disk has less than that.
    const std::uint64_t room = free > m_limits.diskReserve ? free - m_limits.diskReserve : 0;
    if (bytes > room) {
        throw DeckError("Its multimedia files need more room than the disk has: writing " + what +
                        " would leave less than " + SizeInWords(m_limits.diskReserve) +
                        " free on it (" + SizeInWords(free) +
                        " are free). Make room on the disk, or split the deck and import it in "
                        "parts.");
    }
    m_written += bytes;
}

void DeckBudget::AddFact(std::uint64_t bytes) {
    if (m_facts >= m_limits.maxFacts) {
        throw DeckError("It holds more than " + std::to_string(m_limits.maxFacts) +
                        " facts, more than one import may take." + kSplit);
    }
    // A fact costs its text plus one DeckFact record, checked first against the held-text limit,
    // then against the memory shared with Hold.
    const std::uint64_t record = bytes + sizeof(DeckFact);
    if (record > m_limits.maxHeldBytes - m_held) {
        throw DeckError("Its facts hold more than " + SizeInWords(m_limits.maxHeldBytes) +
                        " of text, more than one import may take (reached at fact " +
                        std::to_string(m_facts + 1) + ")." + kSplit);
    }
    if (record > MemoryLeft()) {
        OutOfMemory("fact " + std::to_string(m_facts + 1));
    }
    m_held += record;
    ++m_facts;
}

void DeckBudget::HoldWhole(std::uint64_t bytes, const std::string& what) const {
    // Only checks; nothing is reserved, so the bytes still count only once the caller holds them.
    if (bytes > m_limits.maxEntryBytes) {
        throw DeckError(what + " is " + SizeInWords(bytes) + ", more than the " +
                        SizeInWords(m_limits.maxEntryBytes) +
                        " one import may read whole into memory." + kSplit);
    }
    if (bytes > MemoryLeft()) {
        OutOfMemory(AsciiLowerFirst(what));
    }
}

std::uint64_t DeckBudget::MemoryLeft() const {
    const std::uint64_t used = m_held + m_holding;
    // With 384 MiB allowed, 300 held and 100 holding, 0 is left.
    return used < m_limits.maxMemoryBytes ? m_limits.maxMemoryBytes - used : 0;
}

void DeckBudget::OutOfMemory(const std::string& what) const {
    throw DeckError("It needs more than the " + SizeInWords(m_limits.maxMemoryBytes) +
                    " of memory one import may hold at once (reached at " + what + ")." + kSplit);
}

DeckBudget::Holding DeckBudget::Hold(std::uint64_t bytes, const std::string& what) {
    if (bytes > MemoryLeft()) {
        OutOfMemory(AsciiLowerFirst(what));
    }
    m_holding += bytes;
    return Holding(this, bytes);
}

std::optional<DeckBudget::Holding> DeckBudget::TryHold(std::uint64_t bytes) {
    if (bytes > MemoryLeft()) {
        return std::nullopt;
    }
    m_holding += bytes;
    return Holding(this, bytes);
}

// The bytes this token held go back before it takes the other's; the other's budget is cleared so
// the bytes are given back once only.
DeckBudget::Holding& DeckBudget::Holding::operator=(Holding&& other) noexcept {
    if (this != &other) {
        if (m_budget != nullptr) {
            m_budget->m_holding -= m_bytes;
        }
        m_budget = other.m_budget;
        m_bytes = other.m_bytes;
        other.m_budget = nullptr;
    }
    return *this;
}

// A moved-from token has no budget and gives nothing back.
DeckBudget::Holding::~Holding() {
    if (m_budget != nullptr) {
        m_budget->m_holding -= m_bytes;
    }
}

}  // namespace ovelle
