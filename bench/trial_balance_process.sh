#!/usr/bin/env bash
# Whole-process timing of the trial balance on the benchmark database (company 1, July 2024, head
# office and branches 1-4), both variants: `vorta-balancete --tsv /dev/null` against the sqlite3
# shell running the hand-written statement of bench/trial_balance.sql on the same file.
#   bench/trial_balance_process.sh BENCH.db [BUILD_DIR]
# The deployment settings ($VORTA_SETTINGS) must name BENCH.db and its credentials, as
# `vorta-db create BENCH.db --bench` writes them when there are none yet. Needs hyperfine.
set -euo pipefail

db=$(realpath "$1")
build=$(realpath "${2:-build}")
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-10}
command -v hyperfine > /dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
command -v sqlite3 > /dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 1; }
[ -x "$build/host/vorta-balancete" ] || { echo "$build/host/vorta-balancete is not built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for closing in N S; do
  {
    echo 'CREATE TEMP TABLE "VORTA.CLAUSULA_IN" (CHAVE NUMBER, NUMERO NUMBER, DATA DATE, CARACTER VARCHAR2(4000));'
    echo 'INSERT INTO "VORTA.CLAUSULA_IN" (CHAVE, NUMERO) VALUES (1, 0), (1, 1), (1, 2), (1, 3), (1, 4);'
    echo ".parameter set :inicio \"'2024-07-01 00:00:00'\""
    echo ".parameter set :fim \"'2024-07-31 00:00:00'\""
    echo ".parameter set :dia 2460493"
    echo ".parameter set :empresa 1"
    echo ".parameter set :encerramento \"'$closing'\""
    echo ".read $here/trial_balance.sql"
  } > "$work/shell_$closing.sql"
done

report="$build/host/vorta-balancete --company 1 --month 7 --year 2024 --branch 0 --branch 1 --branch 2 --branch 3 --branch 4"
# Both commands must print the same number of rows.
for closing in N S; do
  extra=""
  [ "$closing" = S ] && extra="--without-closing"
  shell_rows=$(sqlite3 -batch "$db" < "$work/shell_$closing.sql" | wc -l)
  report_rows=$($report $extra --tsv - | tail -n +2 | wc -l)
  echo "variant $closing: sqlite3 shell $shell_rows rows, vorta-balancete $report_rows rows"
done

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n "sqlite3 shell, month totals" "sqlite3 -batch $db -init $work/shell_N.sql .quit" \
  -n "vorta-balancete, month totals" "$report --tsv /dev/null" \
  -n "sqlite3 shell, without closing" "sqlite3 -batch $db -init $work/shell_S.sql .quit" \
  -n "vorta-balancete, without closing" "$report --without-closing --tsv /dev/null"
python3 - "$work/times.json" << 'EOF'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f'{r["command"]:36} median {r["median"] * 1000:8.1f} ms  user {r["user"] * 1000:7.1f} ms  system {r["system"] * 1000:6.1f} ms')
EOF
