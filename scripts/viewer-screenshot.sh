#!/usr/bin/env bash
# Writes docs/viewer.png: the viewer's main window on a virtual display, showing the
# first member of the bundled example cast examples/Intro.cst (or, without it, of a
# cast the fixture builder writes). Builds mivo first (in $BUILD_DIR, default build/).
# Needs xvfb-run, xwd and ImageMagick's import (installed by scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
out=${1:-docs/viewer.png}

cmake -S . -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target mivo make_examples

# A profile and a home folder of their own, so the recent-file list starts empty.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/home"
if [[ -f examples/Intro.cst ]]; then
  cast="$work/Intro.cst"
  cp examples/Intro.cst "$cast"
else
  "$build/tests/fixture/make_examples" "$work"
  cast="$work/Intro.cst"
fi
title="$(basename "$cast") - MIVO"
mkdir -p "$(dirname "$out")"
out_abs="$(cd "$(dirname "$out")" && pwd)/$(basename "$out")"

cat >"$work/shoot.sh" <<EOF
#!/usr/bin/env bash
set -u
"$PWD/$build/src/mivo" "$cast" &
viewer=\$!
# Wait for the window (xwd gives up at once while it is missing), then let it paint.
for _ in \$(seq 100); do
  if xwd -silent -name "$title" >/dev/null 2>&1; then break; fi
  sleep 0.1
done
sleep 1
timeout 20 import -window "$title" "$out_abs"
status=\$?
kill \$viewer
exit \$status
EOF
chmod +x "$work/shoot.sh"
HOME="$work/home" MIVO_PROFILE="$work/MIVO.INI" xvfb-run -a -s "-screen 0 1024x768x24" "$work/shoot.sh"
echo "wrote $out"
