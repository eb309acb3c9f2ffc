#!/usr/bin/env bash
# A package build's configuration as Debian's packaging makes it: dpkg-buildflags' flags in
# the environment and BUILD_TESTING=OFF, this source configured into an empty folder (nothing
# is built). Every compile carries the hardening flags once, and nothing is built but the
# stage's programs and libraries: no test, bench or screens program, no GoogleTest and no
# benchmark library.
# package_build_test.sh <source folder>
set -euo pipefail
source=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "package_build_test: $*" >&2; exit 1; }

eval "$(dpkg-buildflags --export=sh)"
cmake -S "$source" -B "$tmp/build" -G Ninja -DBUILD_TESTING=OFF > "$tmp/configure.log" 2>&1 ||
  fail "the configuration failed: $(cat "$tmp/configure.log")"
ninja -C "$tmp/build" -t commands all > "$tmp/commands"

compiles=0
while read -r command; do
  compiles=$((compiles + 1))
  for flag in -D_FORTIFY_SOURCE=2 -fstack-protector-strong; do
    [[ $(grep -o -- " $flag" <<<"$command" | wc -l) == 1 ]] || fail "a compile has $flag not once: $command"
  done
done < <(grep -- ' -c ' "$tmp/commands")
(( compiles > 0 )) || fail "no compile in the build"

while read -r output; do
  [[ $output == stage/* ]] || fail "the build makes $output"
done < <(grep -v -- ' -c ' "$tmp/commands" | grep -oE -- ' -o [^ ]+' | awk '{ print $2 }' | grep -v '\.o$')
! grep -qE -- 'gtest|benchmark' "$tmp/commands" || fail "the build uses GoogleTest or the benchmark library"
echo "package_build_test: $compiles compiles, each hardened, only the stage's programs and libraries"
