#!/usr/bin/env bash
# The game as a user gets it: this build installed into a scratch prefix and run from another
# working directory; then the project configured from outside its tree, as a subproject.
# Arguments: build dir, source dir, expected version, cmake, generator.
set -euo pipefail
build=$1 source=$2 version=$3 cmake=$4 generator=$5

scratch=$(mktemp -d "${TMPDIR:-/tmp}/bl-install-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

"$cmake" --install "$build" --prefix "$prefix" >/dev/null
game=$prefix/bin/breachline
[ -x "$game" ] || fail "no bin/breachline in the installed tree"
[ -f "$prefix/share/breachline/levels.json" ] || fail "no share/breachline/levels.json in the installed tree"
cd /

out=$("$game" --version) || fail "--version exited $?"
[ "$out" = "breachline $version" ] || fail "--version printed '$out', expected 'breachline $version'"

# A headless run finds the installed data, not the source tree's.
if ! "$game" --headless --frames 40 --save-dir "$scratch/save" 2>"$scratch/run.log"; then
  cat "$scratch/run.log" >&2
  fail "the installed binary did not run headless"
fi
grep -qF "levels from $prefix/share/breachline/levels.json" "$scratch/run.log" ||
  fail "the installed binary did not read its installed data: $(cat "$scratch/run.log")"

# --data-dir: used when it holds the data, named in the message when it does not.
cp -r "$prefix/share/breachline" "$scratch/mydata"
"$game" --headless --frames 5 --save-dir "$scratch/save" --data-dir "$scratch/mydata" 2>"$scratch/run.log" ||
  fail "--data-dir with the data did not run: $(cat "$scratch/run.log")"
grep -qF "levels from $scratch/mydata/levels.json" "$scratch/run.log" || fail "--data-dir was not used"
mkdir "$scratch/empty"
for dir in "$scratch/empty" "$scratch/missing"; do
  if "$game" --headless --frames 5 --save-dir "$scratch/save" --data-dir "$dir" 2>"$scratch/run.log"; then
    fail "--data-dir $dir without levels.json exited 0"
  fi
  grep -qF "'$dir'" "$scratch/run.log" || fail "the message does not name $dir: $(cat "$scratch/run.log")"
done

# No window (SDL's window-less driver): a failure naming --headless, not a silent headless run.
if SDL_VIDEODRIVER=dummy "$game" --frames 5 --save-dir "$scratch/save" 2>"$scratch/run.log"; then
  fail "a run without a window exited 0"
fi
grep -q -- "--headless" "$scratch/run.log" || fail "no hint at --headless: $(cat "$scratch/run.log")"

# Configured from outside its tree as another project's subdirectory: every module finds its
# sources (an empty glob would quietly make a library with nothing in it).
mkdir "$scratch/outer"
cat >"$scratch/outer/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.22)
project(Outer LANGUAGES CXX C)
add_subdirectory("$source" breachline)
EOF
"$cmake" -S "$scratch/outer" -B "$scratch/outer-build" -G "$generator" >"$scratch/configure.log" 2>&1 ||
  fail "configuring as a subproject failed: $(cat "$scratch/configure.log")"
commands=$scratch/outer-build/compile_commands.json
for src in platform/core/Engine.cpp content/sandbox/SandboxScene.cpp content/DataFiles.cpp app/main.cpp; do
  grep -qF "$source/$src" "$commands" || fail "the subproject build does not compile $src"
done
grep -q "Werror" "$commands" && fail "a subproject build turns warnings into errors"
echo "installed binary and subproject configure: ok"
