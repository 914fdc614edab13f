#!/usr/bin/env bash
# bench_formats on both engines, the server's run-time of this tree beside that of an earlier
# commit in the same run: a throw-away PostgreSQL cluster (scripts/pg-cluster.sh) for both.
#   bench/formats.sh [BUILD_DIR] [BASELINE_COMMIT]
# Without BASELINE_COMMIT only this tree's run-time is measured.
set -euo pipefail

build=$(realpath "${1:-build}")
baseline="${2:-}"
root=$(cd "$(dirname "$0")/.." && pwd)
[ -x "$build/bench/bench_formats" ] || { echo "$build/bench/bench_formats is not built" >&2; exit 1; }

. "$root/bench/throwaway_cluster.sh"

echo "== this tree"
"$build/bench/bench_formats"
if [ -n "$baseline" ]; then
  # the baseline's scripts, in the order its CMakeLists.txt installs them
  scripts=$(git -C "$root" show "$baseline:CMakeLists.txt" \
    | sed -n '/^set(VORTA_PG_RUNTIME_SCRIPTS/,/)/p' | grep -o '[a-z_]*\.sql')
  {
    echo "BEGIN; SET LOCAL check_function_bodies = off; CREATE SCHEMA IF NOT EXISTS vorta_ora;"
    for s in $scripts; do git -C "$root" show "$baseline:platform/db/postgres/runtime/$s"; echo; done
    echo "COMMIT;"
  } > "$work/baseline.sql"
  echo "== the server's run-time of $baseline"
  VORTA_BENCH_RUNTIME="$work/baseline.sql" "$build/bench/bench_formats" --benchmark_filter=Server
fi
