#!/usr/bin/env bash
# no-dpkg-check.sh [PRESET...]: as on a system without dpkg (PATH holds every program but
# dpkg's), make setup says it installs nothing and goes on, and each preset configures (into
# a temporary folder) on what is installed.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/pollora-no-dpkg.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
IFS=: read -r -a dirs <<< "$PATH"
for d in "${dirs[@]}"; do
  [ -d "$d" ] || continue
  for f in "$d"/*; do
    n=$(basename "$f")
    case $n in dpkg*) continue ;; esac
    [ -x "$f" ] && [ ! -e "$work/bin/$n" ] && ln -s "$f" "$work/bin/$n"
  done
done
export PATH="$work/bin"
if command -v dpkg-query >/dev/null || command -v dpkg >/dev/null; then
  echo "dpkg is still on PATH" >&2
  exit 1
fi
out=$(make -s -C "$here" setup 2>&1) || { echo "make setup failed without dpkg: $out" >&2; exit 1; }
grep -q "no dpkg here" <<< "$out" || { echo "make setup said nothing of the missing dpkg: $out" >&2; exit 1; }
for preset in "${@:-default}"; do
  cmake -S "$here" --preset "$preset" -B "$work/$preset" -DPOLLORA_WEB_OUT="$work/$preset-out" \
    > "$work/$preset.log" 2>&1 || { cat "$work/$preset.log" >&2; echo "preset $preset: configure failed" >&2; exit 1; }
  echo "preset $preset configures without dpkg"
done
