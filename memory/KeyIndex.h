#pragma once
// A lookup of texts by content for the tens of thousands of fact keys a book opens with: one
// flat array probed in order, holding views of strings that outlive it, so building and
// searching it allocates once instead of once a key.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace ovelle::memory {

template <class Value>
class KeyIndex {
public:
    explicit KeyIndex(std::size_t expected)
        : m_slots(std::bit_ceil(std::max<std::size_t>(16, expected * 2))) {}

    // The value of (key, number), made with Value{} when it is new. `key` must outlive the
    // index.
    Value& operator()(std::string_view key, std::int64_t number) {
        Slot& slot = Probe(key, number);
        if (!slot.used) {
            slot = {key, number, Value{}, true};
            if (++m_count * 2 > m_slots.size()) {
                Grow();
                return Probe(key, number).value;
            }
        }
        return slot.value;
    }

    // The value of (key, number), or null.
    const Value* Find(std::string_view key, std::int64_t number) const {
        const Slot& slot = const_cast<KeyIndex*>(this)->Probe(key, number);
        return slot.used ? &slot.value : nullptr;
    }

private:
    struct Slot {
        std::string_view key;
        std::int64_t number = 0;
        Value value{};
        bool used = false;
    };

    Slot& Probe(std::string_view key, std::int64_t number) {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t i = (std::hash<std::string_view>{}(key) ^
                         (static_cast<std::size_t>(number) * 0x9E3779B97F4A7C15ull)) &
                        mask;
        while (m_slots[i].used && (m_slots[i].number != number || m_slots[i].key != key)) {
            i = (i + 1) & mask;
        }
        return m_slots[i];
    }

    void Grow() {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        for (Slot& slot : old) {
            if (slot.used) {
                Probe(slot.key, slot.number) = slot;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

}  // namespace ovelle::memory
