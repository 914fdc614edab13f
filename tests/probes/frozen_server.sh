#!/usr/bin/env bash
# A server that stops answering, met by the trial balance as a user runs it: a throw-away cluster,
# a demo database on it, and vorta-balancete run with a 2 s statement limit while its backend is
# stopped (SIGSTOP) at several moments of the run, from logging on to the report's statements.
# Each run must end within the limit and the client's grace (1 s, then 3 s for the cancel) with
# ORA-12170 (stopped while logging on) or ORA-01013, and not when the backend goes on; a run that
# ends before the backend could be stopped must have succeeded. The suite checks the same at the
# driver; this is the whole program, with the timings printed.
#
# usage: tests/probes/frozen_server.sh [BUILD_DIR]     (exit 0: every run held; 1: a failure)
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bin=$(cd "${1:-build}" && pwd)/host
work=$(mktemp -d)
cluster=$work/cluster
stopped=""
cleanup() {
    [ -n "$stopped" ] && kill -CONT "$stopped" 2>/dev/null
    "$root/scripts/pg-cluster.sh" stop "$cluster" >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"  # the server's user (nobody, under root) reaches the cluster's folder
"$root/scripts/pg-cluster.sh" start "$cluster" >/dev/null || { echo "frozen_server: the cluster did not start"; exit 1; }
set -a
. "$cluster/cluster.env"
set +a
export VORTA_SETTINGS=$work/balancete.ini QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
"$bin/vorta-db" create --engine postgres --dsn "host=$PGHOST port=$PGPORT dbname=contabil user=$PGUSER" --demo >/dev/null \
    || { echo "frozen_server: vorta-db create failed"; exit 1; }
printf 'statement_timeout=2\n' >>"$VORTA_SETTINGS"
limit_ms=2000
grace_ms=4000
slack_ms=1500  # a loaded machine
failures=0

now_ms() { date +%s%3N; }

for delay in 0 0.1 0.2 0.3 0.4; do
    started=$(now_ms)
    "$bin/vorta-balancete" --company 1 --month 12 --year "$(date +%Y)" --tsv "$work/out.tsv" >"$work/run.log" 2>&1 &
    run=$!
    backend=""
    for _ in $(seq 1 500); do
        backend=$(psql -Atq -d contabil -c "SELECT pid FROM pg_stat_activity WHERE usename = 'demo' LIMIT 1" 2>/dev/null)
        [ -n "$backend" ] && break
        sleep 0.01
    done
    sleep "$delay"
    if [ -n "$backend" ] && kill -STOP "$backend" 2>/dev/null; then
        stopped=$backend
    fi
    wait "$run"
    status=$?
    elapsed=$(($(now_ms) - started))
    [ -n "$stopped" ] && kill -CONT "$stopped"
    message=$(grep -v XDG_RUNTIME "$work/run.log" | head -1)
    if [ -z "$stopped" ]; then
        verdict=ok
        [ "$status" -eq 0 ] || verdict=FAIL
        echo "$verdict   stopped after ${delay} s: the run had ended (status $status, ${elapsed} ms) $message"
    else
        verdict=ok
        [ "$status" -eq 1 ] && [ "$elapsed" -lt $((limit_ms + grace_ms + slack_ms)) ] || verdict=FAIL
        grep -qE '^ORA-(12170|01013): ' <<<"$message" || verdict=FAIL
        echo "$verdict   stopped after ${delay} s: ended in ${elapsed} ms (status $status): $message"
    fi
    [ "$verdict" = ok ] || failures=$((failures + 1))
    stopped=""
done

[ $failures -eq 0 ] && echo "frozen_server: every run kept its deadline" || echo "frozen_server: $failures failures"
[ $failures -eq 0 ]
