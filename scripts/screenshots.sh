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

# The workbench on examples/shop, in the built-in Chinese and in English.
"$build/bin/morwen" --folder "$PWD/examples/shop" --screenshot "$out/morwen-main-window.png"
"$build/bin/morwen" --folder "$PWD/examples/shop" --lang English --screenshot "$out/morwen-main-window-en.png"

# The installer's two pages, over settings files of their own: a server engine for the
# connection page, a file engine for the setup page (reached without a server to test).
# The paths they show are fixed ones, so that the pictures change only when the window does.
app=/tmp/morwick-screenshots
rm -rf "$app"
trap 'rm -rf "$home" "$app"' EXIT
mkdir -p "$app/server" "$app/shop"
if [ -f "$home/App.xml" ]; then cp "$home/App.xml" "$app/server/"; cp "$home/App.xml" "$app/shop/"; fi
printf '[Master]\nDBType=MySQL\nDBName=shop\nServer=db.example.org:3306\nResPath=$/DBRes\n' >"$app/server/Morwick.ini"
printf '[Master]\nDBType=SQLite\nDBName=shop\nResPath=$/DBRes\n' >"$app/shop/Morwick.ini"
MORWEN_HOME="$app/server" "$build/bin/morwick" --screenshot "$out/morwick-connection-page.png"
MORWEN_HOME="$app/shop" "$build/bin/morwick" --screenshot "$out/morwick-setup-page.png" --page setup
echo "screenshots: written to $out/"
