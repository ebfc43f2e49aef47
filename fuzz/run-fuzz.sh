#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time each, starting from its committed seeds
# (fuzz/corpus/TARGET/) and, where there is one, its dictionary (fuzz/TARGET.dict).
# Usage: fuzz/run-fuzz.sh BUILD_DIR SECONDS_PER_TARGET
# Exits non-zero when a fuzzer finds a crash, a leak or a round-trip mismatch; the input that did
# it is kept in BUILD_DIR/fuzz-artifacts.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS_PER_TARGET" >&2
  exit 2
fi
build="$1"
seconds="$2"
here="$(cd "$(dirname "$0")" && pwd)"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

targets=()
for src in "$here"/*_fuzz.cpp; do
  targets+=("$(basename "$src" .cpp)")
done

# Each fuzzer adds what it finds to its corpus: give it a fresh copy, never the committed one.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for target in "${targets[@]}"; do
  fuzzer="$build/fuzz/$target"
  if [ ! -x "$fuzzer" ]; then
    echo "run-fuzz: no fuzzer at $fuzzer (configure with -DOVELLE_FUZZ=ON and build)" >&2
    exit 2
  fi
  mkdir -p "$work/$target"
  if [ -d "$here/corpus/$target" ]; then
    cp "$here/corpus/$target"/* "$work/$target/"
  fi
  options=()
  [ -f "$here/$target.dict" ] && options+=("-dict=$here/$target.dict")
  echo "== $target for $seconds s"
  "$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    "${options[@]}" -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$work/$target"
done
