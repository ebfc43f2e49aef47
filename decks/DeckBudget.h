#pragma once
// One budget for a whole deck import, asked before each allocation or write it covers, so a
// tiny hostile file can neither exhaust memory nor fill the disk, and a genuine deck of any
// size imports in a bounded amount of memory (about a small multiple of its largest item):
// - an entry that unpacks to more than `bombRatio` times its stored size and beyond
//   `bombFloor` is a zip bomb (real MP3, JPEG and PNG files barely compress);
// - bytes unpacked from a package (zip entries and the zstd data inside them) at most
//   `maxUnpackedBytes` in all;
// - bytes written never more than the free space of the disk they go to less `diskReserve`;
// - the facts' text and records held at most `maxHeldBytes`, and at most `maxFacts` facts,
//   counted as they are made;
// - all that is held in memory at once, the facts with what is read whole and what is held
//   while it is worked on (Hold), at most `maxMemoryBytes`, so that no combination of a large
//   collection, many facts and a large picture passes it.
// A refusal throws DeckError naming the limit, what went beyond it and what to do.

#include <cstdint>
#include <optional>
#include <string>

#include "decks/Deck.h"

namespace ovelle {

class DeckBudget {
public:
    // `diskFolder`: where the import writes (its free space is asked before each write); empty
    // when it writes nothing.
    explicit DeckBudget(const DeckLimits& limits = {}, std::string diskFolder = {});

    const DeckLimits& Limits() const { return m_limits; }

    // Before `bytes` more are unpacked from `what` (an entry of the package).
    void Unpack(std::uint64_t bytes, const std::string& what);
    // Refuses `what` as a bomb when `unpacked` bytes came from `stored` ones.
    void CheckBomb(std::uint64_t unpacked, std::uint64_t stored, const std::string& what) const;
    // Before `bytes` more are written to the disk for `what`.
    void Write(std::uint64_t bytes, const std::string& what);
    // Before one more fact, holding `bytes` of text, is kept.
    void AddFact(std::uint64_t bytes);
    // Before an item of `bytes` is held whole in memory to be read (an entry, a file): within
    // `maxEntryBytes` and within what the memory budget has left.
    void HoldWhole(std::uint64_t bytes, const std::string& what) const;

    // Memory drawn from the budget until the Holding goes.
    class Holding {
    public:
        Holding() = default;
        Holding(Holding&& other) noexcept : m_budget(other.m_budget), m_bytes(other.m_bytes) {
            other.m_budget = nullptr;
        }
        Holding& operator=(Holding&& other) noexcept;
        Holding(const Holding&) = delete;
        Holding& operator=(const Holding&) = delete;
        ~Holding();

    private:
        friend class DeckBudget;
        Holding(DeckBudget* budget, std::uint64_t bytes) : m_budget(budget), m_bytes(bytes) {}
        DeckBudget* m_budget = nullptr;
        std::uint64_t m_bytes = 0;
    };
    // Before `bytes` are held in memory for `what` while other things are read or made.
    [[nodiscard]] Holding Hold(std::uint64_t bytes, const std::string& what);
    // Hold, or none when the memory budget has not that much left.
    std::optional<Holding> TryHold(std::uint64_t bytes);
    // What the memory budget has left.
    std::uint64_t MemoryLeft() const;

    std::uint64_t Unpacked() const { return m_unpacked; }
    std::uint64_t Written() const { return m_written; }
    std::uint64_t Held() const { return m_held; }
    std::size_t Facts() const { return m_facts; }

private:
    [[noreturn]] void OutOfMemory(const std::string& what) const;

    DeckLimits m_limits;
    std::string m_diskFolder;
    std::uint64_t m_unpacked = 0;
    std::uint64_t m_written = 0;
    std::uint64_t m_held = 0;     // by the facts
    std::uint64_t m_holding = 0;  // by what is held (Hold)
    std::size_t m_facts = 0;
};

// Sizes in the user's words: "16 MiB", "4 GiB", "300 KiB", "12 bytes".
std::string SizeInWords(std::uint64_t bytes);

}  // namespace ovelle
