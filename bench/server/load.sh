#!/usr/bin/env bash
# Load figures of tessaroon-server with wrk on loopback, beside nginx serving the same content
# file in the same run. Requests per second and p50/p99 latency at 64 and 256 connections for
# a content GET, GetSavenumber and SetSave of a 100 KB save (to one account, and to 64 in
# turn); on SQLite, and on PostgreSQL too
# when run under pg_virtualenv (PGHOST set).
#
#   bench/server/load.sh [SERVER_BINARY] [SECONDS]
#
# LOAD_ONLY=REGEX runs only the rows whose label matches (grep -E), e.g. LOAD_ONLY='SetSave'.
# LOAD_LOGS=DIR keeps each server's log (access lines) there.
#
# Only loopback is used; every wrk run is bounded in time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
server="${1:-$root/build/release/bin/tessaroon-server}"
seconds="${2:-10}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done
  if [ -n "${LOAD_LOGS:-}" ]; then
    mkdir -p "$LOAD_LOGS"
    for log in "$work"/server-*/log; do
      [ -f "$log" ] && cp "$log" "$LOAD_LOGS/$(basename "$(dirname "$log")").log"
    done
  fi
  rm -rf "$work"
}
trap cleanup EXIT

content_path=/app/assets/tessaroon/tilesets/sctileset-classic1-2x.png

# The limits are lifted for the run: one account and one address send everything. The
# server's threads must cover the open connections (each keep-alive connection holds one).
export TESS_SERVER_REQUESTS_PER_SECOND=100000000 TESS_SERVER_REQUEST_BURST=100000000 \
  TESS_SERVER_ACCOUNT_REQUESTS_PER_MINUTE=2000000000 TESS_SERVER_REGISTRATIONS_PER_HOUR=1000 \
  TESS_SERVER_THREADS=320 TESS_SERVER_MAX_CONNECTIONS=300 TESS_SERVER_MAX_CONNECTIONS_PER_ADDRESS=300 \
  TESS_SERVER_PORT=0 TESS_SERVER_METRICS_PORT=0 \
  TESS_SERVER_FREE_SPACE_FLOOR_MB=64

# Sets $port. Not called in a command substitution: the server's pid must reach the list
# that cleanup stops, not a subshell's copy of it.
start_server() {  # $1 data folder, $2 database URL
  "$server" init --data "$1" --content "$root/content" >/dev/null
  TESS_SERVER_DATABASE="$2" "$server" serve --data "$1" --port-file "$1/port" 2>"$1/log" >&2 &
  pids+=($!)
  for _ in $(seq 1 200); do [ -s "$1/port" ] && break; sleep 0.05; done
  port="$(cut -d' ' -f1 "$1/port")"
}

metrics_port() {  # $1 data folder
  cut -d' ' -f2 "$1/port"
}

start_nginx() {  # $1 folder, $2 port, $3 certificate folder
  mkdir -p "$1/logs"
  cat >"$1/nginx.conf" <<CONF
user root;
worker_processes 4;
pid $1/nginx.pid;
error_log $1/logs/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  keepalive_requests 100000;
  types { image/png png; image/jpeg jpg; }
  server {
    listen 127.0.0.1:$2 ssl;
    ssl_certificate $3/server.crt;
    ssl_certificate_key $3/server.key;
    location /app/assets/tessaroon/ { alias $root/content/; etag on; }
  }
}
CONF
  nginx -p "$1" -c "$1/nginx.conf" -g "daemon off;" &
  pids+=($!)
  sleep 0.5
}

metric() {  # $1 metrics port, $2 series (name and labels): its value, 0 when absent
  curl -s "http://127.0.0.1:$1/metrics" | awk -v s="$2" '$1 == s { v = $2 } END { print v + 0 }'
}

# Refusals of connections by the caps, summed over both reasons.
refused_connections() {  # $1 metrics port
  curl -s "http://127.0.0.1:$1/metrics" |
    awk '$1 ~ /^tess_refused_total\{reason="connections_/ { n += $2 } END { print n + 0 }'
}

