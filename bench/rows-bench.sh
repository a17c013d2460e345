#!/usr/bin/env bash
# Runs bench/RowsBench.cpp against a private MariaDB server started for the run
# (scripts/test-mariadb.sh) and stopped afterwards.
#
#   bench/rows-bench.sh [BUILD_DIR] [benchmark options...]   (--rounds=N: N interleaved rounds)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
dir=$(mktemp -d "${TMPDIR:-/tmp}/morwen-bench-server.XXXXXX")
trap '"$root/scripts/test-mariadb.sh" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
"$root/scripts/test-mariadb.sh" start "$dir" >/dev/null
MORWEN_BENCH_MARIADB="$dir" "$build/bin/RowsBench" "$@"
