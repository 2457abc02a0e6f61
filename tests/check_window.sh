#!/usr/bin/env bash
# Runs the game in a real window on a virtual display for 120 frames and expects a clean
# exit. Skipped (77) where no virtual display can be started.
set -u
bin="$1"
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
# The search for a free display starts at a number of this process's own, so that runs
# started at the same moment (ctest -j, two checkouts) do not race for the same one.
display=$((100 + $$ % 800))
# The virtual display's GL driver is loaded at run time and keeps allocations it never
# frees; leak checking of our own code is done by the offscreen and unit tests.
ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy timeout 300 xvfb-run -a -n "$display" -s "-screen 0 1280x720x24" "$bin" --frames 120 \
  --data-dir "$(mktemp -d)"
