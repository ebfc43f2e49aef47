#!/usr/bin/env bash
# Installs what building, running and testing Ovelle needs on Debian. Safe to run again: it
# asks apt only for packages that are missing. Needs root (or sudo).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev qt6-charts-dev libqt6opengl6-dev qt6-svg-dev
  gstreamer1.0-plugins-good gstreamer1.0-plugins-base gstreamer1.0-libav
  gstreamer1.0-plugins-bad gstreamer1.0-pulseaudio pulseaudio pulseaudio-utils ffmpeg openbox
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev gstreamer1.0-tools
  libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev libpng-dev
  clang-14 libclang-rt-14-dev
  xvfb xauth imagemagick fonts-dejavu-core xdotool espeak-ng
  fonts-liberation2 librsvg2-bin desktop-file-utils libxml2-utils shared-mime-info man-db dpkg-dev
  x11-utils x11-xserver-utils libutf8proc-dev libxcb1-dev libdtl-dev libxtst-dev libxext-dev
  libsqlite3-dev libxml2-dev libzip-dev libzstd-dev libpng-dev libturbojpeg0-dev libgif-dev
  libwebp-dev librsvg2-dev libpango1.0-dev libcairo2-dev kdeedu-kvtml-data sqlite3 zstd python3 tzdata
  nodejs
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
