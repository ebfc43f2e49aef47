#include "decks/DeckZip.h"

#include <zip.h>
#include <zstd.h>

#include <memory>

namespace ovelle {
namespace {

std::string Megabytes(std::size_t bytes) {
    return std::to_string(bytes >> 20) + " MB";
}

}  // namespace

bool ClimbsOut(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        (name.size() > 1 && name[1] == ':')) {
        return true;
    }
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) {
            end = name.size();
        }
        if (name.substr(start, end - start) == "..") {
            return true;
        }
        start = end + 1;
    }
    return name.find('\0') != std::string_view::npos;
}

DeckZip::DeckZip(std::string_view bytes, const DeckLimits& limits) : m_limits(limits) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    if (source != nullptr) {
        m_zip = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (m_zip == nullptr) {
            zip_source_free(source);
        }
    }
    if (m_zip == nullptr) {
        const std::string why = zip_error_strerror(&error);
        zip_error_fini(&error);
        throw DeckError("It is not a zip file that can be read (" + why + ").");
    }
    zip_error_fini(&error);
}

DeckZip::~DeckZip() {
    if (m_zip != nullptr) {
        zip_discard(m_zip);
    }
}

std::vector<std::string> DeckZip::Names() const {
    std::vector<std::string> names;
    const zip_int64_t n = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        const char* name = zip_get_name(m_zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name != nullptr && !ClimbsOut(name)) {
            names.emplace_back(name);
        }
    }
    return names;
}

std::optional<std::string> DeckZip::Read(const std::string& name) {
    if (ClimbsOut(name)) {
        return std::nullopt;
    }
    const zip_int64_t index = zip_name_locate(m_zip, name.c_str(), ZIP_FL_ENC_GUESS);
    if (index < 0) {
        return std::nullopt;
    }
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(m_zip, static_cast<zip_uint64_t>(index), 0, &st) != 0 ||
        !(st.valid & ZIP_STAT_SIZE) || !(st.valid & ZIP_STAT_COMP_SIZE)) {
        throw DeckError("Its entry " + name + " is damaged.");
    }
    const std::uint64_t size = st.size;
    if (size > m_limits.maxEntryBytes || m_unpacked + size > m_limits.maxUnpackedBytes) {
        throw DeckError("It unpacks to more than " + Megabytes(m_limits.maxUnpackedBytes) +
                        " (entry " + name +
                        "), more than one import may take; I refuse to "
                        "unpack it.");
    }
    if (size > (std::uint64_t{1} << 20) &&
        size / std::max<std::uint64_t>(st.comp_size, 1) > m_limits.maxRatio) {
        throw DeckError("Its entry " + name + " would grow more than " +
                        std::to_string(m_limits.maxRatio) +
                        " times when unpacked, as only a zip bomb does; I refuse to unpack it.");
    }
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(
        zip_fopen_index(m_zip, static_cast<zip_uint64_t>(index), 0), zip_fclose);
    if (!file) {
        throw DeckError("Its entry " + name + " cannot be unpacked (" + zip_strerror(m_zip) + ").");
    }
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t got = 0;
    while (got < bytes.size()) {
        const zip_int64_t n = zip_fread(file.get(), bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            throw DeckError("Its entry " + name + " is damaged (" + zip_file_strerror(file.get()) +
                            ").");
        }
        if (n == 0) {
            throw DeckError("Its entry " + name + " is shorter than its directory says.");
        }
        got += static_cast<std::size_t>(n);
    }
    char extra = 0;
    if (zip_fread(file.get(), &extra, 1) != 0) {
        throw DeckError("Its entry " + name + " is longer than its directory says.");
    }
    m_unpacked += got;
    return bytes;
}

bool IsZstd(std::string_view bytes) {
    return bytes.starts_with("\x28\xB5\x2F\xFD");
}

std::string ZstdUnpack(std::string_view packed, std::size_t limit) {
    std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> ctx(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!ctx) {
        throw std::bad_alloc();
    }
    // A frame may ask for a window of up to 128 MB; the default 8 MB is what Anki writes.
    ZSTD_DCtx_setParameter(ctx.get(), ZSTD_d_windowLogMax, 27);
    std::string out;
    ZSTD_inBuffer in{packed.data(), packed.size(), 0};
    std::string chunk(std::size_t{1} << 16, '\0');
    std::size_t last = 1;
    while (in.pos < in.size || last != 0) {
        ZSTD_outBuffer o{chunk.data(), chunk.size(), 0};
        last = ZSTD_decompressStream(ctx.get(), &o, &in);
        if (ZSTD_isError(last)) {
            throw DeckError(std::string("Its zstd-compressed data is damaged (") +
                            ZSTD_getErrorName(last) + ").");
        }
        if (out.size() + o.pos > limit) {
            throw DeckError("Its zstd-compressed data unpacks to more than " + Megabytes(limit) +
                            "; I refuse to unpack it.");
        }
        out.append(chunk.data(), o.pos);
        if (in.pos == in.size && o.pos < o.size && last != 0) {
            throw DeckError("Its zstd-compressed data is cut off.");
        }
    }
    return out;
}

}  // namespace ovelle
