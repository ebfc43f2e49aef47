#!/usr/bin/env bash
# Installs what is missing, builds Ovelle and starts it. Arguments go to the program
# (for example a learning file: scripts/run-program.sh samples/sample.sdz).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
cmake -S "$top" -B "$top/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVELLE_GUI=ON -DOVELLE_SANITIZE=OFF >/dev/null
cmake --build "$top/build" --target ovelle ovelle-tool
exec "$top/build/app/ovelle" "$@"
