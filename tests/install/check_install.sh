#!/usr/bin/env bash
# The installed files and the Debian package, from a build that is already made:
# cmake --install into a staging folder, the desktop entry, metainfo, MIME type and
# manual pages checked, then cpack -G DEB, the package's contents and dependencies,
# and its programs run from the unpacked package.
#
#   check_install.sh BUILD_DIR VERSION EXAMPLES_DIR GUI(ON|OFF)
set -euo pipefail
build=$1 version=$2 examples=$3 gui=$4
work=$build/install-check
rm -rf "$work"
mkdir -p "$work/home"
# The GUI programs get a home of their own, so nothing of the user's is touched.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share

fail() {
  echo "check_install: $*" >&2
  exit 1
}

files=(bin/mivo-cli share/man/man1/mivo-cli.1.gz)
if [[ $gui == ON ]]; then
  files+=(bin/mivo bin/mivo-autoconv share/applications/org.mivo.Mivo.desktop
    share/icons/hicolor/scalable/apps/org.mivo.Mivo.svg share/metainfo/org.mivo.Mivo.metainfo.xml
    share/mime/packages/mivo.xml share/man/man1/mivo.1.gz share/man/man1/mivo-autoconv.1.gz)
fi

# ---- cmake --install
stage=$work/stage
cmake --install "$build" --prefix "$stage" >/dev/null
for file in "${files[@]}"; do
  [[ -e $stage/$file ]] || fail "cmake --install did not put $file in place"
done
for page in "$stage"/share/man/man1/*; do
  [[ $page == *.1.gz ]] || fail "$page is not a compressed manual page"
  warnings=$(cd "$stage/share/man" && gzip -dc "$page" | groff -man -ww -z 2>&1) || fail "groff failed on $page"
  [[ -z $warnings ]] || fail "$page: $warnings"
done
if [[ $gui == ON ]]; then
  desktop-file-validate "$stage/share/applications/org.mivo.Mivo.desktop"
  appstreamcli validate --no-net --strict "$stage/share/metainfo/org.mivo.Mivo.metainfo.xml" >/dev/null ||
    appstreamcli validate --no-net --strict --explain "$stage/share/metainfo/org.mivo.Mivo.metainfo.xml" >&2
  # The MIME package is read by the same tool the system runs on it.
  XDG_DATA_DIRS=$stage/share update-mime-database "$stage/share/mime" 2>&1 | { ! grep .; } || fail "the MIME package does not load"
  grep -q '^application/x-director:\*\.cst$' "$stage/share/mime/globs" || fail "the MIME type lacks its globs"
fi

# ---- cpack -G DEB
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
debs=("$work"/deb/*.deb)
((${#debs[@]} == 1)) || fail "expected one package, got ${#debs[@]}"
deb=${debs[0]}
[[ $(dpkg-deb -f "$deb" Package) == mivo ]] || fail "package name"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "package version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
needed=(libc6 libstdc++6)
[[ $gui == ON ]] && needed+=(libwxgtk3.2-1)
for package in "${needed[@]}"; do
  [[ ", $depends" == *", $package "* ]] || fail "Depends lacks $package: $depends"
done
contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in "${files[@]}"; do
  grep -qx "./usr/$file" <<<"$contents" || fail "the package lacks /usr/$file"
done
unexpected=$(grep -v -e '^\./usr/bin/' -e '^\./usr/share/' -e '^\./$' -e '^\./usr/$' <<<"$contents" || true)
[[ -z $unexpected ]] || fail "the package holds more than programs and data: $unexpected"

# ---- The unpacked package's programs run
root=$work/root
dpkg-deb -x "$deb" "$root"
[[ $("$root/usr/bin/mivo-cli" --version) == "mivo-cli $version" ]] || fail "mivo-cli --version"
listing=$("$root/usr/bin/mivo-cli" list "$examples/Intro.cst") || fail "mivo-cli list failed"
[[ $listing == "$examples/Intro.cst: "* ]] || fail "mivo-cli list printed: $listing"
if [[ $gui == ON ]]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$root/usr/bin/mivo-autoconv" --screenshot "$work/dialog.png"
  [[ -s $work/dialog.png ]] || fail "mivo-autoconv wrote no picture"
  # The viewer has no way to end by itself: it has to be still running with the
  # example open after a while, and is then ended.
  xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
    "$1" "$2" & viewer=$!
    sleep 2
    kill -0 "$viewer" || exit 1
    kill "$viewer"' viewer "$root/usr/bin/mivo" "$examples/Intro.cst" || fail "the viewer did not stay up"
fi
echo "check_install: all good"
