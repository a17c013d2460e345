#!/usr/bin/env bash
# Runs bench/RowsBench.cpp against a private MariaDB server started for the run.
#
#   bench/rows-bench.sh [BUILD_DIR] [benchmark options...]   (--rounds=N: N interleaved rounds)
exec "$(dirname "$0")/with-mariadb.sh" RowsBench "$@"
