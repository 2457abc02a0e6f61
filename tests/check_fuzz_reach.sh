#!/usr/bin/env bash
# A short libFuzzer run of one target must reach code of the engine or the game, not only the
# harness: without coverage of the libraries it calls, libFuzzer mutates blind.
#   check_fuzz_reach.sh TARGET CORPUS SOURCE_DIR
set -u
target="$1" corpus="$2" src="$3"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
cp -r "$corpus/." "$work/corpus/"  # libFuzzer adds what it finds to the folder it is given
out=$("$target" -runs=2000 -max_total_time=60 -print_coverage=1 -artifact_prefix="$work/" \
  "$work/corpus" 2>&1)
code=$?
if [ $code -ne 0 ]; then
  printf '%s\n' "$out" | tail -40
  echo "the fuzz run failed ($code)"
  exit 1
fi
# COVERED_FUNC: hits: H edges: covered/total NAME FILE:LINE, where FILE may hold "dir/../".
covered=$(printf '%s\n' "$out" | grep '^COVERED_FUNC:' | sed -E ':a; s#/[^/ ]+/\.\./#/#; ta')
edges() {
  printf '%s\n' "$covered" | grep -E " $1[^ ]*:[0-9]+\$" |
    awk '{ split($5, e, "/"); n += e[1] } END { print n + 0 }'
}
harness=$(edges "$src/fuzz/")
libraries=$(edges "$src/(engine|game)/")
echo "covered edges: harness $harness, engine and game $libraries"
[ "$libraries" -gt 0 ] || {
  echo "the run reaches nothing beyond the harness: are the libraries instrumented?"
  exit 1
}
