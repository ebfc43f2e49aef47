#include "platform/qt/TextCodec.h"

#include "platform/Utf8.h"

#include <array>
#include <cstdint>

namespace ovelle {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F. The five codes Windows leaves
// undefined keep their own value, as Windows itself converts them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

}  // namespace

QString DecodeCp1252(const std::string& bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        out[i] = (c >= 0x80 && c <= 0x9F) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

std::optional<std::string> EncodeCp1252(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += static_cast<char>(u);
            continue;
        }
        std::size_t i = 0;
        while (i < kCp1252High.size() && kCp1252High[i] != u) {
            ++i;
        }
        if (i == kCp1252High.size()) {
            return std::nullopt;
        }
        bytes += static_cast<char>(0x80 + i);
    }
    return bytes;
}

QString DecodeBytes(const std::string& bytes) {
    if (IsValidUtf8(bytes)) {
        return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return DecodeCp1252(bytes);
}

std::string EncodeText(const QString& text) {
    return text.toUtf8().toStdString();
}

}  // namespace ovelle
