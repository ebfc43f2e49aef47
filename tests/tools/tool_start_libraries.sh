#!/usr/bin/env bash
# ovelle-tool check must start lean: the libraries of the screens, sound and video, charts and
# text rendering are loaded only by what uses them, never by the tool's start (they are linked
# to the program, not to ovelle-tool). Fails naming any such library the tool needs at start.
#
# usage: tool_start_libraries.sh TOOL
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: $0 TOOL" >&2
  exit 2
fi
needed=$(readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
[ -n "$needed" ] || { echo "FAIL: no libraries read from $1" >&2; exit 1; }
heavy='^lib(Qt|gst|av(codec|format|util)|swresample|sndfile|vorbis|opus|mpg123|FLAC|pulse|asound|cairo|pango|harfbuzz|freetype|fontconfig|qwt|KChart|jkqt|poppler|GL|X11|xcb)'
if grep -E "$heavy" <<<"$needed"; then
  echo "FAIL: ovelle-tool loads the libraries above at start; load them only where used" >&2
  exit 1
fi
echo "tool_start_libraries: $(wc -l <<<"$needed") libraries at start, none of the screens, sound, charts or text rendering"
