#!/usr/bin/env bash
# Runs a tessaroon-cli script against a fresh tessaroon-server on a free loopback port, each
# in its own folder under WORK (the server's data, the game's data, the screenshots), and
# stops the server afterwards.
#
#   run_with_server.sh CLI SERVER SCRIPT WORK [RUN FLAGS...]
set -euo pipefail
cli="$(realpath "$1")" server="$(realpath "$2")" script="$(realpath "$3")" work="$4"
shift 4
rm -rf "$work"
mkdir -p "$work/game"
export TESS_SERVER_FREE_SPACE_FLOOR_MB=1
"$server" init --data "$work/server" >"$work/init.log" 2>&1
"$server" serve --data "$work/server" --listen 127.0.0.1 --port 0 --metrics_port 0 \
  --port-file "$work/port" >>"$work/server.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for _ in $(seq 1 200); do
  [ -s "$work/port" ] && break
  kill -0 "$pid" 2>/dev/null || { echo "the server did not start: $work/server.log" >&2; exit 1; }
  sleep 0.05
done
port="$(cut -d' ' -f1 "$work/port")"
cd "$work"
"$cli" run "$script" --data-dir "$work/game" --server "https://localhost:$port" \
  --ca-file "$work/server/tls/ca.crt" "$@"
