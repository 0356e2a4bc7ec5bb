#!/usr/bin/env bash
# install-packages.sh WHO PACKAGE...: installs the Debian packages of the list that are missing
# (with sudo when not root); does nothing when all are there. WHO names the caller in its message.
set -euo pipefail
who=$1
shift
# Another system (no dpkg, so no apt): nothing is installed here, the build's own checks
# (CMake's find_package and find_program) name whatever is still missing.
if ! command -v dpkg-query >/dev/null 2>&1; then
  echo "$who: no dpkg here, so the Debian packages are not installed; install the equivalents of: $*" >&2
  exit 0
fi
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "$who: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"; then
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"
fi
