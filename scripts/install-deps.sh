#!/usr/bin/env bash
# Installs everything the build, the tests and the benchmarks need on a fresh Debian 12
# machine. Safe to run again: apt-get skips what is already installed.
set -euo pipefail

packages=(
  # build
  build-essential cmake ninja-build pkg-config clang clang-format libclang-rt-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # framework
  unixodbc unixodbc-dev libmspack-dev libgcab-dev zlib1g-dev
  # user interface: Qt, its translations, a CJK font (Chinese text in windows and screenshots),
  # a virtual X server (screenshots of several windows)
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n fonts-wqy-microhei xvfb
  # test servers, drivers and tools
  mariadb-server mariadb-client odbc-mariadb libsqliteodbc libsqlite3-dev sqlite3 cabextract
  postgresql postgresql-client odbc-postgresql libpq-dev
  # benchmark-only comparisons
  libpugixml-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if ((${#missing[@]})); then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
echo "install-deps: all packages present"
