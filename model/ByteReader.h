#pragma once
// Little-endian items read from the bytes of a file, either all in memory or streamed from a
// source through a buffer of fixed size. Every read checks the bytes that are really left in
// the whole input first; a read past the end throws ByteReadFailure with the offset of the
// item. Offsets always count from the start of the input, wherever the buffer stands.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

namespace ovelle {

struct ByteReadFailure {
    const char* what;
    std::uint64_t offset;
};

// Where streamed bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads at most `n` (at least 1) bytes into `to`: how many came, 0 at the end, -1 when
    // reading failed.
    virtual std::ptrdiff_t Read(std::uint8_t* to, std::size_t n) = 0;
};

// The bytes of a span, handed out at most `step` at a time, as a file may hand them out.
class SpanSource final : public ByteSource {
public:
    SpanSource(std::span<const std::uint8_t> bytes, std::size_t step)
        : m_bytes(bytes), m_step(std::max<std::size_t>(step, 1)) {}

    std::ptrdiff_t Read(std::uint8_t* to, std::size_t n) override {
        const std::size_t k = std::min({n, m_step, m_bytes.size() - m_at});
        if (k != 0) {
            std::memcpy(to, m_bytes.data() + m_at, k);
        }
        m_at += k;
        return static_cast<std::ptrdiff_t>(k);
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_step;
    std::size_t m_at = 0;
};

class ByteReader {
public:
    // All the bytes are in memory.
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : m_window(bytes.data()),
          m_p(bytes.data()),
          m_end(bytes.data() + bytes.size()),
          m_size(bytes.size()) {}

    // `size` bytes come from `source`, through a buffer of `bufferBytes`, or less for a
    // smaller input (at least 1).
    ByteReader(ByteSource& source, std::uint64_t size, std::size_t bufferBytes)
        : m_size(size), m_source(&source), m_bufferBytes(BufferFor(size, bufferBytes)) {
        m_buffer.reset(new std::uint8_t[m_bufferBytes]);
        m_window = m_p = m_end = m_buffer.get();
    }

    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    std::uint64_t Offset() const { return m_base + static_cast<std::uint64_t>(m_p - m_window); }
    std::uint64_t Left() const { return m_size - Offset(); }

    // Fills the buffer before the first item is read, so that a source that cannot be read at
    // all is told apart from a bad file. False when the source failed.
    bool ReadAhead() {
        if (m_source == nullptr || m_p != m_end || Left() == 0) {
            return true;
        }
        const std::ptrdiff_t got = m_source->Read(m_buffer.get(), Wanted());
        if (got < 0 || static_cast<std::uint64_t>(got) > Wanted()) {
            return false;
        }
        m_end = m_p + got;
        return true;
    }

    std::uint8_t U8() {
        if (m_p != m_end) [[likely]] {
            return *m_p++;
        }
        std::uint8_t b = 0;
        Copy(&b, 1);
        return b;
    }
    std::uint16_t U16() {
        if (InWindow(2)) [[likely]] {
            const std::uint16_t v = Le16(m_p);
            m_p += 2;
            return v;
        }
        std::uint8_t b[2] = {};
        Copy(b, 2);
        return Le16(b);
    }
    std::uint32_t U32() {
        if (InWindow(4)) [[likely]] {
            const std::uint32_t v = Le32(m_p);
            m_p += 4;
            return v;
        }
        std::uint8_t b[4] = {};
        Copy(b, 4);
        return Le32(b);
    }

    // The next n bytes, passed over, when the buffer holds them all; otherwise nullptr, and
    // nothing is passed over (Copy takes them then). All in memory, this fails only past
    // the end.
    const std::uint8_t* TakeInPlace(std::size_t n) {
        if (!InWindow(n)) {
            return nullptr;
        }
        const std::uint8_t* p = m_p;
        m_p += n;
        return p;
    }

    // Copies the next n bytes to `to`, refilling the buffer as often as it takes.
    [[gnu::noinline]] void Copy(void* to, std::size_t n) {
        const std::uint64_t at = Offset();
        if (n > Left()) {
            Fail("the file ends too early", at);
        }
        auto* out = static_cast<std::uint8_t*>(to);
        while (n > 0) {
            if (m_p == m_end) {
                Refill(at);
            }
            const std::size_t k = std::min(n, static_cast<std::size_t>(m_end - m_p));
            std::memcpy(out, m_p, k);
            out += k;
            m_p += k;
            n -= k;
        }
    }

    [[noreturn]] static void Fail(const char* what, std::uint64_t offset) {
        throw ByteReadFailure{what, offset};
    }

private:
    static std::size_t BufferFor(std::uint64_t size, std::size_t bufferBytes) {
        return static_cast<std::size_t>(
            std::max<std::uint64_t>(std::min<std::uint64_t>(size, bufferBytes), 1));
    }

    bool InWindow(std::size_t n) const { return n <= static_cast<std::size_t>(m_end - m_p); }

    static std::uint16_t Le16(const std::uint8_t* p) {
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    static std::uint32_t Le32(const std::uint8_t* p) {
        return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
               (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
    }

    // What the next read of the source asks for: a buffer full, never more than the input
    // has left, so that bytes the file gained while it was read are not taken.
    std::size_t Wanted() const {
        return static_cast<std::size_t>(std::min<std::uint64_t>(m_bufferBytes, Left()));
    }

    // The buffer is used up: read the next part of the input into it. `itemAt` is where the
    // item that needs it starts.
    void Refill(std::uint64_t itemAt) {
        m_base = Offset();
        m_p = m_end = m_window;
        if (m_source == nullptr || Left() == 0) {
            Fail("the file ends too early", itemAt);
        }
        const std::ptrdiff_t got = m_source->Read(m_buffer.get(), Wanted());
        if (got < 0 || static_cast<std::uint64_t>(got) > Wanted()) {
            Fail("the file cannot be read", m_base);
        }
        if (got == 0) {  // the file has become shorter since its size was taken
            Fail("the file ends too early", itemAt);
        }
        m_end = m_p + got;
    }

    const std::uint8_t* m_window = nullptr;  // the bytes in memory: the span or the buffer
    const std::uint8_t* m_p = nullptr;
    const std::uint8_t* m_end = nullptr;
    std::uint64_t m_base = 0;  // offset of m_window[0] in the input
    std::uint64_t m_size = 0;  // of the whole input
    ByteSource* m_source = nullptr;
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_bufferBytes = 0;
};

}  // namespace ovelle
