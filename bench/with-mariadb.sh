#!/usr/bin/env bash
# Runs a benchmark program against a private MariaDB server started for the run
# (scripts/test-mariadb.sh) and stopped afterwards; the program finds it through
# MORWEN_BENCH_MARIADB (bench/BenchServer.h).
#
#   bench/with-mariadb.sh PROGRAM [BUILD_DIR] [benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
shift
build=${1:-$root/build}
shift || true
dir=$(mktemp -d "${TMPDIR:-/tmp}/morwen-bench-server.XXXXXX")
trap '"$root/scripts/test-mariadb.sh" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
"$root/scripts/test-mariadb.sh" start "$dir" >/dev/null
MORWEN_BENCH_MARIADB="$dir" "$build/bin/$program" "$@"
