#!/usr/bin/env bash
# Makes tests/media_sound/data: three seconds of a 440 Hz tone, stereo at 44,100 Hz, as
# ffmpeg's encoders write MP3, OGG/Vorbis, Opus, M4A/AAC and FLAC files and an 8-bit WAV.
# Run by hand after changing it and commit the results.
set -euo pipefail
data="$(cd "$(dirname "$0")" && pwd)/data"
mkdir -p "$data"
tone=(-v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=3" -ac 2)
ffmpeg "${tone[@]}" -c:a libmp3lame -b:a 32k "$data/tone.mp3"
ffmpeg "${tone[@]}" -c:a libvorbis -q:a 0 "$data/tone.ogg"
ffmpeg "${tone[@]}" -c:a libopus -b:a 24k "$data/tone.opus"
ffmpeg "${tone[@]}" -c:a aac -b:a 32k "$data/tone.m4a"
ffmpeg "${tone[@]}" -ar 8000 -c:a flac "$data/tone.flac"
ffmpeg "${tone[@]}" -ar 8000 -ac 1 -c:a pcm_u8 "$data/tone.wav"
