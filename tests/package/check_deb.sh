#!/usr/bin/env bash
# Makes the .deb from an already built tree (cpack) and checks what it installs and declares.
# Usage: check_deb.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail=0
problem() {
  echo "$*" >&2
  fail=1
}

if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log" >&2
  exit 1
fi
deb=$(ls "$out"/*.deb)
echo "package: $deb"

files=$(dpkg-deb -c "$deb" | awk '{print $6}')
for file in ./usr/bin/trazeline ./usr/bin/tarnik-sim ./usr/share/applications/trazeline.desktop \
  ./usr/share/icons/hicolor/scalable/apps/trazeline.svg; do
  grep -qx -- "$file" <<<"$files" || problem "not in the package: $file"
done
while read -r file; do
  case $file in
    ./usr/ | ./usr/bin/* | ./usr/share/ | ./usr/share/applications/* | ./usr/share/icons/*) ;;
    *) problem "unexpected file in the package: $file" ;;
  esac
done <<<"$files"

# What dpkg-shlibdeps found, plus the plugins Qt loads at run time (window system, SVG images)
# and the font the window's captions are measured for.
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
depend_names=$(sed 's/ ([^)]*)//g; s/ *| */\n/g; s/, /\n/g' <<<"$depends")
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 \
  libqt6svg6 qt6-qpa-plugins fonts-liberation; do
  grep -qxF -- "$package" <<<"$depend_names" || problem "Depends lacks $package"
done
if grep -q -- '-dev$' <<<"$depend_names"; then
  problem "Depends names a development package"
fi
[ "$(dpkg-deb -f "$deb" Package)" = trazeline ] || problem "package name is not trazeline"
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ] ||
  problem "architecture differs from this machine's"

# The unpacked tree: a valid menu entry for the program and icon it carries, the icon itself,
# and programs that run and know the package's version.
dpkg-deb -x "$deb" "$out/root"
desktop-file-validate "$out/root/usr/share/applications/trazeline.desktop" || problem "invalid .desktop"
grep -qx 'Exec=trazeline' "$out/root/usr/share/applications/trazeline.desktop" || problem "Exec is not trazeline"
grep -qx 'Icon=trazeline' "$out/root/usr/share/applications/trazeline.desktop" || problem "Icon is not trazeline"
cmp -s "$source_dir/resources/images/icon.svg" \
  "$out/root/usr/share/icons/hicolor/scalable/apps/trazeline.svg" || problem "icon differs"
version=$(dpkg-deb -f "$deb" Version)
[ "$(env -u DISPLAY -u QT_QPA_PLATFORM "$out/root/usr/bin/trazeline" --version)" = "Trazeline $version" ] ||
  problem "trazeline --version does not say $version"
[ "$("$out/root/usr/bin/tarnik-sim" --version)" = "tarnik-sim $version" ] ||
  problem "tarnik-sim --version does not say $version"

exit "$fail"
