#!/usr/bin/env bash
# Writes the scheduler's reference table again with the locked ts-fsrs and compares it with the
# committed one, so that a change in the package or the script shows. Without node 20 or newer,
# npm or the package (npm ci fails) it says so and passes: the committed table is still checked
# by test_memory. A table that differs fails.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

skip() {
  echo "fsrs reference table not regenerated: $1"
  exit 0
}
command -v node >/dev/null 2>&1 || skip "no node"
command -v npm >/dev/null 2>&1 || skip "no npm"
node -e 'process.exit(Number(process.versions.node.split(".")[0]) >= 20 ? 0 : 1)' ||
  skip "node $(node --version) is older than 20"
cd "$here" || exit 1
npm_flags=(--no-audit --no-fund --loglevel=error --fetch-retries=1 --fetch-timeout=60000)
npm ci --offline "${npm_flags[@]}" >/dev/null 2>&1 || npm ci "${npm_flags[@]}" >/dev/null 2>&1 ||
  skip "npm ci could not install the locked ts-fsrs"

table="$(mktemp)"
trap 'rm -f "$table"' EXIT
if ! node make-table.mjs >"$table"; then
  echo "fsrs reference table: make-table.mjs failed" >&2
  exit 1
fi
if ! cmp -s "$table" fsrs-table.csv; then
  echo "fsrs reference table: ts-fsrs now writes another table than the committed one" >&2
  diff "$table" fsrs-table.csv | head -20 >&2
  exit 1
fi
version="$(node -p 'require("./node_modules/ts-fsrs/package.json").version')"
echo "fsrs reference table: regenerated with ts-fsrs $version, the same as committed"
