#!/usr/bin/env bash
# Runs the learning file fuzzer for a bounded time, starting from the committed seed files.
# Usage: fuzz/run-fuzz.sh BUILD_DIR SECONDS
# Exits non-zero when the fuzzer finds a crash, a leak or a round-trip mismatch; the input
# that did it is kept in BUILD_DIR/fuzz-artifacts.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
build="$1"
seconds="$2"
here="$(cd "$(dirname "$0")" && pwd)"
fuzzer="$build/fuzz/archive_fuzz"
if [ ! -x "$fuzzer" ]; then
  echo "run-fuzz: no fuzzer at $fuzzer (configure with -DOVELLE_FUZZ=ON and build)" >&2
  exit 2
fi

# The fuzzer adds what it finds to its corpus: give it a fresh copy, never the committed one.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$here"/corpus/* "$work/"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

"$fuzzer" -max_total_time="$seconds" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
  -dict="$here/archive.dict" -artifact_prefix="$artifacts/" -print_final_stats=1 "$work"
