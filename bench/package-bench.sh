#!/usr/bin/env bash
# Runs bench/PackageBench.cpp against a private MariaDB server started for the run.
#
#   bench/package-bench.sh [BUILD_DIR] [benchmark options...]
#
# BUILD_DIR defaults to build/ (configured with -DMORWEN_BUILD_BENCH=ON).
exec "$(dirname "$0")/with-mariadb.sh" PackageBench "$@"
