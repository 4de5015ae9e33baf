#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# Builds the fuzz preset and runs every libFuzzer target for SECONDS seconds each (default 10),
# seeded from fuzz/corpus/<target>. Prints the executions of each target.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-10}"
scripts/deps.sh fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
status=0
for bin in build/fuzz/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=$(basename "$bin")
  work="build/fuzz/corpus-work/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "fuzz/corpus/$name" ] && seeds=("fuzz/corpus/$name")
  log="build/fuzz/$name.log"
  if "$bin" -max_total_time="$seconds" -rss_limit_mb=2048 -malloc_limit_mb=2048 -timeout=10 \
       -print_final_stats=1 "$work" "${seeds[@]}" >"$log" 2>&1; then
    execs=$(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "$name: ok, ${execs:-?} executions in ${seconds}s"
  else
    echo "$name: FAILED, see $log"
    status=1
  fi
done
exit $status
