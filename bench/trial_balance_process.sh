#!/usr/bin/env bash
# Whole-process timing of the trial balance on benchmark databases (company 1, July 2024, head
# office and branches 1-4), both variants: `vorta-balancete --tsv /dev/null` against the sqlite3
# shell running the hand-written statement of bench/trial_balance.sql on the same file. With
# several databases (the default books and larger ones), all are timed in the one run and each
# command compared with the same on the first database.
#   bench/trial_balance_process.sh BENCH.db [BUILD_DIR] [OTHER.db=OTHER.ini ...]
# The deployment settings ($VORTA_SETTINGS) must name BENCH.db and its credentials, as
# `vorta-db create BENCH.db --bench` writes them when there are none yet; each further database
# comes with the settings its creation wrote. Needs hyperfine.
set -euo pipefail

db=$(realpath "$1")
build=$(realpath "${2:-build}")
shift 2 || shift $#
here=$(cd "$(dirname "$0")" && pwd)
runs=${RUNS:-10}
command -v hyperfine > /dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
command -v sqlite3 > /dev/null || { echo "the sqlite3 shell is needed (apt-get install sqlite3)" >&2; exit 1; }
[ -x "$build/host/vorta-balancete" ] || { echo "$build/host/vorta-balancete is not built" >&2; exit 1; }
[ -n "${VORTA_SETTINGS:-}" ] || { echo "VORTA_SETTINGS must name the settings of $db" >&2; exit 1; }
databases=("$db") settings=("$(realpath "$VORTA_SETTINGS")")
for pair in "$@"; do
  [[ "$pair" == *=* ]] || { echo "not DATABASE=SETTINGS: $pair" >&2; exit 2; }
  databases+=("$(realpath "${pair%%=*}")")
  settings+=("$(realpath "${pair#*=}")")
done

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
timed=()
for i in "${!databases[@]}"; do
  file=${databases[$i]}
  ini=${settings[$i]}
  name=$(basename "$file")
  # Both commands must print the same number of rows.
  for closing in N S; do
    extra=""
    [ "$closing" = S ] && extra="--without-closing"
    shell_rows=$(sqlite3 -batch "$file" < "$work/shell_$closing.sql" | wc -l)
    report_rows=$(VORTA_SETTINGS="$ini" $report $extra --tsv - | tail -n +2 | wc -l)
    echo "$name, variant $closing: sqlite3 shell $shell_rows rows, vorta-balancete $report_rows rows"
    [ "$shell_rows" = "$report_rows" ] || { echo "$name: the row counts differ" >&2; exit 1; }
  done
  timed+=(-n "$name: sqlite3 shell, month totals" "sqlite3 -batch $file -init $work/shell_N.sql .quit"
          -n "$name: vorta-balancete, month totals" "env VORTA_SETTINGS=$ini $report --tsv /dev/null"
          -n "$name: sqlite3 shell, without closing" "sqlite3 -batch $file -init $work/shell_S.sql .quit"
          -n "$name: vorta-balancete, without closing" "env VORTA_SETTINGS=$ini $report --without-closing --tsv /dev/null")
done

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" "${timed[@]}"
python3 "$here/summary.py" "$work/times.json"
