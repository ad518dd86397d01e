#!/usr/bin/env bash
# Builds the consumer projects against this checkout in every way a project takes the library in:
# add_subdirectory (with GCC 11), FetchContent from a local clone, the installed CMake package
# (static library with g++, shared with clang++) and pkg-config (static and shared). Each compiles
# at C++20 with -Wall -Wextra -Werror, runs, and must print the version and "Hi" in slant.
#   tests/consumers/run.sh <work folder>
# Prints one line per check ("consumer <name>: passed" or "... FAILED") and fails if any failed.
set -uo pipefail
work=$(mkdir -p "$1" && cd "$1" && pwd)
root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tests/consumers"
jobs=${JOBS:-8}
version=$(sed -n 's/^project(banner VERSION \([0-9.]*\).*/\1/p' "$root/CMakeLists.txt")
# The fonts come from the checkout's own download cache; a two-font store keeps the builds short.
fonts=(-DBANNER_FONTS=slant "-DBANNER_FONT_CACHE=$root/build/.font-cache")
failed=0

# shellcheck source=tests/consumers/checks.sh
source "$here/checks.sh"

# install_library <build> <prefix> <cmake options...>: builds this tree as the top project and installs it.
install_library() {
  local build=$1 prefix=$2
  shift 2
  rm -rf "$build" "$prefix"
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBANNER_BUILD_TESTS=OFF \
    "-DCMAKE_INSTALL_PREFIX=$prefix" "${fonts[@]}" "$@" &&
    cmake --build "$build" -j "$jobs" &&
    cmake --install "$build" &&
    grep -q "modifier's name is placed on a comment line" "$prefix/share/doc/banner/NOTICE"
}

# The library and the consumer built with GCC 11.
check "consumer subdirectory-gcc11" cmake_consumer "$here/subdirectory" "$work/subdirectory-gcc11" \
  -DCMAKE_C_COMPILER=gcc-11 -DCMAKE_CXX_COMPILER=g++-11 "-DBANNER_SOURCE_DIR=$root" "${fonts[@]}"

# From a clone of the checkout's last commit, with the fonts as a folder of ready files that
# holds only the chosen ones (and the licence text of their package) and the control files.
fonts_dir="$work/ready-fonts"
rm -rf "$fonts_dir" && mkdir -p "$fonts_dir"
cp "$work"/subdirectory-gcc11/banner/fonts/{slant,standard}.flf "$fonts_dir"/ 2>/dev/null
cp "$work"/subdirectory-gcc11/banner/control-files/*.flc "$fonts_dir"/ 2>/dev/null
cp "$work"/subdirectory-gcc11/banner/font-sources/debian-*/usr/share/doc/*/copyright \
  "$fonts_dir/debian.licence" 2>/dev/null
check "consumer fetchcontent" cmake_consumer "$here/fetchcontent" "$work/fetchcontent" \
  "-DBANNER_SOURCE_DIR=$root" "-DBANNER_GIT_TAG=$(git -C "$root" rev-parse HEAD)" \
  -DBANNER_FONTS=slant "-DBANNER_FONT_DIR=$fonts_dir"

check "consumer install-static" install_library "$work/library-static" "$work/prefix-static"
check "consumer install-shared" install_library "$work/library-shared" "$work/prefix-shared" -DBUILD_SHARED_LIBS=ON
check "consumer installed-static" cmake_consumer "$here/installed" "$work/installed-static" \
  "-DCMAKE_PREFIX_PATH=$work/prefix-static"
check "consumer installed-shared-clang" cmake_consumer "$here/installed" "$work/installed-shared-clang" \
  "-DCMAKE_PREFIX_PATH=$work/prefix-shared" -DCMAKE_CXX_COMPILER=clang++
check "consumer pkg-config-static" pkg_config_consumer "$work/prefix-static" g++
check "consumer pkg-config-shared" pkg_config_consumer "$work/prefix-shared" g++
exit $failed
