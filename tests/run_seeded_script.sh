#!/usr/bin/env bash
# Runs a scenario script on a fresh copy of its seed folder (the data folder it starts from)
# and checks that every line the run prints is valid UTF-8 JSON, whatever the folder held.
#   run_seeded_script.sh CLI SCRIPT SEED_FOLDER WORK_FOLDER
set -u
cli="$1" script="$2" seed="$3" dir="$4"
rm -rf "$dir" "$dir.out"
mkdir -p "$dir"
cp -a "$seed/." "$dir/"
"$cli" run "$script" --data-dir "$dir" >"$dir.out"
code=$?
python3 - "$dir.out" <<'PY' || exit 1
import json, sys
text = open(sys.argv[1], "rb").read().decode("utf-8")  # fails on bytes that are not UTF-8
for n, line in enumerate(text.splitlines(), 1):
    try:
        json.loads(line)
    except ValueError as e:
        sys.exit(f"output line {n} is not JSON: {e}")
PY
exit $code
