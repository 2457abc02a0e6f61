#!/bin/sh
# CPU of the window game while nothing is touched: started under a virtual display, given
# SETTLE seconds to start, then its CPU time (every thread, the GL driver's too) over SECONDS,
# as a share of one core, with the renderer's name and flags from its frame-stats line.
#
#   bench/idle.sh build/release/bin/tessaroon DATA_DIR [SECONDS] [SETTLE] [WxH]
#
# DATA_DIR is kept: the first run in a new folder is a first launch (the title with its
# tap-to-start message), a second run in it a second launch (the title and the game menu).
set -eu
game=${1:?the tessaroon program}
data=${2:?a data folder}
seconds=${3:-10}
settle=${4:-5}
size=${5:-1280x720}
mkdir -p "$data"
run=$(mktemp -d)
trap 'rm -rf "$run"' EXIT
xvfb-run -a -s "-screen 0 1920x1080x24" sh -c \
  "\"$game\" --frame-stats --size $size --data-dir \"$data/game\" >\"$run/log\" 2>&1 &
   echo \$! >\"$run/pid\"; wait" &
runner=$!
while [ ! -s "$run/pid" ]; do sleep 0.1; done
pid=$(cat "$run/pid")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
sleep "$settle"
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
kill -TERM "$pid"
wait "$runner" || true
echo "cpu over $seconds s: $(echo "scale=1; 100 * ($after - $before) / $hz / $seconds" | bc) % of one core"
grep -m 1 "first main-scene frame" "$run/log" || true
grep "frame stats" "$run/log" | tail -n 1
