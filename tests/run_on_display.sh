#!/usr/bin/env bash
# Runs a command on a virtual display of its own (xvfb-run), with no sound device. Exits 77
# (skipped) where no virtual display can be started.
set -u
command -v xvfb-run >/dev/null || { echo "xvfb-run not installed"; exit 77; }
SDL_AUDIODRIVER=dummy exec timeout 120 xvfb-run -a -s "-screen 0 1280x720x24" "$@"
