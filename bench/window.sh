#!/bin/sh
# Window figures under a virtual display: the time to the first main-scene frame, the
# renderer's name and flags, the frame phases and the draw calls of the last frame, and the
# peak resident memory of the whole run.
#
#   bench/window.sh build/release/bin/tessaroon [FRAMES] [WxH]
#
# A fresh data folder each run (a first launch). With FRAMES the loop never sleeps, so the
# figures are those of a game drawing every frame.
set -eu
game=${1:?the tessaroon program}
frames=${2:-600}
size=${3:-1280x720}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
log="$data/run.log"
xvfb-run -a -s "-screen 0 1920x1080x24" /usr/bin/time -f "peak resident memory: %M KB, %e s wall, %P CPU" \
  "$game" --frames "$frames" --frame-stats --size "$size" --data-dir "$data/game" >"$log" 2>&1 || true
grep -m 1 "first main-scene frame" "$log" || true
grep "frame stats" "$log" | tail -n 1
grep "peak resident" "$log"
