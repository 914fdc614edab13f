#!/usr/bin/env bash
# The trial balance of the benchmark books on both engines, in one run: the same books created in
# a database file and on a throw-away PostgreSQL cluster (scripts/pg-cluster.sh), then
# `vorta-balancete --tsv` timed on each with the same options (company 1, July 2024, head office
# and branches 1-4; month totals and without the closing), beside psql running the hand-written
# statement of trial_balance_pg.sql on the same server database. The rows of both engines must be
# identical, and the hand-written figures those of the report.
#   bench/trial_balance_engines.sh [BUILD_DIR] [BENCH_SIZE]
# BENCH_SIZE is vorta-db's --bench size (FOLHAS,FILIAIS,DIAS,LANCAMENTOS); empty for its default.
# Needs hyperfine.
set -euo pipefail

build=$(realpath "${1:-build}")
size="${2:-}"
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-10}
command -v hyperfine > /dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
for program in vorta-db vorta-balancete; do
  [ -x "$build/host/$program" ] || { echo "$build/host/$program is not built" >&2; exit 1; }
done

work=$(mktemp -d)
chmod 0755 "$work"  # the cluster's user (nobody, when run as root) reaches its folder through it
cluster="$work/cluster"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$cluster" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$cluster"
set -a
. "$cluster/cluster.env"
set +a

bench=(--bench)
[ -n "$size" ] && bench+=("$size")
export QT_QPA_PLATFORM=offscreen
start=$(date +%s.%N)
VORTA_SETTINGS="$work/file.ini" "$build/host/vorta-db" create "$work/bench.db" "${bench[@]}" > /dev/null
middle=$(date +%s.%N)
VORTA_SETTINGS="$work/server.ini" "$build/host/vorta-db" create --engine postgres \
  --dsn "host=$PGHOST port=$PGPORT dbname=bench user=$PGUSER" "${bench[@]}" > /dev/null
end=$(date +%s.%N)
printf 'created the books: file %.1f s, server %.1f s\n' "$(echo "$middle - $start" | bc)" "$(echo "$end - $middle" | bc)"

# The hand-written statement as psql runs it: the key set of the branches, then the statement.
for closing in N S; do
  {
    echo 'CREATE TEMP TABLE "VORTA.CLAUSULA_IN" ("CHAVE" numeric, "NUMERO" numeric, "DATA" timestamp(0), "CARACTER" varchar(4000));'
    echo 'INSERT INTO "VORTA.CLAUSULA_IN" ("CHAVE", "NUMERO") VALUES (1, 0), (1, 1), (1, 2), (1, 3), (1, 4);'
    echo "\\set inicio '2024-07-01 00:00:00'"
    echo "\\set fim '2024-07-31 00:00:00'"
    echo '\set dia 2460493'
    echo '\set empresa 1'
    echo "\\set encerramento $closing"
    echo "\\i $root/bench/trial_balance_pg.sql"
  } > "$work/psql_$closing.sql"
done
psql_rows() { psql -X -q -A -t -F $'\t' -d bench "$@"; }

report="$build/host/vorta-balancete --company 1 --month 7 --year 2024 --branch 0 --branch 1 --branch 2 --branch 3 --branch 4"
for variant in "" --without-closing; do
  VORTA_SETTINGS="$work/file.ini" $report $variant --tsv "$work/file.tsv"
  VORTA_SETTINGS="$work/server.ini" $report $variant --tsv "$work/server.tsv"
  if ! cmp -s "$work/file.tsv" "$work/server.tsv"; then
    echo "the engines' rows differ (${variant:-month totals}):" >&2
    diff "$work/file.tsv" "$work/server.tsv" | head -20 >&2
    exit 1
  fi
  closing=N
  [ -n "$variant" ] && closing=S
  # the figures: classification, account, description, the balances and their letters, order,
  # debits, credits, level
  if ! cmp -s <(tail -n +2 "$work/server.tsv" | cut -f1-13) <(psql_rows -f "$work/psql_$closing.sql" | cut -f1-13); then
    echo "the report and the hand-written statement differ (${variant:-month totals})" >&2
    exit 1
  fi
  echo "${variant:-month totals}: $(($(wc -l < "$work/file.tsv") - 1)) rows, identical on both engines and to the hand-written figures"
done

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n "file, month totals" "env VORTA_SETTINGS=$work/file.ini $report --tsv /dev/null" \
  -n "server, month totals" "env VORTA_SETTINGS=$work/server.ini $report --tsv /dev/null" \
  -n "psql hand-written, month totals" "psql -X -q -d bench -o /dev/null -f $work/psql_N.sql" \
  -n "file, without closing" "env VORTA_SETTINGS=$work/file.ini $report --without-closing --tsv /dev/null" \
  -n "server, without closing" "env VORTA_SETTINGS=$work/server.ini $report --without-closing --tsv /dev/null" \
  -n "psql hand-written, without closing" "psql -X -q -d bench -o /dev/null -f $work/psql_S.sql"
python3 - "$work/times.json" << 'EOF'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f'{r["command"]:36} median {r["median"] * 1000:8.1f} ms  user {r["user"] * 1000:7.1f} ms  system {r["system"] * 1000:6.1f} ms')
EOF
