#!/usr/bin/env bash
# Logon with the application role on a server, in one run: `vorta-db sql` logs on as the demo user
# of a new database on a throw-away PostgreSQL cluster (scripts/pg-cluster.sh) and runs
# SET ROLE VORTA_USER IDENTIFIED BY ..., once with the role's hash as the database keeps it
# (blowfish crypt, compiled) and once with a hash of the kind earlier versions stored (PBKDF2,
# 120,000 iterations, interpreted), put back before every run since a successful check replaces it.
#   bench/role_logon.sh [BUILD_DIR]
# Needs hyperfine.
set -euo pipefail

build=$(realpath "${1:-build}")
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${RUNS:-15}
command -v hyperfine > /dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
[ -x "$build/host/vorta-db" ] || { echo "$build/host/vorta-db is not built" >&2; exit 1; }

. "$root/bench/throwaway_cluster.sh"

export QT_QPA_PLATFORM=offscreen
VORTA_SETTINGS="$work/server.ini" "$build/host/vorta-db" create --engine postgres \
  --dsn "host=$PGHOST port=$PGPORT dbname=roles user=$PGUSER" > /dev/null
setting() { sed -n "s/^$1=\"\(.*\)\"$/\1/p" "$work/server.ini"; }
user=$(setting user | tr '[:upper:]' '[:lower:]')
password=$(setting password)
role_password=$(setting role_password)
# the demo user's password for libpq, beside the superuser's
cp "$PGPASSFILE" "$work/pgpass"
printf '%s:%s:*:%s:%s\n' "$PGHOST" "$PGPORT" "$user" "$password" >> "$work/pgpass"
chmod 0600 "$work/pgpass"
export PGPASSFILE="$work/pgpass"

current=$(psql -XAtq -d roles -c "SELECT \"SENHA\" FROM \"VORTA\".\"CREDENCIAL\" WHERE \"NOME\" = 'VORTA_USER'")
earlier=$(python3 - "$role_password" << 'PY'
import base64, hashlib, os, sys
salt = os.urandom(16)
digest = hashlib.pbkdf2_hmac("sha256", sys.argv[1].encode(), salt, 120000, 32)
print("pbkdf2-sha256$120000$" + base64.b64encode(salt).decode() + "$" + base64.b64encode(digest).decode())
PY
)
# the hashes hold '$': kept out of the shell's way in files of their own
printf 'UPDATE "VORTA"."CREDENCIAL" SET "SENHA" = %s WHERE "NOME" = %s;\n' "'$earlier'" "'VORTA_USER'" > "$work/earlier.sql"
printf 'UPDATE "VORTA"."CREDENCIAL" SET "SENHA" = %s WHERE "NOME" = %s;\n' "'$current'" "'VORTA_USER'" > "$work/current.sql"
logon="$build/host/vorta-db sql --engine postgres --dsn 'host=$PGHOST port=$PGPORT dbname=roles user=$user' 'SET ROLE VORTA_USER IDENTIFIED BY $role_password'"

hyperfine --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  --prepare "psql -XAtq -d roles -f $work/earlier.sql" -n "earlier hash (PBKDF2, PL/pgSQL)" "$logon" \
  --prepare "psql -XAtq -d roles -f $work/current.sql" -n "blowfish crypt (pgcrypto)" "$logon" > /dev/null
python3 - "$work/times.json" << 'PY'
import json, sys
for r in json.load(open(sys.argv[1]))["results"]:
    print(f'{r["command"]:34} median {r["median"] * 1000:7.1f} ms  min {r["min"] * 1000:7.1f} ms  max {r["max"] * 1000:7.1f} ms')
PY
