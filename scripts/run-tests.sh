#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Qt-free layers' tests
# once more under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz run of each
# reader of outside input, the activity screens under the sanitizers, then the whole suite
# (screens offscreen, the program under Xvfb, real playback, the Debian package).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
jobs=$(nproc)

echo "== sanitizer build (model, file formats, tool)"
cmake -S "$top" -B "$top/build-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVELLE_GUI=OFF \
  -DOVELLE_BENCH=OFF -DOVELLE_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" -j "$jobs"
ctest --test-dir "$top/build-asan" -j "$jobs" --output-on-failure

echo "== fuzzing the readers of outside input"
CXX=clang++-14 cmake -S "$top" -B "$top/build-fuzz" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOVELLE_GUI=OFF -DOVELLE_TESTS=OFF -DOVELLE_BENCH=OFF -DOVELLE_FUZZ=ON >/dev/null
cmake --build "$top/build-fuzz" -j "$jobs" --target fuzz/all
"$top/fuzz/run-fuzz.sh" "$top/build-fuzz" "${OVELLE_FUZZ_SECONDS:-15}"

echo "== the activity screens under AddressSanitizer and UndefinedBehaviorSanitizer"
# Their handlers wait inside nested event loops while Done may close the screen: any use of a
# closed screen shows here. Qt and fontconfig keep caches for the life of the process, so only
# leaks are not reported.
cmake -S "$top" -B "$top/build-asan-gui" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVELLE_GUI=ON \
  -DOVELLE_TESTS=ON -DOVELLE_BENCH=OFF -DOVELLE_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan-gui" -j "$jobs" --target test_activities
QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0 \
  "$top/build-asan-gui/tests/test_activities" --gtest_brief=1

echo "== full build and test suite"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVELLE_GUI=ON \
  -DOVELLE_TESTS=ON -DOVELLE_BENCH=ON -DOVELLE_SANITIZE=OFF >/dev/null
cmake --build "$top/build" -j "$jobs"
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure
