#!/bin/sh
# Builds samples/sample.sdz from samples/sample.json with ovelle-tool.
#   samples/make-sample.sh [TOOL]     TOOL defaults to build/tools/ovelle-tool in this repository
# Edit sample.json, run this, and commit both files: a test compares them byte for byte.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
tool=${1:-"$root/build/tools/ovelle-tool"}
if [ ! -x "$tool" ]; then
    echo "make-sample.sh: no ovelle-tool at $tool; build it first or name it" >&2
    exit 1
fi
"$tool" build "$here/sample.json" "$here/sample.sdz"
"$tool" check "$here/sample.sdz"
