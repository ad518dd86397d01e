#!/usr/bin/env bash
# Checks the Debian package that `make package` built: lintian finds no error, and unpacked into
# a temporary root (dpkg-deb -x) it runs the greeting and figtext, has a man page for each executable and
# the notice file, and serves a consumer through its CMake package and through pkg-config.
#   tests/package/check.sh <package.deb> <work folder>
# Prints one line per check ("package <what>: passed" or "... FAILED") and fails if any failed.
set -uo pipefail
deb=$(realpath "$1")
work=$(mkdir -p "$2" && cd "$2" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/consumers"
jobs=${JOBS:-8}
version=$(sed -n 's/^project(banner VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
failed=0
# shellcheck source=tests/consumers/checks.sh
source "$here/checks.sh"

unpacked="$work/root"
rm -rf "$unpacked"
dpkg-deb -x "$deb" "$unpacked" || exit 1

greets() {
  cmp "$root/tests/package/expected-greeting.txt" <("$unpacked/usr/bin/hello-world")
}

# figtext runs from the unpacked root with its built-in fonts: "Hi" in standard, smushed, and
# in a font of the font library.
figtext_runs() {
  cmp <(printf '%s\n' ' _   _ _ ' '| | | (_)' '| |_| | |' '|  _  | |' '|_| |_|_|' '         ') \
    <("$unpacked/usr/bin/figtext" Hi) &&
    "$unpacked/usr/bin/figtext" --list | grep -qxF "ANSI Shadow"$'\t'"built in (npm figlet 1.12.0)" &&
    [ "$("$unpacked/usr/bin/figtext" -f "ANSI Shadow" Hi | wc -l)" = 7 ]
}

# Every executable has its gzipped man page, which names the package's version.
documented() {
  local program page status=0 version
  version=$(dpkg-deb -f "$deb" Version)
  for program in "$unpacked"/usr/bin/*; do
    page="$unpacked/usr/share/man/man1/$(basename "$program").1.gz"
    [ -f "$page" ] || { echo "no man page for $(basename "$program")"; status=1; continue; }
    zcat "$page" | grep -q "^\.TH .* \"[a-z-]* ${version%%-*}\"" ||
      { echo "the man page of $(basename "$program") does not name version $version"; status=1; }
  done
  return "$status"
}

# The notice file holds the font packages' licence texts and the fonts' own terms: 41 of the
# store's fonts and 99 of the font library's state some.
has_notice() {
  local notice="$unpacked/usr/share/doc/banner/NOTICE"
  grep -q "^==== From the debian package figlet" "$notice" &&
    grep -q "^==== From the npm package figlet" "$notice" &&
    grep -q "^==== From the debian package toilet-fonts" "$notice" &&
    [ "$(grep -c "^---- font " "$notice")" = 140 ] &&
    [ -f "$unpacked/usr/share/doc/banner/copyright" ]
}

check "package lintian" lintian --fail-on error "$deb"
check "package greeting" greets
check "package figtext" figtext_runs
check "package man pages" documented
check "package notice" has_notice
check "package cmake consumer" cmake_consumer "$here/installed" "$work/installed" \
  "-DCMAKE_PREFIX_PATH=$unpacked/usr"
check "package pkg-config consumer" pkg_config_consumer "$unpacked/usr" g++
exit $failed
