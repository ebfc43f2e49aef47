/*
 * Carries out one converter job. The job line is parsed, and the input file is read whole under a
 * size ceiling; caption and occlusion jobs also read a second description file. The input is then
 * turned into new bytes by the verb's renderer, decoder or converter and written to a file that
 * must not exist yet. Every failure becomes a "no" answer line with a reason, and running out of
 * memory is caught at the top and answered the same way.
 */
#include "convert/ConvertJobs.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <optional>

#include "decks/ConvertJob.h"
#include "decks/DeckCaption.h"
#include "decks/DeckOcclusion.h"
#include "decks/DeckPicture.h"
#include "decks/DeckSvg.h"
#include "media/core/DecodePicture.h"
#include "media/sound/SoundToWav.h"
#include "platform/OutsideFile.h"

namespace ovelle {
namespace {

bool ReadWhole(const std::string& name, std::uint64_t largest, std::string& bytes,
               std::string& why) {
    OutsideFile in;
    // Open is given the ceiling, and an EFBIG from it is taken to mean the input is over that
    // ceiling, which gets its own message.
    const int error = in.Open(name, largest);
    if (error == EFBIG) {
        why = "the file is too large to convert";
        return false;
    }
    if (error != 0 || !in.ReadAll(bytes)) {
        // When Open succeeded but ReadAll failed, errno supplies the reason, so the message
        // reflects the read's own error.
        why = std::string("the file cannot be read (") + std::strerror(error ? error : errno) + ")";
        return false;
    }
    return true;
}

bool WriteNew(const std::string& name, const std::string& bytes, std::string& why) {
    // O_EXCL with O_NOFOLLOW makes the call fail when the name already exists, even as a symbolic
    // link, so nothing already there is written over.
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = std::string("the converted file cannot be made (") + std::strerror(errno) + ")";
        return false;
    }
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        // An interrupted write is simply retried.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that returns 0 sets no errno, so it is reported as no space left.
            const int err = n < 0 ? errno : ENOSPC;
            close(fd);
            // The partly written file is removed, so only complete output is ever left behind.
            unlink(name.c_str());
            // EFBIG is what write returns once the file-size limit that ovelle-convert's main sets
            // with RLIMIT_FSIZE is exceeded.
            why = err == EFBIG ? "the converted file would be too large"
                               : std::string("the converted file cannot be written (") +
                                     std::strerror(err) + ")";
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // close can report a delayed write error; the file is removed in that case too.
    if (close(fd) != 0) {
        const int err = errno;
        unlink(name.c_str());
        why = std::string("the converted file cannot be written (") + std::strerror(err) + ")";
        return false;
    }
    return true;
}

std::optional<std::string> Convert(const ConvertJob& job, std::uint64_t largest, std::string& why) {
    std::string bytes;
    if (!ReadWhole(job.in, largest, bytes, why)) {
        return std::nullopt;
    }
    switch (job.verb) {
        case ConvertVerb::Png:
            return RenderSvgToPng(bytes, why);
        case ConvertVerb::Bmp: {
            const std::optional<Picture> picture = DrawOrDecodePicture(bytes, why);
            if (!picture) {
                return std::nullopt;
            }
            // A decoded or drawn picture is shrunk to fit the deck picture bounds before it is
            // encoded as a 24-bit BMP.
            return EncodeBmp24(ShrinkToFit(*picture, kDeckPictureMaxWidth, kDeckPictureMaxHeight));
        }
        case ConvertVerb::Wav:
            return ConvertSoundToWav(bytes, why);
        case ConvertVerb::Caption: {
            std::string file;
            // The second file, named by the job's extra, is read under the same ceiling as the
            // input.
            if (!ReadWhole(job.extra, largest, file, why)) {
                return std::nullopt;
            }
            const auto caption = ParseCaptionFile(file);
            if (!caption) {
                why = "its text could not be read";
                return std::nullopt;
            }
            return CaptionPicture(bytes, caption->second, caption->first, why);
        }
        case ConvertVerb::Occlusion: {
            std::string file;
            if (!ReadWhole(job.extra, largest, file, why)) {
                return std::nullopt;
            }
            const auto card = ParseOcclusionFile(file);
            if (!card) {
                why = "its masks could not be read";
                return std::nullopt;
            }
            return DrawOcclusion(bytes, card->first, card->second, why);
        }
    }
    // Reached only for a verb value outside the listed cases.
    why = "the job is not known";
    return std::nullopt;
}

}  // namespace

std::string DoConvertJob(std::string_view line, std::uint64_t largestInput) {
    const std::optional<ConvertJob> job = ParseConvertJobLine(line);
    if (!job) {
        return ConvertAnswerLine(false, "the converter was asked for a job it does not know");
    }
    std::string why;
    // Only std::bad_alloc is caught here; any other exception leaves DoConvertJob.
    try {
        const std::optional<std::string> made = Convert(*job, largestInput, why);
        if (!made) {
            return ConvertAnswerLine(false, why);
        }
        if (!WriteNew(job->out, *made, why)) {
            return ConvertAnswerLine(false, why);
        }
        return ConvertAnswerLine(true, {});
    } catch (const std::bad_alloc&) {
        return ConvertAnswerLine(false, "it needs more memory than the converter may take");
    }
}

}  // namespace ovelle
