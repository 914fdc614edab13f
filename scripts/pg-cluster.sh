#!/usr/bin/env bash
# A throw-away PostgreSQL cluster for the tests and the benchmarks: its own data folder, reached
# only through a Unix socket in that folder (no TCP), passwords required (SCRAM), run by an
# unprivileged user (nobody when started as root, since the server refuses to run as root).
#
#   pg-cluster.sh start DIR   creates DIR (empty or missing) and starts the server there
#   pg-cluster.sh start DIR --tls PORT CERT KEY
#                             the same, also listening on localhost:PORT for TLS connections
#                             only, with the server certificate CERT and its key KEY
#   pg-cluster.sh stop DIR    stops it and removes DIR
#   pg-cluster.sh env DIR     prints the variables that reach it as the cluster's superuser
#
# DIR/cluster.env holds PGHOST, PGPORT, PGUSER and PGPASSFILE (a 0600 pgpass file with the
# superuser's random password, for the socket and for localhost): `set -a; . DIR/cluster.env`
# makes psql and libpq use it.
set -euo pipefail

usage() { echo "usage: $0 start|stop|env DIR [--tls PORT CERT KEY]" >&2; exit 2; }
[ $# -eq 2 ] || { [ $# -eq 6 ] && [ "$1" = start ] && [ "$3" = --tls ]; } || usage
action="$1"
dir="$2"
tls_port="${4:-}"
tls_cert="${5:-}"
tls_key="${6:-}"
if [ -n "$tls_port" ]; then
  [[ "$tls_port" =~ ^[0-9]+$ ]] || usage
  [ -r "$tls_cert" ] && [ -r "$tls_key" ] || { echo "cannot read $tls_cert or $tls_key" >&2; exit 1; }
fi

bindir="$(pg_config --bindir 2>/dev/null || true)"
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  bindir="$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)"
fi
[ -x "$bindir/initdb" ] || { echo "PostgreSQL's server programs are not installed (initdb)" >&2; exit 1; }

port="${tls_port:-5432}"  # names the socket file inside DIR, and the TCP port with --tls
superuser=vorta_admin

# Runs a command as the cluster's owner.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@"
  else
    "$@"
  fi
}

# Runs a command without the descriptors this script was given beyond the standard three. The
# server outlives the script: a descriptor it kept would keep open whatever its caller held
# open, such as a lock taken around the run (flock), for as long as a forgotten cluster runs.
without_inherited_fds() {
  (
    for fd in /proc/$BASHPID/fd/*; do
      fd=${fd##*/}
      if [ "$fd" -gt 2 ] && [ "$fd" -ne 255 ]; then eval "exec $fd>&-"; fi
    done
    "$@"
  )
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
  listen=""
  if [ -n "$tls_port" ]; then
    # the server's key must be its owner's alone
    install -m 0644 "$tls_cert" "$dir/data/server.crt"
    install -m 0600 "$tls_key" "$dir/data/server.key"
    if [ "$(id -u)" -eq 0 ]; then
      chown nobody:nogroup "$dir/data/server.crt" "$dir/data/server.key"
    fi
    # over TCP, TLS or nothing
    cat > "$dir/data/pg_hba.conf" <<EOF
local   all all               scram-sha-256
hostssl all all 127.0.0.1/32  scram-sha-256
hostssl all all ::1/128       scram-sha-256
EOF
    listen="localhost"
    printf 'ssl = on\n' >> "$dir/data/postgresql.conf"
  fi
  cat >>"$dir/data/postgresql.conf" <<EOF
listen_addresses = '$listen'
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
  without_inherited_fds as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/data/server.log" -w -t 60 start >/dev/null \
    || { cat "$dir/data/server.log" >&2; exit 1; }
  printf '%s:%s:*:%s:%s\n' "$dir/socket" "$port" "$superuser" "$password" > "$dir/pgpass"
  if [ -n "$tls_port" ]; then
    printf 'localhost:%s:*:%s:%s\n' "$port" "$superuser" "$password" >> "$dir/pgpass"
  fi
  chmod 0600 "$dir/pgpass"
  cat > "$dir/cluster.env" <<EOF
PGHOST=$dir/socket
PGPORT=$port
PGUSER=$superuser
PGDATABASE=postgres
PGPASSFILE=$dir/pgpass
EOF
  chmod 0644 "$dir/cluster.env"
  echo "PostgreSQL cluster started in $dir (socket $dir/socket, port $port${listen:+, TLS on $listen}, superuser $superuser)"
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
