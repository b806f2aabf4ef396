#!/bin/bash
# Runs the fuzz targets side by side for a bounded time and fails when any
# of them finds a crash, a leak, a sanitizer report or a hang.
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
# Each target starts from fuzz/corpus/<target> (left untouched) and works in
# a scratch corpus; findings are kept in BUILD_DIR/fuzz-findings/.
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:?build directory}
seconds=${2:?seconds per target}
shift 2
targets=("$@")
if ((${#targets[@]} == 0)); then
  targets=(level_play level_edit high delay errors_doc numbers journal)
fi
# Inputs up to 4 KB; recordings are longer (a kept one is 10-17 KB).
declare -A max_len=([journal]=32768)
findings="$build/fuzz-findings"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$findings"

pids=()
for target in "${targets[@]}"; do
  binary="$build/fuzz_$target"
  if [[ ! -x $binary ]]; then
    echo "no fuzz target $binary" >&2
    exit 1
  fi
  mkdir -p "$work/$target" "$findings/$target"
  cp "$here/corpus/$target/"* "$work/$target/"
  "$binary" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len="${max_len[$target]:-4096}" \
    -print_final_stats=1 -artifact_prefix="$findings/$target/" \
    "$work/$target" >"$findings/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$findings/$target.log" | grep -o '[0-9]*$')
    echo "fuzz $target: ${runs:-?} runs in ${seconds}s, nothing found"
  else
    failed=1
    echo "fuzz $target FAILED; log $findings/$target.log, inputs in $findings/$target/" >&2
    grep -m5 -E 'ERROR|SUMMARY|fuzz finding|runtime error' "$findings/$target.log" >&2
  fi
done
exit $failed
