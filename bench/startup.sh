#!/usr/bin/env bash
# Start-up timing: the client's cold start to the first painted sign-in screen, beside a bare
# Qt window built in the same tree; and the start with a stored session token to the installed
# tab bar, against the local stub. Prints the median of N runs (default 10) of each, measured
# from process start to process end (each process quits at its first paint).
# Usage: bench/startup.sh [runs]   (needs a display: xvfb-run -a bench/startup.sh)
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
"$build/tools/stub/quillora-stub" --cert "$stub/server.pem" --key "$stub/server.key" \
  --answers tools/stub/answers.json --data "$work/stub" >/dev/null 2>&1 &
stub_pid=$!
sleep 0.5

profile() { # data folder
  sed -e "s|^data_dir=.*|data_dir=$1|" -e "s|^ca_bundle=.*|ca_bundle=$PWD/$stub/ca.pem|" resources/local.ini
}
profile "$work/cold" > "$work/cold.ini"
profile "$work/warm" > "$work/warm.ini"

median_ms() { # command...
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}

bare=$(median_ms "$build/bench/bare_window")
cold=$(median_ms sh -c "rm -rf '$work/cold'; '$build/src/quillora' --config '$work/cold.ini' --exit-when-shown signin")

# A stored token: sign in once through the stub, then time the start that signs in again.
QUILLORA_CONFIG="$work/warm.ini" "$build/src/quillora" --exit-when-shown signin >/dev/null 2>&1 || true
token=$(printf '%s' "13800000000@quillora-stub" | md5sum | cut -d' ' -f1)
cat > "$work/warm/defaults.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict><key>KTOKEN</key><string>$token</string></dict></plist>
PLIST
warm=$(median_ms "$build/src/quillora" --config "$work/warm.ini" --exit-when-shown tabs)

echo "median of $runs runs, process start to first paint and exit:"
echo "  bare Qt window:                       ${bare} ms"
echo "  client, cold start to sign-in screen: ${cold} ms"
echo "  client, stored token to the tab bar:  ${warm} ms"
