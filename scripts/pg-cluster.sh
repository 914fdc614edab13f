#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and the benchmarks: its own data folder, reached
# only through a Unix socket in that folder (no TCP), passwords required (SCRAM), run by an
# unprivileged user (nobody when started as root, since the server refuses to run as root).
#
#   pg-cluster.sh start DIR   creates DIR (empty or missing) and starts the server there
#   pg-cluster.sh stop DIR    stops it and removes DIR
#   pg-cluster.sh env DIR     prints the variables that reach it as the cluster's superuser
#
# DIR/cluster.env holds PGHOST, PGPORT, PGUSER and PGPASSFILE (a 0600 pgpass file with the
# superuser's random password): `set -a; . DIR/cluster.env` makes psql and libpq use it.
set -euo pipefail

usage() { echo "usage: $0 start|stop|env DIR" >&2; exit 2; }
[ $# -eq 2 ] || usage
action="$1"
dir="$2"

bindir="$(pg_config --bindir 2>/dev/null || true)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
fi
[ -x "$bindir/initdb" ] || { echo "PostgreSQL's server programs are not installed (initdb)" >&2; exit 1; }

port=5432            # names the socket file inside DIR only
superuser=vorta_admin

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  # a cluster left behind by a run that was killed goes first
  "$0" stop "$dir"
  mkdir -p "$dir"
  dir="$(cd "$dir" && pwd)"
  chmod 0755 "$dir"
  umask 077
  password="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
  printf '%s\n' "$password" > "$dir/superuser.pw"
  mkdir -p "$dir/data" "$dir/socket"
  if [ "$(id -u)" -eq 0 ]; then
    chown nobody:nogroup "$dir/data" "$dir/socket" "$dir/superuser.pw"
  fi
  chmod 0700 "$dir/data"
  chmod 0755 "$dir/socket"
  as_owner "$bindir/initdb" -D "$dir/data" -U "$superuser" --pwfile="$dir/superuser.pw" \
    --auth-local=scram-sha-256 --auth-host=reject --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  rm -f "$dir/superuser.pw"
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = ''
port = $port
unix_socket_directories = '$dir/socket'
unix_socket_permissions = 0777
fsync = off
synchronous_commit = off
full_page_writes = off
max_connections = 60
shared_buffers = 64MB
log_min_messages = warning
EOF
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 start >/dev/null \
    || { cat "$dir/data/server.log" >&2; exit 1; }
  printf '%s:%s:*:%s:%s\n' "$dir/socket" "$port" "$superuser" "$password" > "$dir/pgpass"
  chmod 0600 "$dir/pgpass"
  cat > "$dir/cluster.env" <<EOF
PGHOST=$dir/socket
PGPORT=$port
PGUSER=$superuser
PGDATABASE=postgres
PGPASSFILE=$dir/pgpass
EOF
  chmod 0644 "$dir/cluster.env"
  echo "PostgreSQL cluster started in $dir (socket $dir/socket, port $port, superuser $superuser)"
  ;;
stop)
  if [ -e "$dir/data/PG_VERSION" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m fast -w -t 60 stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
env)
  cat "$dir/cluster.env"
  ;;
*)
  usage
  ;;
esac
