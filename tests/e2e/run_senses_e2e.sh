#!/usr/bin/env bash
# End to end, how fast a fact reaches the senses: the real program under Xvfb with openbox and
# a sound server with a null output, in Learn on a chapter of five facts, each a picture
# question of its own colour and a spoken answer. For each Enter (the first from the opening
# texts, when nothing has played yet, then four more) senses_probe presses the key and times
# the picture's colour appearing on the screen; the sound server's output is recorded meanwhile,
# with paplay playing the same sound first as the reference, and the program's sound onset
# against paplay's gives "key press to first sound, more than paplay from its own start", as
# the playback test measures it. Learn's 1.2 s pause after Next on a shown fact is specified
# and taken out of the later figures. The figures go to this test's output and
# BINARY_DIR/senses_figures.txt; they are reported, not asserted (wall time on a shared
# machine). What is checked: each picture appears, never before its key press (the probe
# refuses a colour already shown), each sound is heard whole, and the program ends with 0.
#
# usage: run_senses_e2e.sh PROBE PROGRAM TOOL BINARY_DIR
set -euo pipefail

if [ $# -ne 4 ]; then
  echo "usage: $0 PROBE PROGRAM TOOL BINARY_DIR" >&2
  exit 2
fi
probe=$(realpath "$1")
shift
e2e_needs="convert ffmpeg pulseaudio pactl parecord paplay"
. "$(dirname "$0")/e2e_prelude.sh" "$@"
mkdir -p "$work/media"
book="$work/books/senses.sdz"

# Each fact: a picture of one solid colour (found on the screen by the probe) and 0.6 s of tone.
colours=(12c47a c4127a 7a12c4 c47a12 127ac4)
presses=${#colours[@]}
facts=""
for i in $(seq "$presses"); do
  convert -size 200x90 "xc:#${colours[i - 1]}" -type truecolor "BMP3:$work/media/p$i.bmp"
  ffmpeg -nostdin -v error -y -f lavfi -i "sine=frequency=440:duration=0.6:sample_rate=22050" \
    -ac 1 -c:a pcm_s16le "$work/media/s$i.wav"
  facts+="${facts:+, }$(fact_json "p$i.bmp" "s$i.wav" 1)"
done
build_book "$book" -e "s|^  \"m_mediaDir\": \"\",|  \"m_mediaDir\": \"$work/media/\",|" \
  -e "s|^  \"m_chapters\": \[\]|  \"m_chapters\": [$(chapter_json Senses "$facts")]|"
start_sound

program_env
export BOOK="$book" PROBE="$probe" COLOURS="${colours[*]}" PRESSES="$presses"

cat >"$work/inside.sh" <<'INSIDE'
set -u
exec 2>>"$WORK/walk.log"
fail() {
  echo "$*" >"$WORK/why"
  import -window root "$SHOTS/senses_stuck.png"
  xdotool search --onlyvisible --pid "$pid" 2>/dev/null | while read -r w; do xdotool getwindowname "$w"; done >>"$WORK/walk.log"
  [ -z "${pid:-}" ] || kill "$pid" 2>/dev/null
  [ -z "${rec:-}" ] || kill "$rec" 2>/dev/null
  exit 0
}
. "$E2E_DIR/openbox_session.sh"
read -r -a colours <<<"$COLOURS"
start_program "$BOOK"

size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
recording_started() { [ "$(size_of "$1")" -ge 4096 ]; }
# The sound server hands the recorder what it played up to a second late (the program's sink
# keeps a second of sound with it): the recording goes on for 1.5 s of sound more.
recording_past() { [ "$(size_of "$1")" -ge "$2" ]; }
clip_stopped() { xdotool search --onlyvisible --pid "$pid" --name "^$1 \\(stopped\\)\$" >/dev/null 2>&1; }

open_chapter_list "$WORK/books/senses.bak"
key alt+l; learn=$(new_screen "$chapters" "Learn")
for i in $(seq "$PRESSES"); do
  wav="$WORK/rec$i.wav"
  parecord --latency-msec=20 --device=silent.monitor --file-format=wav --format=s16le \
    --rate=44100 --channels=1 "$wav" &
  rec=$!
  wait_for "the recorder's first data" 10 recording_started "$wav"
  "$PROBE" Return "${colours[i - 1]}" 30 "$WORK/media/s$i.wav" >"$WORK/probe$i" ||
    fail "press $i: the picture did not show ($(cat "$WORK/probe$i"); $(xdotool search --name 'Ovelle' getwindowname %@ 2>/dev/null | tr '\n' ' '))"
  wait_for "s$i.wav played to its end" 30 clip_stopped "s$i.wav"
  wait_for "the recording past s$i.wav" 30 recording_past "$wav" $(($(size_of "$wav") + 44100 * 2 * 3 / 2))
  kill -TERM "$rec"; wait "$rec" 2>/dev/null; rec=""
  wait_for "the keyboard with Learn after s$i.wav" 30 has_keyboard "$learn"
done
leave_activity "$learn" "$chapters"
leave_book
key alt+d
wait_for_end 30
exit 0
INSIDE

run_inside

# Where each stretch of sound starts and how long it lasts, as the playback test finds them.
stretches() {
  ffmpeg -nostdin -hide_banner -i "$1" -af silencedetect=noise=-45dB:d=0.02 -f null - 2>&1 |
    awk '/Duration:/ { split($2, t, ":"); total = t[1] * 3600 + t[2] * 60 + t[3] }
         /silence_start:/ { s = $NF < 0 ? 0 : $NF; if (insound && s > from) print from, s - from; insound = 0 }
         /silence_end:/ { split($0, a, "silence_end: "); split(a[2], b, " "); from = b[1]; insound = 1 }
         BEGIN { insound = 1; from = 0 }
         END { if (insound && total > from) print from, total - from }'
}
figures="$bin/senses_figures.txt"
: >"$figures"
: >"$work/later"
for i in $(seq "$presses"); do
  read -r asked picture < <(sed -e 's/asked_ms=//' -e 's/picture_ms=//' "$work/probe$i")
  mapfile -t heard < <(stretches "$work/rec$i.wav")
  [ "${#heard[@]}" -ge 2 ] || fail "press $i: the recording holds ${#heard[@]} stretches of sound, not paplay's and the program's"
  read -r on0 len0 <<<"${heard[0]}"
  on1=$(echo "${heard[1]}" | cut -d' ' -f1)
  program_len=$(printf '%s\n' "${heard[@]:1}" | awk '{ s += $2 } END { printf "%.3f", s }')
  # The program's sound lasts as long as paplay's: heard whole.
  awk -v p="$program_len" -v c="$len0" 'BEGIN { exit !(p >= 0.95 * c && p <= 1.05 * c + 0.03) }' ||
    fail "press $i: the program played $program_len s against paplay's $len0 s (stretches: ${heard[*]})"
  pause=0
  [ "$i" -gt 1 ] && pause=1200
  line=$(awk -v i="$i" -v on0="$on0" -v on1="$on1" -v asked="$asked" -v pic="$picture" -v pause="$pause" 'BEGIN {
    printf "press %d (%s): key press to picture %.0f ms, key press to first sound %.0f ms more than paplay from its own start",
      i, i == 1 ? "first clip" : "later clip", pic - pause, (on1 - on0) * 1000 - asked - pause }')
  [ "$pause" -gt 0 ] && line+=" (Learn's specified 1.2 s pause taken out)"
  echo "$line" | tee -a "$figures"
  [ "$pause" -gt 0 ] && awk -v on0="$on0" -v on1="$on1" -v asked="$asked" -v pic="$picture" -v pause="$pause" \
    'BEGIN { printf "%.0f %.0f\n", pic - pause, (on1 - on0) * 1000 - asked - pause }' >>"$work/later"
done
# The middle of the later presses, which a busy machine moves less than any one of them.
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "later clips, median: key press to picture $(cut -d' ' -f1 "$work/later" | median) ms, key press to first sound $(cut -d' ' -f2 "$work/later" | median) ms more than paplay (load average $(cut -d' ' -f1-3 /proc/loadavg))" |
  tee -a "$figures"
echo "e2e_senses: pictures shown and sounds heard whole; figures in $figures"
