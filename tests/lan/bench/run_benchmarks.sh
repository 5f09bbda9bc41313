#!/usr/bin/env bash
# LAN server benchmarks against nginx on loopback, in one run on one machine.
# Usage: run_benchmarks.sh PATH/TO/lan_serve_for_tests   (a Release build)
# Needs wrk, nginx, curl and python3. Prints a Markdown table.
set -euo pipefail
server_binary=$1
work=$(mktemp -d)
trap 'kill $(cat "$work"/*.pid 2>/dev/null) 2>/dev/null || true; rm -rf "$work"' EXIT
token=bench-token-0123456789

make_store() {  # folder, number of sessions
  mkdir -p "$1"
  python3 - "$1/lan-sync.json" "$2" "$token" <<'PY'
import hashlib, json, sys
path, count, token = sys.argv[1], int(sys.argv[2]), sys.argv[3]
device = {"id": "phone-bench-1", "accountId": "acc-bench", "platform": "ios", "name": "Bench",
          "tokenHash": hashlib.sha256(token.encode()).hexdigest(), "createdAt": 1, "lastSeenAt": 1, "revokedAt": None}
def body(i):
    return {"id": "session-%06d" % i, "environment": "deep", "intention": "write the chapter",
            "startedAtUtc": "2024-05-01T12:00:00.000Z", "endedAtUtc": "2024-05-01T12:50:00.000Z",
            "plannedSec": 3000, "focusedSec": 2800, "score": 87,
            "lifts": [{"ts": 1714565000000, "durationSec": 30, "source": "screen_on"}] * 3}
store = {"port": 0, "nextSeq": count, "devices": [device],
         "sessions": [{"seq": i + 1, "accountId": "acc-bench", "body": body(i)} for i in range(count)], "prefs": []}
open(path, "w").write(json.dumps(store, separators=(",", ":")))
PY
}

start_server() {  # folder -> port
  rm -f "$1/port"
  "$server_binary" "$1" > /dev/null 2>&1 &
  echo $! > "$work/server-$(basename "$1").pid"
  for _ in $(seq 500); do [ -f "$1/port" ] && break; sleep 0.01; done
  cat "$1/port"
}

wrk_figures() {  # wrk arguments... -> "requests/s p99"
  wrk --latency "$@" 2>&1 | awk '/Requests\/sec/ {rps=$2} /^ +99%/ {p99=$2} END {print rps, p99}'
}

make_store "$work/store1k" 1000
port=$(start_server "$work/store1k")
curl -s "http://127.0.0.1:$port/health" > "$work/health.json"
curl -s -H "authorization: Bearer $token" "http://127.0.0.1:$port/sessions?limit=200" > "$work/sessions.json"

nginx_port=$((port + 1000))
mkdir -p "$work/nginx" "$work/www"
cp "$work/health.json" "$work/sessions.json" "$work/www/"
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log off;
  client_body_temp_path $work/nginx; proxy_temp_path $work/nginx; fastcgi_temp_path $work/nginx;
  uwsgi_temp_path $work/nginx; scgi_temp_path $work/nginx;
  server { listen 127.0.0.1:$nginx_port; root $work/www; default_type application/json; }
}
CONF
nginx -c "$work/nginx/nginx.conf"
sleep 0.5

options=(-t1 -c16 -d5s)
read -r ours_health_rps ours_health_p99 < <(wrk_figures "${options[@]}" "http://127.0.0.1:$port/health")
read -r nginx_health_rps nginx_health_p99 < <(wrk_figures "${options[@]}" "http://127.0.0.1:$nginx_port/health.json")
read -r ours_sessions_rps ours_sessions_p99 < <(wrk_figures "${options[@]}" -H "authorization: Bearer $token" \
  "http://127.0.0.1:$port/sessions?limit=200")
read -r nginx_sessions_rps nginx_sessions_p99 < <(wrk_figures "${options[@]}" "http://127.0.0.1:$nginx_port/sessions.json")

cat > "$work/post.lua" <<LUA
counter = 0
request = function()
  counter = counter + 1
  local body = '{"id":"bench-post-' .. counter .. '-' .. math.random(1e9) .. '","score":1}'
  return wrk.format("POST", "/sessions", {["authorization"] = "Bearer $token", ["content-type"] = "application/json"}, body)
end
LUA
post_figures() {  # folder port -> "requests/s p99"
  wrk_figures -t1 -c1 -d5s -s "$work/post.lua" "http://127.0.0.1:$2/sessions"
}
read -r post1k_rps post1k_p99 < <(post_figures "$work/store1k" "$port")
make_store "$work/store10k" 10000
port10k=$(start_server "$work/store10k")
read -r post10k_rps post10k_p99 < <(post_figures "$work/store10k" "$port10k")

ratio() { python3 -c "print(f'{float(\"$1\") / float(\"$2\"):.2f}')"; }
echo "| measure | Calmora LAN server | nginx (static file, same body) | ratio |"
echo "|---|---|---|---|"
echo "| GET /health requests/s | $ours_health_rps | $nginx_health_rps | $(ratio "$ours_health_rps" "$nginx_health_rps") |"
echo "| GET /health p99 | $ours_health_p99 | $nginx_health_p99 | |"
echo "| GET /sessions (1,000 stored, limit 200) requests/s | $ours_sessions_rps | $nginx_sessions_rps | $(ratio "$ours_sessions_rps" "$nginx_sessions_rps") |"
echo "| GET /sessions p99 | $ours_sessions_p99 | $nginx_sessions_p99 | |"
echo "| POST /sessions, 1,000 stored: requests/s, p99 | $post1k_rps, $post1k_p99 | | |"
echo "| POST /sessions, 10,000 stored: requests/s, p99 | $post10k_rps, $post10k_p99 | | |"
