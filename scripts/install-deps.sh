#!/usr/bin/env bash
# Installs everything Mivo needs to build, test and benchmark on Debian (as root).
set -euo pipefail
packages=(
  build-essential cmake git pkg-config python3 time
  libwxgtk3.2-dev libcli11-dev
  libspng-dev libjpeg62-turbo-dev nlohmann-json3-dev
  libdeflate-dev zlib1g-dev libisal-dev
  libsndfile1-dev libuchardet-dev
  libwxgtk-media3.2-dev gstreamer1.0-plugins-base gstreamer1.0-plugins-good xclip
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth x11-apps x11-utils imagemagick
  desktop-file-utils appstream shared-mime-info groff-base dpkg-dev
  clang-14 libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y "${missing[@]}"
fi
