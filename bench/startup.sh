#!/usr/bin/env bash
# Start-up timing, from process start to the end of the first painted frame (not to exit):
#   - a bare Qt window of the same size painting the sign-in screen's Chinese texts (the floor);
#   - the client's cold start to its first painted sign-in screen;
#   - the client's start with a stored session token to its first painted tab bar, against the
#     local stub; the automatic sign-in's round trip (connection, TLS handshake and exchange with
#     the stub, as the client times it) is also told apart, since no client can skip it.
# For each: the median of N runs (default 10, run in turns) of the wall time, the processor
# time used up to the paint, and the peak memory up to the paint; then the ratios to the bare
# window beside their targets. With --instructions, each is also run once under callgrind and
# the instructions up to the paint are counted (steady whatever the machine's load).
# A benchmark, not a test: nothing fails on a figure.
# Usage: xvfb-run -a bench/startup.sh [runs] [--instructions]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=10
instructions=0
for arg in "$@"; do
  case "$arg" in
    --instructions) instructions=1 ;;
    *) runs="$arg" ;;
  esac
done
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

# One run: "wall_ms cpu_ms peak_kib signin_ms", from the line the process prints at its first
# paint (signin_ms is -1 where no sign-in was waited for).
measure() { # command...
  local start line
  start=$EPOCHREALTIME
  line=$("$@" 2>/dev/null | grep -m1 '^first paint of') || true
  [ -n "$line" ] || { echo "no first paint from: $*" >&2; return 1; }
  awk -v start="$start" '{ printf "%.1f %d %d %s\n", ($6 - start) * 1000, $8, $10, ($12 == "" ? -1 : $12) }' <<<"$line"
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

# Each run's wall time without its sign-in's round trip.
awk '{ printf "%.1f\n", $1 - $4 }' "$work/warm.txt" > "$work/warm_rest.txt"

bare_wall=$(median "$work/bare.txt" 1) bare_cpu=$(median "$work/bare.txt" 2) bare_mem=$(median "$work/bare.txt" 3)
cold_wall=$(median "$work/cold.txt" 1) cold_cpu=$(median "$work/cold.txt" 2) cold_mem=$(median "$work/cold.txt" 3)
warm_wall=$(median "$work/warm.txt" 1) warm_cpu=$(median "$work/warm.txt" 2) warm_mem=$(median "$work/warm.txt" 3)
warm_signin=$(median "$work/warm.txt" 4) warm_rest=$(median "$work/warm_rest.txt" 1)

echo "median of $runs runs, process start to first painted frame:"
printf '  %-38s %8s ms wall %6s ms cpu %8s KiB peak\n' \
  "bare window painting the same text" "$bare_wall" "$bare_cpu" "$bare_mem" \
  "client, cold start to sign-in screen" "$cold_wall" "$cold_cpu" "$cold_mem" \
  "client, stored token to the tab bar" "$warm_wall" "$warm_cpu" "$warm_mem"
printf '  %-38s %8s ms wall\n' \
  "  of which the sign-in's round trip" "$warm_signin" \
  "  the tab bar without it" "$warm_rest"
echo "against the bare window (target in brackets):"
echo "  sign-in screen: wall $(ratio "$cold_wall" "$bare_wall")x (1.5x), cpu $(ratio "$cold_cpu" "$bare_cpu")x (2x), peak memory $(ratio "$cold_mem" "$bare_mem")x (1.5x)"
echo "  tab bar:        wall $(ratio "$warm_wall" "$bare_wall")x (2.5x), without the sign-in's round trip $(ratio "$warm_rest" "$bare_wall")x (2x), cpu $(ratio "$warm_cpu" "$bare_cpu")x"

if [ "$instructions" = 1 ]; then
  # Instructions up to the first paint: callgrind writes its first part when the application
  # is told to quit, which the probe does once the frame is painted.
  count() { # name command...
    local name=$1
    shift
    valgrind --tool=callgrind --dump-before='QCoreApplication::exit*' \
      --callgrind-out-file="$work/$name.callgrind" "$@" >/dev/null 2>&1 || true
    sed -n 's/^summary: //p' "$work/$name.callgrind.1" 2>/dev/null | head -1
  }
  bare_ir=$(count bare "$build/bench/bare_window")
  rm -rf "$work/cold"
  cold_ir=$(count cold "$build/src/quillora" --config "$work/cold.ini" --exit-when-shown signin)
  warm_ir=$(count warm "$build/src/quillora" --config "$work/warm.ini" --exit-when-shown tabs)
  echo "instructions up to the first painted frame (one run each, all threads):"
  printf '  %-38s %12s\n' "bare window" "$bare_ir" "client, cold start to sign-in screen" "$cold_ir" \
    "client, stored token to the tab bar" "$warm_ir"
  echo "  sign-in screen $(ratio "$cold_ir" "$bare_ir")x, tab bar $(ratio "$warm_ir" "$bare_ir")x"
fi
