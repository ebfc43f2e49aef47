#!/bin/sh
# Makes the sample book's multimedia files in samples/media/ (the book's multimedia directory,
# "media/", is taken from the book's own folder): a picture, a spoken sound and a short video.
#   samples/make-media.sh
# Needs ImageMagick, espeak-ng and ffmpeg (scripts/install-deps.sh installs them). Run it after
# changing this script and commit the files: they are small on purpose.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
media="$here/media"
mkdir -p "$media"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A gold triangle on sky blue, as an 8-bit Windows bitmap with a colour table.
/usr/bin/convert -size 120x90 xc:skyblue -fill gold -stroke black -strokewidth 2 \
  -draw "polygon 60,10 108,80 12,80" -type palette -colors 16 \
  -define bmp:format=bmp3 "BMP3:$media/triangle.bmp"

# "A triangle", spoken, as 8-bit PCM at 11025 Hz, the way old Windows books kept sounds.
espeak-ng -v en -s 140 -w "$work/triangle.wav" "A triangle has three sides."
ffmpeg -nostdin -v error -y -i "$work/triangle.wav" -ac 1 -ar 11025 -c:a pcm_u8 \
  -map_metadata -1 -fflags +bitexact -flags:a +bitexact "$media/triangle.wav"

# Two seconds of a triangle turning, as Motion JPEG in an AVI.
for i in $(seq 0 19); do
  /usr/bin/convert -size 160x120 xc:skyblue -fill gold -stroke black -strokewidth 2 \
    -draw "translate 80,62 rotate $((i * 6)) polygon 0,-45 39,23 -39,23" \
    "$work/frame$(printf %02d "$i").png"
done
ffmpeg -nostdin -v error -y -framerate 10 -i "$work/frame%02d.png" -c:v mjpeg -q:v 8 \
  -pix_fmt yuvj420p -map_metadata -1 -fflags +bitexact -flags:v +bitexact "$media/shapes.avi"
ls -l "$media"
