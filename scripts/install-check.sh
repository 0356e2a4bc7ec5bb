#!/usr/bin/env bash
# install-check.sh BUILD: installs the build into a temporary prefix and runs the installed app
# headless from there. Its pictures match the build tree's, and change when the installed
# resources do, so the installed copy is the one it reads.
set -euo pipefail
build=$1
work="$(mktemp -d "${TMPDIR:-/tmp}/pollora-install.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
app="$work/prefix/bin/pollora"
[ -x "$app" ] || { echo "not installed: $app" >&2; exit 1; }
share="$work/prefix/share/pollora"
[ -d "$share/fonts" ] || { echo "no resources installed in $share" >&2; exit 1; }
# Port 1 refuses: the pictures come from the seed lists alone.
shots() {
  "$1" --headless --seed 7 --result-base http://127.0.0.1:1 --documents "$work/docs-$2" \
    --screenshots "$work/$2" >/dev/null
  [ "$(ls "$work/$2" | wc -l)" -eq 6 ] || { echo "$2: not six pictures" >&2; exit 1; }
}
shots "$build/src/pollora" tree
shots "$app" installed
for f in "$work/tree"/*.png; do
  cmp -s "$f" "$work/installed/$(basename "$f")" || { echo "installed $(basename "$f") differs" >&2; exit 1; }
done
# The installed seed lists emptied: the installed app shows no draws, so some picture differs.
for f in "$share"/draw_history_type*.json; do echo '[]' > "$f"; done
shots "$app" emptied
if cmp -s "$work/tree/tab1.png" "$work/emptied/tab1.png"; then
  echo "the installed app did not read its installed resources" >&2
  exit 1
fi
echo "installed into a prefix: the app runs from it on its own resources"
