#!/usr/bin/env bash
# Serves a site folder (the browser app and its result lists) with deploy/nginx.conf in the
# foreground until Ctrl-C.  usage: serve-site.sh SITE [ADDRESS:PORT] [WORKERS]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
site="$(cd "${1:?usage: serve-site.sh SITE [ADDRESS:PORT] [WORKERS]}" && pwd)"
listen="${2:-127.0.0.1:8080}"
workers="${3:-auto}"
[ -f "$site/index.html" ] || { echo "serve-site: $site has no index.html (make web-site)" >&2; exit 1; }
[ -d "$site/drawvane" ] || echo "serve-site: $site has no drawvane/ (make export-lists): the app will run on its seeds" >&2
prefix="$(mktemp -d "${TMPDIR:-/tmp}/pollora-nginx.XXXXXX")"
trap 'rm -rf "$prefix"' EXIT
sed -e "s|@SITE@|$site|g" -e "s|@LISTEN@|$listen|g" -e "s|@PREFIX@|$prefix|g" \
    -e "s|@WORKERS@|$workers|g" "$here/deploy/nginx.conf" > "$prefix/nginx.conf"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
echo "serve-site: http://$listen/ from $site (logs in $prefix)"
"$nginx" -p "$prefix/" -c "$prefix/nginx.conf" -e "$prefix/error.log" &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid; rm -rf "$prefix"' EXIT INT TERM
wait $pid
