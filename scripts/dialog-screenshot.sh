#!/usr/bin/env bash
# Writes docs/dialog.png: the Auto Conversion dialog on a virtual display, with a
# folder of casts chosen as the source, all its casts selected and a destination
# chosen. Builds mivo-autoconv first (in $BUILD_DIR, default build/).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-docs/dialog.png}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target mivo-autoconv

# A home folder of its own, so that the trees show the same folders everywhere: the
# root level lists the sub-folders of "/" and then those of the home folder.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home/Casts" "$work/home/Pictures"
shopt -s nullglob
examples=(examples/*.cst examples/*.cxt examples/*.CST examples/*.CXT)
if ((${#examples[@]})); then
  cp "${examples[@]}" "$work/home/Casts/"
else
  # Only the names show in the list.
  touch "$work/home/Casts/"{Buttons.cst,Intro.cst,Logo.CXT,Title.cxt}
fi
touch "$work/home/Casts/notes.txt"

mkdir -p "$(dirname "$out")"
# The dialog keeps its folders in the profile: one of its own, not the user's.
HOME="$work/home" MIVO_PROFILE="$work/MIVO.INI" xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build/src/mivo-autoconv" --source "$work/home/Casts" --dest "$work/home/Pictures" --all --screenshot "$out"
echo "wrote $out"
