#!/usr/bin/env bash
# Starts and stops a private MariaDB server for tests and benchmarks.
#
#   scripts/test-mariadb.sh start DIR   fresh data folder in DIR, free loopback port; prints the port
#   scripts/test-mariadb.sh stop DIR    stops the server started in DIR and removes its data
#   scripts/test-mariadb.sh restart DIR starts the server of DIR again on the data it has (after it
#                                       was killed: the tests of crash recovery); prints the port
#
# The server never reads /etc/mysql (--no-defaults), listens on 127.0.0.1 only, and keeps
# everything (data, socket, pid, log) below DIR, so the system service is never touched.
# After start, DIR holds the files "port", "socket" and "pid". root logs in without password.
set -euo pipefail
export PATH="$PATH:/usr/sbin:/usr/local/sbin" # mariadbd lives there; not every user's PATH has it

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

[ $# -eq 2 ] || usage
action=$1
dir=$2

# shellcheck source=lib/free-port.sh
. "$(dirname "$0")/lib/free-port.sh"

server_pid() {
  [ -f "$dir/pid" ] && cat "$dir/pid" 2>/dev/null || true
}

stop_server() {
  local pid
  pid=$(server_pid)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && kill -9 "$pid" 2>/dev/null || true
  fi
  if [ -f "$dir/socketdir" ]; then
    rm -rf "$(cat "$dir/socketdir")"
  fi
  rm -rf "$dir/data" "$dir/pid" "$dir/port" "$dir/socket" "$dir/socketdir"
}

start_server() {
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  stop_server # a server left over from an interrupted run

  # Unix socket paths are limited to about 107 bytes.
  local sock="$dir/sock"
  if [ ${#sock} -gt 100 ]; then
    local sockdir
    sockdir=$(mktemp -d /tmp/mdb.XXXXXX)
    echo "$sockdir" >"$dir/socketdir"
    sock="$sockdir/sock"
  fi

  # A temporary folder of its own: the server's temporary tables never meet another
  # process's files in the shared /tmp.
  mkdir -p "$dir/tmp"
  mariadb-install-db --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --user="$(id -un)" \
    --auth-root-authentication-method=normal --skip-test-db >"$dir/install.log" 2>&1 || {
    cat "$dir/install.log" >&2
    return 1
  }
  echo "$sock" >"$dir/socket"
  launch_server
}

# Starts mariadbd on the data of $dir (socket path in $dir/socket) on a free port.
launch_server() {
  local sock port attempt pid
  sock=$(cat "$dir/socket")
  for attempt in 1 2 3 4 5; do
    port=$(pick_port)
    : >"$dir/err.log"
    mkdir -p "$dir/tmp"
    setsid mariadbd --no-defaults --datadir="$dir/data" --tmpdir="$dir/tmp" --socket="$sock" --port="$port" \
      --bind-address=127.0.0.1 --user="$(id -un)" --pid-file="$dir/pid" --log-error="$dir/err.log" \
      --skip-log-bin --skip-name-resolve --character-set-server=utf8mb4 \
      --collation-server=utf8mb4_unicode_ci --innodb-buffer-pool-size=64M \
      --innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0 >/dev/null 2>&1 </dev/null &
    pid=$!
    for _ in $(seq 1 300); do
      if mariadb-admin --no-defaults --socket="$sock" -uroot ping >/dev/null 2>&1; then
        echo "$pid" >"$dir/pid"
        echo "$port" >"$dir/port"
        echo "$sock" >"$dir/socket"
        echo "$port"
        return 0
      fi
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    # Retry with another port only when this one was taken in the meantime.
    grep -q -i "address already in use" "$dir/err.log" || break
  done
  echo "test-mariadb: server did not start (attempt $attempt); log follows" >&2
  cat "$dir/err.log" >&2
  return 1
}

# The server of $dir again, on the data it has; a server of $dir still running is killed first.
restart_server() {
  dir=$(cd "$dir" && pwd)
  [ -d "$dir/data" ] && [ -f "$dir/socket" ] || {
    echo "test-mariadb: no server data in $dir" >&2
    return 1
  }
  local pid
  pid=$(server_pid)
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.05
    done
  fi
  rm -f "$dir/pid" "$dir/port"
  launch_server
}

case "$action" in
start) start_server ;;
stop) stop_server ;;
restart) restart_server ;;
*) usage ;;
esac
