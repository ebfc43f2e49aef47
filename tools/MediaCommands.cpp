/*
 * Implements the picture and media commands. PictureToPng converts a picture file to PNG,
 * optionally painted into a window of a given size. ReportMedia checks every multimedia name in a
 * book's facts against the book's media directory. It gives each name one of the states ok,
 * missing, unreadable or refused, and prints one tab-separated line per name.
 */
#include "tools/MediaCommands.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <span>

#include "decks/PngBytes.h"
#include "media/core/Bitmap.h"
#include "media/core/BookMediaDir.h"
#include "media/core/FitPicture.h"
#include "media/core/MediaPath.h"
#include "media/core/ReadPicture.h"
#include "platform/AtomicFile.h"
#include "platform/PathParts.h"
#include "tools/Commands.h"
#include "tools/ToolIo.h"

namespace ovelle {

namespace {

// A window side: a plain decimal number from 1 to 65535.
std::optional<int> WindowSide(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [next, ec] = std::from_chars(text.data(), end, value);
    // from_chars must consume the whole text, so "12px", " 12" and "+12" are refused, as are 0 and
    // 65536.
    if (ec != std::errc() || next != end || value < 1 || value > 65535) {
        return std::nullopt;
    }
    return value;
}

const char* KindName(MediaKind kind) {
    switch (kind) {
        case MediaKind::Picture:
            return "picture";
        case MediaKind::Sound:
            return "sound";
        case MediaKind::Video:
            return "video";
        case MediaKind::Text:
            break;
    }
    // Text leaves the switch and ends here, so every kind listed gets a name.
    return "text";
}

const char* FileState(const std::string& mediaDir, const std::string& name, MediaKind kind) {
    const MediaPath path = MakeMediaPath(mediaDir, name);
    // When MakeMediaPath yields no file, the name is refused before any file check is made.
    if (!path.file) {
        return "refused";
    }
    if (const int err = CheckMediaFile(*path.file)) {
        // ENOENT and ENOTDIR mean the file, or a directory on its path, is absent; any other error
        // number counts as unreadable.
        return err == ENOENT || err == ENOTDIR ? "missing" : "unreadable";
    }
    if (kind == MediaKind::Picture) {
        // Bitmaps are checked as always; the other formats can only be told good by decoding.
        const bool bitmap = AsciiLower(name.substr(name.size() - 3)) == "bmp";
        if (bitmap ? LoadBitmapFile(*path.file).result != BitmapLoad::Ok
                   : !ReadPicture(path.file, name).picture) {
            return "unreadable";
        }
    }
    return "ok";
}

// A name comes from the book: a tab or line end in it must not make a line of its own.
std::string Printable(const std::string& name) {
    std::string out = name;
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes and DEL become '?', so "a\tb" prints as "a?b".
        if (byte < 0x20 || byte == 0x7F) {
            c = '?';
        }
    }
    return out;
}

}  // namespace

int PictureToPng(const ToolArgs& args, std::ostream&, std::ostream& err) {
    std::optional<int> windowWidth;
    std::optional<int> windowHeight;
    if (const auto found = args.values.find("--window"); found != args.values.end()) {
        // --window carries two values, width then height.
        windowWidth = WindowSide(found->second.at(0));
        windowHeight = WindowSide(found->second.at(1));
        if (!windowWidth || !windowHeight) {
            throw ToolUsageError("the window's sides are numbers from 1 to 65535");
        }
        // The product is taken in 64 bits: 65535 by 65535 is about 4.29 billion, more than an int
        // holds.
        if (static_cast<std::uint64_t>(*windowWidth) * static_cast<std::uint64_t>(*windowHeight) >
            kMaxBitmapPixels) {
            throw ToolUsageError("the window has too many pixels");
        }
    }
    const std::string& in = args.operands[0];
    const std::string& out = args.operands[1];
    PictureRead read = ReadPicture(in, in);
    // The reader's messages are printed whether or not a picture came back.
    for (const PictureMessage& message : read.messages) {
        err << kToolPrefix << message.text << "\n";
    }
    if (!read.picture) {
        return kToolFailed;
    }
    std::optional<Picture> picture = std::move(read.picture);
    // With a window, the picture is fitted and painted at exactly the window's size; without one,
    // it keeps its own size.
    if (windowWidth) {
        const PictureFit fit =
            FitPicture(picture->width, picture->height, *windowWidth, *windowHeight);
        picture = PaintPicture(*picture, fit, *windowWidth, *windowHeight);
    }
    std::string why;
    const std::optional<std::string> png = EncodePng(*picture, why);
    // Both an encoding failure and a failed atomic write report `why` after the output path.
    if (!png ||
        !WriteFileAtomically(
            out, std::span(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()), why)) {
        err << kToolPrefix << "cannot write " << out << ": " << why << "\n";
        return kToolFailed;
    }
    return kToolOk;
}

bool ReportMedia(const MPT_Book& book, const std::string& bookFile, std::ostream& out) {
    const std::string mediaDir = BookMediaDir(book.m_mediaDir, bookFile);
    bool allOk = true;
    // Chapters and facts are numbered from 1, in the order the book holds them.
    std::size_t chapterNumber = 0;
    for (const auto& chapter : book.m_chapters) {
        ++chapterNumber;
        std::size_t factNumber = 0;
        for (const MPT_Fact& fact : chapter->m_facts) {
            ++factNumber;
            const std::pair<const char*, const std::string*> fields[] = {
                {"question", &fact.m_question},
                {"answer", &fact.m_answer},
                {"example", &fact.m_example},
            };
            for (const auto& [field, name] : fields) {
                const MediaKind kind = MediaKindOf(*name);
                if (kind == MediaKind::Text) {
                    continue;
                }
                const std::string state = FileState(mediaDir, *name, kind);
                // A single name that is not ok makes the result false; a book with no media names
                // returns true.
                allOk = allOk && state == "ok";
                out << chapterNumber << '\t' << factNumber << '\t' << field << '\t'
                    << Printable(*name) << '\t' << KindName(kind) << '\t' << state << '\n';
            }
        }
    }
    return allOk;
}

}  // namespace ovelle
