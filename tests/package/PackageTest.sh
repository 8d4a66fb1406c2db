#!/usr/bin/env bash
# Installs a build of the tree into a fresh prefix and uses it from outside the
# tree, the way a program of another project would:
#  - every installed header compiles, once per build of the SVG core, with
#    only the installed include directory (so none is missing from the install);
#  - the programs under consumer/ build through find_package(KxSVG), and
#    again with a plain compiler command line from pkg-config, and run.
#
#   PackageTest.sh BUILD_DIR WORK_DIR CXX GENERATOR
set -euo pipefail
build=$1
work=$2
cxx=$3
generator=$4
here=$(cd "$(dirname "$0")" && pwd)

rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

pcdir=$(dirname "$(find "$prefix" -name KxPlatformRtl.pc)")
export PKG_CONFIG_PATH=$pcdir
includedir=$prefix/include/kxsvg

# Every header but the X-macro list that GdiPlusFlat.h expands; the binding
# header, the components and the design-time editors of the other build are
# left out of each translation unit (a build's components include its core).
for build_name in Vcl:KxVclSVG:Fmx Fmx:KxFMXSVG:Vcl; do
  IFS=: read -r name module other <<<"$build_name"
  source=$work/AllHeaders$name.cpp
  (cd "$includedir" && find . -name '*.h' | sed 's|^\./||' | sort) |
    grep -v -e '^platform/gdiplus/GdiPlusFlatList\.h$' -e "^svg/KxSVGBinding\.$other\.h$" \
      -e "^components/${other,,}/" -e "^design/${other,,}/" |
    sed 's|.*|#include "&"|' >"$source"
  # shellcheck disable=SC2046
  "$cxx" -std=c++20 -fsyntax-only -Wall -Wextra $(pkg-config --cflags "$module") "$source"
done

# Only for a sanitizer build, whose leak checker runs at the programs' exit.
export LSAN_OPTIONS="suppressions=$here/LeakSuppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

echo "-- find_package(KxSVG)"
cmake -S "$here/consumer" -B "$work/cmake" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log"
cmake --build "$work/cmake" >"$work/build.log"
"$work/cmake/VclConsumer"
"$work/cmake/FmxConsumer"

echo "-- pkg-config"
for program in Vcl:KxVclSVG Fmx:KxFMXSVG; do
  IFS=: read -r name module <<<"$program"
  # shellcheck disable=SC2046
  "$cxx" -std=c++20 "$here/consumer/${name}Consumer.cpp" -o "$work/${name}Consumer" \
    $(pkg-config --cflags --libs "$module") -Wl,-rpath,"$(pkg-config --variable=libdir "$module")"
  "$work/${name}Consumer"
done
