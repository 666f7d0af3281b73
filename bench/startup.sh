#!/usr/bin/env bash
# Start-up timing, from process start to first paint (not to exit):
#   - a bare Qt window of the same size painting the sign-in screen's Chinese texts (the floor);
#   - the client's cold start to its first painted sign-in screen;
#   - the client's start with a stored session token to its first painted tab bar, against the
#     local stub.
# For each: the median of N runs (default 10, run in turns) of the wall time, the processor
# time used up to the paint, and the peak memory up to the paint; then the ratios to the bare
# window beside their targets. A benchmark, not a test: nothing fails on a figure.
# Usage: xvfb-run -a bench/startup.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-10}"
build=build/default
cmake --build "$build" --target quillora quillora-stub bare_window >/dev/null

work=$(mktemp -d)
trap 'kill "${stub_pid:-}" 2>/dev/null || true; rm -rf "$work"' EXIT

# The stub's certificates, as scripts/run makes them.
stub=build/stub
if [ ! -s "$stub/server.pem" ]; then
  echo "run scripts/run once first: it makes the stub's certificates" >&2
  exit 1
fi
# Ports of its own, so that it runs beside a stub that scripts/run started.
base_port=$(( 20000 + RANDOM % 20000 ))
api_port=$base_port store_port=$(( base_port + 1 )) dns_port=$(( base_port + 2 ))
"$build/tools/stub/quillora-stub" --cert "$stub/server.pem" --key "$stub/server.key" \
  --answers tools/stub/answers.json --data "$work/stub" \
  --api-port "$api_port" --store-port "$store_port" --dns-port "$dns_port" >/dev/null 2>&1 &
stub_pid=$!
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$api_port") 2>/dev/null && break
  sleep 0.1
done

profile() { # data folder
  sed -e "s|^data_dir=.*|data_dir=$1|" -e "s|^ca_bundle=.*|ca_bundle=$PWD/$stub/ca.pem|" \
      -e "s|localhost:8443|localhost:$api_port|" -e "s|localhost:8081|localhost:$store_port|" \
      -e "s|127.0.0.1:5353|127.0.0.1:$dns_port|" resources/local.ini
}
profile "$work/cold" > "$work/cold.ini"
profile "$work/warm" > "$work/warm.ini"

# A stored token: the stub's sample account.
mkdir -p "$work/warm"
token=$(printf '%s' "13800000000@quillora-stub" | md5sum | cut -d' ' -f1)
cat > "$work/warm/defaults.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>KTOKEN</key><string>$token</string></dict></plist>
PLIST

# One run: "wall_ms cpu_ms peak_kib", from the line the process prints at its first paint.
measure() { # command...
  local start line
  start=$EPOCHREALTIME
  line=$("$@" 2>/dev/null | grep -m1 '^first paint of') || true
  [ -n "$line" ] || { echo "no first paint from: $*" >&2; return 1; }
  awk -v start="$start" '{ printf "%.1f %d %d\n", ($6 - start) * 1000, $8, $10 }' <<<"$line"
}

for i in $(seq "$runs"); do
  measure "$build/bench/bare_window" >> "$work/bare.txt"
  rm -rf "$work/cold"
  measure "$build/src/quillora" --config "$work/cold.ini" --exit-when-shown signin >> "$work/cold.txt"
  measure "$build/src/quillora" --config "$work/warm.ini" --exit-when-shown tabs >> "$work/warm.txt"
done

median() { # file column
  cut -d' ' -f"$2" "$1" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

bare_wall=$(median "$work/bare.txt" 1) bare_cpu=$(median "$work/bare.txt" 2) bare_mem=$(median "$work/bare.txt" 3)
cold_wall=$(median "$work/cold.txt" 1) cold_cpu=$(median "$work/cold.txt" 2) cold_mem=$(median "$work/cold.txt" 3)
warm_wall=$(median "$work/warm.txt" 1) warm_cpu=$(median "$work/warm.txt" 2) warm_mem=$(median "$work/warm.txt" 3)

echo "median of $runs runs, process start to first paint:"
printf '  %-38s %8s ms wall %6s ms cpu %8s KiB peak\n' \
  "bare window painting the same text" "$bare_wall" "$bare_cpu" "$bare_mem" \
  "client, cold start to sign-in screen" "$cold_wall" "$cold_cpu" "$cold_mem" \
  "client, stored token to the tab bar" "$warm_wall" "$warm_cpu" "$warm_mem"
echo "against the bare window (target in brackets):"
echo "  sign-in screen: wall $(ratio "$cold_wall" "$bare_wall")x (1.5x), cpu $(ratio "$cold_cpu" "$bare_cpu")x (2x), peak memory $(ratio "$cold_mem" "$bare_mem")x (1.5x)"
echo "  tab bar:        wall $(ratio "$warm_wall" "$bare_wall")x (2.5x)"
