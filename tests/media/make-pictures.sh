#!/usr/bin/env bash
# Makes tests/media/data: a 4 by 2 picture of one colour (blue, #0000ff) as ffmpeg's PNG, JPEG, GIF
# and WebP encoders write it. Run by hand after changing it and commit the results.
set -euo pipefail
data="$(cd "$(dirname "$0")" && pwd)/data"
mkdir -p "$data"
for extension in png jpg gif webp; do
  ffmpeg -v error -y -f lavfi -i "color=c=0x0000ff:s=4x2" -frames:v 1 "$data/blue.$extension"
done
