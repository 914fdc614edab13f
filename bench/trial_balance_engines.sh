#!/usr/bin/env bash
# The trial balance of the benchmark books on both engines, in one run: the same books created in
# a database file and on a throw-away PostgreSQL cluster (scripts/pg-cluster.sh), then
# `vorta-balancete --tsv` timed on each with the same options (company 1, July 2024, head office
# and branches 1-4; month totals and without the closing), beside psql running the hand-written
# statement of trial_balance_pg.sql on the same server database. The rows of both engines must be
# identical, and the hand-written figures those of the report. With several sizes, every book is
# timed in the one run and each command compared with the same on the first size's books: the
# report's time should grow with the accounts and branches, not with the journal.
#   bench/trial_balance_engines.sh [BUILD_DIR] [BENCH_SIZE...]
# Each BENCH_SIZE is vorta-db's --bench size (FOLHAS,FILIAIS,DIAS,LANCAMENTOS); without any, the
# default books, ten times their accounts and ten times their items (creating the last takes a
# few minutes on each engine). The user+system ratios are the client's own time; the server's
# work shows only in the medians. Needs hyperfine.
set -euo pipefail

build=$(realpath "${1:-build}")
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(2000,10,1095,200 20000,10,1095,200 2000,10,1095,2000)
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-10}
command -v hyperfine > /dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
for program in vorta-db vorta-balancete; do
  [ -x "$build/host/$program" ] || { echo "$build/host/$program is not built" >&2; exit 1; }
done
for size in "${sizes[@]}"; do
  [[ "$size" =~ ^[0-9]+,[0-9]+,[0-9]+,[0-9]+$ ]] || { echo "not a size FOLHAS,FILIAIS,DIAS,LANCAMENTOS: $size" >&2; exit 2; }
done

. "$root/bench/throwaway_cluster.sh"

export QT_QPA_PLATFORM=offscreen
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
report="$build/host/vorta-balancete --company 1 --month 7 --year 2024 --branch 0 --branch 1 --branch 2 --branch 3 --branch 4"
# The rows without the last column, the user: each database of a cluster has a demo user of its own.
rows() { sed 's/\t[^\t]*$//' "$1"; }

timed=()
for i in "${!sizes[@]}"; do
  size=${sizes[$i]}
  books="$work/books$i"
  start=$(date +%s.%N)
  VORTA_SETTINGS="$books-file.ini" /usr/bin/time -f %M -o "$books-file.kb" "$build/host/vorta-db" create "$books.db" --bench "$size" > /dev/null
  middle=$(date +%s.%N)
  VORTA_SETTINGS="$books-server.ini" /usr/bin/time -f %M -o "$books-server.kb" "$build/host/vorta-db" create --engine postgres \
    --dsn "host=$PGHOST port=$PGPORT dbname=bench$i user=$PGUSER" --bench "$size" > /dev/null
  end=$(date +%s.%N)
  printf '%s: created the books: file %.1f s (peak %d MB), server %.1f s (client peak %d MB)\n' "$size" \
    "$(echo "$middle - $start" | bc)" $(($(tail -1 "$books-file.kb") / 1024)) "$(echo "$end - $middle" | bc)" \
    $(($(tail -1 "$books-server.kb") / 1024))

  for variant in "" --without-closing; do
    VORTA_SETTINGS="$books-file.ini" $report $variant --tsv "$work/file.tsv"
    VORTA_SETTINGS="$books-server.ini" $report $variant --tsv "$work/server.tsv"
    if ! cmp -s <(rows "$work/file.tsv") <(rows "$work/server.tsv"); then
      echo "$size: the engines' rows differ (${variant:-month totals}):" >&2
      diff "$work/file.tsv" "$work/server.tsv" | head -20 >&2
      exit 1
    fi
    closing=N
    [ -n "$variant" ] && closing=S
    # the figures: classification, account, description, the balances and their letters, order,
    # debits, credits, level
    if ! cmp -s <(tail -n +2 "$work/server.tsv" | cut -f1-13) \
                <(psql -X -q -A -t -F $'\t' -d "bench$i" -f "$work/psql_$closing.sql" | cut -f1-13); then
      echo "$size: the report and the hand-written statement differ (${variant:-month totals})" >&2
      exit 1
    fi
    echo "$size, ${variant:-month totals}: $(($(wc -l < "$work/file.tsv") - 1)) rows, identical on both engines and to the hand-written figures"
  done
  for variant in "month totals" "without closing"; do
    option=""
    closing=N
    [ "$variant" = "without closing" ] && option=--without-closing && closing=S
    timed+=(-n "$size: file, $variant" "env VORTA_SETTINGS=$books-file.ini $report $option --tsv /dev/null"
            -n "$size: server, $variant" "env VORTA_SETTINGS=$books-server.ini $report $option --tsv /dev/null"
            -n "$size: psql hand-written, $variant" "psql -X -q -d bench$i -o /dev/null -f $work/psql_$closing.sql")
  done
done

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" "${timed[@]}"
python3 "$root/bench/summary.py" "$work/times.json"
