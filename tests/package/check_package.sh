#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from the build folder, its contents
# listed and checked (programs, desktop entry, learning file type, icon sizes, manual pages,
# completion, sample and its media, licence), its dependencies worked out from the binaries
# plus the GStreamer plugins the media need, unpacked into a scratch root, and ovelle-tool from
# there checking the sample book and its media installed beside it; the deck import's helper
# ovelle-convert installed beside them and drawing a picture; the installed media decode;
# the installed program, run as a normal user, opens the sample from the user's own copy.
#
# usage: check_package.sh BINARY_DIR
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BINARY_DIR" >&2
  exit 2
fi
bin=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # the unpacked program is run as another user too

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for cmd in cpack dpkg-deb desktop-file-validate xmllint update-mime-database identify man ffprobe \
  gst-inspect-1.0 gst-launch-1.0; do
  command -v "$cmd" >/dev/null || fail "$cmd is missing (scripts/install-deps.sh installs it)"
done

cpack --config "$bin/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack did not build the package"; }
debs=("$work"/out/ovelle_*.deb)
[ -f "${debs[0]}" ] || fail "no ovelle_*.deb in $work/out"
[ ${#debs[@]} -eq 1 ] || fail "more than one package: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# Contents.
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/contents"
sizes=(16 22 24 32 48 64 128 256)
expected=(
  /usr/bin/ovelle
  /usr/bin/ovelle-tool
  /usr/bin/ovelle-convert
  /usr/share/applications/ovelle.desktop
  /usr/share/mime/packages/ovelle.xml
  /usr/share/icons/hicolor/scalable/apps/ovelle.svg
  /usr/share/man/man1/ovelle.1.gz
  /usr/share/man/man1/ovelle-tool.1.gz
  /usr/share/bash-completion/completions/ovelle-tool
  /usr/share/ovelle/sample.sdz
  /usr/share/ovelle/media/triangle.bmp
  /usr/share/ovelle/media/triangle.wav
  /usr/share/ovelle/media/shapes.avi
  /usr/share/doc/ovelle/copyright
)
for s in "${sizes[@]}"; do
  expected+=("/usr/share/icons/hicolor/${s}x${s}/apps/ovelle.png")
done
for path in "${expected[@]}"; do
  grep -qxF "$path" "$work/contents" || fail "the package lacks $path"
done
if grep -v -e '^/usr/' -e '^/$' "$work/contents"; then
  fail "the package puts files outside /usr"
fi

# Dependencies: worked out from the binaries, plus the fonts and media plugins nothing links.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
sed 's/, */\n/g' <<<"$depends" | awk '{print $1}' >"$work/depends"
for dep in libc6 libstdc++6 libqt6core6 libqt6widgets6 libqt6charts6 libqt6svg6 libgstreamer1.0-0 fonts-liberation2 \
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav; do
  grep -qxF "$dep" "$work/depends" || fail "Depends lacks $dep"
done

description=$(dpkg-deb -f "$deb" Description)
grep -q 'flash-card' <<<"$description" || fail "the package has no description"
if grep -q ';' <<<"$description"; then
  fail "the description holds list separators: $description"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"

# Desktop entry and learning file type.
desktop="$root/usr/share/applications/ovelle.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx 'Exec=ovelle %f' "$desktop" || fail "the desktop entry does not start ovelle with a file"
grep -qx 'Icon=ovelle' "$desktop" || fail "the desktop entry does not name the icon"
grep -q '^MimeType=.*application/x-ovelle-book;' "$desktop" ||
  fail "the desktop entry does not open learning files"
mime="$root/usr/share/mime/packages/ovelle.xml"
xmllint --noout "$mime" || fail "the MIME type file is not well-formed"
mkdir -p "$work/mime/packages"
cp "$mime" "$work/mime/packages/"
XDG_DATA_DIRS="$work" update-mime-database "$work/mime" 2>"$work/mime.log" || { cat "$work/mime.log" >&2; fail "update-mime-database"; }
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log" >&2; fail "update-mime-database complained"; }
grep -qF 'application/x-ovelle-book:*.sdz' "$work/mime/globs2" || fail "*.sdz is not a learning file"
grep -q '<comment>[^<][^<]*</comment>' "$work/mime/application/x-ovelle-book.xml" ||
  fail "the learning file type has no comment"

# Icons: each PNG has the size its folder says.
for s in "${sizes[@]}"; do
  got=$(identify -format '%wx%h' "$root/usr/share/icons/hicolor/${s}x${s}/apps/ovelle.png")
  [ "$got" = "${s}x${s}" ] || fail "the ${s}x${s} icon is $got"
done
xmllint --noout "$root/usr/share/icons/hicolor/scalable/apps/ovelle.svg" || fail "the SVG icon"

# Manual pages: compressed, and they render with a NAME section.
for page in ovelle ovelle-tool; do
  gz="$root/usr/share/man/man1/$page.1.gz"
  gzip -t "$gz" || fail "$page.1.gz is not gzip"
  MANWIDTH=80 man -l "$gz" 2>"$work/man.log" | grep -q "^NAME" || fail "$page(1) does not render"
  [ ! -s "$work/man.log" ] || { cat "$work/man.log" >&2; fail "$page(1) has warnings"; }
done
bash -n "$root/usr/share/bash-completion/completions/ovelle-tool" || fail "the completion script"

# The programs as installed: every library found, and the tool reads the installed sample.
for program in ovelle ovelle-tool ovelle-convert; do
  if ldd "$root/usr/bin/$program" | grep -q "not found"; then
    ldd "$root/usr/bin/$program" >&2
    fail "$program needs a library that is missing"
  fi
done
"$root/usr/bin/ovelle-tool" check "$root/usr/share/ovelle/sample.sdz" ||
  fail "the installed ovelle-tool does not accept the installed sample"
"$root/usr/bin/ovelle-tool" media "$root/usr/share/ovelle/sample.sdz" >"$work/media.txt" ||
  fail "ovelle-tool media on the installed sample"
[ -s "$work/media.txt" ] || fail "ovelle-tool media lists nothing for the installed sample"
if grep -v $'\tok$' "$work/media.txt"; then
  fail "the installed sample names media the package does not hold"
fi

# The installed helper a deck import runs, beside the program: it draws an SVG drawing into a
# PNG picture in its working folder and answers "ok".
mkdir "$work/staging"
printf '<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10"><rect width="20" height="10" fill="red"/></svg>' >"$work/staging/1"
answer=$(cd "$work/staging" && printf 'png 1 2\n' | "$root/usr/bin/ovelle-convert" 256 16) ||
  fail "the installed ovelle-convert did not run"
[ "$answer" = "ok" ] || fail "the installed ovelle-convert answered '$answer'"
[ "$(identify -format '%m %wx%h' "$work/staging/2")" = "PNG 20x10" ] ||
  fail "the installed ovelle-convert did not draw the SVG drawing"

# Every GStreamer element the old Windows clips need, from the packages Depends names: the
# player, the WAV and AVI readers, the decoders of each coding, and the sound output.
for element in playbin appsink videoconvert capssetter fdsrc wavparse avidemux pulsesink \
    alawdec mulawdec adpcmdec gsmdec jpegdec mpg123audiodec avdec_cinepak avdec_msvideo1 \
    avdec_mpeg4; do
  gst-inspect-1.0 --exists "$element" || fail "GStreamer element $element is missing"
done
# The installed sound decodes whole, read as the playback window reads a WAV (a stream):
# every sample ffprobe counts comes out as 16-bit mono.
wav="$root/usr/share/ovelle/media/triangle.wav"
samples=$(ffprobe -v error -show_entries stream=duration_ts -of csv=p=0 "$wav")
timeout 30 gst-launch-1.0 -q fdsrc fd=3 ! decodebin ! audioconvert ! \
  audio/x-raw,format=S16LE,channels=1 ! filesink location="$work/triangle.raw" 3<"$wav" \
  >"$work/play.log" 2>&1 || { cat "$work/play.log" >&2; fail "the installed triangle.wav does not decode"; }
got=$(stat -c %s "$work/triangle.raw")
[ "$got" -eq $((samples * 2)) ] ||
  fail "triangle.wav decodes to $got bytes, not the $((samples * 2)) of its $samples samples"
# The installed video plays to its end through playbin.
timeout 30 gst-launch-1.0 -q playbin uri="file://$root/usr/share/ovelle/media/shapes.avi" \
  audio-sink=fakesink video-sink=fakesink >"$work/play.log" 2>&1 ||
  { cat "$work/play.log" >&2; fail "the installed shapes.avi does not play"; }
# A normal user starting the installed program on the installed sample.
"$(dirname "$0")/sample_as_user.sh" "$root" || fail "the installed sample as a normal user"
echo "ok"
