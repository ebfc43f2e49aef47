#!/usr/bin/env bash
# Real playback of old Windows media and of the MP3 and OGG sounds of decks: makes one short file of each kind with Debian's encoders,
# starts a private PulseAudio with a null output (test machines have no sound card), runs the
# player test on them (it records that output to hear what was played), and stops the server.
#
# usage: run_playback.sh TEST_PROGRAM WORK_DIR
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TEST_PROGRAM WORK_DIR" >&2
  exit 2
fi
program=$(realpath "$1")
mkdir -p "$2"
work=$(realpath "$2")
for cmd in ffmpeg ffprobe pulseaudio pactl parecord paplay; do
  command -v "$cmd" >/dev/null || { echo "FAIL: $cmd is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

files="$work/files"
rm -rf "$files" "$work/sound"
mkdir -p "$files"

# 0.6 s of tone (to the file's last sample) and of a moving test picture with a tone. Each
# clip's sound is also decoded by ffmpeg to PCM (CLIP.sound.wav), for paplay to play as the
# control.
tone() { ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=0.6:sample_rate=$1" "${@:2}"; }
# 8-bit mono with an odd number of samples, so its data chunk ends in a pad byte, as in most
# such files made on Windows.
ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=0.6:sample_rate=11025" \
  -ac 1 -c:a pcm_u8 "$files/pcm8.wav"
tone 22050 -ac 2 -c:a pcm_s16le "$files/pcm16.wav"
tone 22050 -ac 1 -c:a adpcm_ms "$files/ms_adpcm.wav"
tone 22050 -ac 1 -c:a adpcm_ima_wav "$files/ima_adpcm.wav"
tone 8000 -ac 1 -c:a pcm_mulaw "$files/ulaw.wav"
tone 8000 -ac 1 -c:a pcm_alaw "$files/alaw.wav"
tone 8000 -ac 1 -c:a libgsm_ms "$files/gsm.wav"
video() {
  local out=$1
  shift
  ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=10:duration=0.6" \
    -f lavfi -i "sine=frequency=440:duration=0.6:sample_rate=22050" -ac 1 "$@" "$out"
}
video "$files/cinepak.avi" -c:v cinepak -c:a pcm_u8
video "$files/msvideo1.avi" -c:v msvideo1 -c:a pcm_u8
video "$files/mjpeg.avi" -c:v mjpeg -pix_fmt yuvj420p -c:a pcm_s16le
video "$files/uncompressed.avi" -c:v rawvideo -pix_fmt bgr24 -c:a pcm_s16le
video "$files/mpeg4_mp3.avi" -c:v mpeg4 -c:a libmp3lame
# The sounds of learners' decks: MP3 and OGG/Vorbis, as Anki language decks carry them.
tone 44100 -ac 1 -c:a libmp3lame -b:a 64k "$files/mp3.mp3"
tone 44100 -ac 2 -c:a libvorbis "$files/vorbis.ogg"
for clip in "$files"/*.wav "$files"/*.avi "$files"/*.mp3 "$files"/*.ogg; do
  ffmpeg -nostdin -v error -y -i "$clip" -vn -c:a pcm_s16le "$clip.sound.wav"
done
head -c 4000 /dev/urandom | sed '1s/^/RIFX/' >"$files/garbage.wav"
# A well-formed WAV whose format tag (bytes 20-21) names a coding no decoder knows.
cp "$files/pcm8.wav" "$files/unknown_codec.wav"
printf '\x22\x22' | dd of="$files/unknown_codec.wav" bs=1 seek=20 conv=notrunc status=none

# A sound server of our own, whatever the machine has (or lacks).
. "$(dirname "$0")/../support/null-sound.sh"
start_null_sound "$work/sound"

OVELLE_PLAYBACK_DIR="$files" QT_QPA_PLATFORM=offscreen "$program"
