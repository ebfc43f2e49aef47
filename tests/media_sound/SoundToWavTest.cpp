// Sounds as ffmpeg's encoders write them (make-sounds.sh) made into the WAV files the old
// Windows program plays: 16-bit PCM, mono, 22,050 Hz, as long as the sound, the tone kept.

#include "media/sound/SoundToWav.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "tests/support/core/TempDir.h"

namespace ovelle {
namespace {

std::string Data(const std::string& name) {
    return test::TextOf(
        test::ReadAllBytes(std::string(OVELLE_SOURCE_DIR) + "/tests/media_sound/data/" + name));
}

std::uint32_t Word(const std::string& s, std::size_t at, int size) {
    std::uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i) {
        v = v << 8 | static_cast<unsigned char>(s[at + static_cast<std::size_t>(i)]);
    }
    return v;
}

TEST(SoundToWav, EveryFormatBecomesThreeSecondsOfTheToneAt22050HzMono) {
    for (const char* name :
         {"tone.mp3", "tone.ogg", "tone.opus", "tone.m4a", "tone.flac", "tone.wav"}) {
        SCOPED_TRACE(name);
        std::string why;
        const std::optional<std::string> wav = ConvertSoundToWav(Data(name), why);
        ASSERT_TRUE(wav) << why;
        ASSERT_GE(wav->size(), 44u);
        EXPECT_EQ(wav->substr(0, 4), "RIFF");
        EXPECT_EQ(Word(*wav, 4, 4), wav->size() - 8);
        EXPECT_EQ(wav->substr(8, 8), "WAVEfmt ");
        EXPECT_EQ(Word(*wav, 20, 2), 1u);      // PCM
        EXPECT_EQ(Word(*wav, 22, 2), 1u);      // mono
        EXPECT_EQ(Word(*wav, 24, 4), 22050u);  // samples a second
        EXPECT_EQ(Word(*wav, 28, 4), 44100u);  // bytes a second
        EXPECT_EQ(Word(*wav, 32, 2), 2u);
        EXPECT_EQ(Word(*wav, 34, 2), 16u);
        EXPECT_EQ(wav->substr(36, 4), "data");
        const std::uint32_t samples = Word(*wav, 40, 4) / 2;
        EXPECT_EQ(wav->size(), 44u + samples * 2u);
        // Three seconds, give or take the encoders' padding (under 50 ms).
        EXPECT_NEAR(static_cast<double>(samples), 3.0 * 22050, 0.05 * 22050);
        // The tone, not silence or noise: 440 rising zero crossings a second in the middle.
        int crossings = 0;
        std::int16_t previous = 0;
        for (std::uint32_t i = 22050; i < 2 * 22050; ++i) {
            const auto s = static_cast<std::int16_t>(Word(*wav, 44 + i * 2, 2));
            crossings += previous < 0 && s >= 0;
            previous = s;
        }
        EXPECT_NEAR(crossings, 440, 3);
    }
}

TEST(SoundToWav, WhatIsNoSoundIsRefusedWithAReason) {
    const std::string cases[] = {
        "",
        "hello, this is text and no sound at all",
        std::string(4096, '\0'),
        Data("../../media/data/blue.png"),
    };
    for (const std::string& bytes : cases) {
        SCOPED_TRACE(bytes.substr(0, 20));
        std::string why;
        EXPECT_FALSE(ConvertSoundToWav(bytes, why));
        EXPECT_FALSE(why.empty());
    }
}

TEST(SoundToWav, TheHeaderCountsTheSamples) {
    const std::string h = WavHeader(1000);
    ASSERT_EQ(h.size(), 44u);
    EXPECT_EQ(Word(h, 4, 4), 36u + 2000u);
    EXPECT_EQ(Word(h, 40, 4), 2000u);
}

}  // namespace
}  // namespace ovelle
