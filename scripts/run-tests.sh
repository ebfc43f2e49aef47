#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Qt-free layers' tests
# and the activity screens once more under AddressSanitizer and UndefinedBehaviorSanitizer, the
# whole suite (screens offscreen, the program under Xvfb, real playback, the Debian package),
# then a bounded fuzz run of each reader of outside input.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
jobs=$(nproc)
# Each build compiles a target's files in batches (a unity build): the headers they share are
# read once a batch, not once a file. Files whose local names clash are kept apart in their
# folders' CMakeLists.txt.
unity=-DCMAKE_UNITY_BUILD=ON
# Each step's wall and processor time, to see where the time goes.
TIMEFORMAT='-- %0R s (processor %0U s user, %0S s system)'
# The Anki package reader the export is read back with (a test tool from the npm registry, at
# the version its lock file holds); its test is skipped where npm cannot install it.
if command -v npm >/dev/null; then
  (cd "$top/tests/decks/anki-reader" && npm ci --no-audit --no-fund --silent) ||
    echo "anki-reader not installed: its test is skipped"
fi

echo "== the scheduler's reference table, written again by the locked ts-fsrs"
# Passes with a note where node or the package cannot be had; a different table fails.
"$top/tests/memory/fsrs-reference/check-table.sh"

echo "== sanitizer build: the Qt-free layers' tests and the activity screens"
# One build under AddressSanitizer and UndefinedBehaviorSanitizer for both. The activity
# screens' handlers wait inside nested event loops while Done may close the screen: any use of
# a closed screen shows here. Qt and fontconfig keep caches for the life of the process, so
# leaks are reported for the Qt-free layers only. Each program runs once, not once per test:
# starting a sanitized process is what costs.
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVELLE_GUI=ON \
  -DOVELLE_TESTS=ON -DOVELLE_BENCH=OFF -DOVELLE_SANITIZE=ON "$unity" >/dev/null
# The longest-running first (test_decks takes about a third of the time of them all).
qtfree=(test_decks test_model test_tools test_layers test_memory test_platform test_textfiles
  test_activities_core test_media test_media_sound test_convert)
time cmake --build "$top/build-asan" -j "$jobs" --target "${qtfree[@]}" test_activities
# As many programs at once as there are processors; each one's output is shown when it ends.
run_sanitized() {
  local program=$1 log
  log="$(mktemp)"
  shift
  if (cd "$ASAN_TESTS" && env TZ=UTC LC_ALL=C.UTF-8 "$@" "./$program" --gtest_brief=1) >"$log" 2>&1; then
    echo "== $program: $(grep -m1 -o '[0-9]* tests\? from [0-9]* test suites\? ran.*' "$log" || echo passed)"
    rm -f "$log"
  else
    echo "== $program FAILED"
    cat "$log"
    rm -f "$log"
    return 1
  fi
}
export -f run_sanitized
export ASAN_TESTS="$top/build-asan/tests"
time {
  # GStreamer, GLib, fontconfig, Pango and librsvg keep caches for the life of the process.
  printf "%s LSAN_OPTIONS=suppressions=$top/tests/support/lsan-media.supp\n" "${qtfree[@]}"
  echo "test_activities QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0"
} | xargs -P "$jobs" -L 1 bash -c 'run_sanitized "$@"' _

echo "== full build and test suite"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVELLE_GUI=ON \
  -DOVELLE_TESTS=ON -DOVELLE_BENCH=ON -DOVELLE_SANITIZE=OFF "$unity" >/dev/null
time cmake --build "$top/build" -j "$jobs"

# The suite waits on real time (the program under Xvfb, playback, typing on a timetable) and
# leaves much of a processor unused: the fuzz targets are built meanwhile at idle priority, which
# takes a processor only when no test wants it. They run afterwards on every processor.
CXX=clang++-14 cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -gline-tables-only -DNDEBUG" \
  -DOVELLE_GUI=OFF -DOVELLE_TESTS=OFF -DOVELLE_BENCH=OFF -DOVELLE_FUZZ=ON "$unity" >/dev/null
fuzz_log="$(mktemp)"
chrt --idle 0 cmake --build "$top/build-fuzz" -j "$jobs" --target fuzz/all >"$fuzz_log" 2>&1 &
fuzz_build=$!
# One test per processor: the activities run types answers on a timetable, which four tests at
# once on two processors once upset.
suite=0
time ctest --test-dir "$top/build" -j "$jobs" --output-on-failure || suite=$?
echo "== building the fuzz targets (begun beside the suite)"
if ! time wait "$fuzz_build"; then
  cat "$fuzz_log"
  rm -f "$fuzz_log"
  exit 1
fi
rm -f "$fuzz_log"

echo "== fuzzing the readers of outside input"
time "$top/fuzz/run-fuzz.sh" "$top/build-fuzz" "${OVELLE_FUZZ_SECONDS:-10}"
if [ "$suite" -ne 0 ]; then
  echo "== the test suite FAILED (see above)"
  exit "$suite"
fi
