#pragma once
// A sound in any format GStreamer decodes (MP3, OGG/Vorbis, Opus, M4A/AAC, FLAC, WAV, ...)
// made into what the old Windows program plays: a WAV file of 16-bit PCM samples, mono, at
// 22,050 Hz. The sound is decoded from memory; nothing is read from or written to the disk.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ovelle {

inline constexpr int kWavRate = 22050;

// The longest sound converted, so a file that decodes to hours cannot fill memory.
inline constexpr std::uint64_t kMaxWavSamples = std::uint64_t{kWavRate} * 60 * 30;

// The whole .wav file, or none with `why` in the user's words (no sound GStreamer can decode,
// no sound in it, or longer than kMaxWavSamples).
std::optional<std::string> ConvertSoundToWav(std::string_view bytes, std::string& why);

// The 44-byte header of a PCM WAV file of `samples` 16-bit mono samples at kWavRate.
std::string WavHeader(std::uint32_t samples);

}  // namespace ovelle
