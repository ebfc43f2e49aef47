#pragma once
// Little-endian items written through a cursor, either into a buffer sized beforehand or
// through a buffer of fixed size into a sink. Sized beforehand, running past the end is a fault
// in the size computation, so it stops the program rather than writing into memory it does
// not own. Into a sink, every full buffer is handed on; a sink that refuses bytes ends the
// writing with ByteWriteFailure.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "platform/AtomicFile.h"

namespace ovelle {

struct ByteWriteFailure {};

class ByteWriter {
public:
    ByteWriter(std::uint8_t* begin, std::uint8_t* end) : m_begin(begin), m_p(begin), m_end(end) {}
    // `buffer` must not be empty.
    ByteWriter(std::span<std::uint8_t> buffer, ByteSink& sink)
        : m_begin(buffer.data()),
          m_p(buffer.data()),
          m_end(buffer.data() + buffer.size()),
          m_sink(&sink) {}

    ByteWriter(const ByteWriter&) = delete;
    ByteWriter& operator=(const ByteWriter&) = delete;

    void U8(std::uint8_t v) {
        if (m_p != m_end) [[likely]] {
            *m_p++ = v;
            return;
        }
        Spill(&v, 1);
    }
    void U16(std::uint16_t v) {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        Bytes(b, 2);
    }
    void U32(std::uint32_t v) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16),
                                   static_cast<std::uint8_t>(v >> 24)};
        Bytes(b, 4);
    }
    void Bytes(const void* data, std::size_t n) {
        if (n <= Left()) [[likely]] {
            if (n != 0) {
                std::memcpy(m_p, data, n);
                m_p += n;
            }
            return;
        }
        Spill(static_cast<const std::uint8_t*>(data), n);
    }

    // Hands what the buffer holds to the sink; a writer with a sink ends with this.
    void Flush() {
        if (m_sink != nullptr && m_p != m_begin) {
            Send(m_begin, static_cast<std::size_t>(m_p - m_begin));
            m_p = m_begin;
        }
    }

    // All bytes written so far, those handed on included.
    std::uint64_t Written() const { return m_sent + static_cast<std::uint64_t>(m_p - m_begin); }
    // Room left in the buffer.
    std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }

private:
    // `n` bytes that do not fit in the room left: fill it, hand the full buffer on and go on.
    // A piece at least as large as the whole buffer goes to the sink directly.
    [[gnu::noinline]] void Spill(const std::uint8_t* data, std::size_t n) {
        if (m_sink == nullptr) {
            std::abort();
        }
        while (n > 0) {
            const std::size_t k = std::min(n, Left());
            if (k != 0) {
                std::memcpy(m_p, data, k);
                m_p += k;
                data += k;
                n -= k;
            }
            if (n == 0) {
                return;
            }
            Flush();
            if (n >= static_cast<std::size_t>(m_end - m_begin)) {
                Send(data, n);
                return;
            }
        }
    }

    void Send(const std::uint8_t* data, std::size_t n) {
        if (!m_sink->Write(std::span<const std::uint8_t>(data, n))) {
            throw ByteWriteFailure{};
        }
        m_sent += n;
    }

    std::uint8_t* m_begin;
    std::uint8_t* m_p;
    std::uint8_t* m_end;
    ByteSink* m_sink = nullptr;
    std::uint64_t m_sent = 0;
};

}  // namespace ovelle
