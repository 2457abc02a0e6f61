#!/usr/bin/env bash
# Re-records every characterisation trace (or the scripts named, as paths under tests/scripts)
# from a built tessaroon-cli: tests/traces/record.sh [--build DIR] [SCRIPT...]
# Run it after a deliberate change of behaviour and commit the traces on their own.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$root/build/dev"
if [[ "${1:-}" == "--build" ]]; then build="$2"; shift 2; fi
exec python3 "$root/tests/traces/trace.py" record "$build/bin/tessaroon-cli" "$root/tests/scripts" "$@"
