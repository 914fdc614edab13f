# Sourced by the benchmark scripts that need a server, after they set `root` (the repository):
# a throw-away PostgreSQL cluster (scripts/pg-cluster.sh) in `cluster`, below a new scratch
# folder `work`; both are stopped and removed when the script exits. PGHOST, PGPORT, PGUSER and
# PGPASSFILE (the cluster's superuser) are exported, and VORTA_PG_CLUSTER names the cluster.
work=$(mktemp -d)
chmod 0755 "$work"  # the cluster's user (nobody, when run as root) reaches its folder through it
cluster="$work/cluster"
trap 'bash "$root/scripts/pg-cluster.sh" stop "$cluster" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
bash "$root/scripts/pg-cluster.sh" start "$cluster" > /dev/null
set -a
. "$cluster/cluster.env"
set +a
export VORTA_PG_CLUSTER="$cluster"
