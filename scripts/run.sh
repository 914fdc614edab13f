#!/usr/bin/env bash
# Sets up the machine, builds and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh"
"$root/scripts/build.sh" >&2
build="${BUILD_DIR:-$root/build}"
if [ -x "$build/host/vorta-host" ]; then
  exec "$build/host/vorta-host" "$@"
fi
exec "$build/host/vorta-db" "$@"
