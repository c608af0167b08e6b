#!/usr/bin/env bash
# Catalogue query throughput and latency of numbrush-catalogue-server against nginx
# serving the very same answer bytes as static files, both over TLS on loopback with the
# same certificate and the same number of threads (nginx workers), measured with wrk.
#   bench/tools/catalogue-server/compare_nginx.sh [BUILD_DIR] [SECONDS]
# BUILD_DIR defaults to build/release (cmake --preset release && cmake --build --preset release).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../../.."
build=${1:-build/release}
seconds=${2:-10}
threads=8
for tool in wrk nginx curl; do
  command -v "$tool" >/dev/null || { echo "compare: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done
work=$(mktemp -d /tmp/numbrush-nginx-XXXXXX)
server_pid=""
nginx_pid=""
cleanup() {
  [[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null || true
  [[ -n $nginx_pid ]] && kill "$nginx_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
ulimit -n "$(ulimit -Hn)"

./scripts/make-certs.sh "$work/certs" >/dev/null
"$build/bin/bench_catalogue_crowd" --make-catalogue "$work/catalogue" --artworks 10000
"$build/bin/numbrush-catalogue-server" --catalogue "$work/catalogue" --cert "$work/certs/server.pem" \
  --key "$work/certs/server.key" --port 0 --quiet --threads "$threads" >"$work/port" 2>"$work/server.log" &
server_pid=$!
for _ in $(seq 100); do grep -q '^port ' "$work/port" 2>/dev/null && break; sleep 0.1; done
port=$(awk '/^port /{print $2}' "$work/port")
origin="https://127.0.0.1:$port"

# The same bytes as files: identity and gzip copies side by side for gzip_static.
mkdir -p "$work/root"
fetch() { curl -sf --cacert "$work/certs/ca.pem" "$@"; }
for pair in "latest:latest" "cat_id=1001:category"; do
  query=${pair%%:*}
  name=${pair##*:}
  fetch "$origin/catalogue/api.php?$query" -o "$work/root/$name.json"
  fetch -H 'Accept-Encoding: gzip' "$origin/catalogue/api.php?$query" -o "$work/root/$name.json.gz"
done
cp -L "$work/catalogue/thumbs/art-100001.png" "$work/root/thumb.png"

nginx_port=$((port + 1))
# Workers run as this user: the files are in a folder only it may read.
cat >"$work/nginx.conf" <<CONF
user $(id -un);
worker_processes $threads;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  keepalive_requests 1000000;
  types { application/json json; image/png png; }
  server {
    listen 127.0.0.1:$nginx_port ssl;
    ssl_certificate $work/certs/server.pem;
    ssl_certificate_key $work/certs/server.key;
    root $work/root;
    gzip_static on;
    location / { add_header Cache-Control "public, max-age=60"; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" -g 'daemon off;' &
nginx_pid=$!
sleep 0.5
if ! kill -0 "$nginx_pid" 2>/dev/null; then
  echo "compare: nginx did not start:" >&2
  cat "$work/nginx-error.log" >&2
  exit 1
fi

# Both must answer 200 with the same bytes before anything is measured.
for pair in "/catalogue/api.php?latest:/latest.json" "/catalogue/files/thumbs/art-100001.png:/thumb.png"; do
  if ! cmp -s <(fetch "$origin${pair%%:*}") <(fetch "https://127.0.0.1:$nginx_port${pair##*:}"); then
    echo "compare: the server and nginx do not send the same bytes for ${pair%%:*}" >&2
    exit 1
  fi
done

measure() {  # URL [header]: requests per second and p99 from wrk
  local out
  if [[ $# -gt 1 ]]; then out=$(wrk -t4 -c64 -d"${seconds}s" --latency -H "$2" "$1"); else out=$(wrk -t4 -c64 -d"${seconds}s" --latency "$1"); fi
  local rps p99
  rps=$(awk '/Requests\/sec/{print $2}' <<<"$out")
  p99=$(awk '$1=="99%"{print $2}' <<<"$out")
  echo "$rps $p99"
}

printf '%-28s %14s %10s %14s %10s %8s\n' "answer" "server req/s" "p99" "nginx req/s" "p99" "ratio"
row() {  # name server-path nginx-path [header]
  local name=$1 ours=$2 theirs=$3
  shift 3
  read -r s_rps s_p99 <<<"$(measure "$origin$ours" "$@")"
  read -r n_rps n_p99 <<<"$(measure "https://127.0.0.1:$nginx_port$theirs" "$@")"
  printf '%-28s %14s %10s %14s %10s %8s\n' "$name" "$s_rps" "$s_p99" "$n_rps" "$n_p99" \
    "$(awk -v a="$n_rps" -v b="$s_rps" 'BEGIN{printf "%.2fx", a/b}')"
}
row "latest (identity)" "/catalogue/api.php?latest" "/latest.json"
row "latest (gzip)" "/catalogue/api.php?latest" "/latest.json" "Accept-Encoding: gzip"
row "category (identity)" "/catalogue/api.php?cat_id=1001" "/category.json"
row "category (gzip)" "/catalogue/api.php?cat_id=1001" "/category.json" "Accept-Encoding: gzip"
row "thumbnail" "/catalogue/files/thumbs/art-100001.png" "/thumb.png"
