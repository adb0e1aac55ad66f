#!/usr/bin/env bash
# Wall time of a long headless bot run: the autoplay bot plays GAME_HOURS game hours (default
# ten) from a finished-tutorial save with every server on a closed port, and the script prints
# the wall time, the processor time (user and system; the wall time grows when the machine is
# busy), the real-time factor and the state dump's digest (the same for the same seed
# before and after a speed change).
#   bench/bot/bot_run.sh [BUILD_DIR] [GAME_HOURS] [SEED]
set -euo pipefail
build=${1:-build}
hours=${2:-10}
seed=${3:-7}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
mkdir -p "$data"
echo '{}' >"$data/init.json"
cat >"$work/offline.json" <<'JSON'
{"game_server": {"scheme": "https", "host": "127.0.0.1", "port": 1},
 "asset_server": {"scheme": "https", "host": "127.0.0.1", "port": 1},
 "world_time": {"scheme": "http", "host": "127.0.0.1", "port": 1}}
JSON
"$build/pigfarm-save" --data-dir "$data" set int tutorial 2 >/dev/null
"$build/pigfarm-save" --data-dir "$data" set string login_user_id bench-player >/dev/null
frames=$((hours * 216000))
start=$(date +%s.%N)
TIMEFORMAT='%U %S'
{ time "$build/pigfarm" --headless --autoplay --frames "$frames" --seed "$seed" --clock 2026-01-05T10:00:00 \
  --data-dir "$data" --settings "$work/offline.json" --state-json "$work/state.json" >"$work/out.log" 2>&1; } 2>"$work/cpu"
end=$(date +%s.%N)
cpu=$(awk '{printf "%.1f", $1 + $2}' "$work/cpu")
wall=$(echo "$end - $start" | bc -l)
echo "game_hours=$hours frames=$frames wall_s=$(printf %.1f "$wall") cpu_s=$cpu" \
  "realtime_factor=$(printf %.0f "$(echo "$hours * 3600 / $wall" | bc -l)")" \
  "state_sha256=$(sha256sum "$work/state.json" | cut -c1-16)"
tail -1 "$work/out.log"
