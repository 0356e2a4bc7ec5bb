#!/usr/bin/env bash
# A bounded burst at the six result lists as deploy/nginx.conf serves them on loopback.
#   usage: load-test.sh RESULT_SERVICE [DATA_DIR]
#   REQUESTS (20000), CONNECTIONS (200), THREADS (4), WORKERS (4) from the environment;
#   PRECOMPRESSED=0 drops the exported .gz files, so nginx compresses each answer as it sends it
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
service="${1:?usage: load-test.sh RESULT_SERVICE [DATA_DIR]}"
export REQUESTS="${REQUESTS:-20000}" THREADS="${THREADS:-4}"
connections="${CONNECTIONS:-200}"
workers="${WORKERS:-4}"
work="$(mktemp -d "${TMPDIR:-/tmp}/pollora-load.XXXXXX")"
nginx_pid=""
cleanup() {
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" || true
  rm -rf "$work"
}
trap cleanup EXIT
# nginx started as root reads the site as an unprivileged worker.
chmod 755 "$work"
mkdir -p "$work/site" "$work/nginx"
"$service" --export "$work/site" ${2:+--data "$2"} >/dev/null
[ "${PRECOMPRESSED:-1}" = 0 ] && rm -f "$work/site/drawvane/"*.gz
echo '<!doctype html><title>Pollora</title>' > "$work/site/index.html"
port=$("${PYTHON:-python3}" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sed -e "s|@SITE@|$work/site|g" -e "s|@LISTEN@|127.0.0.1:$port|g" -e "s|@PREFIX@|$work/nginx|g" \
    -e "s|@WORKERS@|$workers|g" "$here/deploy/nginx.conf" > "$work/nginx/nginx.conf"
nginx=$(command -v nginx || echo /usr/sbin/nginx)
"$nginx" -p "$work/nginx/" -c "$work/nginx/nginx.conf" -e "$work/nginx/error.log" &
nginx_pid=$!
for _ in $(seq 100); do
  curl -sf -o /dev/null "http://127.0.0.1:$port/drawvane/hotnumber.php?" && break
  sleep 0.1
done
echo "load-test: $REQUESTS requests from $connections connections ($THREADS threads), nginx with $workers workers, gzip asked, precompressed ${PRECOMPRESSED:-1}"
wc -c "$work/site/drawvane/"* | sed 's|'"$work/site/"'||'
# wrk runs for its whole duration however soon the burst ends: 15 s bounds the wait.
wrk -t "$THREADS" -c "$connections" -d 15s -H 'Accept-Encoding: gzip' \
    -s "$here/scripts/load-test.lua" "http://127.0.0.1:$port" | grep -v -E "^(Requests|Transfer)/sec:"
