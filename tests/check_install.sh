#!/usr/bin/env bash
# Installs the build into a fresh prefix, moves the prefix elsewhere, and runs the installed
# game from there: a screenshot with no display and a short scripted session. The programs
# must find everything under their own prefix; nothing may lead back to the source tree.
set -eu
build="$1"; source="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/staged" >/dev/null
mv "$work/staged" "$work/game"
prefix="$work/game"

for f in bin/tessaroon bin/tessaroon-cli share/applications/tessaroon.desktop \
         share/icons/hicolor/256x256/apps/tessaroon.png \
         share/tessaroon/resources/boards/standard/001 share/tessaroon/resources/text/english \
         share/tessaroon/resources/fonts/DejaVuSans.ttf \
         share/tessaroon/resources/fonts/NotoSansCJK-Regular.ttc; do
  [ -s "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
grep -q '^Exec=tessaroon$' "$prefix/share/applications/tessaroon.desktop"
if grep -qF "$source/resources" "$prefix/bin/tessaroon" "$prefix/bin/tessaroon-cli"; then
  echo "an installed program names the source tree's resources"; exit 1
fi

# Run from an unrelated folder with a home of its own, so that only the prefix can help.
mkdir -p "$work/home" "$work/run"
cd "$work/run"
export HOME="$work/home" XDG_DATA_HOME="$work/home/data" SDL_AUDIODRIVER=dummy
env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/tessaroon" --screenshot "$work/shot.png" \
  --size 640x480 --frames 120 2> "$work/log.txt"
if grep -E "not found|missing|cannot read" "$work/log.txt"; then
  echo "the installed game missed some of its files"; exit 1
fi
/usr/bin/python3 - "$work/shot.png" <<'PY'
import sys
from PIL import Image
im = Image.open(sys.argv[1]).convert("RGB")
assert im.size == (640, 480), im.size
colours = im.getcolors(maxcolors=1 << 20)
assert colours is None or len(colours) > 16, "the frame is nearly one flat colour"
PY
cat > "$work/script.txt" <<'SCRIPT'
seed 5
board standard/001
expect BoardState "PLAYING"
expect NumTilesInBoard 38
tap-tile 1 7 5
expect SelectedTile [1,7,5]
expect language "english"
dump
SCRIPT
"$prefix/bin/tessaroon-cli" run "$work/script.txt" > "$work/out.txt"
grep -q '"BoardFile":"standard/001"' "$work/out.txt"
echo "installed game ran from $prefix"
