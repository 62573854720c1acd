#!/usr/bin/env bash
# A private PostgreSQL server for one test run: a fresh folder from mktemp, a Unix socket there and no
# TCP port, so parallel runs and builds never meet. `start <state file>` writes the folder into the
# state file, where the tests find the socket; `stop <state file>` ends the server and removes it all.
set -euo pipefail
action=${1:?start or stop}
state=${2:?state file}
bindir=$(pg_config --bindir)

# initdb refuses to run as root; the server then belongs to the postgres account.
as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

case "$action" in
start)
  if [ -f "$state" ]; then
    "$0" stop "$state" || true
  fi
  dir=$(mktemp -d)
  [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
  as_owner "$bindir/initdb" -D "$dir/data" -U suite -A trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 ||
    { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w \
    -o "-k $dir -c listen_addresses= -c fsync=off -c max_connections=200" start >/dev/null ||
    { cat "$dir/log" >&2; exit 1; }
  # Under trust any password connects; the role "suite_pw" must give its own, which holds every
  # character that once broke connection strings.
  as_owner "$bindir/psql" -h "$dir" -U suite -d postgres -qAt -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE suite_pw LOGIN CREATEDB PASSWORD 'p;w''d:x\\y'" >/dev/null
  hba="$dir/data/pg_hba.conf"
  { echo "local all suite_pw scram-sha-256"; cat "$hba"; } >"$hba.new"
  mv "$hba.new" "$hba"
  [ "$(id -u)" -eq 0 ] && chown postgres: "$hba"
  as_owner "$bindir/pg_ctl" -D "$dir/data" reload >/dev/null
  echo "$dir" >"$state"
  echo "PostgreSQL test server on socket folder $dir"
  ;;
stop)
  [ -f "$state" ] || exit 0
  dir=$(cat "$state")
  rm -f "$state"
  if [ -d "$dir/data" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop <state file>" >&2
  exit 2
  ;;
esac