run_wrk() {  # $1 label, $2 connections, $3 script, $4 url [, $5 metrics port of the server]
  local line refused=""
  if [ -n "${LOAD_ONLY:-}" ] && ! grep -qE -- "$LOAD_ONLY" <<<"$1 c=$2"; then return 0; fi
  if [ -n "${5:-}" ]; then
    # The requests of the run before are still being answered after wrk has gone (a queue of
    # saves to one account on PostgreSQL takes a while): each run starts on a drained server,
    # or its new connections meet the old ones in the caps.
    for _ in $(seq 1 300); do [ "$(metric "$5" tess_open_connections)" = 0 ] && break; sleep 0.1; done
    refused="$(refused_connections "$5")"
  fi
  # The machine's load when the run starts: figures from a busy machine are not comparable.
  local load
  load="$(cut -d' ' -f1 /proc/loadavg)"
  line="$(wrk -t4 -c"$2" -d"${seconds}s" --timeout 10s -s "$here/$3" "$4" | grep FIGURES)"
  line="$line load=$load"
  if [ -n "$refused" ]; then
    line="$line refused_connections=$(($(refused_connections "$5") - refused))"
  fi
  printf '%-40s c=%-4s %s\n' "$1" "$2" "${line#FIGURES }"
}

bodies() {  # $1 port, $2 data folder: register one device, write the two form bodies
  python3 - "$1" "$2" <<PY
import sys
sys.path.insert(0, "$here")
import secrets
import wire
port, data = int(sys.argv[1]), sys.argv[2]
c = wire.Client(port, data + "/tls/ca.crt")
# Addresses of this run only: a PostgreSQL database outlives the run.
run = secrets.token_hex(4)
pid, did2 = wire.register(c, "load-%s@example.org" % run, "pass55", "load-device-0123456789")
save = ("QUJDRA" * 17100)[:102400]
open(data + "/getsavenumber.body", "w").write(
    wire.accounts_form(4, pid, did2, device="load-device-0123456789"))
open(data + "/setsave.body", "w").write(
    wire.accounts_form(3, pid, did2, data=save, device="load-device-0123456789"))
# The same save to 64 accounts in turn, one body a line.
with open(data + "/setsave-accounts.body", "w") as out:
    for a in range(64):
        device = "load-device-%016d" % a
        pid, did2 = wire.register(c, "load%d-%s@example.org" % (a, run), "pass55", device)
        out.write(wire.accounts_form(3, pid, did2, data=save, device=device) + "\n")
PY
}

engines=("sqlite:tessaroon.db")
if [ -n "${PGHOST:-}" ]; then engines+=("postgresql://"); fi

echo "tessaroon-server load, $(nproc) cores, ${seconds}s per run, wrk -t4"
first=1
for engine in "${engines[@]}"; do
  data="$work/server-${engine%%:*}"
  start_server "$data" "$engine"
  mport="$(metrics_port "$data")"
  base="https://localhost:$port"
  if [ "$first" = 1 ]; then
    start_nginx "$work/nginx" $((port + 1)) "$data/tls" 2>/dev/null ||
      start_nginx "$work/nginx" 18443 "$data/tls"
    nginx_port=$(grep -o 'listen 127.0.0.1:[0-9]*' "$work/nginx/nginx.conf" | cut -d: -f2)
    for c in 64 256; do
      run_wrk "nginx content GET" "$c" request.lua "https://localhost:$nginx_port$content_path"
      run_wrk "server content GET" "$c" request.lua "$base$content_path" "$mport"
    done
    first=0
  fi
  bodies "$port" "$data"
  for c in 64 256; do
    TESS_BODY_FILE="$data/getsavenumber.body" \
      run_wrk "GetSavenumber (${engine%%:*})" "$c" request.lua "$base/api/Accounts" "$mport"
    TESS_BODY_FILE="$data/setsave.body" \
      run_wrk "SetSave 100 KB (${engine%%:*})" "$c" request.lua "$base/api/Accounts" "$mport"
    TESS_BODY_FILE="$data/setsave-accounts.body" \
      run_wrk "SetSave 100 KB, 64 accounts (${engine%%:*})" "$c" request.lua "$base/api/Accounts" "$mport"
  done
done
