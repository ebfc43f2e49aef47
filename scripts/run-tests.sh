#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the model and file-format
# tests once more under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded fuzz run of
# the learning file reader, then the whole suite (screens offscreen, the program under Xvfb).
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
"$top/fuzz/run-fuzz.sh" "$top/build-fuzz" "${OVELLE_FUZZ_SECONDS:-45}"

echo "== full build and test suite"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOVELLE_GUI=ON \
  -DOVELLE_TESTS=ON -DOVELLE_BENCH=ON -DOVELLE_SANITIZE=OFF >/dev/null
cmake --build "$top/build" -j "$jobs"
ctest --test-dir "$top/build" -j "$jobs" --output-on-failure
