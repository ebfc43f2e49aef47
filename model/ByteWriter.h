#pragma once
// Little-endian items written through a cursor into a buffer sized beforehand. Every write
// checks the room left: running past the end is a fault in the size computation, so it stops
// the program rather than writing into memory it does not own.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace ovelle {

class ByteWriter {
public:
    ByteWriter(std::uint8_t* begin, std::uint8_t* end) : m_begin(begin), m_p(begin), m_end(end) {}

    void U8(std::uint8_t v) {
        Room(1);
        *m_p++ = v;
    }
    void U16(std::uint16_t v) {
        Room(2);
        m_p[0] = static_cast<std::uint8_t>(v);
        m_p[1] = static_cast<std::uint8_t>(v >> 8);
        m_p += 2;
    }
    void U32(std::uint32_t v) {
        Room(4);
        m_p[0] = static_cast<std::uint8_t>(v);
        m_p[1] = static_cast<std::uint8_t>(v >> 8);
        m_p[2] = static_cast<std::uint8_t>(v >> 16);
        m_p[3] = static_cast<std::uint8_t>(v >> 24);
        m_p += 4;
    }
    void Bytes(const void* data, std::size_t n) {
        Room(n);
        if (n != 0) {
            std::memcpy(m_p, data, n);
            m_p += n;
        }
    }

    std::size_t Written() const { return static_cast<std::size_t>(m_p - m_begin); }
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }

private:
    void Room(std::size_t n) const {
        if (n > Left()) [[unlikely]] {
            std::abort();
        }
    }

    std::uint8_t* m_begin;
    std::uint8_t* m_p;
    std::uint8_t* m_end;
};

}  // namespace ovelle
