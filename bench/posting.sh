#!/usr/bin/env bash
# Posting on a server: the benchmark books created on a throw-away PostgreSQL cluster
# (scripts/pg-cluster.sh), then bench_posting against them (entries per second with 1, 4 and 16
# sessions: plain inserts, the journal with its triggers, posting through CONTABILIZA; nothing
# lost, no deadlock).
#   bench/posting.sh [BUILD_DIR] [BENCH_SIZE]
# BENCH_SIZE is vorta-db's --bench size (FOLHAS,FILIAIS,DIAS,LANCAMENTOS); empty for its default.
set -euo pipefail

build=$(realpath "${1:-build}")
size="${2:-}"
root=$(cd "$(dirname "$0")/.." && pwd)
for program in host/vorta-db bench/bench_posting; do
  [ -x "$build/$program" ] || { echo "$build/$program is not built" >&2; exit 1; }
done

. "$root/bench/throwaway_cluster.sh"

bench=(--bench)
[ -n "$size" ] && bench+=("$size")
dsn="host=$PGHOST port=$PGPORT dbname=bench user=$PGUSER"
QT_QPA_PLATFORM=offscreen VORTA_SETTINGS="$work/server.ini" "$build/host/vorta-db" create --engine postgres --dsn "$dsn" "${bench[@]}"
VORTA_BENCH_DSN="$dsn" "$build/bench/bench_posting"
