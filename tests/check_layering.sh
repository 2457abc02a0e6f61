#!/usr/bin/env bash
# Dependencies point down only: engine/ never includes game/ or apps/; game/ never includes
# SDL, curl or the JSON library (third-party types stop at the engine boundary); protocol/
# includes no other layer, and server/ never the game or the engine.
set -u
root="$1"
status=0
if grep -rnE '#include\s+"(game|apps)/' "$root/engine" --include='*.h' --include='*.cpp'; then
  echo "engine/ includes a header of a layer above it"; status=1
fi
if grep -rnE '#include\s+[<"](SDL|curl/|nlohmann/)' "$root/game" --include='*.h' --include='*.cpp'; then
  echo "game/ includes a third-party header that belongs behind engine/"; status=1
fi
if grep -rnE '#include\s+"(engine|game|server|apps)/' "$root/protocol" --include='*.h' --include='*.cpp'; then
  echo "protocol/ includes a header of another layer; it is plain C++ for game and server"; status=1
fi
if grep -rnE '#include\s+"(engine|game|apps)/' "$root/server" --include='*.h' --include='*.cpp'; then
  echo "server/ includes a header of the game or its engine"; status=1
fi
exit $status
