// Any bytes as a deck's media where an import makes new files of them, chosen by the first
// byte: an SVG picture drawn into a PNG one (librsvg), a picture with a question's text set
// beneath it (Pango and cairo), a sound made into a WAV file for the old Windows program
// (GStreamer), or the lines between an import and the helper program that does this
// (ovelle-convert). What comes out is a picture the program reads, within 1024 by 768 (the
// caption adds its text below), or a WAV file whose header counts its samples; a refusal gives
// a reason; a job line read back is written as it was read, naming only digit names, and a
// caption's file read back reads again the same.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "decks/ConvertJob.h"
#include "decks/DeckCaption.h"
#include "decks/DeckOcclusion.h"
#include "decks/DeckSvg.h"
#include "decks/Occlusion.h"
#include "decks/PngBytes.h"
#include "media/core/DecodePicture.h"
#include "media/sound/SoundToWav.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "deckmedia_fuzz: %s\n", what);
    std::abort();
}

void CheckPicture(const std::string& png, int maxHeight) {
    std::string why;
    const std::optional<ovelle::Picture> p = ovelle::DecodePicture(png, why);
    if (!p || p->width > 1024 || p->height > maxHeight) {
        Fail("the picture made is not one the program reads within its bounds");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::string why;
    switch (data[0] % 4) {
        case 0: {
            const std::optional<std::string> png = ovelle::RenderSvgToPng(bytes, why);
            if (png) {
                CheckPicture(*png, 768);
            } else if (why.empty()) {
                Fail("an SVG refused without a reason");
            }
            break;
        }
        case 1: {
            // A byte giving the text's length, the text, then the picture.
            const std::size_t length =
                bytes.empty()
                    ? 0
                    : std::min<std::size_t>(bytes.size() - 1, static_cast<unsigned char>(bytes[0]));
            const std::string text = bytes.substr(std::min<std::size_t>(1, bytes.size()), length);
            const std::optional<std::string> png = ovelle::CaptionPicture(
                bytes.substr(std::min(bytes.size(), 1 + length)), text, ovelle::CaptionFont{}, why);
            if (png) {
                CheckPicture(*png, 768 + 4 * 768 + 64);
            } else if (why.empty()) {
                Fail("a picture refused without a reason");
            }
            break;
        }
        case 3: {
            if (const std::optional<ovelle::ConvertJob> job = ovelle::ParseConvertJobLine(bytes)) {
                if (ovelle::ConvertJobLine(*job) != bytes || !ovelle::IsStagedName(job->in) ||
                    !ovelle::IsStagedName(job->out) || job->out == job->in) {
                    Fail("a job line read back is not the line, or names more than a digit name");
                }
            }
            if (const auto caption = ovelle::ParseCaptionFile(bytes)) {
                const auto again = ovelle::ParseCaptionFile(
                    ovelle::CaptionFileText(caption->first, caption->second));
                if (!again || again->second != caption->second ||
                    again->first.face != caption->first.face ||
                    again->first.pixels != caption->first.pixels) {
                    Fail("a caption's file read back does not read again the same");
                }
            }
            // As an Occlusion field: shapes within the picture, drawn over a small one.
            const std::vector<ovelle::OcclusionShape> shapes = ovelle::ReadOcclusions(bytes);
            for (const ovelle::OcclusionShape& s : shapes) {
                if (!(s.left >= 0 && s.top >= 0 && s.width >= 0 && s.height >= 0 && s.left <= 1 &&
                      s.top <= 1 && s.width <= 1 && s.height <= 1)) {
                    Fail("an occlusion shape lies outside its picture");
                }
            }
            for (const int number : ovelle::OcclusionNumbers(shapes)) {
                static const std::string picture = [] {
                    ovelle::Picture p;
                    p.width = 16;
                    p.height = 8;
                    p.pixels.assign(16 * 8, 0xFF204080u);
                    std::string ignored;
                    return ovelle::EncodePng(p, ignored).value_or(std::string());
                }();
                const std::optional<std::string> png =
                    ovelle::DrawOcclusion(picture, number, shapes, why);
                if (!png) {
                    Fail("an occlusion card of a readable picture was not drawn");
                }
                CheckPicture(*png, 768);
                break;
            }
            if (const auto answer = ovelle::ParseConvertAnswerLine(bytes)) {
                if (answer->why.find('\n') != std::string::npos) {
                    Fail("an answer's reason is more than one line");
                }
            }
            break;
        }
        default: {
            const std::optional<std::string> wav = ovelle::ConvertSoundToWav(bytes, why);
            if (wav) {
                if (wav->size() < 44 || wav->compare(0, 4, "RIFF") != 0 ||
                    *wav != ovelle::WavHeader(static_cast<std::uint32_t>((wav->size() - 44) / 2)) +
                                wav->substr(44)) {
                    Fail("the WAV file made does not count its samples");
                }
            } else if (why.empty()) {
                Fail("a sound refused without a reason");
            }
            break;
        }
    }
    return 0;
}
