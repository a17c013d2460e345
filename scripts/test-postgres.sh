#!/usr/bin/env bash
# Starts and stops a private PostgreSQL server for tests and benchmarks.
#
#   scripts/test-postgres.sh start DIR   a fresh cluster, a free loopback port; prints the port
#   scripts/test-postgres.sh stop DIR    stops the server started for DIR and removes its cluster
#   scripts/test-postgres.sh kill DIR    stops it at once, as a crash would (no checkpoint, sessions cut
#                                        off), keeping its cluster
#   scripts/test-postgres.sh restart DIR starts it again on its cluster and port (the server recovers
#                                        what was committed); prints the port
#
# The cluster lives in a folder of its own under /tmp (named in DIR/datadir), with the socket
# there too, and listens on 127.0.0.1 only: the system's clusters are never touched. The server
# refuses to run as root, so under root it runs as the unprivileged user "nobody". After start,
# DIR holds "port" and "socketdir"; the superuser "postgres" logs in without a password.
set -euo pipefail

usage() {
  echo "usage: $0 start|stop|kill|restart DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2
bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[ -n "$bindir" ] && [ -x "$bindir/initdb" ] || {
  echo "test-postgres: no PostgreSQL server installed (scripts/install-deps.sh installs it)" >&2
  exit 1
}

# The user the server runs as, and how to run a command as it.
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

# shellcheck source=lib/free-port.sh
. "$(dirname "$0")/lib/free-port.sh"

# Starts the server of cluster $1 on port $2, listening on loopback with its socket in $1.
launch() {
  local data=$1 port=$2
  as_server "$bindir/pg_ctl" -D "$data/cluster" -l "$data/server.log" -w -t 60 \
    -o "-p $port -k $data -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null || {
    cat "$data/server.log" >&2
    return 1
  }
}

stop_server() {
  if [ -f "$dir/datadir" ]; then
    local data
    data=$(cat "$dir/datadir")
    if [ -f "$data/cluster/postmaster.pid" ]; then
      as_server "$bindir/pg_ctl" -D "$data/cluster" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    case "$data" in /tmp/morwen-pg.*) rm -rf "$data" ;; esac
  fi
  rm -f "$dir/datadir" "$dir/port" "$dir/socketdir"
}

start_server() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  stop_server # a server left over from an interrupted run
  local data port
  data=$(mktemp -d /tmp/morwen-pg.XXXXXX)
  echo "$data" >"$dir/datadir"
  [ "$(id -u)" -eq 0 ] && chown nobody "$data"
  as_server "$bindir/initdb" -D "$data/cluster" -A trust -U postgres -E UTF8 --locale=C.UTF-8 \
    >"$data/initdb.log" 2>&1 || {
    cat "$data/initdb.log" >&2
    return 1
  }
  port=$(pick_port)
  launch "$data" "$port" || return 1
  echo "$port" >"$dir/port"
  echo "$data" >"$dir/socketdir"
  echo "$port"
}

kill_server() {
  local data
  data=$(cat "$dir/datadir")
  as_server "$bindir/pg_ctl" -D "$data/cluster" -m immediate -w stop >/dev/null
}

restart_server() {
  local data port
  data=$(cat "$dir/datadir")
  port=$(cat "$dir/port")
  launch "$data" "$port" || return 1
  echo "$port"
}

case "$action" in
start) start_server ;;
stop) stop_server ;;
kill) kill_server ;;
restart) restart_server ;;
*) usage ;;
esac
