#!/usr/bin/env bash
# Renders the game offscreen with no display and checks that a real PNG of the asked size
# came out and that it is not one flat colour.
set -eu
bin="$1"; out="$2"
rm -f "$out"
env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy "$bin" --screenshot "$out" --size 640x480 --frames 120
[ -s "$out" ] || { echo "no screenshot written"; exit 1; }
/usr/bin/python3 - "$out" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
assert im.size == (640, 480), im.size
colours = im.getcolors(maxcolors=1 << 20)
assert colours is None or len(colours) > 16, "the frame is nearly one flat colour"
print("screenshot ok:", im.size)
PY
