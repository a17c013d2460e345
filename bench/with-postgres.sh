#!/usr/bin/env bash
# Runs a benchmark program against a private PostgreSQL server started for the run
# (scripts/test-postgres.sh) and stopped afterwards; the program finds it through
# MORWEN_BENCH_POSTGRES (the folder holding "port").
#
#   bench/with-postgres.sh PROGRAM [BUILD_DIR] [benchmark options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$1
shift
build=${1:-$root/build}
shift || true
dir=$(mktemp -d "${TMPDIR:-/tmp}/morwen-bench-postgres.XXXXXX")
trap '"$root/scripts/test-postgres.sh" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir"' EXIT
"$root/scripts/test-postgres.sh" start "$dir" >/dev/null
MORWEN_BENCH_POSTGRES="$dir" "$build/bin/$program" "$@"
