#!/usr/bin/env bash
# What decoding a picture from outside costs, each picture in a process of its own: the
# processor time (user and system) and the peak memory, both above those of decoding a 16 × 16
# picture, as the image loader decodes it and as it did before its budget ("unbounded": Qt's
# reader with the loader's scaling bound alone). The pictures are made first (bench/PictureCost).
# A benchmark, not a test: nothing fails on a figure.
# Usage: bench/pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/default
cmake --build "$build" --target picture_cost >/dev/null
tool="$build/bench/picture_cost"
export QT_QPA_PLATFORM=offscreen

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$tool" make "$work" 2>/dev/null

# Prints "seconds kilobytes result" for one run.
measure() {
  /usr/bin/time -o "$work/time" -f '%U %S %M' "$tool" "$1" "$2" >"$work/result" 2>/dev/null
  read -r user system kb <"$work/time"
  echo "$(awk -v u="$user" -v s="$system" 'BEGIN { print u + s }') $kb $(tr ' ' '_' <"$work/result")"
}

read -r floor_seconds floor_kb _ <<<"$(measure loader "$work/floor-16x16.png")"
printf '%-40s %9s | %-24s | %-24s\n' picture bytes "unbounded: s, MB, result" "loader: s, MB, result"
for file in "$work"/*; do
  name=${file##*/}
  case "$name" in floor-16x16.png | result | time) continue ;; esac
  row=()
  for mode in unbounded loader; do
    read -r seconds kb result <<<"$(measure "$mode" "$file")"
    seconds=$(awk -v s="$seconds" -v f="$floor_seconds" 'BEGIN { print s - f }')
    row+=("$(printf '%5.2f %5d %s' "$seconds" $(( (kb - floor_kb) / 1024 )) "$result")")
  done
  printf '%-40s %9d | %-24s | %-24s\n' "$name" "$(stat -c %s "$file")" "${row[0]}" "${row[1]}"
done
