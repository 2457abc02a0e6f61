#!/usr/bin/env bash
# The code stays formatted: every tracked C++ file matches .clang-format.
set -u
root="$1"
cd "$root" || exit 1
command -v clang-format >/dev/null || { echo "clang-format not installed"; exit 77; }
files=$(git ls-files '*.cpp' '*.h' 2>/dev/null)
[ -n "$files" ] || files=$(find engine game apps bench fuzz tests -name '*.cpp' -o -name '*.h')
out=$(echo "$files" | xargs clang-format --dry-run 2>&1 | grep 'warning:' | cut -d: -f1 | sort -u)
if [ -n "$out" ]; then
  echo "not formatted (run clang-format -i on them):"
  echo "$out"
  exit 1
fi
echo "all C++ files formatted"
