#!/usr/bin/env bash
# Writes the screenshots of the documentation to docs/images/: every window drawn on Qt's
# offscreen platform, in a private application folder (the built-in Chinese language unless
# LANGUAGE_NAME names a language file). Needs a build with the user interface (build/ unless
# BUILD_DIR says otherwise) and a CJK font (scripts/install-deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
out=docs/images
[ -x "$build/bin/morwen" ] || { echo "screenshots: $build/bin/morwen is missing: build with the user interface first" >&2; exit 1; }
fc-list :lang=zh family | grep -q . || { echo "screenshots: no CJK font installed (fonts-wqy-microhei): Chinese would show as boxes" >&2; exit 1; }

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
if [ -n "${LANGUAGE_NAME:-}" ]; then
  printf '<?xml version="1.0" encoding="utf-8"?>\n<Application>\n  <language Name="%s" DisplayName="%s"/>\n</Application>\n' \
    "$LANGUAGE_NAME" "$LANGUAGE_NAME" >"$home/App.xml"
fi
mkdir -p "$out"
export MORWEN_HOME="$home" QT_QPA_PLATFORM=offscreen

"$build/bin/morwen" --screenshot "$out/morwen-main-window.png"
echo "screenshots: written to $out/"
