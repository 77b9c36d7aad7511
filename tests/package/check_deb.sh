#!/usr/bin/env bash
# Makes the .deb from an already built tree (cpack) and checks what it installs and declares, and
# that lintian, appstreamcli and desktop-file-validate find nothing to say against it.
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
metainfo=./usr/share/metainfo/org.trazeline.trazeline.metainfo.xml
for file in ./usr/bin/trazeline ./usr/bin/tarnik-sim ./usr/share/applications/trazeline.desktop \
  ./usr/share/icons/hicolor/scalable/apps/trazeline.svg $metainfo \
  ./usr/share/man/man1/trazeline.1.gz ./usr/share/man/man1/tarnik-sim.1.gz \
  ./usr/share/doc/trazeline/copyright ./usr/share/doc/trazeline/changelog.gz; do
  grep -qx -- "$file" <<<"$files" || problem "not in the package: $file"
done
while read -r file; do
  case $file in
    ./usr/ | ./usr/bin/* | ./usr/share/ | ./usr/share/applications/* | ./usr/share/icons/* | \
      ./usr/share/metainfo/* | ./usr/share/man/* | ./usr/share/doc/*) ;;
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

# The menu entry's companion for software centres, the package's own papers, and Debian's
# checker, which must report no error and no warning (its notes, I:, are only shown).
appstreamcli validate --no-net "$out/root/${metainfo#./}" || problem "appstreamcli rejects the metainfo"
grep -q "<release version=\"$version\"" "$out/root/${metainfo#./}" ||
  problem "the metainfo's releases lack $version"
zcat "$out/root/usr/share/doc/trazeline/changelog.gz" | head -n 1 | grep -qF "trazeline ($version)" ||
  problem "the changelog's newest entry is not $version"
cmp -s <(sed -n '/^Permission is hereby granted/,$p' "$source_dir/LICENSE") \
  <(sed -n 's/^ Permission is hereby granted/Permission is hereby granted/; /^Permission is hereby granted/,$p' \
    "$out/root/usr/share/doc/trazeline/copyright" | sed 's/^ //; s/^\.$//') ||
  problem "the copyright file's licence text differs from LICENSE"
for page in trazeline tarnik-sim; do
  MANWIDTH=80 man -l "$out/root/usr/share/man/man1/$page.1.gz" 2>/dev/null | grep -q "^NAME" ||
    problem "man page $page(1) does not show"
done
lintian_out=$(lintian --display-info "$deb" 2>&1) || true
echo "$lintian_out"
if grep -qE '^[EW]: ' <<<"$lintian_out"; then
  problem "lintian reports errors or warnings"
fi

exit "$fail"
