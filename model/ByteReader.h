#pragma once
// Little-endian items read from a span of bytes. Every read checks the bytes that are really
// left first; a read past the end throws ByteReadFailure with the offset of the item.

#include <cstddef>
#include <cstdint>
#include <span>

namespace ovelle {

struct ByteReadFailure {
    const char* what;
    std::uint64_t offset;
};

class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : m_begin(bytes.data()), m_p(bytes.data()), m_end(bytes.data() + bytes.size()) {}

    std::uint64_t Offset() const { return static_cast<std::uint64_t>(m_p - m_begin); }
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }

    std::uint8_t U8() {
        Need(1);
        return *m_p++;
    }
    std::uint16_t U16() {
        Need(2);
        const auto v = static_cast<std::uint16_t>(m_p[0] | (m_p[1] << 8));
        m_p += 2;
        return v;
    }
    std::uint32_t U32() {
        Need(4);
        const std::uint32_t v =
            static_cast<std::uint32_t>(m_p[0]) | (static_cast<std::uint32_t>(m_p[1]) << 8) |
            (static_cast<std::uint32_t>(m_p[2]) << 16) | (static_cast<std::uint32_t>(m_p[3]) << 24);
        m_p += 4;
        return v;
    }
    // The next n bytes, passed over.
    const std::uint8_t* Take(std::size_t n) {
        Need(n);
        const std::uint8_t* p = m_p;
        m_p += n;
        return p;
    }

    [[noreturn]] static void Fail(const char* what, std::uint64_t offset) {
        throw ByteReadFailure{what, offset};
    }

private:
    void Need(std::size_t n) const {
        if (n > Left()) [[unlikely]] {
            Fail("the file ends too early", Offset());
        }
    }

    const std::uint8_t* m_begin;
    const std::uint8_t* m_p;
    const std::uint8_t* m_end;
};

}  // namespace ovelle
