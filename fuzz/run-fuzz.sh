#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time each, starting from its committed seeds
# (fuzz/corpus/TARGET/) and, where there is one, its dictionary (fuzz/TARGET.dict). As many
# targets run at once as the machine has processors; each one's output is shown when it ends.
# Usage: fuzz/run-fuzz.sh BUILD_DIR SECONDS_PER_TARGET
# Exits non-zero when a fuzzer finds a crash, a leak or a round-trip mismatch; the input that did
# it is kept in BUILD_DIR/fuzz-artifacts.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS_PER_TARGET" >&2
  exit 2
fi
build=$(realpath "$1")
seconds="$2"
here="$(cd "$(dirname "$0")" && pwd)"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

targets=()
for src in "$here"/*_fuzz.cpp; do
  target="$(basename "$src" .cpp)"
  if [ ! -x "$build/fuzz/$target" ]; then
    echo "run-fuzz: no fuzzer at $build/fuzz/$target (configure with -DOVELLE_FUZZ=ON and build)" >&2
    exit 2
  fi
  targets+=("$target")
done

# Each fuzzer adds what it finds to its corpus: give it a fresh copy, never the committed one.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

run_one() {
  local target=$1
  local corpus="$WORK/$target" log="$WORK/$target.log"
  mkdir -p "$corpus"
  if [ -d "$HERE/corpus/$target" ]; then
    cp "$HERE/corpus/$target"/* "$corpus/"
  fi
  local options=()
  [ -f "$HERE/$target.dict" ] && options+=("-dict=$HERE/$target.dict")
  # Inputs up to 4 KiB, or as long as the longest seed: a zip cut short loses its directory.
  local max_len=4096 longest
  longest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)
  [ -n "$longest" ] && [ "$longest" -gt "$max_len" ] && max_len=$longest
  # The media libraries' caches held for the life of the process are not leaks (see the file).
  if LSAN_OPTIONS="suppressions=$HERE/../tests/support/lsan-media.supp" \
      "$BUILD/fuzz/$target" -max_total_time="$SECONDS_EACH" -max_len="$max_len" -timeout=10 \
      -rss_limit_mb=2048 "${options[@]}" -artifact_prefix="$ARTIFACTS/$target-" \
      -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    echo "== $target for $SECONDS_EACH s: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$log" || echo done)"
  else
    echo "== $target FAILED"
    cat "$log"
    return 1
  fi
}
export -f run_one
export WORK="$work" HERE="$here" BUILD="$build" ARTIFACTS="$artifacts" SECONDS_EACH="$seconds"
printf '%s\n' "${targets[@]}" | xargs -P "$(nproc)" -I{} bash -c 'run_one "$1"' _ {} ||
  { echo "run-fuzz: a fuzzer failed; its input is in $artifacts" >&2; exit 1; }
