#!/usr/bin/env bash
# Dependencies point down only: engine/ never includes game/ or apps/; game/ never includes
# SDL, curl or the JSON library (third-party types stop at the engine boundary).
set -u
root="$1"
status=0
if grep -rnE '#include\s+"(game|apps)/' "$root/engine" --include='*.h' --include='*.cpp'; then
  echo "engine/ includes a header of a layer above it"; status=1
fi
if grep -rnE '#include\s+[<"](SDL|curl/|nlohmann/)' "$root/game" --include='*.h' --include='*.cpp'; then
  echo "game/ includes a third-party header that belongs behind engine/"; status=1
fi
exit $status
