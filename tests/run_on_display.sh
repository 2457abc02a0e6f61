#!/usr/bin/env bash
# Runs a command on a virtual display of its own (xvfb-run), with no sound device. Exits 77
# (skipped) where no virtual display can be started.
set -u
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
# The search for a free display starts at a number of this process's own, so that runs
# started at the same moment (ctest -j, two checkouts) do not race for the same one.
display=$((100 + $$ % 800))
SDL_AUDIODRIVER=dummy exec timeout 300 xvfb-run -a -n "$display" -s "-screen 0 1280x720x24" "$@"
