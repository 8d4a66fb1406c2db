#!/usr/bin/env bash
# Installs a build of the tree into a fresh prefix and uses it from outside the
# tree, the way a program of another project would:
#  - the installed svg2png runs;
#  - every installed header compiles, once per build of the SVG core, with
#    only the installed include directory (so none is missing from the install);
#  - the programs under consumer/ build through find_package(KxSVG), and
#    again with a plain compiler command line from pkg-config, at the
#    compiler's own language level (the package asks for C++20), and run;
#  - ReadmeExample.cpp is the program the README shows, character for
#    character; it draws, changes and saves data/icon.svg and reports
#    data/malformed.svg;
#  - an object made with std::make_unique in place of System::New does not
#    compile.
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

# svg2png is installed with the libraries and finds them where they went.
"$prefix/bin/svg2png" "$here/data/icon.svg" "$work/svg2png.png" --width 20
[ "$(od -An -tx1 -j16 -N8 "$work/svg2png.png" | tr -d ' \n')" = 0000001400000014 ] || {
  echo "the installed svg2png did not draw a PNG of 20 x 20" >&2
  exit 1
}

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
  "$cxx" -fsyntax-only -Wall -Wextra $(pkg-config --cflags "$module") "$source"
done

# RunReadmeExample PROGRAM DIR: draws data/icon.svg (a viewBox of 24 x 24,
# the circle "dot") into DIR, changes the circle and saves the document, then
# reads data/malformed.svg, which must fail with the parse error's place.
RunReadmeExample() {
  local program=$1 dir=$2
  mkdir -p "$dir"
  local size
  size=$("$program" "$here/data/icon.svg" "$dir/icon.png" "$dir/icon.svg" dot)
  [ "$size" = "$here/data/icon.svg: 24 x 24" ] || {
    echo "the size read: $size" >&2
    exit 1
  }
  # A PNG of 48 x 48: its signature, then the IHDR chunk's width and height.
  [ "$(od -An -tx1 -N24 "$dir/icon.png" | tr -d ' \n')" = 89504e470d0a1a0a0000000d494844520000003000000030 ] || {
    echo "icon.png is not a PNG of 48 x 48" >&2
    exit 1
  }
  grep -q '<circle id="dot" fill="red" stroke="blue"' "$dir/icon.svg" || {
    echo "the saved circle is not red with a blue stroke:" >&2
    cat "$dir/icon.svg" >&2
    exit 1
  }
  if "$program" "$here/data/malformed.svg" "$dir/bad.png" "$dir/bad.svg" dot 2>"$dir/malformed.log"; then
    echo "a malformed file was read" >&2
    exit 1
  fi
  grep -q "malformed.svg: XML parse error at line [0-9]*, column [0-9]*: " "$dir/malformed.log" || {
    cat "$dir/malformed.log" >&2
    exit 1
  }
  [ ! -e "$dir/bad.png" ] && [ ! -e "$dir/bad.svg" ]
}

# Only for a sanitizer build, whose leak checker runs at the programs' exit.
export LSAN_OPTIONS="suppressions=$here/LeakSuppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

echo "-- README"
# The README's fenced block after the line that names ReadmeExample.cpp.
awk '/ReadmeExample\.cpp/ { named = 1 } named && /^```cpp$/ { inside = 1; next } inside && /^```$/ { exit }
     inside { print }' "$here/../../README.md" >"$work/ReadmeBlock.cpp"
if ! diff -u "$here/consumer/ReadmeExample.cpp" "$work/ReadmeBlock.cpp" >"$work/readme.diff"; then
  echo "the README's example differs from consumer/ReadmeExample.cpp:" >&2
  cat "$work/readme.diff" >&2
  exit 1
fi

echo "-- find_package(KxSVG)"
cmake -S "$here/consumer" -B "$work/cmake" -G "$generator" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/configure.log"
cmake --build "$work/cmake" >"$work/build.log"
"$work/cmake/VclConsumer"
"$work/cmake/FmxConsumer"
RunReadmeExample "$work/cmake/ReadmeExample" "$work/cmake"

echo "-- pkg-config"
for program in VclConsumer:KxVclSVG FmxConsumer:KxFMXSVG ReadmeExample:KxVclSVG; do
  IFS=: read -r name module <<<"$program"
  # shellcheck disable=SC2046
  "$cxx" "$here/consumer/$name.cpp" -o "$work/$name" \
    $(pkg-config --cflags --libs "$module") -Wl,-rpath,"$(pkg-config --variable=libdir "$module")"
done
"$work/VclConsumer"
"$work/FmxConsumer"
RunReadmeExample "$work/ReadmeExample" "$work/pkg-config"

echo "-- System::New"
cat >"$work/MakeUnique.cpp" <<'EOF'
#include <memory>

#include "svg/core/KxSVG.h"

int main() { return std::make_unique<KxVcl::TSVGDocument>(nullptr) != nullptr; }
EOF
# shellcheck disable=SC2046
if "$cxx" -fsyntax-only $(pkg-config --cflags KxVclSVG) "$work/MakeUnique.cpp" 2>"$work/MakeUnique.log"; then
  echo "std::make_unique of a library object compiles; it must not (System::New)" >&2
  exit 1
fi
grep -q "operator new.* is private" "$work/MakeUnique.log" || {
  cat "$work/MakeUnique.log" >&2
  exit 1
}
