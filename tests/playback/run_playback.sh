#!/usr/bin/env bash
# Real playback of old Windows media: makes one short file of each kind with Debian's encoders,
# starts a private PulseAudio with a null output (test machines have no sound card), runs the
# player test on them, and stops the server again.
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
for cmd in ffmpeg pulseaudio pactl; do
  command -v "$cmd" >/dev/null || { echo "FAIL: $cmd is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done

files="$work/files"
rm -rf "$files" "$work/sound"
mkdir -p "$files"

# 0.4 s of tone and of a moving test picture.
tone() { ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=0.4:sample_rate=$1" "${@:2}"; }
tone 22050 -ac 1 -c:a pcm_u8 "$files/pcm8.wav"
tone 22050 -ac 2 -c:a pcm_s16le "$files/pcm16.wav"
tone 22050 -ac 1 -c:a adpcm_ms "$files/ms_adpcm.wav"
tone 22050 -ac 1 -c:a adpcm_ima_wav "$files/ima_adpcm.wav"
tone 8000 -ac 1 -c:a pcm_mulaw "$files/ulaw.wav"
tone 8000 -ac 1 -c:a pcm_alaw "$files/alaw.wav"
tone 8000 -ac 1 -c:a libgsm_ms "$files/gsm.wav"
picture() { ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=10:duration=0.4" "$@"; }
picture -c:v cinepak "$files/cinepak.avi"
picture -c:v msvideo1 "$files/msvideo1.avi"
picture -c:v mjpeg -pix_fmt yuvj420p "$files/mjpeg.avi"
picture -c:v rawvideo -pix_fmt bgr24 "$files/uncompressed.avi"
ffmpeg -nostdin -v error -y -f lavfi -i "testsrc=size=160x120:rate=10:duration=0.4" \
  -f lavfi -i "sine=frequency=440:duration=0.4:sample_rate=22050" \
  -c:v mpeg4 -c:a libmp3lame -ac 1 -shortest "$files/mpeg4_mp3.avi"
head -c 4000 /dev/urandom | sed '1s/^/RIFX/' >"$files/garbage.wav"

# A sound server of our own, whatever the machine has (or lacks).
. "$(dirname "$0")/../support/null-sound.sh"
start_null_sound "$work/sound"

OVELLE_PLAYBACK_DIR="$files" QT_QPA_PLATFORM=offscreen "$program"
